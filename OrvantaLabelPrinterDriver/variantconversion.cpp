/*
 * Copies single values between COM VARIANTs and the host's tagged tVariant, one switch per
 * direction. Each direction starts by emptying its target and sets the type tag together with the
 * value, so an unknown type or a failed string allocation leaves an empty value behind. Strings
 * are copied in both directions and the two sides share no memory.
 */
#include "variantconversion.h"

#include <cstring>

namespace {

// Clears the tag and the whole value, so that nothing of an earlier content shows through when a
// narrower field is set.
void makeEmpty(tVariant &host)
{
    std::memset(&host, 0, sizeof host);
}

} // namespace

bool variantToHost(const VARIANT &variant, tVariant &host, IMemoryManager &memory)
{
    makeEmpty(host);
    switch (variant.vt) {
    case VT_I2:
        host.type = HostType::Int32;
        host.int32Value = variant.iVal;
        return true;
    case VT_I4:
        host.type = HostType::Int32;
        host.int32Value = variant.lVal;
        return true;
    case VT_ERROR:
        host.type = HostType::Int32;
        // The code is passed on as a signed number: 0x80020004, COM's mark for an omitted
        // argument, becomes -2147352572.
        host.int32Value = variant.scode;
        return true;
    case VT_UI1:
        host.type = HostType::Int32;
        host.int32Value = variant.bVal;
        return true;
    case VT_R4:
        host.type = HostType::Double;
        host.doubleValue = variant.fltVal;
        return true;
    case VT_R8:
        host.type = HostType::Double;
        host.doubleValue = variant.dblVal;
        return true;
    case VT_BOOL:
        host.type = HostType::Bool;
        // Only the low byte counts: hosts that write a one-byte true (1) still mean true.
        host.boolValue = (std::uint16_t(variant.boolVal) & 0xFF) != 0;
        return true;
    case VT_BSTR: {
        // A null BSTR is a valid empty string and has length 0. The length counts units, so zero
        // units inside the text are kept.
        const UINT length = SysStringLen(variant.bstrVal);
        void *block = nullptr;
        // One unit more for the closing zero: a text of 2 units takes 3. An empty string therefore
        // still gets a block of its own.
        const unsigned long bytes = (static_cast<unsigned long>(length) + 1) * sizeof(WCHAR_T);
        if (!memory.AllocMemory(&block, bytes) || !block)
            return false;
        auto *units = static_cast<WCHAR_T *>(block);
        if (length > 0)
            std::memcpy(units, variant.bstrVal, length * sizeof(WCHAR_T));
        units[length] = 0;
        host.type = HostType::WideString;
        host.wideString.data = units;
        host.wideString.length = length;
        return true;
    }
    default:
        return true;
    }
}

void hostToVariant(const tVariant &host, VARIANT &variant)
{
    // VariantInit() does not release an earlier content, so the caller must pass a variant that
    // owns nothing.
    VariantInit(&variant);
    switch (host.type) {
    case HostType::Int32:
        variant.vt = VT_I4;
        variant.lVal = host.int32Value;
        break;
    case HostType::Int16:
        variant.vt = VT_I4;
        variant.lVal = host.int16Value;
        break;
    case HostType::ErrorCode:
        variant.vt = VT_I4;
        variant.lVal = host.errorCode;
        break;
    case HostType::UInt8:
        variant.vt = VT_I4;
        variant.lVal = host.uint8Value;
        break;
    case HostType::Double:
        variant.vt = VT_R8;
        variant.dblVal = host.doubleValue;
        break;
    case HostType::Float:
        variant.vt = VT_R8;
        variant.dblVal = host.floatValue;
        break;
    case HostType::Bool:
        variant.vt = VT_BOOL;
        // Read as a byte: a host byte other than 0 or 1 is no valid C++ bool.
        variant.boolVal = host.bytes[0] != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case HostType::WideString: {
        // A null pointer counts as an empty string, whatever length stands beside it.
        const UINT length = host.wideString.data ? host.wideString.length : 0;
        variant.bstrVal = SysAllocStringLen(host.wideString.data, length);
        // Tagged only after the allocation succeeded, so a reader does not meet a VT_BSTR without
        // its string.
        if (variant.bstrVal)
            variant.vt = VT_BSTR;
        break;
    }
    case HostType::NarrowString: {
        const UINT length = host.narrowString.data ? host.narrowString.length : 0;
        // The bytes are not widened to UTF-16: "abc" gives a BSTR of 3 bytes, for which
        // SysStringLen() reports 1.
        variant.bstrVal = SysAllocStringByteLen(host.narrowString.data, length);
        if (variant.bstrVal)
            variant.vt = VT_BSTR;
        break;
    }
    default:
        // A calendar value has no form a COM host of this add-in reads.
        break;
    }
}
