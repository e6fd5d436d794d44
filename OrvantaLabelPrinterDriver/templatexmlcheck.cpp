/*
 * Parses template and reply XML from outside and looks up the parts of it that must be present.
 * Text goes through parse() first, which gives a document; formattingProblem() then searches that
 * document with firstDescendant() and returns a message for the first thing it misses. The methods
 * share no state, so each result depends on its arguments alone.
 */
#include "templatexmlcheck.h"

#include "templatereader.h"
#include "xmlhelpers.h"

#include <QObject>

bool TemplateXmlCheck::parse(const QString &xml, QDomDocument &document, QString *message)
{
    // An empty reason means that the limits are kept; it then serves setContent() as the place for
    // the parser's own message.
    QString reason = TemplateReader::checkLimits(xml);
    if (reason.isEmpty() && document.setContent(xml, &reason))
        return true;
    // A failed parse may leave part of a tree behind, so callers get an empty document instead.
    document = QDomDocument();
    if (message)
        *message = reason;
    return false;
}

QDomElement TemplateXmlCheck::firstDescendant(const QDomElement &element, const QString &name)
{
    const QString wanted = name.toLower();
    // Depth first in document order, without recursion: the depth is limited by parse() only
    // for documents that went through it.
    QDomNode node = element.firstChild();
    while (!node.isNull() && node != element) {
        if (node.isElement() && node.nodeName().toLower() == wanted)
            return node.toElement();
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Climb to the nearest ancestor with a next sibling, but not past the start element. In
        // <a><b><c/></b><d/></a>, searched from a, the walk visits b and c, climbs back to b and
        // goes on to d.
        while (!node.isNull() && node != element && node.nextSibling().isNull())
            node = node.parentNode();
        if (node.isNull() || node == element)
            break;
        node = node.nextSibling();
    }
    return QDomElement();
}

QString TemplateXmlCheck::formattingProblem(const QDomDocument &document, QDomElement *formatting)
{
    const QDomElement found = firstDescendant(document.documentElement(), QStringLiteral("Formatting"));
    // Set before the checks, so the caller receives a null element when none was found and the
    // element itself even when an attribute is missing.
    if (formatting)
        *formatting = found;
    if (found.isNull())
        return QObject::tr("No \"Formatting\" element as child of \"Data\" element");
    if (!hasAttributeNoCase(found, QStringLiteral("Width")))
        return QObject::tr("\"Formatting\" element hasn't \"Width\" attribute");
    if (!hasAttributeNoCase(found, QStringLiteral("Height")))
        return QObject::tr("\"Formatting\" element hasn't \"Height\" attribute");
    return QString();
}

QString TemplateXmlCheck::fromUtf8File(const QByteArray &bytes)
{
    static const QByteArray signature("\xEF\xBB\xBF");
    return QString::fromUtf8(bytes.startsWith(signature) ? bytes.mid(signature.size()) : bytes);
}
