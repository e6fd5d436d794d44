#include "attributeindex.h"

#include <QDomNamedNodeMap>

#include <cmath>

namespace {

// QDomNamedNodeMap::item(i) walks the attribute table from its start, so visiting n attributes
// by index costs n²/2 steps: nothing for the few dozen of a template's elements, some 90 ms
// for 4,096. Larger elements are read from a shallow copy instead, taking its first attribute
// and removing it, which visits each attribute once.
constexpr int indexedWalkLimit = 64;

template <typename Visit>
void forEachAttribute(const QDomElement &element, Visit visit)
{
    const QDomNamedNodeMap attributes = element.attributes();
    const int count = attributes.count();
    if (count <= indexedWalkLimit) {
        for (int i = 0; i < count; ++i)
            visit(attributes.item(i).toAttr());
        return;
    }
    QDomElement copy = element.cloneNode(false).toElement();
    const QDomNamedNodeMap rest = copy.attributes();
    for (int left = rest.count(); left > 0; --left) {
        const QDomAttr attr = rest.item(0).toAttr();
        copy.removeAttributeNode(attr);
        visit(attr);
        if (rest.count() >= left)
            break; // not removed: stop rather than read it again
    }
}

} // namespace

AttributeIndex::AttributeIndex(const QDomElement &element)
    : m_tagName(element.tagName())
{
    forEachAttribute(element, [this](const QDomAttr &attr) {
        if (attr.isNull())
            return;
        const QString lower = attr.name().toLower();
        if (!m_first.contains(lower))
            m_first.insert(lower, m_attributes.size());
        m_attributes.append(qMakePair(attr.name(), attr.value()));
    });
}

const QString *AttributeIndex::find(const QString &name) const
{
    const auto it = m_first.constFind(name.toLower());
    return it == m_first.constEnd() ? nullptr : &m_attributes.at(it.value()).second;
}

bool AttributeIndex::has(const QString &name) const
{
    return find(name) != nullptr;
}

QString AttributeIndex::value(const QString &name, const QString &defaultValue) const
{
    const QString *text = find(name);
    return text ? *text : defaultValue;
}

bool AttributeIndex::boolValue(const QString &name, bool defaultValue) const
{
    const QString *text = find(name);
    if (!text)
        return defaultValue;
    const QString lower = text->toLower();
    if (lower == QLatin1String("true"))
        return true;
    if (lower == QLatin1String("false"))
        return false;
    return defaultValue;
}

int AttributeIndex::intValue(const QString &name, int defaultValue) const
{
    const QString *text = find(name);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : defaultValue;
}

double AttributeIndex::doubleValue(const QString &name, double defaultValue) const
{
    const QString *text = find(name);
    if (!text)
        return defaultValue;
    bool ok = false;
    // QString::toDouble is locale-independent: a point is the separator. It also accepts
    // "nan" and "inf", which are not decimal numbers and would poison every size computed
    // from them, while "1e400" already fails as an overflow.
    const double value = text->toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

QStringList AttributeIndex::spellings(const QString &name) const
{
    const QString wanted = name.toLower();
    QStringList names;
    for (const auto &attribute : m_attributes) {
        if (attribute.first.toLower() == wanted)
            names.append(attribute.first);
    }
    return names;
}
