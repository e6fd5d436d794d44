#include "textview.h"

#include "enumtexts.h"
#include "fontname.h"
#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

namespace {

enum Row {
    Static, Value, Left, Top, Width, Height, OrientationRow, FontSize, FontNameRow, Bold, Italic, StrikeOut,
    Underline, VerticalAlign, HorizontalAlign, BorderStyleRow, BorderLeftRow, BorderRightRow, BorderTopRow,
    BorderBottomRow, BorderWidthRow, Multiline, MultilineType
};

} // namespace

TextView::TextView(const labels::TextRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(parent), m_record(record), renderer(renderer)
{
    setFieldFlags();
    const QString name = m_record.fieldName();
    setName(name.isEmpty() ? unnamed() : name);
    m_properties = makeProperties({
        { QObject::tr("Static"), QMetaType::Bool },
        { QObject::tr("Value"), QMetaType::QString },
        { QObject::tr("Left"), QMetaType::Double },
        { QObject::tr("Top"), QMetaType::Double },
        { QObject::tr("Width"), QMetaType::Int },
        { QObject::tr("Height"), QMetaType::Int },
        { QObject::tr("Orientation"), qMetaTypeId<Orientation>() },
        { QObject::tr("Font Size"), QMetaType::Int },
        { QObject::tr("Font Name"), qMetaTypeId<FontName>() },
        { QObject::tr("Bold"), QMetaType::Bool },
        { QObject::tr("Italic"), QMetaType::Bool },
        { QObject::tr("Strike Out"), QMetaType::Bool },
        { QObject::tr("Underline"), QMetaType::Bool },
        { QObject::tr("Vertical Align"), qMetaTypeId<labels::TextRecord::VAlign>() },
        { QObject::tr("Horizontal Align"), qMetaTypeId<labels::TextRecord::HAlign>() },
        { QObject::tr("Border Style"), qMetaTypeId<labels::BorderAttrs::BorderStyle>() },
        { QObject::tr("Border Left"), QMetaType::Bool },
        { QObject::tr("Border Right"), QMetaType::Bool },
        { QObject::tr("Border Top"), QMetaType::Bool },
        { QObject::tr("Border Bottom"), QMetaType::Bool },
        { QObject::tr("Border Width"), QMetaType::Int },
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
    const QString name = this->name();
    m_record.setFieldName(name.isEmpty() ? unnamed() : name);
    updatePreview();
}

void TextView::updatePreview()
{
    // A non-static field previews its own name; a static one its value, a blank box when empty.
    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(m_record.fieldName(), m_record.fieldName()));
    const bool blank = m_record.value().isEmpty();
    if (blank)
        m_record.setValue(QStringLiteral(" "));
    QImage image = renderer->renderText(data, m_record);
    if (blank)
        m_record.setValue(QStringLiteral(""));
    setPreview(std::move(image));
}

QVariant TextView::propertyValue(const ViewProperty *property, int role) const
{
    const labels::TextRecord::FontStyle style = m_record.fontStyle();
    switch (propertyRow(property)) {
    case Static: return m_record.isStatic();
    case Value: return m_record.value();
    case Left: return m_record.left();
    case Top: return m_record.top();
    case Width: return m_record.width();
    case Height: return m_record.height();
    case OrientationRow:
        return role == Qt::DisplayRole ? QVariant(m_record.orientation())
                                       : QVariant::fromValue(Orientation(m_record.orientation()));
    case FontSize: return m_record.fontSize();
    case FontNameRow:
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
    case BorderStyleRow: return borderValue(m_record.border(), BorderStyle, role);
    case BorderLeftRow: return borderValue(m_record.border(), BorderLeft, role);
    case BorderRightRow: return borderValue(m_record.border(), BorderRight, role);
    case BorderTopRow: return borderValue(m_record.border(), BorderTop, role);
    case BorderBottomRow: return borderValue(m_record.border(), BorderBottom, role);
    case BorderWidthRow: return borderValue(m_record.border(), BorderWidth, role);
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
    double size = 0;
    const auto setStyle = [this, &value](labels::TextRecord::FontStyleFlag flag) {
        labels::TextRecord::FontStyle style = m_record.fontStyle();
        style.setFlag(flag, value.toBool());
        m_record.setFontStyle(style);
    };
    switch (row) {
    case Static:
        m_record.setStatic(value.toBool());
        break;
    case Value:
        m_record.setValue(value.toString());
        break;
    case Left:
    case Top:
        if (!moveTo(row == Left, value, renderer->dotsPerMm()))
            return false;
        break;
    case Width:
    case Height:
        if (!toDouble(value, &size) || size < 1.0)
            return false;
        prepareGeometryChange();
        if (row == Width)
            m_record.setWidth(size);
        else
            m_record.setHeight(size);
        break;
    case OrientationRow:
        prepareGeometryChange();
        m_record.setOrientation(toDegrees(value));
        break;
    case FontSize:
        if (!toInt(value, &number))
            return false;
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
    case BorderStyleRow:
    case BorderLeftRow:
    case BorderRightRow:
    case BorderTopRow:
    case BorderBottomRow:
    case BorderWidthRow:
        prepareGeometryChange();
        if (!setBorderValue(m_record.border(), BorderPart(row - BorderStyleRow), value))
            return false;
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
        return false;
    }
    updatePreview();
    return true;
}

QVariant TextView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        writeBackPosition(m_record, renderer->dotsPerMm());
    return AbstractView::itemChange(change, value);
}
