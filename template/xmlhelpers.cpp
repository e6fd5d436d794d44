#include "xmlhelpers.h"

#include <QDomNamedNodeMap>
#include <QObject>

#include <cmath>

namespace {

// The attribute whose lower-cased name equals the lower-cased name, first in attribute order.
QDomAttr findAttribute(const QDomElement &element, const QString &name)
{
    const QString wanted = name.toLower();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attr = attributes.item(i).toAttr();
        if (!attr.isNull() && attr.name().toLower() == wanted)
            return attr;
    }
    return QDomAttr();
}

} // namespace

bool hasAttributeNoCase(const QDomElement &element, const QString &name)
{
    return !findAttribute(element, name).isNull();
}

QString attributeNoCase(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    const QDomAttr attr = findAttribute(element, name);
    return attr.isNull() ? defaultValue : attr.value();
}

bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    const QDomAttr attr = findAttribute(element, name);
    if (attr.isNull())
        return defaultValue;
    const QString text = attr.value().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return defaultValue;
}

int intAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    const QDomAttr attr = findAttribute(element, name);
    if (attr.isNull())
        return defaultValue;
    bool ok = false;
    const int value = attr.value().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

double doubleAttribute(const QDomElement &element, const QString &name, double defaultValue)
{
    const QDomAttr attr = findAttribute(element, name);
    if (attr.isNull())
        return defaultValue;
    bool ok = false;
    // QString::toDouble is locale-independent: a point is the separator. It also accepts
    // "nan" and "inf", which are not decimal numbers and would poison every size computed
    // from them, while "1e400" already fails as an overflow.
    const double value = attr.value().toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

void setDoubleAttribute(QDomElement &element, const QString &name, double value)
{
    element.setAttribute(name, QString::number(value, 'g', 16));
}

QString noAttributeMessage()
{
    return QObject::tr("No %1 attribute in %2");
}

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
    return QDomElement();
}
