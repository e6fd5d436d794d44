/*
 * Scans raw XML text once from front to back and reports the first limit it exceeds. The main loop
 * looks for "<", decides by the characters after it which kind of markup begins, and lets a helper
 * move the shared position past it. Comments, CDATA and processing instructions are skipped whole,
 * so markup-like text inside them counts for nothing.
 */
#include "xmllimits.h"

#include <QObject>

// Keeps a reference to the text and a pointer into it, so the text must outlive the scanner.
XmlLimits::XmlLimits(const QString &xml)
    : m_xml(xml), m_text(xml.constData()), m_size(xml.size()), m_at(0), m_depth(0)
{
}

QString XmlLimits::violation(const QString &xml)
{
    return XmlLimits(xml).scan();
}

// Compares no further than the end of the text, so a prefix cut off there simply fails to match.
bool XmlLimits::startsWith(int at, const char *prefix) const
{
    for (int k = 0; prefix[k]; ++k) {
        if (at + k >= m_size || m_text[at + k] != QLatin1Char(prefix[k]))
            return false;
    }
    return true;
}

// An unclosed construct moves the position to the end of the text, which ends the scan.
int XmlLimits::skipPast(int from, const QString &end) const
{
    const int at = m_xml.indexOf(end, from);
    return at < 0 ? m_size : at + end.size();
}

QString XmlLimits::scan()
{
    while (m_at < m_size) {
        if (m_text[m_at] != QLatin1Char('<')) {
            ++m_at;
            continue;
        }
        QString violation;
        // The longer prefixes must be tested before "<!", which would otherwise claim comments and
        // CDATA too.
        if (startsWith(m_at, "<!--")) {
            m_at = skipPast(m_at + 4, QStringLiteral("-->"));
        } else if (startsWith(m_at, "<![CDATA[")) {
            m_at = skipPast(m_at + 9, QStringLiteral("]]>"));
        } else if (startsWith(m_at, "<?")) {
            m_at = skipPast(m_at + 2, QStringLiteral("?>"));
        } else if (startsWith(m_at, "<!")) {
            violation = scanDocumentType();
        } else if (startsWith(m_at, "</")) {
            // Balances the increment made by the opening tag; self-closing tags add none.
            --m_depth;
            m_at = skipPast(m_at + 2, QStringLiteral(">"));
        } else {
            violation = scanStartTag();
        }
        if (!violation.isEmpty())
            return violation;
    }
    return QString();
}

QString XmlLimits::scanDocumentType()
{
    // An internal subset in brackets may hold comments and processing instructions with stray
    // quotes, which must not hide the markup after them.
    int bracket = 0;
    int declarations = 0;
    QChar quote;
    // Stepping over the first "<" keeps the DOCTYPE itself from counting as one of its
    // declarations.
    for (++m_at; m_at < m_size; ++m_at) {
        const QChar c = m_text[m_at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (startsWith(m_at, "<!--")) {
            // One less than the end, because the loop adds one before the next character.
            m_at = skipPast(m_at + 4, QStringLiteral("-->")) - 1;
        } else if (startsWith(m_at, "<?")) {
            m_at = skipPast(m_at + 2, QStringLiteral("?>")) - 1;
        } else if (startsWith(m_at, "<!")) {
            // The 256th declaration still passes; the 257th is refused.
            if (++declarations > maxDeclarations)
                return QObject::tr("Document type has more than %1 declarations").arg(maxDeclarations);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            --bracket;
        } else if (c == QLatin1Char('>') && bracket <= 0) {
            // A ">" inside the brackets only closes a declaration, so the document type ends at
            // the first one outside them.
            break;
        }
    }
    ++m_at;
    return QString();
}

QString XmlLimits::scanStartTag()
{
    const int start = m_at;
    int nameEnd = start + 1;
    while (nameEnd < m_size && !m_text[nameEnd].isSpace() && m_text[nameEnd] != QLatin1Char('/')
           && m_text[nameEnd] != QLatin1Char('>'))
        ++nameEnd;
    // Every "=" outside quotes up to the closing ">" is one attribute.
    int attributes = 0;
    QChar quote;
    int end = nameEnd;
    for (; end < m_size; ++end) {
        const QChar c = m_text[end];
        // Inside quotes only the same quote character matters, so a="x>y='1'" is one attribute and
        // does not end the tag.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('=')) {
            ++attributes;
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    if (attributes > maxElementAttributes)
        return QObject::tr("Element \"%1\" has more than %2 attributes")
            .arg(m_xml.mid(start + 1, nameEnd - start - 1), QString::number(maxElementAttributes));
    // A "/" right before ">" means the element opens no level: in <a b="1"/> the depth stays as it
    // was.
    const bool selfClosing = end < m_size && m_text[end - 1] == QLatin1Char('/');
    if (!selfClosing && ++m_depth > maxElementDepth)
        return QObject::tr("Elements are nested more than %1 levels deep").arg(maxElementDepth);
    // For an unclosed tag this lies one past the text's end, which the loop in scan() also takes
    // as finished.
    m_at = end + 1;
    return QString();
}
