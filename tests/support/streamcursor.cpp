/*
 * Reads a byte stream strictly from left to right, one grammar element at a time. The reads share
 * a position and an error text: a successful read moves the position past what it consumed, while
 * a failing one goes through fail and leaves the position and the caller's output as they were.
 * Once an error is set, later reads return false at once, so a decoder may chain many reads and
 * look at error() only at the end.
 */
#include "streamcursor.h"

// Renders bytes for error messages: printable ASCII stays, anything else becomes two hex digits in
// angle brackets, so ESC followed by "A" reads "<1b>A".
static QString spelled(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed.
        const uchar u = uchar(c);
        if (u >= 0x20 && u < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

bool StreamCursor::fail(const QString &what)
{
    // Only the first failure is kept, since it marks where the stream left the grammar. The bytes
    // and the reason go in through one arg call, so a "%1" among the bytes is not taken for a
    // place marker.
    if (m_error.isEmpty())
        m_error = QStringLiteral("at byte %1 (\"%2\"): %3")
                .arg(m_pos).arg(spelled(m_bytes.mid(m_pos, 24)), what);
    return false;
}

bool StreamCursor::expect(const QByteArray &literal)
{
    if (!m_error.isEmpty())
        return false;
    // Near the end mid returns fewer bytes, which then differ from the literal, so no bounds check
    // is needed.
    if (m_bytes.mid(m_pos, literal.size()) != literal)
        return fail(QStringLiteral("expected \"%1\"").arg(spelled(literal)));
    m_pos += literal.size();
    return true;
}

bool StreamCursor::number(int *value, bool allowSign)
{
    if (!m_error.isEmpty())
        return false;
    // Works on a copy of the position, so a lone sign with no digit after it consumes nothing.
    int p = m_pos;
    bool negative = false;
    if (allowSign && p < m_bytes.size() && (m_bytes[p] == '-' || m_bytes[p] == '+')) {
        negative = m_bytes[p] == '-';
        ++p;
    }
    const int digitsStart = p;
    qint64 v = 0;
    // Takes at most ten digits; an eleventh stays in the stream for the next read.
    while (p < m_bytes.size() && m_bytes[p] >= '0' && m_bytes[p] <= '9' && p - digitsStart < 10)
        v = v * 10 + (m_bytes[p++] - '0');
    if (p == digitsStart)
        return fail(QStringLiteral("expected a number"));
    m_pos = p;
    *value = int(negative ? -v : v);
    return true;
}

bool StreamCursor::fixedDigits(int count, int *value)
{
    if (!m_error.isEmpty())
        return false;
    // Checked before the loop, which indexes the bytes directly.
    if (m_pos + count > m_bytes.size())
        return fail(QStringLiteral("expected %1 digits").arg(count));
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = m_bytes[m_pos + i];
        if (c < '0' || c > '9')
            return fail(QStringLiteral("expected %1 digits").arg(count));
        v = v * 10 + (c - '0');
    }
    m_pos += count;
    *value = v;
    return true;
}

bool StreamCursor::leastDigits(int count, int *value)
{
    if (!m_error.isEmpty())
        return false;
    // Only counts the digits; number then reads them from the unmoved position. With count 4,
    // "0012" gives 12 and "12345" gives 12345, but "123" fails.
    int end = m_pos;
    while (end < m_bytes.size() && m_bytes[end] >= '0' && m_bytes[end] <= '9')
        ++end;
    if (end - m_pos < count)
        return fail(QStringLiteral("expected %1 digits or more").arg(count));
    return number(value);
}

bool StreamCursor::padded(int count, int *value)
{
    if (!m_error.isEmpty())
        return false;
    if (m_pos + count > m_bytes.size())
        return fail(QStringLiteral("expected a field of %1").arg(count));
    const QByteArray field = m_bytes.mid(m_pos, count);
    const QByteArray digits = field.trimmed();
    bool ok = false;
    const int v = digits.toInt(&ok);
    // The text must touch the right edge and have nothing but spaces before it: in a field of 4, "
    // 42" gives 42, while "42  " and a tab-filled field fail.
    if (!ok || digits.isEmpty() || !field.endsWith(digits) || field.left(count - digits.size()).count(' ') != count - digits.size())
        return fail(QStringLiteral("expected a right-aligned field of %1").arg(count));
    m_pos += count;
    *value = v;
    return true;
}

bool StreamCursor::take(int count, QByteArray *bytes)
{
    if (!m_error.isEmpty())
        return false;
    // A negative count has to be refused here, because mid would read it as "up to the end".
    if (count < 0 || m_pos + count > m_bytes.size())
        return fail(QStringLiteral("expected %1 more bytes").arg(count));
    *bytes = m_bytes.mid(m_pos, count);
    m_pos += count;
    return true;
}

bool StreamCursor::byte(uchar *value)
{
    QByteArray b;
    if (!take(1, &b))
        return false;
    *value = uchar(b[0]);
    return true;
}

bool StreamCursor::until(char delimiter, QByteArray *bytes)
{
    if (!m_error.isEmpty())
        return false;
    // A delimiter right at the position gives an empty result and is still consumed.
    const int end = m_bytes.indexOf(delimiter, m_pos);
    if (end < 0)
        return fail(QStringLiteral("no delimiter"));
    *bytes = m_bytes.mid(m_pos, end - m_pos);
    m_pos = end + 1;
    return true;
}

bool StreamCursor::expectEnd()
{
    if (!m_error.isEmpty())
        return false;
    if (!atEnd())
        return fail(QStringLiteral("expected the end of the stream"));
    return true;
}
