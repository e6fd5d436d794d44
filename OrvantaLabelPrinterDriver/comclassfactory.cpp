/*
 * Makes ComObject instances for COM hosts and counts its own references, deleting itself when the
 * last one is released. CreateInstance holds the new object's first reference just long enough to
 * query the wanted interface.
 */
#include "comclassfactory.h"

#include "comobject.h"
#include "comserver.h"

HRESULT ComClassFactory::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory)
        return E_NOINTERFACE;
    *object = static_cast<IClassFactory *>(this);
    AddRef();
    return S_OK;
}

ULONG ComClassFactory::AddRef()
{
    return ++references;
}

ULONG ComClassFactory::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ComClassFactory::CreateInstance(IUnknown *outer, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // Com is a QObject, so the application object is brought up before ComObject's constructor
    // makes one.
    ComServer::ensureApplication();
    auto *created = new ComObject;
    const HRESULT result = created->QueryInterface(iid, object);
    // The caller's reference, or none: an object nobody asked for goes again at once.
    created->Release();
    return result;
}

HRESULT ComClassFactory::LockServer(BOOL lock)
{
    ComServer::lock(lock != 0);
    return S_OK;
}
