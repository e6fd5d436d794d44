#ifndef LABELS_BORDERATTRS_H
#define LABELS_BORDERATTRS_H

#include <QDomElement>
#include <QFlags>
#include <QMetaType>

class AttributeIndex;

namespace labels {

// The frame of a text or image field. The width is in dots of the record image.
class BorderAttrs
{
public:
    // A fixed underlying type, so that any stored number is a valid value (the writer skips unknown ones).
    enum BorderStyle : int { Solid = 0, Dotted = 1, Dashed = 2, Double = 3 };
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Sides, Side)

    BorderAttrs();

    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    BorderStyle style() const { return m_style; }
    void setStyle(BorderStyle style) { m_style = style; }
    Sides sides() const { return m_sides; }
    void setSides(Sides sides) { m_sides = sides; }

    // Adds the sides named in "border" (flags already set stay), reads "borderwidth" and "borderstyle".
    void readXml(const QDomElement &element);
    void readAttributes(const AttributeIndex &attributes);
    void writeXml(QDomElement &element) const;

    // The XML word of a style, or an empty string outside 0 to 3.
    static QString styleName(int style);

private:
    int m_width;
    BorderStyle m_style;
    Sides m_sides;
};

} // namespace labels

Q_DECLARE_OPERATORS_FOR_FLAGS(labels::BorderAttrs::Sides)
Q_DECLARE_METATYPE(labels::BorderAttrs::BorderStyle)

#endif
