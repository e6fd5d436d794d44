#include "lasterror.h"

#include <QHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Plain arrays, not a QString: the process-wide channel may fail while it is closed during
// static destruction, after the thread's non-trivial thread_local objects are gone.
constexpr int maxTextUnits = 1024;
thread_local DWORD lastCode = ERROR_SUCCESS;
thread_local char16_t lastTextUnits[maxTextUnits];
// Length in UTF-16 units; the array holds no terminating zero, so readers must go by this count.
// It is 0 in a new thread, whose message is therefore empty.
thread_local int lastTextSize = 0;

void storeText(const QString &text)
{
    lastTextSize = qMin(text.size(), maxTextUnits);
    std::memcpy(lastTextUnits, text.utf16(), size_t(lastTextSize) * sizeof(char16_t));
}

QString storedText()
{
    return QString(reinterpret_cast<const QChar *>(lastTextUnits), lastTextSize);
}

QString systemText(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS: return QStringLiteral("Success");
    case ERROR_INVALID_HANDLE: return QStringLiteral("The handle is invalid.");
    case ERROR_INVALID_PARAMETER: return QStringLiteral("The parameter is incorrect.");
    case ERROR_INSUFFICIENT_BUFFER: return QStringLiteral("The data area passed to a system call is too small.");
    case ERROR_INVALID_PRINTER_NAME: return QStringLiteral("The printer name is invalid.");
    case ERROR_INVALID_DATATYPE: return QStringLiteral("The specified data type is invalid.");
    default: break;
    }
    // Smaller codes are taken as errno values, which share this number space; the cases above win
    // where the numbers coincide.
    if (code < 4096)
        return QString::fromLocal8Bit(std::strerror(int(code)));
    return QStringLiteral("Unknown error %1").arg(code);
}

} // namespace

DWORD GetLastError()
{
    return lastCode;
}

void SetLastError(DWORD code)
{
    lastCode = code;
    storeText(systemText(code));
}

void setLastErrorText(DWORD code, const QString &text)
{
    lastCode = code;
    storeText(text);
}

void setLastErrorFromErrno(const QString &subject)
{
    // Read before anything else here, since the string calls below may change errno.
    const int error = errno;
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    setLastErrorText(DWORD(error), subject.isEmpty() ? text : subject + QStringLiteral(": ") + text);
}

QString lastErrorMessage()
{
    return storedText();
}

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPWSTR buffer, DWORD size, va_list *arguments)
{
    Q_UNUSED(source)
    Q_UNUSED(languageId)
    Q_UNUSED(arguments)
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Must be fetched before any SetLastError below, which would replace the stored text.
    const QString text = messageId == lastCode ? storedText() : systemText(messageId);
    const DWORD units = DWORD(text.size());
    // In this mode buffer is really the address of a pointer that receives a malloc() block; size
    // is ignored, and the caller releases the block with LocalFree.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        auto *out = static_cast<WCHAR *>(std::malloc((units + 1) * sizeof(WCHAR)));
        if (!out) {
            SetLastError(ENOMEM);
            return 0;
        }
        std::memcpy(out, text.utf16(), units * sizeof(WCHAR));
        out[units] = 0;
        *reinterpret_cast<LPWSTR *>(buffer) = out;
        return units;
    }
    // The terminating zero needs room too: a text of 5 units takes a size of at least 6.
    if (size <= units) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.utf16(), units * sizeof(WCHAR));
    buffer[units] = 0;
    return units;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

LCID LocaleNameToLCID(LPCWSTR name, DWORD flags)
{
    Q_UNUSED(flags)
    if (!name)
        return 0;
    QString locale = QString::fromUtf16(name);
    // Accepts the POSIX spelling: "ru_RU" becomes "ru-RU" and yields 0x0419. Matching is
    // case-sensitive, and an unlisted name gives 0.
    locale.replace(QLatin1Char('_'), QLatin1Char('-'));
    static const QHash<QString, LCID> known = {
        { QStringLiteral("en-US"), 0x0409 }, { QStringLiteral("en-GB"), 0x0809 },
        { QStringLiteral("ru-RU"), 0x0419 }, { QStringLiteral("de-DE"), 0x0407 },
        { QStringLiteral("fr-FR"), 0x040C }, { QStringLiteral("uk-UA"), 0x0422 },
    };
    return known.value(locale, 0);
}
