/*
 * Implements the COM object around one Com and its aggregate, which live exactly as long as it
 * does. Construction and destruction are reported to ComServer, so each live object blocks
 * unloading.
 */
#include "comobject.h"

#include "com.h"
#include "comserver.h"
#include "qaxaggregated.h"

// served is declared before aggregate in the class, so it is already set when createAggregate is
// called on it.
ComObject::ComObject() : served(new Com), aggregate(served->createAggregate())
{
    if (aggregate)
        aggregate->attach(this, served);
    ComServer::objectCreated();
}

ComObject::~ComObject()
{
    // The aggregate was attached to served, so it goes first and never outlives it.
    delete aggregate;
    delete served;
    ComServer::objectDestroyed();
}

HRESULT ComObject::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
        *object = static_cast<IUnknown *>(this);
    } else if (iid == IID_IDispatch || iid == ComServer::interfaceId()) {
        *object = static_cast<IDispatch *>(this);
    } else {
        // This path returns before the AddRef below, so counting the reference for such an
        // interface is left to the aggregate.
        return aggregate ? aggregate->queryInterface(iid, object) : E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ComObject::AddRef()
{
    return ++references;
}

ULONG ComObject::Release()
{
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ComObject::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ComObject::GetTypeInfo(UINT, LCID, ITypeInfo **typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT ComObject::GetIDsOfNames(REFIID, LPOLESTR *, UINT count, LCID, DISPID *ids)
{
    if (ids) {
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT ComObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                          UINT *)
{
    return DISP_E_MEMBERNOTFOUND;
}
