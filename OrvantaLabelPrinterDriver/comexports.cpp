#include "comexports.h"

#include "comserver.h"
#include "hosttext.h"

#include <QString>

HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void **object)
{
    return ComServer::getClassObject(classId, iid, object);
}

HRESULT DllCanUnloadNow()
{
    return ComServer::canUnloadNow();
}

HRESULT DllRegisterServer()
{
    return ComServer::registerServer();
}

HRESULT DllUnregisterServer()
{
    return ComServer::unregisterServer();
}

HRESULT DumpIDL(const OLECHAR *fileName, const OLECHAR *version)
{
    if (!fileName)
        return E_INVALIDARG;
    return ComServer::dumpIdl(hostText(fileName), hostText(version));
}
