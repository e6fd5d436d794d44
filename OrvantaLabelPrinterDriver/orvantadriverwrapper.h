#ifndef ORVANTADRIVERWRAPPER_H
#define ORVANTADRIVERWRAPPER_H

#include "addiniface.h"
#include "memorymanager.h"
#include "qaxaggregated.h"

#include "platform/com.h"

#include <functional>

class OrvantaLabelPrinterDriver;
struct tVariant;

// The 1C add-in interfaces of the COM object: every call goes to the Native API interface of a
// driver of its own, with COM values and strings converted both ways. The IUnknown of the three
// interfaces is the COM object's, which owns this aggregate.
class OrvantaDriverWrapper : public QAxAggregated,
                             public IInitDone,
                             public ILanguageExtender,
                             public ILocale
{
public:
    OrvantaDriverWrapper();
    ~OrvantaDriverWrapper() override;

    HRESULT queryInterface(REFIID iid, void **iface) override;

    // IUnknown, the controlling unknown's
    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IInitDone
    HRESULT Init(IDispatch *connection) override;
    HRESULT Done() override;
    HRESULT GetInfo(SAFEARRAY **info) override;

    // ILanguageExtender. GetPropName, SetPropVal and HasRetVal answer S_FALSE also when they
    // succeed; FindProp answers S_FALSE when the name is not found.
    HRESULT RegisterExtensionAs(BSTR *extensionName) override;
    HRESULT GetNProps(LONG *count) override;
    HRESULT FindProp(BSTR name, LONG *number) override;
    HRESULT GetPropName(LONG number, LONG aliasIndex, BSTR *name) override;
    HRESULT GetPropVal(LONG number, VARIANT *value) override;
    HRESULT SetPropVal(LONG number, VARIANT *value) override;
    HRESULT IsPropReadable(LONG number, BOOL *readable) override;
    HRESULT IsPropWritable(LONG number, BOOL *writable) override;
    HRESULT GetNMethods(LONG *count) override;
    HRESULT FindMethod(BSTR name, LONG *number) override;
    HRESULT GetMethodName(LONG number, LONG aliasIndex, BSTR *name) override;
    HRESULT GetNParams(LONG methodNumber, LONG *count) override;
    HRESULT GetParamDefValue(LONG methodNumber, LONG parameterNumber, VARIANT *value) override;
    HRESULT HasRetVal(LONG methodNumber, BOOL *hasResult) override;
    HRESULT CallAsProc(LONG methodNumber, SAFEARRAY **parameters) override;
    HRESULT CallAsFunc(LONG methodNumber, VARIANT *result, SAFEARRAY **parameters) override;

    // ILocale
    HRESULT SetLocale(BSTR locale) override;

private:
    // CallAsProc (result null) and CallAsFunc.
    HRESULT call(LONG methodNumber, VARIANT *result, SAFEARRAY **parameters);
    // A value the driver writes into a host value (a property, a default value), converted:
    // S_OK, or S_FALSE and VT_EMPTY when the driver reports failure.
    HRESULT readValue(VARIANT *value, const std::function<bool(tVariant *)> &read);
    // A host string the driver wrote in memoryManagerObject's memory, as a new BSTR; the host
    // string is freed.
    BSTR takeHostString(WCHAR_T *text);
    void releaseErrorLog();

    OrvantaLabelPrinterDriver *driver;
    MemoryManager memoryManagerObject;
    AddInIface addInObject;
    IDispatch *hostDispatch = nullptr;   // not owned
};

#endif // ORVANTADRIVERWRAPPER_H
