#ifndef XMLLIMITS_H
#define XMLLIMITS_H

#include <QString>

// The limits a document must keep before the DOM parser sees it. The template format needs
// four levels, some two dozen attributes per element and no declarations; the parser recurses
// once per level (a deep document overflows the stack) and checks every entity declaration
// against all earlier ones (tens of thousands take minutes). The check is one linear scan of
// the markup: Qt's stream reader compares every attribute with all earlier ones and would
// itself be quadratic on a hostile element.
class XmlLimits
{
public:
    static constexpr int maxElementDepth = 256;
    static constexpr int maxElementAttributes = 1024;
    static constexpr int maxDeclarations = 256;

    // The reason the text exceeds a limit (translated), or an empty string. Exact for
    // well-formed XML; where the text is malformed the scan stops or guesses, and the parser
    // reports the fault.
    static QString violation(const QString &xml);

private:
    explicit XmlLimits(const QString &xml);

    QString scan();
    // Each starts at the "<" of its markup and leaves the scan after it.
    QString scanDocumentType();
    QString scanStartTag();

    bool startsWith(int at, const char *prefix) const;
    // The position after the next end marker from a position on, or the end of the text.
    int skipPast(int from, const QString &end) const;

    const QString &m_xml;
    const QChar *m_text;
    int m_size;
    int m_at;
    int m_depth;
};

#endif
