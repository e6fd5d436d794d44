/*
 * Adds a size and a border to a placed record and carries all three through XML, reading them from
 * one shared AttributeIndex.
 */
#include "imagerecord.h"

#include "attributeindex.h"
#include "xmlhelpers.h"

namespace labels {

const QString ImageRecord::heightAttribute = QStringLiteral("height");
const QString ImageRecord::widthAttribute = QStringLiteral("width");

ImageRecord::ImageRecord()
    : m_width(0), m_height(0)
{
}

void ImageRecord::readXml(const QDomElement &element)
{
    const AttributeIndex attributes(element);
    m_height = attributes.doubleValue(heightAttribute, 0);
    m_width = attributes.doubleValue(widthAttribute, 0);
    // Throws when "left" or "top" is missing; the size has been replaced by then, the border not
    // yet.
    BaseRecord::readAttributes(attributes);
    m_border.readAttributes(attributes);
}

void ImageRecord::writeXml(QDomElement &element) const
{
    setDoubleAttribute(element, heightAttribute, m_height);
    setDoubleAttribute(element, widthAttribute, m_width);
    BaseRecord::writeXml(element);
    m_border.writeXml(element);
}

} // namespace labels
