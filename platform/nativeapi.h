#ifndef NATIVEAPI_H
#define NATIVEAPI_H

#include <cstddef>
#include <cstdint>

// The binary interface between the 1C:Enterprise host and an external component: the value
// record the host passes values in, the host's allocator and connection object, and the
// interfaces a component implements. The host calls through the virtual slots, so the order
// of the declarations below is part of the interface.

// One unit of a host string; host strings end in a zero unit.
using WCHAR_T = char16_t;

// Type tags of a host value.
enum class HostType : std::uint16_t {
    Empty = 0,
    Int16 = 2,
    Int32 = 3,
    Float = 4,
    Double = 5,
    Calendar = 7,
    NarrowString = 8,
    ErrorCode = 10,
    Bool = 11,
    UInt8 = 14,
    WideString = 22,
};

// Calendar time as the host writes it: the nine int fields of C's tm, in C's order and
// nothing more (the platform's own struct tm may carry extra fields).
struct HostCalendar {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;   // 0..11
    int tm_year;  // years since 1900
    int tm_wday;  // 0 = Sunday
    int tm_yday;  // 0..365
    int tm_isdst;
};

// A string in the value area: the data pointer followed by its length.
struct HostNarrowString {
    char *data;
    std::uint32_t length;   // bytes
};
struct HostWideString {
    WCHAR_T *data;
    std::uint32_t length;   // units, without the zero unit
};

// The host's 48-byte value record. Parameter arrays are contiguous records.
struct tVariant {
    union {
        std::int16_t int16Value;
        std::int32_t int32Value;
        float floatValue;
        double doubleValue;
        HostCalendar calendarValue;
        HostNarrowString narrowString;
        HostWideString wideString;
        std::int32_t errorCode;
        bool boolValue;
        std::uint8_t uint8Value;
        unsigned char bytes[40];
    };
    std::uint32_t elementCount;
    HostType type;
};

static_assert(sizeof(HostCalendar) == 9 * sizeof(int), "the host's calendar record is nine ints");
static_assert(sizeof(tVariant) == 48, "a host value record is 48 bytes");
static_assert(offsetof(tVariant, elementCount) == 40, "the element count lies at byte 40");
static_assert(offsetof(tVariant, type) == 44, "the type tag lies at byte 44");
static_assert(sizeof(HostType) == 2, "the type tag is 16 bits");
static_assert(offsetof(HostWideString, length) == sizeof(void *), "the length follows the pointer");

// Number of units of a zero-terminated host string, the zero excluded.
inline std::size_t hostStringLength(const WCHAR_T *text)
{
    std::size_t length = 0;
    if (text) {
        while (text[length] != 0)
            ++length;
    }
    return length;
}

// The host's allocator: strings handed to the host must come from it, and then belong to it.
class IMemoryManager
{
public:
    virtual ~IMemoryManager() = default;
    virtual bool AllocMemory(void **memory, unsigned long byteCount) = 0;
    virtual void FreeMemory(void **memory) = 0;
};

// The host connection given to a component's Init.
class IAddInDefBase
{
public:
    virtual ~IAddInDefBase() = default;
    virtual bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                          long statusCode) = 0;
    virtual bool Read(WCHAR_T *propertyName, tVariant *value, long *errorCode,
                      WCHAR_T **errorDescription) = 0;
    virtual bool Write(WCHAR_T *propertyName, tVariant *value) = 0;
    virtual bool RegisterProfileAs(WCHAR_T *profileName) = 0;
    virtual bool SetEventBufferDepth(long depth) = 0;
    virtual long GetEventBufferDepth() = 0;
    virtual bool ExternalEvent(WCHAR_T *source, WCHAR_T *message, WCHAR_T *data) = 0;
    virtual void CleanEventBuffer() = 0;
    virtual bool SetStatusLine(WCHAR_T *text) = 0;
    virtual void ResetStatusLine() = 0;
    // Later additions of the host interface. The component never calls them, but an
    // implementation of the connection must fill their slots.
    virtual long reservedSlot11(long argument) = 0;
    virtual bool reservedSlot12(long first, long second) = 0;
    virtual bool reservedSlot13(long argument) = 0;
    virtual long reservedSlot14() = 0;
};

class IInitDoneBase
{
public:
    virtual ~IInitDoneBase() = default;
    virtual bool Init(IAddInDefBase *connection) = 0;
    virtual bool setMemManager(IMemoryManager *memoryManager) = 0;
    virtual long GetInfo() = 0;
    virtual void Done() = 0;
};

// Strings returned by pointer come from the host's allocator and belong to the host.
class ILanguageExtenderBase
{
public:
    virtual ~ILanguageExtenderBase() = default;
    virtual bool RegisterExtensionAs(WCHAR_T **extensionName) = 0;
    virtual long GetNProps() = 0;
    virtual long FindProp(const WCHAR_T *name) = 0;
    virtual WCHAR_T *GetPropName(long number, long aliasIndex) = 0;
    virtual bool GetPropVal(long number, tVariant *value) = 0;
    virtual bool SetPropVal(long number, tVariant *value) = 0;
    virtual bool IsPropReadable(long number) = 0;
    virtual bool IsPropWritable(long number) = 0;
    virtual long GetNMethods() = 0;
    virtual long FindMethod(const WCHAR_T *name) = 0;
    virtual WCHAR_T *GetMethodName(long number, long aliasIndex) = 0;
    virtual long GetNParams(long methodNumber) = 0;
    virtual bool GetParamDefValue(long methodNumber, long parameterNumber, tVariant *value) = 0;
    virtual bool HasRetVal(long methodNumber) = 0;
    virtual bool CallAsProc(long methodNumber, tVariant *parameters, long count) = 0;
    virtual bool CallAsFunc(long methodNumber, tVariant *returnValue, tVariant *parameters,
                            long count) = 0;
};

class LocaleBase
{
public:
    virtual ~LocaleBase() = default;
    virtual void SetLocale(const WCHAR_T *locale) = 0;
};

// What the host creates through the library's exports and deletes through DestroyObject.
class IComponentBase : public IInitDoneBase, public ILanguageExtenderBase, public LocaleBase
{
public:
    ~IComponentBase() override = default;
};

#endif // NATIVEAPI_H
