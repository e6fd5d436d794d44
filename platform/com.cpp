#include "com.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Plain C library only: a host compiles this file into itself to share the string and array
// layout with the add-in.

namespace {

constexpr std::size_t bstrPrefix = sizeof(std::uint32_t);
// Room before a descriptor for its element type, as Windows keeps it.
constexpr std::size_t arrayPrefix = 16;
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads digits hex digits into value; false at anything else.
bool readHex(const char *&text, int digits, std::uint64_t &value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexValue(*text++);
        if (digit < 0)
            return false;
        value = value * 16 + std::uint64_t(digit);
    }
    return true;
}

// Bytes of one element, 0 for a type the helpers do not keep in arrays.
ULONG elementSize(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void *);
    case VT_DECIMAL:
        return 16;
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

USHORT featuresOf(VARTYPE type)
{
    switch (type) {
    case VT_VARIANT:
        return FADF_VARIANT;
    case VT_BSTR:
        return FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    default:
        return 0;
    }
}

VARTYPE &storedType(SAFEARRAY *array)
{
    return *reinterpret_cast<VARTYPE *>(reinterpret_cast<char *>(array) - sizeof(DWORD));
}

VARTYPE typeOf(SAFEARRAY *array)
{
    if (array->fFeatures & FADF_HAVEVARTYPE)
        return storedType(array);
    if (array->fFeatures & FADF_VARIANT)
        return VT_VARIANT;
    if (array->fFeatures & FADF_BSTR)
        return VT_BSTR;
    if (array->fFeatures & FADF_DISPATCH)
        return VT_DISPATCH;
    if (array->fFeatures & FADF_UNKNOWN)
        return VT_UNKNOWN;
    return VT_EMPTY;
}

// Elements of all dimensions; false when the count does not fit.
bool elementCount(const SAFEARRAY *array, std::size_t &count)
{
    count = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const std::size_t n = array->rgsabound[d].cElements;
        if (n != 0 && count > std::numeric_limits<std::size_t>::max() / n)
            return false;
        count *= n;
    }
    return true;
}

// The element at indices, or null when one of them is out of its bounds.
char *elementAt(SAFEARRAY *array, const LONG *indices)
{
    std::size_t offset = 0;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND &bound = array->rgsabound[d];
        const std::int64_t index = std::int64_t(indices[d]) - bound.lLbound;
        if (index < 0 || index >= std::int64_t(bound.cElements))
            return nullptr;
        offset = offset * bound.cElements + std::size_t(index);
    }
    return static_cast<char *>(array->pvData) + offset * array->cbElements;
}

void clearElement(VARTYPE type, char *element)
{
    switch (type) {
    case VT_VARIANT:
        VariantClear(reinterpret_cast<VARIANT *>(element));
        break;
    case VT_BSTR: {
        BSTR &text = *reinterpret_cast<BSTR *>(element);
        SysFreeString(text);
        text = nullptr;
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown *&object = *reinterpret_cast<IUnknown **>(element);
        if (object)
            object->Release();
        object = nullptr;
        break;
    }
    default:
        break;
    }
}

BSTR copyString(BSTR text)
{
    return text ? SysAllocStringByteLen(reinterpret_cast<const char *>(text), SysStringByteLen(text))
                : nullptr;
}

SAFEARRAY *copyArray(SAFEARRAY *source)
{
    const VARTYPE type = typeOf(source);
    SAFEARRAYBOUND bounds[64];
    if (source->cDims == 0 || source->cDims > 64)
        return nullptr;
    // Back to the caller's order, first dimension first.
    for (USHORT d = 0; d < source->cDims; ++d)
        bounds[d] = source->rgsabound[source->cDims - 1 - d];
    SAFEARRAY *copy = SafeArrayCreate(type, source->cDims, bounds);
    if (!copy)
        return nullptr;
    std::size_t count = 0;
    elementCount(source, count);
    for (std::size_t i = 0; i < count; ++i) {
        char *from = static_cast<char *>(source->pvData) + i * source->cbElements;
        char *to = static_cast<char *>(copy->pvData) + i * copy->cbElements;
        switch (type) {
        case VT_VARIANT:
            VariantCopy(reinterpret_cast<VARIANT *>(to), reinterpret_cast<VARIANT *>(from));
            break;
        case VT_BSTR:
            *reinterpret_cast<BSTR *>(to) = copyString(*reinterpret_cast<BSTR *>(from));
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH: {
            IUnknown *object = *reinterpret_cast<IUnknown **>(from);
            if (object)
                object->AddRef();
            *reinterpret_cast<IUnknown **>(to) = object;
            break;
        }
        default:
            std::memcpy(to, from, copy->cbElements);
            break;
        }
    }
    return copy;
}

} // namespace

bool IsEqualGUID(REFGUID first, REFGUID second)
{
    return std::memcmp(&first, &second, sizeof(GUID)) == 0;
}

bool guidFromString(const char *text, GUID *guid)
{
    if (!text || !guid)
        return false;
    const bool braces = *text == '{';
    if (braces)
        ++text;
    std::uint64_t part = 0;
    GUID result;
    if (!readHex(text, 8, part) || *text++ != '-')
        return false;
    result.Data1 = std::uint32_t(part);
    if (!readHex(text, 4, part) || *text++ != '-')
        return false;
    result.Data2 = std::uint16_t(part);
    if (!readHex(text, 4, part) || *text++ != '-')
        return false;
    result.Data3 = std::uint16_t(part);
    for (int i = 0; i < 8; ++i) {
        if (i == 2 && *text++ != '-')
            return false;
        if (!readHex(text, 2, part))
            return false;
        result.Data4[i] = std::uint8_t(part);
    }
    if (braces && *text++ != '}')
        return false;
    if (*text != 0)
        return false;
    *guid = result;
    return true;
}

void guidToString(REFGUID guid, char text[39])
{
    std::snprintf(text, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(guid.Data1), unsigned(guid.Data2), unsigned(guid.Data3),
                  guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

BSTR SysAllocString(const OLECHAR *text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length] != 0)
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR *text, UINT length)
{
    if (length > (std::numeric_limits<std::uint32_t>::max() - bstrPrefix) / sizeof(OLECHAR) - 1)
        return nullptr;
    BSTR string = SysAllocStringByteLen(nullptr, UINT(length * sizeof(OLECHAR)));
    if (string && text)
        std::memcpy(string, text, length * sizeof(OLECHAR));
    return string;
}

BSTR SysAllocStringByteLen(const char *bytes, UINT length)
{
    if (length > std::numeric_limits<std::uint32_t>::max() - bstrPrefix - sizeof(OLECHAR))
        return nullptr;
    char *block = static_cast<char *>(std::malloc(bstrPrefix + length + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const std::uint32_t byteLength = length;
    std::memcpy(block, &byteLength, bstrPrefix);
    if (bytes)
        std::memcpy(block + bstrPrefix, bytes, length);
    else
        std::memset(block + bstrPrefix, 0, length);
    // A zero unit after the last byte, also when the byte length is odd.
    std::memset(block + bstrPrefix + length, 0, sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(block + bstrPrefix);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char *>(text) - bstrPrefix);
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t byteLength = 0;
    std::memcpy(&byteLength, reinterpret_cast<const char *>(text) - bstrPrefix, bstrPrefix);
    return byteLength;
}

void VariantInit(VARIANT *value)
{
    if (value)
        std::memset(value, 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANT *value)
{
    if (!value)
        return E_INVALIDARG;
    if (!(value->vt & VT_BYREF)) {
        if (value->vt & VT_ARRAY) {
            if (value->parray) {
                const HRESULT destroyed = SafeArrayDestroy(value->parray);
                if (FAILED(destroyed))
                    return destroyed;
            }
        } else {
            switch (value->vt) {
            case VT_BSTR:
                SysFreeString(value->bstrVal);
                break;
            case VT_UNKNOWN:
            case VT_DISPATCH:
                if (value->punkVal)
                    value->punkVal->Release();
                break;
            default:
                break;
            }
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT *target, const VARIANT *source)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    const HRESULT cleared = VariantClear(target);
    if (FAILED(cleared))
        return cleared;
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            if (source->parray) {
                copy.parray = copyArray(source->parray);
                if (!copy.parray)
                    return E_OUTOFMEMORY;
            }
        } else if (source->vt == VT_BSTR) {
            copy.bstrVal = copyString(source->bstrVal);
            if (source->bstrVal && !copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
            source->punkVal->AddRef();
        }
    }
    *target = copy;
    return S_OK;
}

SAFEARRAY *SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND *bounds)
{
    const ULONG size = elementSize(type);
    if (size == 0 || dimensions == 0 || dimensions > 64 || !bounds)
        return nullptr;
    const std::size_t descriptorSize =
        sizeof(SAFEARRAY) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
    char *block = static_cast<char *>(std::calloc(1, arrayPrefix + descriptorSize));
    if (!block)
        return nullptr;
    auto *array = reinterpret_cast<SAFEARRAY *>(block + arrayPrefix);
    array->cDims = USHORT(dimensions);
    array->fFeatures = USHORT(FADF_HAVEVARTYPE | featuresOf(type));
    array->cbElements = size;
    storedType(array) = type;
    for (UINT d = 0; d < dimensions; ++d)
        array->rgsabound[dimensions - 1 - d] = bounds[d];
    std::size_t count = 0;
    if (!elementCount(array, count) || count > std::numeric_limits<std::size_t>::max() / size) {
        std::free(block);
        return nullptr;
    }
    if (count > 0) {
        array->pvData = std::calloc(count, size);
        if (!array->pvData) {
            std::free(block);
            return nullptr;
        }
    }
    return array;
}

SAFEARRAY *SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count)
{
    const SAFEARRAYBOUND bound = { count, lowerBound };
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY *array)
{
    if (!array)
        return S_OK;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    const VARTYPE type = typeOf(array);
    std::size_t count = 0;
    elementCount(array, count);
    if (array->pvData) {
        for (std::size_t i = 0; i < count; ++i)
            clearElement(type, static_cast<char *>(array->pvData) + i * array->cbElements);
        if (!(array->fFeatures & (FADF_STATIC | FADF_EMBEDDED)))
            std::free(array->pvData);
    }
    if (!(array->fFeatures & FADF_AUTO))
        std::free(reinterpret_cast<char *>(array) - arrayPrefix);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY *array)
{
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY *array)
{
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY *array, VARTYPE *type)
{
    if (!array || !type)
        return E_INVALIDARG;
    *type = typeOf(array);
    return *type == VT_EMPTY ? E_INVALIDARG : S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY *array, UINT dimension, LONG *bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[array->cDims - dimension].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY *array, UINT dimension, LONG *bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND &b = array->rgsabound[array->cDims - dimension];
    *bound = LONG(std::int64_t(b.lLbound) + std::int64_t(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY *array, const LONG *indices, void *element)
{
    if (!array || !indices || !element)
        return E_INVALIDARG;
    char *at = elementAt(array, indices);
    if (!at)
        return DISP_E_BADINDEX;
    switch (typeOf(array)) {
    case VT_VARIANT: {
        auto *out = static_cast<VARIANT *>(element);
        VariantInit(out);
        return VariantCopy(out, reinterpret_cast<VARIANT *>(at));
    }
    case VT_BSTR: {
        const BSTR source = *reinterpret_cast<BSTR *>(at);
        BSTR copy = copyString(source);
        if (source && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR *>(element) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown *object = *reinterpret_cast<IUnknown **>(at);
        if (object)
            object->AddRef();
        *static_cast<IUnknown **>(element) = object;
        return S_OK;
    }
    default:
        std::memcpy(element, at, array->cbElements);
        return S_OK;
    }
}

HRESULT SafeArrayPutElement(SAFEARRAY *array, const LONG *indices, const void *element)
{
    if (!array || !indices)
        return E_INVALIDARG;
    char *at = elementAt(array, indices);
    if (!at)
        return DISP_E_BADINDEX;
    switch (typeOf(array)) {
    case VT_VARIANT:
        if (!element)
            return E_INVALIDARG;
        return VariantCopy(reinterpret_cast<VARIANT *>(at), static_cast<const VARIANT *>(element));
    case VT_BSTR: {
        BSTR source = static_cast<BSTR>(const_cast<void *>(element));
        BSTR copy = copyString(source);
        if (source && !copy)
            return E_OUTOFMEMORY;
        clearElement(VT_BSTR, at);
        *reinterpret_cast<BSTR *>(at) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        auto *object = static_cast<IUnknown *>(const_cast<void *>(element));
        if (object)
            object->AddRef();
        clearElement(VT_UNKNOWN, at);
        *reinterpret_cast<IUnknown **>(at) = object;
        return S_OK;
    }
    default:
        if (!element)
            return E_INVALIDARG;
        std::memcpy(at, element, array->cbElements);
        return S_OK;
    }
}

HRESULT SafeArrayLock(SAFEARRAY *array)
{
    if (!array)
        return E_INVALIDARG;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY *array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY *array, void **data)
{
    if (!array || !data)
        return E_INVALIDARG;
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY *array)
{
    return SafeArrayUnlock(array);
}

HLOCAL LocalAlloc(UINT flags, std::size_t bytes)
{
    // Windows hands out a block for 0 bytes too.
    const std::size_t size = bytes ? bytes : 1;
    return (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
}
