#ifndef COMSERVER_H
#define COMSERVER_H

#include "platform/com.h"

#include <QString>

// The in-process COM server of the library, serving the one class Com: its class object, the
// count of live objects and server locks that DllCanUnloadNow reports, the Qt application object
// it brings up for a host without one, its registration in the registry store and the IDL of
// its type library.
class ComServer
{
public:
    ComServer() = delete;

    // Com's class information "ClassID" and "InterfaceID".
    static const CLSID &classId();
    static const IID &interfaceId();

    // The class object of Com (IUnknown or IClassFactory); CLASS_E_CLASSNOTAVAILABLE for any
    // other class.
    static HRESULT getClassObject(REFCLSID classId, REFIID iid, void **object);
    // S_OK when no COM object lives and no lock is held, otherwise S_FALSE.
    static HRESULT canUnloadNow();

    static void objectCreated();
    static void objectDestroyed();
    static void lock(bool lock);

    // Makes the process's Qt application object when there is none; it then stays for the life
    // of the process, since the host's other add-ins and roads may use it.
    static void ensureApplication();

    // The class, its ProgIDs, the interface, the type library and the application id, with this
    // library as the in-process server, written into the registry file named by
    // ORVANTA_REGISTRY; SELFREG_E_CLASS and a warning when there is none or it cannot be written.
    static HRESULT registerServer();
    // Removes exactly the values registerServer writes; the rest of the file stays.
    static HRESULT unregisterServer();
    // Writes the IDL of the type library to fileName; version "major.minor" of the library, or
    // empty for the library's own 3.2.
    static HRESULT dumpIdl(const QString &fileName, const QString &version);
};

#endif // COMSERVER_H
