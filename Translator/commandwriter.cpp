#include "commandwriter.h"

#include <QTextCodec>

namespace translators {

CommandWriter::CommandWriter(const char *lineEnd)
    : m_buffer(&m_bytes), m_lineEnd(lineEnd)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_stream.setDevice(&m_buffer);
    // Looked up once: the lookup by name walks every codec Qt knows.
    static QTextCodec *const codec = QTextCodec::codecForName("windows-1251");
    m_stream.setCodec(codec);
}

CommandWriter &CommandWriter::operator<<(const QString &text)
{
    m_stream << text;
    return *this;
}

CommandWriter &CommandWriter::operator<<(const char *text)
{
    m_stream << QLatin1String(text);
    return *this;
}

CommandWriter &CommandWriter::operator<<(char c)
{
    m_stream << QLatin1Char(c);
    return *this;
}

CommandWriter &CommandWriter::operator<<(int number)
{
    m_stream << QString::number(number);
    return *this;
}

CommandWriter &CommandWriter::endl()
{
    m_stream << QLatin1String(m_lineEnd);
    return *this;
}

CommandWriter &CommandWriter::raw(const QByteArray &bytes)
{
    // Text and raw bytes go through the same device so that they stay in order.
    m_stream.flush();
    m_buffer.write(bytes);
    return *this;
}

QByteArray CommandWriter::result()
{
    m_stream.flush();
    return m_bytes;
}

QString CommandWriter::zeroFilled(int number, int digits)
{
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

} // namespace translators
