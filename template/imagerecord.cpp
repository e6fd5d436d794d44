#include "imagerecord.h"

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
    m_height = doubleAttribute(element, heightAttribute, 0);
    m_width = doubleAttribute(element, widthAttribute, 0);
    BaseRecord::readXml(element);
    m_border.readXml(element);
}

void ImageRecord::writeXml(QDomElement &element) const
{
    setDoubleAttribute(element, heightAttribute, m_height);
    setDoubleAttribute(element, widthAttribute, m_width);
    BaseRecord::writeXml(element);
    m_border.writeXml(element);
}

} // namespace labels
