#ifndef STREAMCURSOR_H
#define STREAMCURSOR_H

#include <QByteArray>
#include <QString>

// A strict reader of command streams for the decoders of the translator tests: every read
// either consumes exactly what the grammar asks for or records the first error and fails.
class StreamCursor
{
public:
    explicit StreamCursor(const QByteArray &bytes) : m_bytes(bytes) {}

    bool expect(const QByteArray &literal);
    // Decimal digits (at least one), with an optional leading sign when signed.
    bool number(int *value, bool allowSign = false);
    // Exactly count decimal digits.
    bool fixedDigits(int count, int *value);
    // At least count decimal digits: a zero-filled field whose longer numbers are written in full.
    bool leastDigits(int count, int *value);
    // Right-aligned in count characters with blanks in front.
    bool padded(int count, int *value);
    bool take(int count, QByteArray *bytes);
    bool byte(uchar *value);
    // Everything up to (not including) the delimiter, which is consumed.
    bool until(char delimiter, QByteArray *bytes);
    bool atEnd() const { return m_pos == m_bytes.size(); }
    bool expectEnd();
    int pos() const { return m_pos; }
    QString error() const { return m_error; }

private:
    bool fail(const QString &what);

    QByteArray m_bytes;
    int m_pos = 0;
    QString m_error;
};

#endif
