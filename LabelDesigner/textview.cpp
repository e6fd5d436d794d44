/*
 * Connects a text record to its property rows and its preview image. The rows come from three
 * groups: placement, text and frame. Reads and edits first offer the row to the common helpers of
 * the base class and handle the remaining ones in a switch. An accepted edit goes into the record
 * and then renders the preview again from it.
 */
#include "textview.h"

#include "enumtexts.h"
#include "fontname.h"
#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

namespace {

// The order must follow the list built in the constructor: the placed rows, then the font and
// alignment rows, the frame rows and the two multiline rows. A row added in one place only would
// shift the rows after it, so that a label would show another row's value.
enum Row {
    Static, Value, Left, Top, Width, Height, OrientationRow, FontSize, FontNameRow, Bold, Italic, StrikeOut,
    Underline, VerticalAlign, HorizontalAlign, BorderStyleRow, BorderLeftRow, BorderRightRow, BorderTopRow,
    BorderBottomRow, BorderWidthRow, Multiline, MultilineType
};

} // namespace

TextView::TextView(const labels::TextRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(renderer, parent), m_record(record)
{
    setFieldFlags();
    // The placeholder goes to the item alone; the record's own name stays empty.
    setName(m_record.fieldName().isEmpty() ? unnamed() : m_record.fieldName());
    m_properties = makeProperties(placedRows(QMetaType::QString, QMetaType::Int) + QList<QPair<QString, int>>{
        { QObject::tr("Font Size"), QMetaType::Int },
        { QObject::tr("Font Name"), qMetaTypeId<FontName>() },
        { QObject::tr("Bold"), QMetaType::Bool },
        { QObject::tr("Italic"), QMetaType::Bool },
        { QObject::tr("Strike Out"), QMetaType::Bool },
        { QObject::tr("Underline"), QMetaType::Bool },
        { QObject::tr("Vertical Align"), qMetaTypeId<labels::TextRecord::VAlign>() },
        { QObject::tr("Horizontal Align"), qMetaTypeId<labels::TextRecord::HAlign>() },
    } + frameRows() + QList<QPair<QString, int>>{
        { QObject::tr("Multiline"), QMetaType::Bool },
        { QObject::tr("Multiline type"), qMetaTypeId<labels::TextRecord::MType>() },
    });
}

TextView::~TextView()
{
    qDeleteAll(m_properties);
}

void TextView::updateName()
{
    nameRecord(m_record);
    updatePreview();
}

void TextView::updatePreview()
{
    // A non-static field previews its own name; a static one its value, a blank box when empty.
    labels::LabelData data;
    // The field name serves as both key and value, so a field named Price is previewed with the
    // text Price.
    data.addFieldValue(labels::FieldValue(m_record.fieldName(), m_record.fieldName()));
    const bool blank = m_record.value().isEmpty();
    // The record itself is lent a single space for the rendering, since the renderer reads the
    // value from it.
    if (blank)
        m_record.setValue(QStringLiteral(" "));
    QImage image = renderer->renderText(data, m_record);
    // Puts the empty value back, so the space does not reach the property rows or a saved record.
    if (blank)
        m_record.setValue(QStringLiteral(""));
    setPreview(std::move(image));
}

QVariant TextView::propertyValue(const ViewProperty *property, int role) const
{
    const labels::TextRecord::FontStyle style = m_record.fontStyle();
    const int row = propertyRow(property);
    const labels::BorderAttrs border = m_record.border();
    // An empty optional means the row is not a common one. Static, Left, Top and the orientation
    // have no case below, so they depend on this call for their value.
    if (const std::optional<QVariant> common = commonValue(row, role, &border, BorderStyleRow))
        return *common;
    switch (row) {
    case Value: return m_record.value();
    case Width: return m_record.width();
    case Height: return m_record.height();
    case FontSize: return m_record.fontSize();
    case FontNameRow:
        // The display role gets the plain family name as text, while other roles get a FontName,
        // the type this row was declared with.
        return role == Qt::DisplayRole ? QVariant(m_record.fontName())
                                       : QVariant::fromValue(FontName(m_record.fontName()));
    case Bold: return bool(style & labels::TextRecord::Bold);
    case Italic: return bool(style & labels::TextRecord::Italic);
    case StrikeOut: return bool(style & labels::TextRecord::StrikeOut);
    case Underline: return bool(style & labels::TextRecord::Underline);
    case VerticalAlign:
        return enumValue<labels::TextRecord::VAlign>(static_cast<int>(m_record.valign()), EnumTexts::verticalAlign(),
                                                     role);
    case HorizontalAlign:
        return enumValue<labels::TextRecord::HAlign>(static_cast<int>(m_record.align()), EnumTexts::horizontalAlign(),
                                                     role);
    case Multiline: return m_record.isMultiline();
    case MultilineType:
        return enumValue<labels::TextRecord::MType>(static_cast<int>(m_record.multilineType()),
                                                    EnumTexts::multilineType(), role);
    }
    return QVariant();
}

bool TextView::setPropertyValue(const ViewProperty *property, const QVariant &value)
{
    const int row = propertyRow(property);
    int number = 0;
    // Changes one flag and keeps the others: with Bold and Italic set, a false value for Bold
    // leaves Italic.
    const auto setStyle = [this, &value](labels::TextRecord::FontStyleFlag flag) {
        labels::TextRecord::FontStyle style = m_record.fontStyle();
        style.setFlag(flag, value.toBool());
        m_record.setFontStyle(style);
    };
    // The address of the record's own border is passed, so edits land in the record, unlike the
    // copy that propertyValue reads. The optional has three outcomes: empty goes on to the switch,
    // false is a refused value and leaves the preview alone, true redraws it.
    if (const std::optional<bool> common = setCommonValue(row, value, &m_record.border(), BorderStyleRow)) {
        if (*common)
            updatePreview();
        return *common;
    }
    switch (row) {
    case Value:
        m_record.setValue(value.toString());
        break;
    case Width:
    case Height:
        if (!setBoxSide(m_record, row == Width, value))
            return false;
        break;
    case FontSize:
        // The number is converted before anything is touched, so a refused value leaves the record
        // and the preview as they were.
        if (!toInt(value, &number))
            return false;
        // Announced before the size changes, as the scene requires when an item's bounds may
        // change.
        prepareGeometryChange();
        m_record.setFontSize(number);
        break;
    case FontNameRow:
        m_record.setFontName(toFamily(value));
        break;
    case Bold:
        setStyle(labels::TextRecord::Bold);
        break;
    case Italic:
        setStyle(labels::TextRecord::Italic);
        break;
    case StrikeOut:
        setStyle(labels::TextRecord::StrikeOut);
        break;
    case Underline:
        setStyle(labels::TextRecord::Underline);
        break;
    case VerticalAlign:
        if (!toInt(value, &number))
            return false;
        m_record.setValign(static_cast<labels::TextRecord::VAlign>(number));
        break;
    case HorizontalAlign:
        if (!toInt(value, &number))
            return false;
        m_record.setAlign(static_cast<labels::TextRecord::HAlign>(number));
        break;
    case Multiline:
        m_record.setMultiline(value.toBool());
        break;
    case MultilineType:
        if (!toInt(value, &number))
            return false;
        m_record.setMultilineType(static_cast<labels::TextRecord::MType>(number));
        break;
    default:
        // Rows that neither the common helper nor this switch handles are refused without a
        // redraw.
        return false;
    }
    // Reached only after an accepted change, so the image is rendered from the updated record.
    updatePreview();
    return true;
}
