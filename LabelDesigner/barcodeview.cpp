/*
 * Shows a barcode record on the canvas and lets its settings be edited as property rows. A read or
 * write is first turned into a row number, then offered to the shared code in AbstractView, and
 * only the remaining rows are handled here. An accepted write changes the record and ends in
 * updatePreview, which renders a sample value, or the error text, onto a canvas sized from the
 * record. One side may be automatic, stored as -1: the width while the bars stand upright, the
 * height while they lie on their side.
 */
#include "barcodeview.h"

#include "enumtexts.h"
#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

#include <QPainter>

#include <cmath>

namespace {

// The order must match the descriptor list built in the constructor, the rows of placedRows
// followed by the four barcode rows, because a row number is simply a descriptor's position in
// that list.
enum Row { Static, Value, Left, Top, Width, Height, OrientationRow, FontSize, PrintHri, CheckSymbol, BarcodeType };

bool isUpright(int orientation)
{
    // Only exact right angles count. A value such as 45 is neither upright nor on its side, so the
    // rules tied to either are skipped for it.
    return orientation == 0 || orientation == 180;
}

bool isOnSide(int orientation)
{
    return orientation == 90 || orientation == 270;
}

// floor(mm × d) with the product in single precision, kept far inside the int range.
int floorDots(double mm, float d)
{
    // For 25.4 mm at 8 dots per mm the product is about 203.2, giving 203 dots.
    const double dots = std::floor(static_cast<double>(static_cast<float>(mm) * d));
    if (!std::isfinite(dots))
        return 0;
    // Clamped while still a double, since converting a value beyond the int range would be
    // undefined.
    return static_cast<int>(qBound(-double(1 << 24), dots, double(1 << 24)));
}

// The side of an error image when the record gives none (automatic width, or no height).
constexpr int defaultErrorSide = 40;

} // namespace

BarcodeView::BarcodeView(const labels::BarcodeRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(renderer, parent), m_record(record)
{
    setFieldFlags();
    // The first render of a stacked GS1 DataBar Expanded starts from two segments per row.
    if (m_record.type() == labels::BarcodeRecord::DataBarExpandedStacked)
        renderer->setStackedLayout(m_record.width(), m_record.height(), 2);
    // This already renders the first preview, so the stacked layout has to be set before it. The
    // virtual call reaches BarcodeView's own updateName because the base class and m_record are
    // complete by now.
    setName(m_record.fieldName().isEmpty() ? unnamed() : m_record.fieldName());
    m_properties = makeProperties(placedRows(QMetaType::QString, QMetaType::Int) + QList<QPair<QString, int>>{
        { QObject::tr("Font Size"), QMetaType::Int },
        { QObject::tr("Print HRI"), QMetaType::Bool },
        { QObject::tr("Check symbool"), QMetaType::Bool },
        { QObject::tr("Barcode type"), qMetaTypeId<labels::BarcodeRecord::BarcodeType>() },
    });
}

BarcodeView::~BarcodeView()
{
    qDeleteAll(m_properties);
}

QString BarcodeView::sampleValue(int type)
{
    switch (type) {
    case labels::BarcodeRecord::Ean8: return QStringLiteral("1234567");
    case labels::BarcodeRecord::Ean13: return QStringLiteral("123456789123");
    case labels::BarcodeRecord::Ean135: return QStringLiteral("123456789012812345");
    case labels::BarcodeRecord::Ean128: return QStringLiteral("(10)123456789");
    case labels::BarcodeRecord::DataBarOmni:
    case labels::BarcodeRecord::DataBarOmniStacked: return QStringLiteral("1234567890128");
    case labels::BarcodeRecord::DataBarExpanded:
    case labels::BarcodeRecord::DataBarExpandedStacked: return QStringLiteral("(01)12345678901286");
    case labels::BarcodeRecord::Itf14: return QStringLiteral("123456789123");
    default:
        // A range test, so it relies on the numeric order of the enumerators between Code39 and
        // QrCode; types needing digits or GS1 syntax have been picked out by the cases above.
        if (type >= labels::BarcodeRecord::Code39 && type <= labels::BarcodeRecord::QrCode)
            return QStringLiteral("ORVANTA");
        return QString();
    }
}

void BarcodeView::updateName()
{
    // The record must have its new name before rendering, because updatePreview files the sample
    // value under the record's field name.
    nameRecord(m_record);
    updatePreview();
}

void BarcodeView::updatePreview()
{
    const float d = renderer->dotsPerMm();
    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(m_record.fieldName(), sampleValue(m_record.type())));
    QImage image = renderer->renderBarcode(data, m_record);
    // The automatic marker is passed on unscaled; at 8 dots per mm it would otherwise turn into
    // -8. An automatic height is scaled, which does no harm as only its sign matters below.
    const int w = m_record.width() == -1 ? -1 : floorDots(m_record.width(), d);
    const int h = floorDots(m_record.height(), d);
    if (image.isNull()) {
        // A side the record leaves open (automatic, or none at all) still shows the message.
        image = messageImage(w > 0 ? w : defaultErrorSide, h > 0 ? h : defaultErrorSide, renderer->errorString());
    }

    QSize canvas;
    // The bar height is fixed by the record, and the other side grows to fit the symbol. Upright
    // with w = 200, h = 80 and an image 240 wide, the canvas is 240 by 80; with automatic width it
    // takes the image's width. On its side the roles of width and height swap.
    if (isUpright(m_record.orientation()))
        canvas = QSize(qMax(w, image.width()), h);
    else if (w > 0)
        canvas = QSize(w, qMax(h, image.height()));
    else
        canvas = image.size();
    // No side, or one the renderer would never draw: the symbol as it came.
    if (!LabelRenderer::fitsImageLimits(canvas.width(), canvas.height()))
        canvas = image.size();
    // A painter cannot work on an empty image, so the preview is cleared instead and the item
    // shrinks to nothing.
    if (canvas.isEmpty()) {
        setPreview(QImage());
        return;
    }
    QImage preview(canvas, QImage::Format_ARGB32);
    // The white ground fills whatever part of the canvas the symbol, drawn from the top left
    // corner, does not cover.
    preview.fill(Qt::white);
    QPainter painter(&preview);
    painter.drawImage(0, 0, image);
    painter.end();
    setPreview(std::move(preview));
}

QVariant BarcodeView::propertyValue(const ViewProperty *property, int role) const
{
    const int row = propertyRow(property);
    if (const std::optional<QVariant> common = commonValue(row, role))
        return *common;
    switch (row) {
    case Value: return m_record.value();
    case Width: return m_record.width();
    case Height: return m_record.height();
    case FontSize: return m_record.fontSize();
    case PrintHri: return m_record.printHri();
    case CheckSymbol: return m_record.checkSymbol();
    case BarcodeType: {
        const int type = m_record.type();
        const QVariant edit = QVariant::fromValue(static_cast<labels::BarcodeRecord::BarcodeType>(type));
        if (role != Qt::DisplayRole)
            return edit;
        // -1 has its own display text; any other type without an entry in the table falls back to
        // the typed value.
        if (type == -1)
            return QObject::tr("Unknown");
        const QMap<int, QString> texts = EnumTexts::barcodeType();
        return texts.contains(type) ? QVariant(texts.value(type)) : edit;
    }
    }
    return QVariant();
}

bool BarcodeView::setPropertyValue(const ViewProperty *property, const QVariant &value)
{
    const int row = propertyRow(property);
    const int orientation = m_record.orientation();
    int number = 0;
    double size = 0;
    // The orientation trades the automatic side first: not the shared write.
    if (row != OrientationRow) {
        if (const std::optional<bool> common = setCommonValue(row, value)) {
            // A refused write leaves the record unchanged, so the old preview still holds.
            if (*common)
                updatePreview();
            return *common;
        }
    }
    switch (row) {
    case Value:
        prepareGeometryChange();
        m_record.setValue(value.toString());
        break;
    case Width:
        // -1 (from the symbol) only while the bars stand upright.
        if (!toDouble(value, &size) || size == 0 || size < -1 || (size < 1 && isOnSide(orientation)))
            return false;
        prepareGeometryChange();
        // Widths are kept in whole millimetres, 30.7 becoming 30, whereas the height keeps its
        // fraction.
        m_record.setWidth(labels::truncToInt(size));
        break;
    case Height:
        // -1 (from the symbol) only while the bars lie on their side.
        if (!toDouble(value, &size) || size == 0 || size < -1 || (size < 1 && isUpright(orientation)))
            return false;
        prepareGeometryChange();
        m_record.setHeight(size);
        break;
    case OrientationRow: {
        // The bar height and the automatic side trade places between upright and on its side.
        const int degrees = toDegrees(value);
        prepareGeometryChange();
        // Upright with width -1 and height 15.5, a turn to 90 gives width 15 and height -1;
        // turning back gives height 15 and width -1. From 90 to 270 nothing is swapped, as the
        // width is not -1. Two given sides also stay as they are.
        if (isUpright(degrees) && m_record.height() == -1.0) {
            m_record.setHeight(m_record.width());
            m_record.setWidth(-1);
        } else if (isOnSide(degrees) && m_record.width() == -1) {
            m_record.setWidth(labels::truncToInt(m_record.height()));
            m_record.setHeight(-1.0);
        }
        m_record.setOrientation(degrees);
        break;
    }
    case FontSize:
        if (!toInt(value, &number))
            return false;
        prepareGeometryChange();
        // Clamped, not refused: 100 is stored as 72.
        m_record.setFontSize(qBound(0, number, 72));
        break;
    case PrintHri:
        prepareGeometryChange();
        m_record.setPrintHri(value.toBool());
        break;
    case CheckSymbol:
        prepareGeometryChange();
        m_record.setCheckSymbol(value.toBool());
        break;
    case BarcodeType:
        if (!toInt(value, &number))
            return false;
        prepareGeometryChange();
        m_record.setType(number);
        break;
    default:
        // Also reached for row -1, a descriptor that does not belong to this item.
        return false;
    }
    // Every accepted row that breaks out of the switch meets here, after the record has its new
    // value; refusals have returned earlier without rendering.
    updatePreview();
    return true;
}
