#ifndef COMOBJECT_H
#define COMOBJECT_H

#include "platform/com.h"

#include <atomic>

class Com;
class QAxAggregated;

// The COM object the in-process server hands out: it carries one Com and aggregates the
// interfaces Com's createAggregate adds. It answers IUnknown itself, IDispatch and ICom with an
// empty dispatch interface, and everything else through the aggregate. It goes, with the Com and
// the aggregate, when its last reference is released.
class ComObject final : public IDispatch
{
public:
    // One reference, the caller's.
    ComObject();

    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;

    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ICom has no members.
    HRESULT GetTypeInfoCount(UINT *count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo **typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                          DISPID *ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS *parameters,
                   VARIANT *result, EXCEPINFO *exception, UINT *argumentError) override;

private:
    ~ComObject();

    std::atomic<ULONG> references { 1 };
    Com *served;
    QAxAggregated *aggregate;
};

#endif // COMOBJECT_H
