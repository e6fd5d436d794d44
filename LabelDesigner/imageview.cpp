#include "imageview.h"

#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

#include <QPainter>

#include <cmath>

namespace {

enum Row {
    Static, Value, Left, Top, Width, Height, OrientationRow, BorderStyleRow, BorderLeftRow, BorderRightRow,
    BorderTopRow, BorderBottomRow, BorderWidthRow
};

constexpr int placeholderSide = 80;

} // namespace

ImageView::ImageView(const labels::ImageRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(parent), m_record(record), renderer(renderer)
{
    setFieldFlags();
    const QString name = m_record.fieldName();
    setName(name.isEmpty() ? unnamed() : name);
    m_properties = makeProperties({
        { QObject::tr("Static"), QMetaType::Bool },
        { QObject::tr("Value"), QMetaType::QByteArray },
        { QObject::tr("Left"), QMetaType::Double },
        { QObject::tr("Top"), QMetaType::Double },
        { QObject::tr("Width"), QMetaType::Double },
        { QObject::tr("Height"), QMetaType::Double },
        { QObject::tr("Orientation"), qMetaTypeId<Orientation>() },
        { QObject::tr("Border Style"), qMetaTypeId<labels::BorderAttrs::BorderStyle>() },
        { QObject::tr("Border Left"), QMetaType::Bool },
        { QObject::tr("Border Right"), QMetaType::Bool },
        { QObject::tr("Border Top"), QMetaType::Bool },
        { QObject::tr("Border Bottom"), QMetaType::Bool },
        { QObject::tr("Border Width"), QMetaType::Int },
    });
}

ImageView::~ImageView()
{
    qDeleteAll(m_properties);
}

void ImageView::updateName()
{
    const QString name = this->name();
    m_record.setFieldName(name.isEmpty() ? unnamed() : name);
    updatePreview();
}

void ImageView::updatePreview()
{
    const float d = renderer->dotsPerMm();
    if (!m_record.isStatic() || m_record.value().isEmpty()) {
        QImage placeholder(placeholderSide, placeholderSide, QImage::Format_ARGB32);
        placeholder.fill(Qt::transparent);
        QPainter painter(&placeholder);
        painter.drawText(QRectF(placeholder.rect()), Qt::AlignCenter,
                         QObject::tr("IMG\r\n%1").arg(m_record.fieldName()));
        painter.end();
        setPreview(std::move(placeholder));
        return;
    }

    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(m_record.fieldName(), m_record.fieldName()));
    QImage image = renderer->renderImage(data, m_record);
    if (image.isNull()) {
        const int side = labels::truncToInt(std::floor(d * 40.0f));
        image = messageImage(side, side, renderer->errorString());
    } else if (takeNaturalSize()) {
        image = renderer->renderImage(data, m_record); // the preview shows the size now held
    }
    setPreview(std::move(image));
}

bool ImageView::takeNaturalSize()
{
    const bool noWidth = m_record.width() == 0.0;
    const bool noHeight = m_record.height() == 0.0;
    if (!noWidth && !noHeight)
        return false;
    const QImage picture = QImage::fromData(QByteArray::fromBase64(m_record.value().toLatin1()));
    if (picture.isNull())
        return false;
    // The print road draws 203 dpi at 8 dots per millimetre, any other resolution at dpi / 25.4;
    // the own size is ceil(dots / that), so the written size prints the picture as before.
    const float d = renderer->dpi() == 203 ? 8.0f : renderer->dotsPerMm();
    if (!(d > 0))
        return false;
    const auto mm = [d](int dots) { return static_cast<double>(std::ceil(static_cast<float>(dots) / d)); };
    // On its side the picture is turned first, and the record's width runs along the label's y axis.
    const bool onSide = m_record.orientation() == 90 || m_record.orientation() == 270;
    const int across = onSide ? picture.height() : picture.width(); // the turned picture's width
    const int down = onSide ? picture.width() : picture.height();
    prepareGeometryChange();
    if (noWidth)
        m_record.setWidth(mm(onSide ? down : across));
    if (noHeight)
        m_record.setHeight(mm(onSide ? across : down));
    return true;
}

QVariant ImageView::propertyValue(const ViewProperty *property, int role) const
{
    switch (propertyRow(property)) {
    case Static: return m_record.isStatic();
    case Value:
        if (role == Qt::DisplayRole)
            return m_record.value().isNull() ? QObject::tr("<Not set>") : QObject::tr("<Image>");
        return QByteArray::fromBase64(m_record.value().toLatin1());
    case Left: return m_record.left();
    case Top: return m_record.top();
    case Width: return m_record.width();
    case Height: return m_record.height();
    case OrientationRow:
        return role == Qt::DisplayRole ? QVariant(m_record.orientation())
                                       : QVariant::fromValue(Orientation(m_record.orientation()));
    case BorderStyleRow: return borderValue(m_record.border(), BorderStyle, role);
    case BorderLeftRow: return borderValue(m_record.border(), BorderLeft, role);
    case BorderRightRow: return borderValue(m_record.border(), BorderRight, role);
    case BorderTopRow: return borderValue(m_record.border(), BorderTop, role);
    case BorderBottomRow: return borderValue(m_record.border(), BorderBottom, role);
    case BorderWidthRow: return borderValue(m_record.border(), BorderWidth, role);
    }
    return QVariant();
}

bool ImageView::setPropertyValue(const ViewProperty *property, const QVariant &value)
{
    const int row = propertyRow(property);
    double size = 0;
    switch (row) {
    case Static:
        prepareGeometryChange();
        m_record.setStatic(value.toBool());
        break;
    case Value:
        prepareGeometryChange();
        m_record.setValue(QString::fromLatin1(value.toByteArray().toBase64()));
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
    default:
        return false;
    }
    updatePreview();
    return true;
}

QVariant ImageView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        writeBackPosition(m_record, renderer->dotsPerMm());
    return AbstractView::itemChange(change, value);
}
