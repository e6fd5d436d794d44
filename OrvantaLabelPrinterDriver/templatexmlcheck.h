#ifndef TEMPLATEXMLCHECK_H
#define TEMPLATEXMLCHECK_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The checks that the template methods and the template library make on template and reply XML
// before they use it.
class TemplateXmlCheck
{
public:
    // Parses outside XML into document. Texts too deep or too wide for the DOM parser to be safe
    // on are refused before it sees them. On failure the document is empty and message holds
    // the parser's (or the limit's) reason.
    static bool parse(const QString &xml, QDomDocument &document, QString *message);
    // The first element below the element (at any depth) whose name is the given one, without
    // regard to case as everywhere in the template format; null when there is none.
    static QDomElement firstDescendant(const QDomElement &element, const QString &name);
    // The template's "Formatting" element and why it cannot be used: the translated "No
    // "Formatting" element ..." or "... hasn't "Width" / "Height" attribute" text, or empty.
    static QString formattingProblem(const QDomDocument &document, QDomElement *formatting = nullptr);
    // A file's bytes as text, without the UTF-8 byte-order signature.
    static QString fromUtf8File(const QByteArray &bytes);
};

#endif // TEMPLATEXMLCHECK_H
