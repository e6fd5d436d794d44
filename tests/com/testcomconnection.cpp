/*
 * Hands out the connection's interfaces with a counted reference each, and turns every reported
 * error into an Entry of plain Qt values that stays readable once the caller's EXCEPINFO is gone.
 */
#include "testcomconnection.h"

namespace {

// Unit for unit, as the add-in wrote them (fromUtf16 would take a first U+FEFF for a mark).
QString text(BSTR value)
{
    // The stored length is used, so embedded null units survive; a null BSTR becomes "<null>" to
    // stay distinct from an empty one.
    return value ? QString(reinterpret_cast<const QChar *>(value), int(SysStringLen(value))) : QStringLiteral("<null>");
}

} // namespace

HRESULT TestComConnection::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Both bases bring their own IUnknown, so the cast picks one, and asking for IUnknown yields
    // the same pointer each time.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        *object = static_cast<IDispatch *>(this);
    else if (iid == IID_IErrorLog && withErrorLog)
        *object = static_cast<IErrorLog *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT TestComConnection::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TestComConnection::AddError(LPCOLESTR propertyName, EXCEPINFO *exception)
{
    if (!exception)
        return E_POINTER;
    // The strings are copied and the caller's BSTRs are not freed here.
    entries.append({ propertyName ? QString::fromUtf16(propertyName) : QStringLiteral("<null>"),
                     exception->wCode, exception->wReserved, text(exception->bstrSource),
                     text(exception->bstrDescription), exception->bstrHelpFile == nullptr,
                     exception->dwHelpContext, exception->pvReserved == nullptr,
                     exception->pfnDeferredFillIn == nullptr, exception->scode });
    return S_OK;
}
