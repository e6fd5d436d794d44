/*
 * Holds the data of one text field of a template: its font, alignment, box size, border and
 * formula settings. The setters store what they are given without checking it, and the XML methods
 * carry the members to and from an element. The members are independent of each other, so setting
 * a formula string, for instance, does not switch the formula flag on.
 */
#ifndef LABELS_TEXTRECORD_H
#define LABELS_TEXTRECORD_H

#include "baserecord.h"
#include "borderattrs.h"

#include <QFlags>
#include <QMetaType>

namespace labels {

class TextRecord final : public BaseRecord
{
public:
    // Scoped, because both alignments have a Center.
    enum class HAlign { Left = 0, Center = 1, Right = 2 };
    // The numbers of both alignments index the word tables in writeXml; renumbering them changes
    // the XML.
    enum class VAlign { Top = 0, Center = 1, Bottom = 2 };
    enum MType : int { Words = 0, Any = 1 }; // fixed type: any stored number is valid, see BorderStyle
    // One bit per style, so that styles combine: Bold | StrikeOut is 9. A new style needs the next
    // free power of two.
    enum FontStyleFlag { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    Q_DECLARE_FLAGS(FontStyle, FontStyleFlag)

    TextRecord();
    // Copying is needed by the template reader, which fills a local record and then wraps it in a
    // RecordEntry.
    TextRecord(const TextRecord &other) = default;
    TextRecord &operator=(const TextRecord &other) = default;
    ~TextRecord() = default;

    void writeXml(QDomElement &element) const override;
    void readXml(const QDomElement &element) override;

    BorderAttrs border() const { return m_border; }
    // Gives access to the member itself, so changes through the reference take effect in this
    // record; the reference must not outlive it. The const overload returns a copy instead.
    BorderAttrs &border() { return m_border; }
    void setBorder(const BorderAttrs &border) { m_border = border; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &fontName) { m_fontName = fontName; }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int fontSize) { m_fontSize = fontSize; }
    FontStyle fontStyle() const { return m_fontStyle; }
    void setFontStyle(FontStyle fontStyle) { m_fontStyle = fontStyle; }
    HAlign align() const { return m_align; }
    void setAlign(HAlign align) { m_align = align; }
    VAlign valign() const { return m_valign; }
    void setValign(VAlign valign) { m_valign = valign; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool isMultiline() const { return m_multiline; }
    void setMultiline(bool multiline) { m_multiline = multiline; }
    MType multilineType() const { return m_multilineType; }
    void setMultilineType(MType multilineType) { m_multilineType = multilineType; }
    QString formulaString() const { return m_formulaString; }
    void setFormulaString(const QString &formulaString) { m_formulaString = formulaString; }
    QString jsonValue() const { return m_jsonValue; }
    void setJsonValue(const QString &jsonValue) { m_jsonValue = jsonValue; }
    bool isFormula() const { return m_formula; }
    void setFormula(bool formula) { m_formula = formula; }

private:
    // Throws XmlFormatException when height, width or fontsize is absent.
    void readAttributes(const AttributeIndex &attributes);

    BorderAttrs m_border;
    QString m_fontName;
    int m_fontSize;
    FontStyle m_fontStyle;
    HAlign m_align;
    VAlign m_valign;
    double m_width;
    double m_height;
    bool m_multiline;
    MType m_multilineType;
    QString m_formulaString;
    // Kept as plain text; it is not parsed or checked as JSON here.
    QString m_jsonValue;
    bool m_formula;
};

} // namespace labels

// The flag operators make Bold | Italic a FontStyle instead of a plain int. The meta-type macros
// specialize a global Qt template and so must stand outside the namespace.
Q_DECLARE_OPERATORS_FOR_FLAGS(labels::TextRecord::FontStyle)
Q_DECLARE_METATYPE(labels::TextRecord::HAlign)
Q_DECLARE_METATYPE(labels::TextRecord::VAlign)
Q_DECLARE_METATYPE(labels::TextRecord::MType)

#endif
