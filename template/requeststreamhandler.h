#ifndef REQUESTSTREAMHANDLER_H
#define REQUESTSTREAMHANDLER_H

#include "requestlabels.h"

#include <QDomDocument>
#include <QDomElement>
#include <QVector>
#include <QXmlDefaultHandler>

// Reads a "Data" document as the parser reports it, without a tree of the whole document: the
// root's first "Formatting" and "ExpressionData" children are built into a small DOM as the DOM
// parser would build them (elements and attributes, which is all the reader looks at), the
// first "Labels" child is read label by label into RequestLabels, and everything else is
// passed over. The parser is set up as the DOM parser sets itself up, so that the same texts
// are accepted and its messages are the same.
//
// Where this reading could differ from the DOM's, the handler stops and asks for the DOM
// (needsDom): a document type declaration (its entities build nodes of their own), or an
// attribute the reader needs spelt twice in different cases (which spelling counts then
// depends on the DOM's own attribute order).
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
class RequestStreamHandler : public QXmlDefaultHandler
{
public:
    RequestStreamHandler();

    // Parses the text; false with parserMessage() set when the parser refuses it, or when the
    // DOM is needed.
    bool parse(const QString &xml);

    bool needsDom() const { return m_needsDom; }
    QString parserMessage() const { return m_parserMessage; }
    // The small DOM; its root element is the document's.
    QDomDocument &document() { return m_document; }
    bool hasLabels() const { return m_hasLabels; }
    RequestLabels &labels() { return m_labels; }

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName) override;
    bool characters(const QString &text) override;
    bool endDocument() override;
    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override;
    bool fatalError(const QXmlParseException &exception) override;

private:
    enum Kind { Built, Skipped, LabelsElement, LabelElement };
    struct Open
    {
        Kind kind;
        QDomElement element; // for Built
    };

    Kind startRootChild(const QString &lowerName);
    void build(const QString &qName, const QXmlAttributes &attributes);
    // The attribute of that lower-cased name; false when the DOM must decide which counts.
    bool lookUp(const QXmlAttributes &attributes, const QString &lowerName, bool &has, QString &value);
    bool startLabel(const QXmlAttributes &attributes);
    bool startRecord(const QXmlAttributes &attributes);

    QDomDocument m_document;
    QVector<Open> m_open;
    RequestLabels m_labels;
    bool m_hasLabels = false;
    bool m_hasFormatting = false;
    bool m_hasExpressionData = false;
    bool m_needsDom = false;
    QString m_parserMessage;
};
QT_WARNING_POP

#endif
