/*
 * Converts a field's frame between XML attributes and a width, a style and a set of side flags. An
 * owning record can pass in the AttributeIndex it already has, while readXml() builds one for a
 * lone element. Words are matched in lower case on reading and written in lower case.
 */
#include "borderattrs.h"

#include "attributeindex.h"

#include <QStringList>

namespace labels {

BorderAttrs::BorderAttrs()
    : m_width(1), m_style(Solid), m_sides()
{
}

QString BorderAttrs::styleName(int style)
{
    switch (style) {
    case Solid: return QStringLiteral("solid");
    case Dotted: return QStringLiteral("dotted");
    case Dashed: return QStringLiteral("dashed");
    case Double: return QStringLiteral("double");
    default: return QString();
    }
}

void BorderAttrs::readXml(const QDomElement &element)
{
    readAttributes(AttributeIndex(element));
}

void BorderAttrs::readAttributes(const AttributeIndex &attributes)
{
    const QString border = attributes.value(QStringLiteral("border"));
    if (!border.isEmpty()) {
        // Whole words are compared, so order, repeats and double spaces do not matter: "Top left"
        // sets 2 and 1, giving 3.
        const QStringList parts = border.toLower().split(QLatin1Char(' '));
        if (parts.contains(QLatin1String("left")))
            m_sides |= Left;
        if (parts.contains(QLatin1String("top")))
            m_sides |= Top;
        if (parts.contains(QLatin1String("right")))
            m_sides |= Right;
        if (parts.contains(QLatin1String("bottom")))
            m_sides |= Bottom;
    }
    m_width = attributes.intValue(QStringLiteral("borderwidth"), 1);
    const QString style = attributes.value(QStringLiteral("borderstyle"), QStringLiteral("solid")).toLower();
    // An empty or unknown word leaves m_style as it was, which is Solid on a new object.
    if (!style.isEmpty()) {
        if (style == QLatin1String("dotted"))
            m_style = Dotted;
        else if (style == QLatin1String("dashed"))
            m_style = Dashed;
        else if (style == QLatin1String("solid"))
            m_style = Solid;
        else if (style == QLatin1String("double"))
            m_style = Double;
    }
}

void BorderAttrs::writeXml(QDomElement &element) const
{
    QStringList sides;
    if (m_sides & Left)
        sides << QStringLiteral("left");
    if (m_sides & Right)
        sides << QStringLiteral("right");
    if (m_sides & Top)
        sides << QStringLiteral("top");
    if (m_sides & Bottom)
        sides << QStringLiteral("bottom");
    // With no side set the attribute is left out, and reading without it adds no flags.
    if (!sides.isEmpty())
        element.setAttribute(QStringLiteral("border"), sides.join(QLatin1Char(' ')));
    element.setAttribute(QStringLiteral("borderwidth"), m_width);
    const QString style = styleName(m_style);
    // styleName() gives an empty string for a number outside the four styles, and the attribute is
    // then skipped.
    if (!style.isEmpty())
        element.setAttribute(QStringLiteral("borderstyle"), style);
}

} // namespace labels
