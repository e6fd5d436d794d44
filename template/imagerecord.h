#ifndef LABELS_IMAGERECORD_H
#define LABELS_IMAGERECORD_H

#include "baserecord.h"
#include "borderattrs.h"

namespace labels {

// An image field; its value is the image file's bytes as Base64 text.
class ImageRecord final : public BaseRecord
{
public:
    ImageRecord();
    ImageRecord(const ImageRecord &other) = default;
    ImageRecord &operator=(const ImageRecord &other) = default;
    ~ImageRecord() = default;

    void writeXml(QDomElement &element) const override;
    void readXml(const QDomElement &element) override;

    BorderAttrs border() const { return m_border; }
    BorderAttrs &border() { return m_border; }
    void setBorder(const BorderAttrs &border) { m_border = border; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

    // The two size attribute names.
    static const QString heightAttribute;
    static const QString widthAttribute;

private:
    BorderAttrs m_border;
    double m_width;
    double m_height;
};

} // namespace labels

#endif
