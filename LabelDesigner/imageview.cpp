#include "imageview.h"

#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {

enum Row {
    Static, Value, Left, Top, Width, Height, OrientationRow, BorderStyleRow, BorderLeftRow, BorderRightRow,
    BorderTopRow, BorderBottomRow, BorderWidthRow
};

constexpr int placeholderSide = 80;

} // namespace

ImageView::ImageView(const labels::ImageRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(renderer, parent), m_record(record)
{
    setFieldFlags();
    setName(m_record.fieldName().isEmpty() ? unnamed() : m_record.fieldName());
    m_properties = makeProperties(placedRows(QMetaType::QByteArray, QMetaType::Double) + frameRows());
}

ImageView::~ImageView()
{
    qDeleteAll(m_properties);
}

void ImageView::updateName()
{
    nameRecord(m_record);
    updatePreview();
}

void ImageView::updatePreview()
{
    const float d = renderer->dotsPerMm();
    if (!m_record.isStatic() || m_record.value().isEmpty()) {
        QImage placeholder(placeholderSide, placeholderSide, QImage::Format_ARGB32);
        placeholder.fill(Qt::transparent);
        QPainter painter(&placeholder);
        // Wrapped at words, so that a name wider than the square shows whole under IMG.
        painter.drawText(QRectF(placeholder.rect()), QObject::tr("IMG\r\n%1").arg(m_record.fieldName()),
                         QTextOption(Qt::AlignCenter));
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
    const int row = propertyRow(property);
    const labels::BorderAttrs border = m_record.border();
    if (const std::optional<QVariant> common = commonValue(row, role, &border, BorderStyleRow))
        return *common;
    switch (row) {
    case Value:
        if (role == Qt::DisplayRole)
            return m_record.value().isNull() ? QObject::tr("<Not set>") : QObject::tr("<Image>");
        return QByteArray::fromBase64(m_record.value().toLatin1());
    case Width: return m_record.width();
    case Height: return m_record.height();
    }
    return QVariant();
}

bool ImageView::setPropertyValue(const ViewProperty *property, const QVariant &value)
{
    const int row = propertyRow(property);
    if (const std::optional<bool> common = setCommonValue(row, value, &m_record.border(), BorderStyleRow)) {
        if (*common)
            updatePreview();
        return *common;
    }
    switch (row) {
    case Value: {
        // No bytes are no picture: the table commits the file editor's empty value when it is
        // merely opened and left, which must not turn "<Not set>" into "<Image>".
        const QByteArray bytes = value.toByteArray();
        prepareGeometryChange();
        m_record.setValue(bytes.isEmpty() ? QString() : QString::fromLatin1(bytes.toBase64()));
        break;
    }
    case Width:
    case Height:
        if (!setBoxSide(m_record, row == Width, value))
            return false;
        break;
    default:
        return false;
    }
    updatePreview();
    return true;
}
