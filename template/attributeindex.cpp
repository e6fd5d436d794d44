#include "attributeindex.h"

#include <QDomNamedNodeMap>

#include <cmath>

namespace {

// More attributes than a template's elements carry. QDomNamedNodeMap::item(i) walks the
// attribute table from its start, so visiting n attributes by index costs n²/2 steps: nothing
// for a few dozen, some 90 ms for 4,096. Larger elements are read from a shallow copy instead,
// taking its first attribute and removing it, which visits each attribute once, and are looked
// up through a hash.
constexpr int manyAttributes = 64;

template <typename Visit>
void forEachAttribute(const QDomElement &element, Visit visit)
{
    const QDomNamedNodeMap attributes = element.attributes();
    const int count = attributes.count();
    if (count <= manyAttributes) {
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
    m_attributes.reserve(element.attributes().count());
    forEachAttribute(element, [this](const QDomAttr &attr) {
        if (!attr.isNull())
            m_attributes.append({attr.name().toLower(), attr.name(), attr.value()});
    });
    if (m_attributes.size() <= manyAttributes)
        return;
    m_first.reserve(m_attributes.size());
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (!m_first.contains(m_attributes.at(i).lowerName))
            m_first.insert(m_attributes.at(i).lowerName, i);
    }
}

const QString *AttributeIndex::find(const QString &name) const
{
    const QString lower = name.toLower();
    if (m_first.isEmpty()) {
        for (const Attribute &attribute : m_attributes) {
            if (attribute.lowerName == lower)
                return &attribute.value;
        }
        return nullptr;
    }
    const auto it = m_first.constFind(lower);
    return it == m_first.constEnd() ? nullptr : &m_attributes.at(it.value()).value;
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
    const QString lower = name.toLower();
    QStringList names;
    for (const Attribute &attribute : m_attributes) {
        if (attribute.lowerName == lower)
            names.append(attribute.name);
    }
    return names;
}
