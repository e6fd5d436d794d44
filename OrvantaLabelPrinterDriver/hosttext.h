#ifndef HOSTTEXT_H
#define HOSTTEXT_H

#include <QString>

#include <climits>
#include <cstddef>

// A host's UTF-16 units as text, unit for unit. QString::fromUtf16 takes a first unit U+FEFF
// or U+FFFE for a byte-order mark: it drops it, or swaps every unit after it. A host means the
// units it passes, so a parameter name "\uFEFFDPI" is no "DPI".
inline QString hostText(const char16_t *units, std::size_t length)
{
    static_assert(sizeof(char16_t) == sizeof(QChar), "host strings are UTF-16");
    if (!units)
        return QString();
    return QString(reinterpret_cast<const QChar *>(units), int(length > INT_MAX ? INT_MAX : length));
}

// The same for a zero-terminated host string.
inline QString hostText(const char16_t *units)
{
    std::size_t length = 0;
    if (units) {
        while (units[length] != 0)
            ++length;
    }
    return hostText(units, length);
}

#endif // HOSTTEXT_H
