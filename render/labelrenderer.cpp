#include "labelrenderer.h"

#include "rendersupport.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QObject>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace rendering;

namespace {

bool orientationIs(int orientation, int magnitude)
{
    return orientation == magnitude || orientation == -magnitude;
}

Qt::Alignment textAlignment(int orientation, labels::TextRecord::HAlign align, labels::TextRecord::VAlign valign)
{
    // Per |orientation|: the flags of valign Top/Center/Bottom and align Left/Center/Right in the
    // painter's rotated coordinates, so that Top stays the edge nearest the label's top.
    struct Row { Qt::Alignment v[3]; Qt::Alignment h[3]; };
    static const Row rows[4] = {
        {{Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}, {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}},
        {{Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft}, {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}},
        {{Qt::AlignBottom, Qt::AlignVCenter, Qt::AlignTop}, {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft}},
        {{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}, {Qt::AlignBottom, Qt::AlignVCenter, Qt::AlignTop}},
    };
    int row;
    if (orientation == 0)
        row = 0;
    else if (orientationIs(orientation, 90))
        row = 1;
    else if (orientationIs(orientation, 180))
        row = 2;
    else if (orientationIs(orientation, 270))
        row = 3;
    else
        return Qt::Alignment();
    const int v = static_cast<int>(valign);
    const int h = static_cast<int>(align);
    Qt::Alignment flags;
    if (v >= 0 && v <= 2)
        flags |= rows[row].v[v];
    if (h >= 0 && h <= 2)
        flags |= rows[row].h[h];
    return flags;
}

// Index 0 white, 1 black: the table of Qt's own 1-bit conversion, which the label has always had.
QVector<QRgb> monoLabelColours()
{
    return {qRgb(255, 255, 255), qRgb(0, 0, 0)};
}

// Sorts count dots that fall on one label byte from bit first on (0 the most significant): each
// black dot sets its bit in black, each white one in white, clear dots neither. False when a dot
// is neither opaque black, opaque white nor clear (a clear dot has no bit outside clear).
bool sortDots(const QRgb *src, int count, int first, QRgb clear, uchar &black, uchar &white)
{
    for (int k = 0; k < count; ++k) {
        const QRgb dot = src[k];
        if ((dot & ~clear) == 0u)
            continue;
        const uchar bit = uchar(0x80u >> (first + k));
        if (dot == 0xFF000000u)
            black |= bit;
        else if (dot == 0xFFFFFFFFu)
            white |= bit;
        else
            return false;
    }
    return true;
}

// The same for the eight dots of a whole label byte, four at a time where the processor can.
bool sortEightDots(const QRgb *src, QRgb clear, uchar &black, uchar &white)
{
#if defined(__SSE2__)
    // The lanes in reverse, so that dot k's comparison lands on the label's bit 7 - k: the
    // last four dots make bits 3 to 0, the first four bits 7 to 4.
    const __m128i blackDot = _mm_set1_epi32(int(0xFF000000u));
    const __m128i whiteDot = _mm_set1_epi32(-1);
    const __m128i visibleBits = _mm_set1_epi32(int(~clear));
    const __m128i zero = _mm_setzero_si128();
    const auto lanes = [](__m128i equal) { return _mm_movemask_ps(_mm_castsi128_ps(equal)); };
    const __m128i first = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src)),
                                            _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i last = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4)),
                                           _MM_SHUFFLE(0, 1, 2, 3));
    const int isBlack = lanes(_mm_cmpeq_epi32(first, blackDot)) << 4 | lanes(_mm_cmpeq_epi32(last, blackDot));
    const int isWhite = lanes(_mm_cmpeq_epi32(first, whiteDot)) << 4 | lanes(_mm_cmpeq_epi32(last, whiteDot));
    const int isClear = lanes(_mm_cmpeq_epi32(_mm_and_si128(first, visibleBits), zero)) << 4
                        | lanes(_mm_cmpeq_epi32(_mm_and_si128(last, visibleBits), zero));
    if ((isBlack | isWhite | isClear) != 0xFF)
        return false;
    black = uchar(isBlack);
    white = uchar(isWhite);
    return true;
#else
    return sortDots(src, 8, 0, clear, black, white);
#endif
}

// Paints a field image onto the 1-bit label (bit 1 black) when every dot of it is opaque black,
// opaque white or wholly transparent: those dots come out of the grey canvas and its threshold
// unchanged, so painting them bit by bit gives the same label. Any other dot (a grey, partial
// alpha, a colour) leaves the decision to the grey canvas's rounding: false, the label part
// painted.
bool paintPlainField(QImage &label, const QImage &field, const QPoint &at)
{
    const QImage::Format format = field.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied
        && format != QImage::Format_RGB32)
        return false;
    if (field.devicePixelRatio() != 1.0)
        return false;
    const QRect area = QRect(at, field.size()).intersected(label.rect());
    if (area.isEmpty())
        return true;
    // A premultiplied dot without alpha has no colour; one that has is not transparent.
    const QRgb clear = format == QImage::Format_ARGB32_Premultiplied ? 0u : 0x00FFFFFFu;
    const int fieldBpl = field.bytesPerLine();
    const int labelBpl = label.bytesPerLine();
    const uchar *fieldRow = field.constBits() + qint64(area.top() - at.y()) * fieldBpl;
    uchar *labelRow = label.bits() + qint64(area.top()) * labelBpl;
    for (int y = area.top(); y <= area.bottom(); ++y, fieldRow += fieldBpl, labelRow += labelBpl) {
        const QRgb *src = reinterpret_cast<const QRgb *>(fieldRow) + (area.left() - at.x());
        // A label byte at a time: the field's dots in it make one mask of black dots and one
        // of white ones.
        int x = area.left();
        while (x <= area.right()) {
            const int end = qMin(area.right() + 1, (x | 7) + 1);
            const int count = end - x;
            uchar black = 0;
            uchar white = 0;
            const bool sorted = count == 8 ? sortEightDots(src, clear, black, white)
                                           : sortDots(src, count, x & 7, clear, black, white);
            if (!sorted)
                return false;
            if (black | white) {
                uchar &byte = labelRow[x >> 3];
                byte = uchar((byte & ~white) | black);
            }
            x = end;
            src += count;
        }
    }
    return true;
}

} // namespace

// The label as it has always been composed: every field painted in turn onto a white ARGB4444
// canvas, which Qt's threshold turns into the 1-bit label. Its 4-bit rounding decides grey and
// half-transparent dots.
QImage composeOnGreyCanvas(const QVector<PlacedField> &fields, int w, int h)
{
    QImage canvas(w, h, QImage::Format_ARGB4444_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PlacedField &field : fields) {
        painter.save();
        painter.setClipRect(QRect(field.at, field.image.size()));
        painter.drawImage(field.at, field.image);
        painter.restore();
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QString defaultFontFamily()
{
    const QStringList families = QFontDatabase().families();
    for (const char *name : {"Arial", "Times New Roman", "Tahoma", "Sans Serif", "MS Shell Dlg 2"}) {
        if (families.contains(QLatin1String(name)))
            return QLatin1String(name);
    }
    return families.isEmpty() ? QString() : families.first();
}

LabelRenderer::LabelRenderer()
    : m_dotsPerMm(1.0f), m_width(100), m_height(80), m_dpi(203), m_ignoreBounds(false), m_exactWidth(false),
      m_designerFlag(false), m_stackedHeight(0), m_stackedWidth(0), m_stackedSegments(0),
      m_fitStackedSegments(true), m_defaultFont(defaultFontFamily())
{
}

LabelRenderer::~LabelRenderer() = default;

void LabelRenderer::setDpi(int dpi)
{
    m_dpi = dpi;
    m_dotsPerMm = static_cast<float>(dpi) / 25.4f;
}

void LabelRenderer::setStackedLayout(int width, double height, int segments)
{
    m_stackedWidth = width;
    m_stackedHeight = height;
    m_stackedSegments = segments;
}

bool LabelRenderer::fitsImageLimits(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w <= maxImageSide && h <= maxImageSide && w * h <= maxImageArea;
}

QImage LabelRenderer::fail(const QString &message)
{
    m_errorText = message;
    return QImage();
}

QString LabelRenderer::recordValue(const labels::LabelData &data, const labels::AbstractRecord &record)
{
    if (record.isStatic())
        return record.value();
    const QString fieldName = record.fieldName();
    for (const labels::FieldValue &value : data.values()) {
        if (value.fieldName() == fieldName && !value.value().isNull())
            return value.value();
    }
    return record.value();
}

QRect LabelRenderer::placeOnLabel(const labels::BaseRecord &record, int w, int h) const
{
    return QRect(mmToDots(record.left(), m_dotsPerMm), mmToDots(record.top(), m_dotsPerMm), w, h);
}

bool LabelRenderer::isOutsideLabel(const QRect &rect) const
{
    if (m_ignoreBounds)
        return false;
    // An empty record rectangle is outside: QRect's intersection of an empty rectangle at the
    // origin compares equal to it, which would let a field of no size pass silently.
    if (rect.isEmpty())
        return true;
    const QRect label(0, 0, mmToDots(m_width, m_dotsPerMm), mmToDots(m_height, m_dotsPerMm));
    return rect.intersected(label) != rect;
}

void LabelRenderer::drawBorder(const labels::BorderAttrs &border, QImage &image, int w, int h) const
{
    const int d = border.width();
    if (d <= 0 || image.isNull())
        return;
    // Lines of a pen wider than twice the image lie wholly outside it; returning here also keeps
    // 2d and 3d below the int range.
    if (qint64(d) > 2 * qint64(qMax(w, h)))
        return;
    Qt::PenStyle style = Qt::SolidLine;
    if (border.style() == labels::BorderAttrs::Dotted)
        style = Qt::DotLine;
    else if (border.style() == labels::BorderAttrs::Dashed)
        style = Qt::DashLine;
    const bool twoLines = border.style() == labels::BorderAttrs::Double;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), d, style, Qt::SquareCap, Qt::BevelJoin));
    const labels::BorderAttrs::Sides sides = border.sides();
    if (sides & labels::BorderAttrs::Top) {
        painter.drawLine(d, d, w - d, d);
        if (twoLines)
            painter.drawLine(3 * d, 3 * d, w - 3 * d, 3 * d);
    }
    if (sides & labels::BorderAttrs::Left) {
        painter.drawLine(d, d, d, h - d);
        if (twoLines)
            painter.drawLine(3 * d, 3 * d, 3 * d, h - 3 * d);
    }
    if (sides & labels::BorderAttrs::Bottom) {
        painter.drawLine(d, h - d, w - d, h - d);
        if (twoLines)
            painter.drawLine(3 * d, h - 3 * d, w - 3 * d, h - 3 * d);
    }
    if (sides & labels::BorderAttrs::Right) {
        painter.drawLine(w - d, 2 * d, w - d, h - d);
        if (twoLines)
            painter.drawLine(w - 3 * d, 3 * d, w - 3 * d, h - 3 * d);
    }
}

QImage LabelRenderer::renderText(const labels::LabelData &data, const labels::TextRecord &record)
{
    clearError();
    const QString value = recordValue(data, record);
    if (value.isEmpty())
        return QImage();

    const int W = mmToDotsDouble(record.width(), m_dotsPerMm);
    const int H = mmToDotsDouble(record.height(), m_dotsPerMm);
    // The bounds test comes before any drawing: its outcome does not depend on the drawing.
    if (isOutsideLabel(placeOnLabel(record, W, H)))
        return fail(QObject::tr("Field \"%1\" out of bounds").arg(record.fieldName()));
    if (W <= 0 || H <= 0)
        return QImage(); // an empty box draws nothing (only reachable when bounds are ignored)
    if (!fitsImageLimits(W, H))
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));

    // Transparent, with the printer's resolution so that point sizes scale to it.
    QImage image = newImage(W, H, m_dotsPerMm);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));

    const labels::BorderAttrs border = record.border();
    int inset = 0;
    if (border.sides()) {
        double i = border.width();
        if (border.style() == labels::BorderAttrs::Double)
            i = std::trunc(static_cast<double>(m_dotsPerMm) * (border.width() * 1.4) * 3 / 12);
        inset = labels::truncToInt(static_cast<float>(i) + m_dotsPerMm * 5.0f / 12.0f);
        drawBorder(border, image, W, H);
    }

    const int orientation = record.orientation();
    const bool across = orientationIs(orientation, 90) || orientationIs(orientation, 270);
    QRect box(0, 0, across ? H : W, across ? W : H);
    int flags = textAlignment(orientation, record.align(), record.valign());
    inset = qBound(0, inset, qMax(box.width(), box.height()));
    box.adjust(inset, inset, -inset, -inset);

    if (record.isMultiline())
        flags |= record.multilineType() == labels::TextRecord::Words ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
    else
        flags |= Qt::TextSingleLine;

    QFont font = printerFont(record.fontName().isEmpty() ? m_defaultFont : record.fontName(), record.fontSize());
    const labels::TextRecord::FontStyle style = record.fontStyle();
    font.setBold(style & labels::TextRecord::Bold);
    font.setItalic(style & labels::TextRecord::Italic);
    font.setStrikeOut(style & labels::TextRecord::StrikeOut);
    font.setUnderline(style & labels::TextRecord::Underline);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    turnPainter(painter, orientation, across ? H : W, across ? W : H);
    if (box.isValid()) {
        painter.setClipRect(box);
        painter.drawText(box, flags, value);
    }
    painter.end();
    return image;
}

QImage LabelRenderer::renderImage(const labels::LabelData &data, const labels::ImageRecord &record)
{
    clearError();
    const QString value = recordValue(data, record);
    if (value.isEmpty())
        return QImage();

    QByteArray bytes = QByteArray::fromBase64(value.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Refuse a declared size that could not be drawn before the reader allocates it.
    const QSize declared = reader.size();
    if (declared.isValid() && !fitsImageLimits(declared.width(), declared.height()))
        return fail(QObject::tr("Image too large (field \"%1\")").arg(record.fieldName()));
    QImage source = reader.read();
    if (source.isNull())
        return fail(QObject::tr("Invalid image (field \"%1\")").arg(record.fieldName()));

    if (source.hasAlphaChannel()) {
        // Transparent dots are paper. Converted as they stand, the transparent black that most
        // encoders store would dither to solid black and print a logo's background.
        QImage flat(source.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
        painter.end();
        source = flat;
    }
    QImage image = source.convertToFormat(QImage::Format_Mono);
    const int orientation = record.orientation();
    if (orientation == 90 || orientation == 270 || orientation == 180) {
        QTransform turn;
        turn.rotate(orientation == 90 ? -90 : orientation == 270 ? 90 : 180);
        image = image.transformed(turn, Qt::SmoothTransformation);
    }

    const bool upright = orientation == 0 || orientation == 180;
    // The turned image's own size in whole millimetres, rounded up: the size of a record without one.
    const int naturalW = labels::truncToInt(std::ceil(static_cast<float>(image.width()) / m_dotsPerMm));
    const int naturalH = labels::truncToInt(std::ceil(static_cast<float>(image.height()) / m_dotsPerMm));
    int scaledW, scaledH;
    if (upright) {
        int w = labels::truncToInt(record.width());
        int h = labels::truncToInt(record.height());
        if (w == 0)
            w = naturalW;
        if (h == 0)
            h = naturalH;
        scaledW = mmToDots(w, m_dotsPerMm);
        scaledH = mmToDots(h, m_dotsPerMm);
    } else {
        // On its side the record's width runs along the label's y axis and its stored fractions
        // count. A size of 0 takes the turned image's own, as upright, rather than drawing an
        // empty frame in place of the image.
        scaledW = record.height() == 0 ? mmToDots(naturalW, m_dotsPerMm) : mmToDotsDouble(record.height(), m_dotsPerMm);
        scaledH = record.width() == 0 ? mmToDots(naturalH, m_dotsPerMm) : mmToDotsDouble(record.width(), m_dotsPerMm);
    }

    const labels::BorderAttrs border = record.border();
    double inset = border.width();
    if (border.style() == labels::BorderAttrs::Double)
        inset = std::trunc(static_cast<double>(m_dotsPerMm) * (border.width() * 1.4) * 3 / 8);
    const int i = floorDots(inset + 5);
    const qint64 innerW = qMax(0, scaledW);
    const qint64 innerH = qMax(0, scaledH);
    const int resultW = floorDots(static_cast<double>(innerW + 2 * qint64(i)));
    const int resultH = floorDots(static_cast<double>(innerH + 2 * qint64(i)));

    if (isOutsideLabel(placeOnLabel(record, resultW, resultH)))
        return fail(QObject::tr("Field \"%1\" out of bounds").arg(record.fieldName()));
    if (!fitsImageLimits(resultW, resultH) || !fitsImageLimits(qMax<qint64>(innerW, 1), qMax<qint64>(innerH, 1)))
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));

    if (innerW > 0 && innerH > 0)
        image = image.scaled(scaledW, scaledH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    else
        image = QImage(); // a negative size: only the frame is drawn

    QImage result(resultW, resultH, QImage::Format_ARGB32);
    if (result.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));
    result.fill(Qt::transparent);
    drawBorder(border, result, resultW, resultH);
    if (!image.isNull()) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(QPoint(i, i), image);
    }
    return result;
}

QImage LabelRenderer::renderLabel(const labels::Formatting &tmpl, const labels::LabelData &data)
{
    m_width = tmpl.width();
    m_height = tmpl.height();
    const int canvasW = mmToDots(m_width, m_dotsPerMm);
    const int canvasH = mmToDots(m_height, m_dotsPerMm);
    // A canvas of absurd size would exhaust memory; one of no size cannot hold a field.
    if ((canvasW > 0 && canvasH > 0 && !fitsImageLimits(canvasW, canvasH)))
        return fail(QObject::tr("Label size %1 x %2 mm is too large to print").arg(m_width).arg(m_height));

    // The 1-bit label, white; the fields are painted onto it directly when they allow it.
    QImage canvas;
    if (canvasW > 0 && canvasH > 0) {
        canvas = pooledImage(canvasW, canvasH, QImage::Format_Mono);
        if (canvas.isNull())
            return fail(QObject::tr("Label size %1 x %2 mm is too large to print").arg(m_width).arg(m_height));
        canvas.setColorTable(monoLabelColours());
        // Padding bits included, as Qt's conversion leaves them (QImage::fill keeps them).
        std::memset(canvas.bits(), 0, size_t(canvas.sizeInBytes()));
    }

    QVector<PlacedField> fields;
    bool plain = true;
    bool hasData = false;
    for (const labels::RecordEntry &entry : tmpl.records()) {
        const QSharedPointer<labels::AbstractRecord> record = entry.record();
        QImage image;
        switch (entry.type()) {
        case labels::RecordEntry::Text:
            image = renderText(data, *static_cast<const labels::TextRecord *>(record.data()));
            break;
        case labels::RecordEntry::Image:
            image = renderImage(data, *static_cast<const labels::ImageRecord *>(record.data()));
            break;
        case labels::RecordEntry::Barcode:
            image = renderBarcode(data, *static_cast<const labels::BarcodeRecord *>(record.data()));
            if (image.isNull())
                return QImage();
            break;
        default:
            continue;
        }
        if (image.isNull()) {
            if (!m_errorText.isNull())
                return QImage();
            continue;
        }
        const auto *placed = static_cast<const labels::BaseRecord *>(record.data());
        const QPoint at = placeOnLabel(*placed, image.width(), image.height()).topLeft();
        if (!canvas.isNull()) {
            // Painted as it comes while every field so far has been plain; the rest are kept
            // for the generic composition should a later field need it.
            if (plain)
                plain = paintPlainField(canvas, image, at);
            fields.append({image, at});
        }
        hasData = true;
    }

    if (!hasData)
        return fail(QObject::tr("No data for printing"));
    if (canvas.isNull())
        return fail(QObject::tr("Label size %1 x %2 mm is invalid").arg(m_width).arg(m_height));
    if (!plain) {
        canvas = composeOnGreyCanvas(fields, canvasW, canvasH);
        if (canvas.isNull())
            return fail(QObject::tr("Label size %1 x %2 mm is too large to print").arg(m_width).arg(m_height));
    }
    m_fitStackedSegments = false;
    return canvas;
}
