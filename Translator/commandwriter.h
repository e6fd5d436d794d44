#ifndef TRANSLATORS_COMMANDWRITER_H
#define TRANSLATORS_COMMANDWRITER_H

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace translators {

// Command text goes through a "windows-1251" text stream; graphic data is inserted raw at the
// point where it stands, after the text before it has been flushed.
class CommandWriter
{
public:
    explicit CommandWriter(const char *lineEnd);

    CommandWriter &operator<<(const QString &text);
    CommandWriter &operator<<(const char *text);
    CommandWriter &operator<<(char c);
    CommandWriter &operator<<(int number);
    // Ends the current line with the language's line end.
    CommandWriter &endl();
    CommandWriter &raw(const QByteArray &bytes);
    QByteArray result();

    // number in decimal, zero-filled to at least digits characters ("-5" stays as given).
    static QString zeroFilled(int number, int digits);

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QTextStream m_stream;
    const char *m_lineEnd;
};

} // namespace translators

#endif
