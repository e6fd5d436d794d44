#ifndef PLATFORM_COM_H
#define PLATFORM_COM_H

#include "wintypes.h"

#include <cstddef>
#include <cstdint>

// The part of the COM binary interface that an in-process add-in and its host share: identifiers,
// result codes, the interfaces a host and the add-in call on each other, and the value types they
// pass (BSTR, VARIANT, SAFEARRAY), laid out exactly as on 64-bit Windows so that both sides agree
// byte for byte. Interfaces are called through their virtual slots: the order of the declarations
// below is part of the interface. Strings are 16-bit units (char16_t), never wchar_t.
//
// BSTRs and SAFEARRAYs cross the boundary as malloc() blocks: a host that frees what the add-in
// allocated (and the other way round) compiles this file's helpers, or frees the same blocks with
// free() as they are laid out below.

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using PVOID = void *;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR *;
using LPCOLESTR = const OLECHAR *;
// Points at the first unit; the 32-bit byte length lies in the 4 bytes before it and a zero unit
// follows the last one.
using BSTR = OLECHAR *;
using VARIANT_BOOL = std::int16_t;
using VARTYPE = std::uint16_t;
using DISPID = LONG;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

static_assert(sizeof(OLECHAR) == 2, "OLECHAR is a 16-bit unit");
static_assert(sizeof(HRESULT) == 4 && sizeof(LONG) == 4 && sizeof(ULONG) == 4,
              "HRESULT, LONG and ULONG are 32 bits, as on Windows");
static_assert(sizeof(VARIANT_BOOL) == 2, "VARIANT_BOOL is 16 bits");
static_assert(sizeof(BOOL) == 4, "BOOL is 32 bits");

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr DISPID DISPID_UNKNOWN = -1;

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID &;
using REFIID = const IID &;
using REFCLSID = const CLSID &;

bool IsEqualGUID(REFGUID first, REFGUID second);
inline bool operator==(REFGUID first, REFGUID second) { return IsEqualGUID(first, second); }
inline bool operator!=(REFGUID first, REFGUID second) { return !IsEqualGUID(first, second); }
// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case); false otherwise.
bool guidFromString(const char *text, GUID *guid);
// Writes the registry form, upper case with braces, and its terminating zero: 39 bytes.
void guidToString(REFGUID guid, char text[39]);

constexpr GUID IID_IUnknown = { 0x00000000, 0x0000, 0x0000,
                                { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
constexpr GUID IID_IClassFactory = { 0x00000001, 0x0000, 0x0000,
                                     { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
constexpr GUID IID_IDispatch = { 0x00020400, 0x0000, 0x0000,
                                 { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
constexpr GUID IID_IErrorLog = { 0x3127CA40, 0x446E, 0x11CE,
                                 { 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51 } };
// The interfaces of a 1C:Enterprise COM add-in; the host asks the add-in for them.
constexpr GUID IID_IInitDone = { 0xAB634001, 0xF13D, 0x11D0,
                                 { 0xA4, 0x59, 0x00, 0x40, 0x95, 0xE1, 0xDA, 0xEA } };
constexpr GUID IID_ILanguageExtender = { 0xAB634003, 0xF13D, 0x11D0,
                                         { 0xA4, 0x59, 0x00, 0x40, 0x95, 0xE1, 0xDA, 0xEA } };
constexpr GUID IID_ILocale = { 0xE88A191E, 0x8F52, 0x4261,
                               { 0x9F, 0xAE, 0xFF, 0x7A, 0xA8, 0x4F, 0x5D, 0x7E } };
// The standard marshaller of dispatch interfaces, named as the proxy of ICom in the registry.
constexpr GUID CLSID_PSDispatch = { 0x00020420, 0x0000, 0x0000,
                                    { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };

// VARIANT type tags.
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

class IUnknown;
class IDispatch;
class ITypeInfo; // never used here: the add-in describes no members through IDispatch
struct SAFEARRAY;

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        std::int64_t llVal;
        std::uint64_t ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        BYTE bVal;
        std::int8_t cVal;
        SHORT iVal;
        USHORT uiVal;
        float fltVal;
        double dblVal;
        double date;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown *punkVal;
        IDispatch *pdispVal;
        SAFEARRAY *parray;
        VARIANT *pvarVal;
        PVOID byref;
        struct {
            PVOID pvRecord;
            PVOID pRecInfo;
        } brecVal;
    };
};
using VARIANTARG = VARIANT;
static_assert(sizeof(VARIANT) == 24, "a VARIANT is 24 bytes");
static_assert(offsetof(VARIANT, vt) == 0, "the VARIANT's type tag lies at byte 0");
static_assert(offsetof(VARIANT, lVal) == 8, "the VARIANT's value lies at byte 8");

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

// Bounds are stored last dimension first, as Windows stores them. Arrays made by the helpers
// below carry their element type in the 4 bytes before the descriptor (FADF_HAVEVARTYPE).
struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
static_assert(sizeof(SAFEARRAYBOUND) == 8, "a SAFEARRAYBOUND is 8 bytes");
static_assert(offsetof(SAFEARRAY, cbElements) == 4, "cbElements lies at byte 4");
static_assert(offsetof(SAFEARRAY, cLocks) == 8, "cLocks lies at byte 8");
static_assert(offsetof(SAFEARRAY, pvData) == 16, "pvData lies at byte 16");
static_assert(offsetof(SAFEARRAY, rgsabound) == 24, "the bounds lie at byte 24");
static_assert(sizeof(SAFEARRAY) == 32, "a one-dimensional SAFEARRAY descriptor is 32 bytes");

enum : USHORT {
    FADF_AUTO = 0x0001,
    FADF_STATIC = 0x0002,
    FADF_EMBEDDED = 0x0004,
    FADF_FIXEDSIZE = 0x0010,
    FADF_HAVEVARTYPE = 0x0080,
    FADF_BSTR = 0x0100,
    FADF_UNKNOWN = 0x0200,
    FADF_DISPATCH = 0x0400,
    FADF_VARIANT = 0x0800,
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO *);
    SCODE scode;
};
static_assert(offsetof(EXCEPINFO, bstrSource) == 8, "bstrSource lies at byte 8");
static_assert(offsetof(EXCEPINFO, bstrDescription) == 16, "bstrDescription lies at byte 16");
static_assert(offsetof(EXCEPINFO, dwHelpContext) == 32, "dwHelpContext lies at byte 32");
static_assert(offsetof(EXCEPINFO, scode) == 56, "scode lies at byte 56");
static_assert(sizeof(EXCEPINFO) == 64, "an EXCEPINFO is 64 bytes");

struct DISPPARAMS
{
    VARIANTARG *rgvarg;
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// COM interfaces have no virtual destructor: an object goes when its last reference is released.
class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID iid, void **object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(UINT *count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo **typeInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                  DISPID *ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                           DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                           UINT *argumentError) = 0;

protected:
    ~IDispatch() = default;
};

// The host connection's error list: the record belongs to the caller.
class IErrorLog : public IUnknown
{
public:
    virtual HRESULT AddError(LPCOLESTR propertyName, EXCEPINFO *exception) = 0;

protected:
    ~IErrorLog() = default;
};

// The 1C:Enterprise COM add-in interfaces, answered by the add-in. Numbers are 32-bit; strings
// handed out belong to the caller, who frees them with SysFreeString.
class IInitDone : public IUnknown
{
public:
    virtual HRESULT Init(IDispatch *connection) = 0;
    virtual HRESULT Done() = 0;
    virtual HRESULT GetInfo(SAFEARRAY **info) = 0;

protected:
    ~IInitDone() = default;
};

class ILanguageExtender : public IUnknown
{
public:
    virtual HRESULT RegisterExtensionAs(BSTR *extensionName) = 0;
    virtual HRESULT GetNProps(LONG *count) = 0;
    virtual HRESULT FindProp(BSTR name, LONG *number) = 0;
    virtual HRESULT GetPropName(LONG number, LONG aliasIndex, BSTR *name) = 0;
    virtual HRESULT GetPropVal(LONG number, VARIANT *value) = 0;
    virtual HRESULT SetPropVal(LONG number, VARIANT *value) = 0;
    virtual HRESULT IsPropReadable(LONG number, BOOL *readable) = 0;
    virtual HRESULT IsPropWritable(LONG number, BOOL *writable) = 0;
    virtual HRESULT GetNMethods(LONG *count) = 0;
    virtual HRESULT FindMethod(BSTR name, LONG *number) = 0;
    virtual HRESULT GetMethodName(LONG number, LONG aliasIndex, BSTR *name) = 0;
    virtual HRESULT GetNParams(LONG methodNumber, LONG *count) = 0;
    virtual HRESULT GetParamDefValue(LONG methodNumber, LONG parameterNumber, VARIANT *value) = 0;
    virtual HRESULT HasRetVal(LONG methodNumber, BOOL *hasResult) = 0;
    virtual HRESULT CallAsProc(LONG methodNumber, SAFEARRAY **parameters) = 0;
    virtual HRESULT CallAsFunc(LONG methodNumber, VARIANT *result, SAFEARRAY **parameters) = 0;

protected:
    ~ILanguageExtender() = default;
};

class ILocale : public IUnknown
{
public:
    virtual HRESULT SetLocale(BSTR locale) = 0;

protected:
    ~ILocale() = default;
};

// BSTR helpers. A null BSTR is an empty string.
BSTR SysAllocString(const OLECHAR *text);
// length units of text (zero units included), or length zero units when text is null.
BSTR SysAllocStringLen(const OLECHAR *text, UINT length);
// length bytes taken as they are; the byte length may be odd.
BSTR SysAllocStringByteLen(const char *bytes, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

void VariantInit(VARIANT *value);
// Frees what the value owns (a BSTR, an array, a reference) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT *value);
// A deep copy: strings and arrays are duplicated, interfaces get a reference.
HRESULT VariantCopy(VARIANT *target, const VARIANT *source);

// SAFEARRAY helpers for arrays of VARIANT, BSTR, interfaces and plain numbers.
SAFEARRAY *SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND *bounds);
SAFEARRAY *SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY *array);
UINT SafeArrayGetDim(SAFEARRAY *array);
UINT SafeArrayGetElemsize(SAFEARRAY *array);
HRESULT SafeArrayGetVartype(SAFEARRAY *array, VARTYPE *type);
// Dimension numbers count from 1.
HRESULT SafeArrayGetLBound(SAFEARRAY *array, UINT dimension, LONG *bound);
HRESULT SafeArrayGetUBound(SAFEARRAY *array, UINT dimension, LONG *bound);
// One index per dimension, in the order the descriptor keeps the bounds (for a vector, the one
// index). Elements are copied deeply. GetElement writes the copy to where element points (a
// VARIANT, a BSTR, an interface pointer or a number), and the caller owns it. PutElement takes a
// BSTR, IUnknown or IDispatch element as the value itself and any other type by pointer.
HRESULT SafeArrayGetElement(SAFEARRAY *array, const LONG *indices, void *element);
HRESULT SafeArrayPutElement(SAFEARRAY *array, const LONG *indices, const void *element);
HRESULT SafeArrayLock(SAFEARRAY *array);
HRESULT SafeArrayUnlock(SAFEARRAY *array);
HRESULT SafeArrayAccessData(SAFEARRAY *array, void **data);
HRESULT SafeArrayUnaccessData(SAFEARRAY *array);

// The local heap of Windows; blocks are released with LocalFree (lasterror.h).
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);

#endif // PLATFORM_COM_H
