#ifndef VARIANTCONVERSION_H
#define VARIANTCONVERSION_H

#include "nativeapi.h"
#include "platform/com.h"

// Conversions between a COM host's VARIANT values and the 1C host values the driver's Native
// API interface takes.

// VT_I2, VT_I4, VT_ERROR and VT_UI1 give a 32-bit integer, VT_R4 and VT_R8 a double, VT_BOOL a
// bool (true when the low byte is not 0), VT_BSTR a wide string holding a copy of the BSTR's
// units, its COM length, with a zero unit after them, in memory from the given allocator; any
// other type gives an empty value. False (and an empty value) when the allocator refuses.
bool variantToHost(const VARIANT &variant, tVariant &host, IMemoryManager &memory);

// variant is initialised first, so it is VT_EMPTY unless the tag is one of: 32-bit, 16-bit and
// 8-bit integers and error codes (VT_I4), doubles and floats (VT_R8), bools (VT_BOOL, -1 for
// true), wide strings (a BSTR of the count units) and narrow strings (a BSTR holding the bytes
// as they are). A calendar value gives VT_EMPTY. The variant owns what it holds.
void hostToVariant(const tVariant &host, VARIANT &variant);

#endif // VARIANTCONVERSION_H
