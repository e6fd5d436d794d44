#ifndef COMEXPORTS_H
#define COMEXPORTS_H

#include "platform/com.h"

// The entry of the in-process COM server: the host asks for the class object of Com, asks
// whether the library may be unloaded, registers and unregisters the server, and has the IDL of
// its type library written.
#define ORVANTA_COM_EXPORT extern "C" __attribute__((visibility("default")))

ORVANTA_COM_EXPORT HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void **object);
ORVANTA_COM_EXPORT HRESULT DllCanUnloadNow();
ORVANTA_COM_EXPORT HRESULT DllRegisterServer();
ORVANTA_COM_EXPORT HRESULT DllUnregisterServer();
// fileName and version are zero-terminated UTF-16 texts; version may be null or empty for the
// type library's own version.
ORVANTA_COM_EXPORT HRESULT DumpIDL(const OLECHAR *fileName, const OLECHAR *version);

#endif // COMEXPORTS_H
