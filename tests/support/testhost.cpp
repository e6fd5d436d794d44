/*
 * Stands in for the host of a component: attach() hands it the memory manager and the connection,
 * and the other methods make and read the values exchanged with it. Each maker starts from a
 * zeroed variant and sets the type tag with the member belonging to it. String variants do not own
 * their text but point into lists kept by this object.
 */
#include "testhost.h"

#include <cstring>

bool TestHost::attach(IComponentBase &component)
{
    // Init() is called only if the component accepted the memory manager.
    return component.setMemManager(&memory) && component.Init(&connection);
}

const WCHAR_T *TestHost::hostString(const QString &text)
{
    strings.append(std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                                  size_t(text.size())));
    return strings.last().c_str();
}

tVariant TestHost::empty()
{
    tVariant value;
    // Clears every byte, so members that a maker does not set read as zero.
    std::memset(&value, 0, sizeof value);
    return value;
}

tVariant TestHost::int16(qint16 value)
{
    tVariant v = empty();
    v.type = HostType::Int16;
    v.int16Value = value;
    return v;
}

tVariant TestHost::int32(qint32 value)
{
    tVariant v = empty();
    v.type = HostType::Int32;
    v.int32Value = value;
    return v;
}

tVariant TestHost::float32(float value)
{
    tVariant v = empty();
    v.type = HostType::Float;
    v.floatValue = value;
    return v;
}

tVariant TestHost::float64(double value)
{
    tVariant v = empty();
    v.type = HostType::Double;
    v.doubleValue = value;
    return v;
}

tVariant TestHost::boolean(bool value)
{
    tVariant v = empty();
    v.type = HostType::Bool;
    v.boolValue = value;
    return v;
}

tVariant TestHost::uint8(quint8 value)
{
    tVariant v = empty();
    v.type = HostType::UInt8;
    v.uint8Value = value;
    return v;
}

tVariant TestHost::errorCode(qint32 value)
{
    tVariant v = empty();
    v.type = HostType::ErrorCode;
    v.errorCode = value;
    return v;
}

tVariant TestHost::calendar(const QDate &date, const QTime &time)
{
    tVariant v = empty();
    v.type = HostType::Calendar;
    // The fields count as in the C struct tm: March is 2, the year 2024 is 124 and 1 January is
    // day 0. Qt numbers Sunday 7, and 7 % 7 gives the 0 wanted here.
    HostCalendar &tm = v.calendarValue;
    tm.tm_sec = time.second();
    tm.tm_min = time.minute();
    tm.tm_hour = time.hour();
    tm.tm_mday = date.day();
    tm.tm_mon = date.month() - 1;
    tm.tm_year = date.year() - 1900;
    tm.tm_wday = date.dayOfWeek() % 7;
    tm.tm_yday = date.dayOfYear() - 1;
    return v;
}

tVariant TestHost::withTag(std::uint16_t tag)
{
    tVariant v = empty();
    v.type = HostType(tag);
    return v;
}

tVariant TestHost::wide(const QString &text)
{
    tVariant v = empty();
    v.type = HostType::WideString;
    v.wideString.data = const_cast<WCHAR_T *>(hostString(text));
    // Counts UTF-16 units without the closing zero, so a character outside the basic plane counts
    // as two.
    v.wideString.length = uint(text.size());
    return v;
}

tVariant TestHost::narrow(const QByteArray &bytes)
{
    // The bytes are stored first, so that the variant points at the kept copy and not at the
    // argument.
    narrowStrings.append(bytes);
    tVariant v = empty();
    v.type = HostType::NarrowString;
    v.narrowString.data = narrowStrings.last().data();
    v.narrowString.length = uint(bytes.size());
    return v;
}

QString TestHost::text(const tVariant &value)
{
    if (value.type != HostType::WideString || !value.wideString.data)
        return QStringLiteral("<not a wide string>");
    // Looks one unit past the stated length: for "abc" that is data[3], so the buffer must hold
    // length + 1 units.
    if (value.wideString.data[value.wideString.length] != 0)
        return QStringLiteral("<no zero unit>");
    // Unit for unit: fromUtf16 would take a first U+FEFF or U+FFFE for a byte-order mark.
    return QString(reinterpret_cast<const QChar *>(value.wideString.data), int(value.wideString.length));
}

QString TestHost::text(const WCHAR_T *value)
{
    if (!value)
        return QStringLiteral("<null>");
    return QString(reinterpret_cast<const QChar *>(value), int(hostStringLength(value)));
}
