#ifndef WINTYPES_H
#define WINTYPES_H

#include <cstdint>

// The few Windows scalar and pointer types the system's code is written against, with the
// sizes they have on Windows; strings of the wide API are UTF-16 code units.
using BOOL = int;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LCID = std::uint32_t;
using HANDLE = void *;
using HLOCAL = void *;
using LPVOID = void *;
using LPCVOID = const void *;
using LPBYTE = unsigned char *;
using LPDWORD = DWORD *;
using PULONG = ULONG *;
using CHAR = char;
using PCHAR = char *;
using LPSTR = char *;
using WCHAR = char16_t;
using LPWSTR = WCHAR *;
using LPCWSTR = const WCHAR *;

// Error codes the system's code tests for by number.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_INVALID_DATATYPE = 1804;

#endif // WINTYPES_H
