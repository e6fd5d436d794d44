/*
 * Adapts COM calls from the 1C host to the Native API driver object it owns. COM arguments become
 * tVariant values or zero-terminated strings, the driver is called, and its answers return as
 * VARIANTs, BSTRs and HRESULTs. Strings crossing the border live in memory of memoryManagerObject,
 * which the constructor gives to the driver before any other call; HostValues and takeHostString
 * free them again. Method calls go through call() and value reads through readValue(), so
 * conversion and cleanup sit in one place. Init fetches the host's error log, and Done or the
 * destructor gives it back.
 */
#include "orvantadriverwrapper.h"

#include "orvantalabelprinterdriver.h"
#include "variantconversion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Host values of one call and every string block they ever held: those variantToHost made and
// those the driver wrote over them (the driver overwrites values without freeing them). Each
// block is freed once when the call is over.
class HostValues
{
public:
    // Zeroing gives every slot a defined type and a null string pointer before anything is
    // converted. The destructor inspects all slots, including those an early return never filled.
    HostValues(std::size_t count, IMemoryManager &memory) : values(count), memory(memory)
    {
        for (tVariant &value : values)
            std::memset(&value, 0, sizeof value);
    }

    ~HostValues()
    {
        // The final contents are noted too, because the driver may have put new strings there
        // since the last remember().
        for (const tVariant &value : values)
            remember(value);
        // A block can be noted twice: once before the call and once here if the driver left the
        // value alone. Sorting brings equal pointers together so that unique() can drop the
        // repeats, and blocks { A, B, A } are freed as A and B.
        std::sort(blocks.begin(), blocks.end());
        blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
        for (void *block : blocks)
            memory.FreeMemory(&block);
    }

    // A copy would hold the same block pointers and free them a second time.
    HostValues(const HostValues &) = delete;
    HostValues &operator=(const HostValues &) = delete;

    tVariant &operator[](std::size_t i) { return values[i]; }
    tVariant *data() { return values.empty() ? nullptr : values.data(); }

    // Takes note of the strings value holds now, before something overwrites it.
    void remember(const tVariant &value)
    {
        // Only the two string types are looked at, and a null pointer is skipped, so blocks never
        // holds a null.
        if (value.type == HostType::WideString && value.wideString.data)
            blocks.push_back(value.wideString.data);
        else if (value.type == HostType::NarrowString && value.narrowString.data)
            blocks.push_back(value.narrowString.data);
    }

private:
    std::vector<tVariant> values;
    std::vector<void *> blocks;
    // A reference, so the memory manager must outlive this object; here it is a member of the
    // wrapper and the HostValues are locals of its methods.
    IMemoryManager &memory;
};

// The host's arrays are indexed with one index of VARIANTs; anything else is refused before
// an element is touched.
bool isVariantVector(SAFEARRAY *array)
{
    VARTYPE type = VT_EMPTY;
    return SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &type))
           && type == VT_VARIANT;
}

// A BSTR as the zero-terminated host string the driver's name lookups take.
std::u16string hostText(BSTR text)
{
    // A null BSTR is COM's usual form of an empty string. The length comes from the BSTR itself,
    // and callers pass c_str() of the temporary, which lives until the end of the full call
    // expression.
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

} // namespace

OrvantaDriverWrapper::OrvantaDriverWrapper() : driver(new OrvantaLabelPrinterDriver)
{
    driver->setMemManager(&memoryManagerObject);
}

OrvantaDriverWrapper::~OrvantaDriverWrapper()
{
    // The driver goes first: it was given pointers to memoryManagerObject and addInObject, members
    // that are destroyed only after this body has run.
    delete driver;
    // A host that releases the object without Done still gets its error log back.
    releaseErrorLog();
}

HRESULT OrvantaDriverWrapper::queryInterface(REFIID iid, void **iface)
{
    if (!iface)
        return E_POINTER;
    *iface = nullptr;
    // Each cast yields the address of a different base subobject. Storing plain this in the void
    // pointer would give the host the wrong vtable.
    if (iid == IID_IInitDone)
        *iface = static_cast<IInitDone *>(this);
    else if (iid == IID_ILanguageExtender)
        *iface = static_cast<ILanguageExtender *>(this);
    else if (iid == IID_ILocale)
        *iface = static_cast<ILocale *>(this);
    else
        return E_NOINTERFACE;
    // The reference handed out is counted on the controlling unknown, the same object that
    // Release() goes to.
    AddRef();
    return S_OK;
}

HRESULT OrvantaDriverWrapper::QueryInterface(REFIID iid, void **object)
{
    // The three IUnknown methods forward to the outer object, so all interfaces share one identity
    // and one reference count. The outer object finds the add-in interfaces through
    // queryInterface() above.
    return controllingUnknown()->QueryInterface(iid, object);
}

ULONG OrvantaDriverWrapper::AddRef()
{
    return controllingUnknown()->AddRef();
}

ULONG OrvantaDriverWrapper::Release()
{
    return controllingUnknown()->Release();
}

HRESULT OrvantaDriverWrapper::Init(IDispatch *connection)
{
    hostDispatch = connection;
    // A repeated Init would otherwise overwrite the pointer of the earlier log and lose its
    // reference.
    releaseErrorLog();
    if (connection) {
        void *errorLog = nullptr;
        // QueryInterface returns a reference already counted for the caller, and releaseErrorLog()
        // gives it back. A connection without IErrorLog is no failure: the pointer just stays
        // null.
        if (SUCCEEDED(connection->QueryInterface(IID_IErrorLog, &errorLog)))
            addInObject.errorLog = static_cast<IErrorLog *>(errorLog);
    }
    if (!driver->Init(&addInObject))
        return S_FALSE;
    driver->SetLocale(u"rus");
    return S_OK;
}

HRESULT OrvantaDriverWrapper::Done()
{
    // The pointer is null by the time the driver's Done runs, so nothing can use the log after its
    // reference is gone.
    releaseErrorLog();
    driver->Done();
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetInfo(SAFEARRAY **info)
{
    if (!info || !*info)
        return E_POINTER;
    if (!isVariantVector(*info))
        return E_INVALIDARG;
    VARIANT version;
    VariantInit(&version);
    version.vt = VT_BSTR;
    version.bstrVal = SysAllocString(u"2000");
    if (!version.bstrVal)
        return E_OUTOFMEMORY;
    const LONG index = 0;
    // SafeArrayPutElement stores its own copy of the string, so the local VARIANT is cleared
    // whether or not the put succeeded.
    const HRESULT put = SafeArrayPutElement(*info, &index, &version);
    VariantClear(&version);
    return FAILED(put) ? put : S_OK;
}

HRESULT OrvantaDriverWrapper::RegisterExtensionAs(BSTR *extensionName)
{
    if (!extensionName)
        return E_POINTER;
    WCHAR_T *name = nullptr;
    *extensionName = nullptr;
    if (!driver->RegisterExtensionAs(&name))
        return E_OUTOFMEMORY;
    *extensionName = takeHostString(name);
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetNProps(LONG *count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(driver->GetNProps());
    return S_OK;
}

HRESULT OrvantaDriverWrapper::FindProp(BSTR name, LONG *number)
{
    if (!number)
        return E_POINTER;
    *number = LONG(driver->FindProp(hostText(name).c_str()));
    return *number < 0 ? S_FALSE : S_OK;
}

HRESULT OrvantaDriverWrapper::GetPropName(LONG number, LONG aliasIndex, BSTR *name)
{
    if (!name)
        return E_POINTER;
    *name = takeHostString(driver->GetPropName(number, aliasIndex));
    return S_FALSE;
}

HRESULT OrvantaDriverWrapper::GetPropVal(LONG number, VARIANT *value)
{
    return readValue(value, [&](tVariant *host) { return driver->GetPropVal(number, host); });
}

HRESULT OrvantaDriverWrapper::SetPropVal(LONG number, VARIANT *value)
{
    if (!value)
        return E_POINTER;
    // The single slot keeps the converted value alive for the whole driver call and frees its
    // string on every way out.
    HostValues host(1, memoryManagerObject);
    if (!variantToHost(*value, host[0], memoryManagerObject))
        return E_OUTOFMEMORY;
    // Noted before the call, since the driver receives a writable pointer and may replace the
    // string.
    host.remember(host[0]);
    driver->SetPropVal(number, &host[0]);
    return S_FALSE;
}

HRESULT OrvantaDriverWrapper::IsPropReadable(LONG number, BOOL *readable)
{
    if (!readable)
        return E_POINTER;
    *readable = driver->IsPropReadable(number) ? 1 : 0;
    return S_OK;
}

HRESULT OrvantaDriverWrapper::IsPropWritable(LONG number, BOOL *writable)
{
    if (!writable)
        return E_POINTER;
    *writable = driver->IsPropWritable(number) ? 1 : 0;
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetNMethods(LONG *count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(driver->GetNMethods());
    return S_OK;
}

HRESULT OrvantaDriverWrapper::FindMethod(BSTR name, LONG *number)
{
    if (!number)
        return E_POINTER;
    *number = LONG(driver->FindMethod(hostText(name).c_str()));
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetMethodName(LONG number, LONG aliasIndex, BSTR *name)
{
    if (!name)
        return E_POINTER;
    *name = takeHostString(driver->GetMethodName(number, aliasIndex));
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetNParams(LONG methodNumber, LONG *count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(driver->GetNParams(methodNumber));
    return S_OK;
}

HRESULT OrvantaDriverWrapper::GetParamDefValue(LONG methodNumber, LONG parameterNumber,
                                               VARIANT *value)
{
    return readValue(value, [&](tVariant *host) {
        return driver->GetParamDefValue(methodNumber, parameterNumber, host);
    });
}

HRESULT OrvantaDriverWrapper::HasRetVal(LONG methodNumber, BOOL *hasResult)
{
    if (!hasResult)
        return E_POINTER;
    *hasResult = driver->HasRetVal(methodNumber) ? 1 : 0;
    return S_FALSE;
}

HRESULT OrvantaDriverWrapper::CallAsProc(LONG methodNumber, SAFEARRAY **parameters)
{
    return call(methodNumber, nullptr, parameters);
}

HRESULT OrvantaDriverWrapper::CallAsFunc(LONG methodNumber, VARIANT *result,
                                         SAFEARRAY **parameters)
{
    if (!result)
        return E_POINTER;
    // The old content is overwritten, not freed, as for an output argument. It also makes the
    // result VT_EMPTY on the early returns of call().
    VariantInit(result);
    return call(methodNumber, result, parameters);
}

HRESULT OrvantaDriverWrapper::SetLocale(BSTR locale)
{
    driver->SetLocale(hostText(locale).c_str());
    return S_OK;
}

HRESULT OrvantaDriverWrapper::call(LONG methodNumber, VARIANT *result, SAFEARRAY **parameters)
{
    SAFEARRAY *array = parameters ? *parameters : nullptr;
    // These bounds describe an empty array, so a null array and a call without parameters both
    // give a count of 0.
    LONG lower = 0;
    LONG upper = -1;
    if (array) {
        if (!isVariantVector(array))
            return E_INVALIDARG;
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
    }
    // Counted from the array's own lower bound; 1C's arrays start at 0.
    const std::int64_t count = upper < lower ? 0 : std::int64_t(upper) - lower + 1;
    // The driver takes no more; refused before the host's values are copied.
    if (count > OneCSupport::maximumParameterCount)
        return S_FALSE;

    // With bounds 0 and 2 the count is 3: slots 0 to 2 hold the parameters and slot 3 the result.
    // The extra slot also means that data() is never null, even for a call without parameters.
    HostValues host(std::size_t(count) + 1, memoryManagerObject);   // the last one: the result
    for (LONG i = 0; i < count; ++i) {
        const LONG index = lower + i;
        VARIANT element;
        VariantInit(&element);
        // An element that cannot be read leaves its zeroed slot in place, so the parameters after
        // it keep their positions.
        if (FAILED(SafeArrayGetElement(array, &index, &element)))
            continue;
        const bool converted = variantToHost(element, host[i], memoryManagerObject);
        // SafeArrayGetElement returned a copy, which has to be freed before the conversion result
        // is tested, or the early return would leak it.
        VariantClear(&element);
        if (!converted)
            return E_OUTOFMEMORY;
        host.remember(host[i]);
    }

    tVariant &returned = host[std::size_t(count)];
    const bool called = result
                            ? driver->CallAsFunc(methodNumber, &returned, host.data(), long(count))
                            : driver->CallAsProc(methodNumber, host.data(), long(count));

    // Every parameter goes back, as the Native API host gets them back.
    for (LONG i = 0; i < count; ++i) {
        const LONG index = lower + i;
        VARIANT element;
        hostToVariant(host[i], element);
        SafeArrayPutElement(array, &index, &element);
        VariantClear(&element);
    }
    if (result)
        hostToVariant(returned, *result);
    return called ? S_OK : S_FALSE;
}

HRESULT OrvantaDriverWrapper::readValue(VARIANT *value, const std::function<bool(tVariant *)> &read)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    HostValues host(1, memoryManagerObject);
    // When the driver reports failure, the host slot is not converted and value keeps the VT_EMPTY
    // set above.
    if (!read(&host[0]))
        return S_FALSE;
    hostToVariant(host[0], *value);
    return S_OK;
}

BSTR OrvantaDriverWrapper::takeHostString(WCHAR_T *text)
{
    if (!text)
        return nullptr;
    // The text is copied before its block is freed. FreeMemory takes the address of a void
    // pointer, which is why the block goes through a local variable.
    BSTR copy = SysAllocStringLen(text, UINT(hostStringLength(text)));
    void *block = text;
    memoryManagerObject.FreeMemory(&block);
    return copy;
}

void OrvantaDriverWrapper::releaseErrorLog()
{
    // The null test and the reset make a second call harmless, so Init, Done and the destructor
    // can each call it without knowing what ran before.
    if (addInObject.errorLog) {
        addInObject.errorLog->Release();
        addInObject.errorLog = nullptr;
    }
}
