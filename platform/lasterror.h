#ifndef LASTERROR_H
#define LASTERROR_H

#include "wintypes.h"

#include <QString>

#include <cstdarg>

// The thread's last error: a code (an errno value, a CUPS/IPP status or one of the
// ERROR_* codes) and the text that explains it, kept together so that the text of a
// CUPS failure survives until the caller formats it.
DWORD GetLastError();
void SetLastError(DWORD code);
// Layer-internal: records a failure whose explanation is more precise than strerror().
void setLastErrorText(DWORD code, const QString &text);
// Layer-internal: records errno (as left by the failing call) with an optional subject.
void setLastErrorFromErrno(const QString &subject = QString());
// Layer-internal: the text recorded with the last error's code.
QString lastErrorMessage();

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD LOCALE_ALLOW_NEUTRAL_NAMES = 0x08000000;

// Only FORMAT_MESSAGE_FROM_SYSTEM is supported. With FORMAT_MESSAGE_ALLOCATE_BUFFER,
// buffer is really a LPWSTR * that receives a buffer to release with LocalFree.
// The text is the one recorded with the code on this thread, else strerror(code);
// it follows the process's own message locale, so languageId is not consulted.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPWSTR buffer, DWORD size, va_list *arguments);
HLOCAL LocalFree(HLOCAL memory);
// Windows locale identifiers for the locale names the system uses ("ru-RU" or "ru_RU").
LCID LocaleNameToLCID(LPCWSTR name, DWORD flags);

#endif // LASTERROR_H
