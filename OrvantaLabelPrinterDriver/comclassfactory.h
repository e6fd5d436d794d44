#ifndef COMCLASSFACTORY_H
#define COMCLASSFACTORY_H

#include "platform/com.h"

#include <atomic>

// The class object of Com: makes the COM objects, without aggregation into a host's object.
class ComClassFactory final : public IClassFactory
{
public:
    // One reference, the caller's.
    ComClassFactory() = default;

    ComClassFactory(const ComClassFactory &) = delete;
    ComClassFactory &operator=(const ComClassFactory &) = delete;

    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Brings up the Qt application object first when the process has none.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~ComClassFactory() = default;

    std::atomic<ULONG> references { 1 };
};

#endif // COMCLASSFACTORY_H
