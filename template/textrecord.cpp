/*
 * Converts a text field between its XML attributes and its members. Reading builds one attribute
 * index, lets the base class take its part, insists on the size attributes and then fills the
 * rest, with fallbacks for what is absent. Writing produces words that the reader understands, so
 * the keyword tables here and the comparisons in readAttributes must change together. The enum
 * types are also registered with Qt's meta-type system when the program is loaded.
 */
#include "textrecord.h"

#include "attributeindex.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <QStringList>

namespace labels {

namespace {

// Registered under their full names, so that Qt can find these types by name at run time, as it
// must for string-based queued signals.
void registerTextMetaTypes()
{
    qRegisterMetaType<TextRecord::HAlign>("labels::TextRecord::HAlign");
    qRegisterMetaType<TextRecord::VAlign>("labels::TextRecord::VAlign");
    qRegisterMetaType<TextRecord::MType>("labels::TextRecord::MType");
    qRegisterMetaType<BorderAttrs::BorderStyle>("labels::BorderAttrs::BorderStyle");
}

} // namespace

// Runs the registration when the binary is loaded, so no caller has to start it.
Q_CONSTRUCTOR_FUNCTION(registerTextMetaTypes)

TextRecord::TextRecord()
    : m_fontSize(10), m_fontStyle(), m_align(HAlign::Left), m_valign(VAlign::Top), m_width(0), m_height(0),
      m_multiline(false), m_multilineType(Any), m_formula(false)
{
}

// Indexes the attributes once for the base record, the border and the text members.
void TextRecord::readXml(const QDomElement &element)
{
    readAttributes(AttributeIndex(element));
}

void TextRecord::readAttributes(const AttributeIndex &attributes)
{
    BaseRecord::readAttributes(attributes);
    // Checked before any text member changes. The first missing name in this order is reported, so
    // an element without both height and width complains about height. The two-argument arg()
    // fills both markers in one pass, so a "%1" inside the field name stays as it is.
    for (const char *name : {"height", "width", "fontsize"}) {
        if (!attributes.has(QLatin1String(name)))
            throw XmlFormatException(noAttributeMessage().arg(QLatin1String(name), fieldName()));
    }
    m_border.readAttributes(attributes);
    m_fontName = attributes.value(QStringLiteral("fontname"));
    m_width = attributes.doubleValue(QStringLiteral("width"), 0);
    m_height = attributes.doubleValue(QStringLiteral("height"), 0);
    m_multiline = attributes.boolValue(QStringLiteral("multiline"), false);
    m_fontSize = truncToInt(attributes.doubleValue(QStringLiteral("fontsize"), 0));

    // A missing attribute selects left, but an unknown word such as "justify" matches no branch
    // and keeps the current alignment, which is Left on a new record. The vertical alignment and
    // the multiline type follow the same pattern.
    const QString align = attributes.value(QStringLiteral("align"), QStringLiteral("left")).toLower();
    if (align == QLatin1String("left"))
        m_align = HAlign::Left;
    else if (align == QLatin1String("center"))
        m_align = HAlign::Center;
    else if (align == QLatin1String("right"))
        m_align = HAlign::Right;

    const QString valign = attributes.value(QStringLiteral("valign"), QStringLiteral("top")).toLower();
    if (valign == QLatin1String("top"))
        m_valign = VAlign::Top;
    else if (valign == QLatin1String("center"))
        m_valign = VAlign::Center;
    else if (valign == QLatin1String("bottom"))
        m_valign = VAlign::Bottom;

    const QString type = attributes.value(QStringLiteral("multilineType"), QStringLiteral("any")).toLower();
    if (type == QLatin1String("words"))
        m_multilineType = Words;
    else if (type == QLatin1String("any"))
        m_multilineType = Any;

    // A list of words separated by spaces, in any order: "bold italic" sets 1 | 2 = 3. Unknown
    // words are ignored.
    const QStringList styles = attributes.value(QStringLiteral("fontstyle")).toLower().split(QLatin1Char(' '));
    if (styles.contains(QLatin1String("bold")))
        m_fontStyle |= Bold;
    if (styles.contains(QLatin1String("italic")))
        m_fontStyle |= Italic;
    if (styles.contains(QLatin1String("underline")))
        m_fontStyle |= Underline;
    if (styles.contains(QLatin1String("strikeout")))
        m_fontStyle |= StrikeOut;

    m_formulaString = attributes.value(QStringLiteral("formulaString"));
    m_jsonValue = attributes.value(QStringLiteral("jsonValue"));
    m_formula = attributes.boolValue(QStringLiteral("formula"), false);
}

void TextRecord::writeXml(QDomElement &element) const
{
    BaseRecord::writeXml(element);
    m_border.writeXml(element);
    element.setAttribute(QStringLiteral("fontname"), m_fontName);
    element.setAttribute(QStringLiteral("fontsize"), m_fontSize);
    // Turns the flags back into words: 5 is Bold | Underline and becomes "bold underline". With no
    // flag set the attribute is left out, which the reader takes as no style.
    QStringList styles;
    if (m_fontStyle & Bold)
        styles << QStringLiteral("bold");
    if (m_fontStyle & Italic)
        styles << QStringLiteral("italic");
    if (m_fontStyle & Underline)
        styles << QStringLiteral("underline");
    if (m_fontStyle & StrikeOut)
        styles << QStringLiteral("strikeout");
    if (!styles.isEmpty())
        element.setAttribute(QStringLiteral("fontstyle"), styles.join(QLatin1Char(' ')));
    setDoubleAttribute(element, QStringLiteral("width"), m_width);
    setDoubleAttribute(element, QStringLiteral("height"), m_height);

    // Indexed by the enum numbers, so the order of the words must match the order of the
    // enumerators.
    static const char *const vWords[] = {"top", "center", "bottom"};
    static const char *const hWords[] = {"left", "center", "right"};
    const int v = static_cast<int>(m_valign);
    const int h = static_cast<int>(m_align);
    // The enum can hold a number without a name, since a setter takes whatever was cast to it.
    // Such a value must not index the table; the attribute is omitted and a reader falls back to
    // its default.
    if (v >= 0 && v <= 2)
        element.setAttribute(QStringLiteral("valign"), QLatin1String(vWords[v]));
    if (h >= 0 && h <= 2)
        element.setAttribute(QStringLiteral("align"), QLatin1String(hWords[h]));
    element.setAttribute(QStringLiteral("multiline"),
                         m_multiline ? QStringLiteral("true") : QStringLiteral("false"));
    // Written with a capital, which the reader accepts because it lowers the case before
    // comparing. A number other than these two writes nothing.
    if (m_multilineType == Any)
        element.setAttribute(QStringLiteral("multilineType"), QStringLiteral("Any"));
    else if (m_multilineType == Words)
        element.setAttribute(QStringLiteral("multilineType"), QStringLiteral("Words"));
    element.setAttribute(QStringLiteral("formulaString"), m_formulaString);
    element.setAttribute(QStringLiteral("jsonValue"), m_jsonValue);
    element.setAttribute(QStringLiteral("formula"), m_formula ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace labels
