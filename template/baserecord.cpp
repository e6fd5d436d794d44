/*
 * Gives a record its place and orientation on the label and moves them to and from XML. Reading
 * keeps positions as doubles, while the accessors and the writer go through truncToInt(), so a
 * position read as 12.7 is written as 12.
 */
#include "baserecord.h"

#include "attributeindex.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <climits>
#include <cmath>

namespace labels {

int truncToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Casting a double outside the int range is undefined, so both ends are cut off first; 3e9
    // becomes INT_MAX.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

BaseRecord::BaseRecord()
    : m_left(0), m_top(0), m_orientation(0)
{
}

int BaseRecord::left() const
{
    return truncToInt(m_left);
}

int BaseRecord::top() const
{
    return truncToInt(m_top);
}

void BaseRecord::writeXml(QDomElement &element) const
{
    AbstractRecord::writeXml(element);
    element.setAttribute(QStringLiteral("left"), left());
    element.setAttribute(QStringLiteral("top"), top());
    element.setAttribute(QStringLiteral("orientation"), m_orientation);
}

void BaseRecord::readXml(const QDomElement &element)
{
    readAttributes(AttributeIndex(element));
}

void BaseRecord::readAttributes(const AttributeIndex &attributes)
{
    AbstractRecord::readAttributes(attributes);
    if (!attributes.has(QStringLiteral("left")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("left"), fieldName()));
    if (!attributes.has(QStringLiteral("top")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("top"), fieldName()));
    // Both checks come before either position is stored, so a missing "top" leaves the old "left"
    // in place.
    m_left = attributes.doubleValue(QStringLiteral("left"), 0);
    m_top = attributes.doubleValue(QStringLiteral("top"), 0);
    m_orientation = attributes.intValue(QStringLiteral("orientation"), 0);
}

} // namespace labels
