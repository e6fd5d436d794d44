/*
 * Turns parser events into a small DOM and a list of labels, steered by the stack m_open. Each
 * start tag pushes one entry whose kind decides how its children are treated, and each end tag
 * pops one. A callback that returns false stops the parser. The stack, the document and the flags
 * are not reset by parse(), so one handler serves one text.
 */
#include "requeststreamhandler.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

RequestStreamHandler::RequestStreamHandler() = default;

bool RequestStreamHandler::parse(const QString &xml)
{
    // The features and handlers the DOM gives its parser for a text without namespace
    // processing: they decide what is accepted and what is reported.
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    reader.setLexicalHandler(this);
    reader.setDeclHandler(this);
    reader.setDTDHandler(this);
    QXmlInputSource source;
    source.setData(xml);
    // False has two meanings, so the caller must look at needsDom() to tell a refused text from
    // one the DOM has to read.
    return reader.parse(&source) && !m_needsDom;
}

bool RequestStreamHandler::startElement(const QString &, const QString &, const QString &qName,
                                        const QXmlAttributes &attributes)
{
    // An empty stack means this is the root, which is built whatever its name.
    if (m_open.isEmpty()) {
        build(qName, attributes);
        return true;
    }
    // This reference points into m_open and may dangle once something is appended, so it must not
    // be used after a push.
    const Open &parent = m_open.last();
    switch (parent.kind) {
    case Built:
        // One open element means the parent is the root, whose children are sorted by name; deeper
        // down, everything under a built element is built too.
        if (m_open.size() == 1) {
            const Kind kind = startRootChild(qName.toLower());
            if (kind == Built)
                build(qName, attributes);
            else
                m_open.append({kind, QDomElement()});
        } else {
            build(qName, attributes);
        }
        return true;
    case LabelsElement:
        if (qName.toLower() == QLatin1String("label")) {
            // Pushed before the attributes are read, so the entry is there for the matching end
            // tag whatever the label holds.
            m_open.append({LabelElement, QDomElement()});
            return startLabel(attributes);
        }
        break;
    case LabelElement:
        if (qName.toLower() == QLatin1String("record")) {
            m_open.append({Skipped, QDomElement()});
            return startRecord(attributes);
        }
        break;
    case Skipped:
        break;
    }
    // Children of a skipped element land here and are skipped in turn, so a whole subtree is
    // passed over while the stack stays balanced.
    m_open.append({Skipped, QDomElement()});
    return true;
}

// Only the first child of each name counts, as the reader takes the first.
RequestStreamHandler::Kind RequestStreamHandler::startRootChild(const QString &lowerName)
{
    bool *seen = nullptr;
    Kind kind = Built;
    if (lowerName == QLatin1String("formatting")) {
        seen = &m_hasFormatting;
    } else if (lowerName == QLatin1String("expressiondata")) {
        seen = &m_hasExpressionData;
    } else if (lowerName == QLatin1String("labels")) {
        seen = &m_hasLabels;
        kind = LabelsElement;
    } else {
        return Skipped;
    }
    // A second "Labels" is skipped as a whole, so its labels never join those of the first.
    if (*seen)
        return Skipped;
    *seen = true;
    return kind;
}

void RequestStreamHandler::build(const QString &qName, const QXmlAttributes &attributes)
{
    // As the DOM builds an element: created by its qualified name, attributes set in order.
    QDomElement element = m_document.createElement(qName);
    for (int i = 0; i < attributes.count(); ++i)
        element.setAttribute(attributes.qName(i), attributes.value(i));
    if (m_open.isEmpty())
        m_document.appendChild(element);
    else
        m_open.last().element.appendChild(element);
    // QDomElement is a handle to a shared node, so children appended through the stack entry
    // appear in m_document.
    m_open.append({Built, element});
}

// Compares names without regard to case. "Value" together with "VALUE" sets m_needsDom and gives
// false; a missing attribute gives true with has false and value untouched.
bool RequestStreamHandler::lookUp(const QXmlAttributes &attributes, const QString &lowerName, bool &has,
                                  QString &value)
{
    has = false;
    QString spelling;
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.qName(i);
        // Lower-casing never shortens a name, and only ASCII letters lower to ASCII ones.
        if (name.size() != lowerName.size() || name.toLower() != lowerName)
            continue;
        if (!has) {
            has = true;
            spelling = name;
            value = attributes.value(i);
        } else if (name == spelling) {
            value = attributes.value(i); // the DOM keeps the last value of a repeated attribute
        } else {
            m_needsDom = true;
            return false;
        }
    }
    return true;
}

bool RequestStreamHandler::startLabel(const QXmlAttributes &attributes)
{
    // After a fault further labels are ignored, yet parsing goes on, so malformed XML later in the
    // text is still reported.
    if (!m_labels.accepting())
        return true;
    bool hasQuantity = false;
    QString quantity;
    if (!lookUp(attributes, QStringLiteral("quantity"), hasQuantity, quantity))
        return false;
    m_labels.addLabel(hasQuantity, quantity);
    return true;
}

bool RequestStreamHandler::startRecord(const QXmlAttributes &attributes)
{
    if (!m_labels.accepting())
        return true;
    bool hasFieldName = false;
    bool hasValue = false;
    QString fieldName;
    QString value;
    // Both attributes are looked up before anything is added, so an ambiguous record leaves the
    // label unchanged.
    if (!lookUp(attributes, QStringLiteral("fieldname"), hasFieldName, fieldName)
        || !lookUp(attributes, QStringLiteral("value"), hasValue, value))
        return false;
    m_labels.addRecord(hasFieldName, fieldName, hasValue, value);
    return true;
}

bool RequestStreamHandler::endElement(const QString &, const QString &, const QString &)
{
    if (m_open.isEmpty())
        return false;
    m_open.removeLast();
    return true;
}

bool RequestStreamHandler::characters(const QString &)
{
    return !m_open.isEmpty(); // the DOM refuses text outside the root element
}

bool RequestStreamHandler::endDocument()
{
    return m_open.isEmpty();
}

bool RequestStreamHandler::startDTD(const QString &, const QString &, const QString &)
{
    // Set before returning false, so that parse() and its caller can see why the parser stopped.
    m_needsDom = true;
    return false;
}

bool RequestStreamHandler::fatalError(const QXmlParseException &exception)
{
    m_parserMessage = exception.message();
    return false;
}

QT_WARNING_POP
