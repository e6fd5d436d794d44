/*
 * Finds attributes and child elements without regard to case and writes doubles in a compact form.
 * The attribute functions each build a temporary AttributeIndex and ask it once, while the element
 * functions compare lower-cased tag names of direct children.
 */
#include "xmlhelpers.h"

#include "attributeindex.h"

#include <QObject>

bool hasAttributeNoCase(const QDomElement &element, const QString &name)
{
    return AttributeIndex(element).has(name);
}

QString attributeNoCase(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    return AttributeIndex(element).value(name, defaultValue);
}

bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    return AttributeIndex(element).boolValue(name, defaultValue);
}

int intAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    return AttributeIndex(element).intValue(name, defaultValue);
}

double doubleAttribute(const QDomElement &element, const QString &name, double defaultValue)
{
    return AttributeIndex(element).doubleValue(name, defaultValue);
}

void setDoubleAttribute(QDomElement &element, const QString &name, double value)
{
    // Sixteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, not
    // 0.30000000000000004.
    element.setAttribute(name, QString::number(value, 'g', 16));
}

QString noAttributeMessage()
{
    return QObject::tr("No %1 attribute in %2");
}

// Looks at direct children only and keeps document order. A null element has no children and gives
// an empty list, so callers need not test for it.
QList<QDomElement> childElementsByName(const QDomElement &element, const QString &name)
{
    QList<QDomElement> result;
    const QString wanted = name.toLower();
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName().toLower() == wanted)
            result.append(child);
    }
    return result;
}

QDomElement firstChildElementByName(const QDomElement &element, const QString &name)
{
    const QString wanted = name.toLower();
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName().toLower() == wanted)
            return child;
    }
    // A null element tells the caller that nothing matched.
    return QDomElement();
}
