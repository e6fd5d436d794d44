#include "labelrenderer.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QObject>
#include <QPainter>

#include <zint.h>

#include <algorithm>

using namespace barcode;
using namespace rendering;

namespace {

// Dots [x0, x1) by [y0, y1) of a symbol drawn upright in SW by SH dots.
struct UprightBox
{
    int x0, x1, y0, y1;
};

// An interval [lo, hi) of the upright symbol along an axis of S dots, turned end for end. A
// filled rectangle covers the dots whose centres it holds, so [lo, hi) lands on [S - hi, S - lo);
// a rectangle outlined by the 1-dot pen covers its corner lines too, and a centre on an edge of
// the turned outline falls to the other side: [S - hi + 1, S - lo + 1).
void turnEndForEnd(int &lo, int &hi, int S, bool outlined)
{
    const int shift = outlined ? 1 : 0;
    const int turnedLo = S - hi + shift;
    hi = S - lo + shift;
    lo = turnedLo;
}

// Sets to opaque black the dots that painting the upright box black, with the painter turned
// to the orientation (90 by -90 degrees, 180, 270 by 90), covers in the image.
void fillTurnedBox(QImage &image, int orientation, int SW, int SH, UprightBox box, bool outlined)
{
    int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    if (orientation == 90) {
        turnEndForEnd(x0, x1, SW, outlined);
        std::swap(x0, y0);
        std::swap(x1, y1);
    } else if (orientation == 180) {
        turnEndForEnd(x0, x1, SW, outlined);
        turnEndForEnd(y0, y1, SH, outlined);
    } else if (orientation == 270) {
        turnEndForEnd(y0, y1, SH, outlined);
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    x0 = qMax(x0, 0);
    y0 = qMax(y0, 0);
    x1 = qMin(x1, image.width());
    y1 = qMin(y1, image.height());
    for (int y = y0; y < y1; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + x0, line + qMax(x0, x1), qRgb(0, 0, 0));
    }
}

} // namespace

QImage LabelRenderer::renderCode16k(ZintSymbol &symbol, const labels::LabelData &data,
                                    const labels::BarcodeRecord &record)
{
    const float d = m_dotsPerMm;
    const int orientation = record.orientation();
    const bool across = isAcross(orientation);
    const int Z = floorDots(static_cast<double>(2.0f * d));
    const int S = floorDots(static_cast<double>(d / 2.0f));
    int m = 1;
    int k = 1;

    const QString value = recordValue(data, record);
    if (!checkBarcodeAscii(value, record))
        return QImage();
    if (!encodeBarcode(symbol, value.toUtf8(), record))
        return QImage();

    const qint64 N = symbol.width();
    const int rows = symbol.rows();
    const qint64 separators = qint64(rows + 1) * S;
    int w = record.width();
    int h = truncDots(record.height());
    if (across) {
        w = truncDots(record.height());
        h = record.width();
        if (h == -1)
            h = floorDots(static_cast<double>(static_cast<float>(rowHeightSum(symbol, 1) + separators) / d)) + 2;
    }

    if (w == -1) {
        w = automaticWidth(N * m + 2 * Z, d);
    } else {
        const int W = mmToDots(w, d);
        if (W < N * m + 2 * Z)
            return fail(QObject::tr("Field \"%1\" width too small").arg(record.fieldName()));
        m = growWhileBelow(m, N, 2 * Z, W);
    }
    const int V = mmToDots(h, d);
    if (V < rowHeightSum(symbol, 1) + separators)
        return fail(QObject::tr("Field \"%1\" height too small").arg(record.fieldName()));
    k = growWhileBelow(k, rowHeightSum(symbol, 1), separators, V);

    const qint64 SW = N * m + 2 * Z;
    const qint64 SH = rowHeightSum(symbol, k) + separators;
    const int boxW = mmToDots(w, d);
    const int boxH = mmToDots(h, d);
    if (!checkBarcodeBox(record, across ? boxH : boxW, across ? boxW : boxH, SW, SH))
        return QImage();

    QImage image = newImage(int(across ? SH : SW), int(across ? SW : SH), d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    turnPainter(painter, orientation, int(SW), int(SH));
    int y = S;
    for (int i = 0; i < rows; ++i) {
        const int rowHeight = k * symbol.rowHeight(i);
        forEachModuleRun(symbol, i, [&](int first, int count, bool dark) {
            if (dark)
                painter.fillRect(Z + first * m, y, count * m, rowHeight, Qt::black);
        });
        // The separator bar above the row, across the symbol.
        painter.fillRect(Z, y - S, int(N * m), S, Qt::black);
        y += rowHeight + S;
    }
    // Top and bottom bars run through the quiet zones.
    painter.fillRect(0, 0, int(SW), S, Qt::black);
    painter.fillRect(0, int(SH - S), int(SW), S, Qt::black);
    painter.end();
    return image;
}

QImage LabelRenderer::renderPdf417(ZintSymbol &symbol, const labels::LabelData &data,
                                   const labels::BarcodeRecord &record, int m, int k)
{
    return renderMatrixSymbol(symbol, data, record, m, k, true);
}

QImage LabelRenderer::renderQrCode(ZintSymbol &symbol, const labels::LabelData &data,
                                   const labels::BarcodeRecord &record, int m, int k)
{
    return renderMatrixSymbol(symbol, data, record, m, k, false);
}

QImage LabelRenderer::renderDataMatrix(ZintSymbol &symbol, const labels::LabelData &data,
                                       const labels::BarcodeRecord &record)
{
    return renderMatrixSymbol(symbol, data, record, 4, 4, true);
}

QImage LabelRenderer::renderMatrixSymbol(ZintSymbol &symbol, const labels::LabelData &data,
                                         const labels::BarcodeRecord &record, int m, int k, bool checkAscii)
{
    const float d = m_dotsPerMm;
    const int orientation = record.orientation();
    const bool across = isAcross(orientation);
    const bool pdf = symbol.symbology() == BARCODE_PDF417;
    const bool dataMatrix = symbol.symbology() == BARCODE_DATAMATRIX;

    const QString value = recordValue(data, record);
    if (checkAscii && !checkBarcodeAscii(value, record))
        return QImage();
    if (!encodeBarcode(symbol, value.toUtf8(), record))
        return QImage();

    const qint64 N = symbol.width();
    int w = record.width();
    int h = truncDots(record.height());
    if (across) {
        w = truncDots(record.height());
        h = record.width();
        if (h == -1)
            h = dataMatrix ? w : ceilDots(static_cast<double>(static_cast<float>(rowHeightSum(symbol, k)) / d)) + 2;
    }
    const bool automatic = w == -1;

    if (!automatic) {
        const int W = mmToDots(w, d);
        if (W < N * m)
            return fail(QObject::tr("Field \"%1\" width too small").arg(record.fieldName()));
        m = growWhileBelow(m, N, 0, W);
    }

    // Data Matrix knows its size before the height: the automatic width keeps m, so e = m.
    const auto autoWidth = [&](qint64 SW) {
        const double mm = static_cast<double>(static_cast<float>(SW) / d);
        return dataMatrix ? truncDots(mm) : automaticWidth(SW, d);
    };
    const auto boxFits = [&](qint64 SW, qint64 SH) {
        const int boxW = mmToDots(w, d);
        const int boxH = mmToDots(h, d);
        if (!checkBarcodeBox(record, across ? boxH : boxW, across ? boxW : boxH, SW, SH))
            return false;
        // The image itself must lie on the label too: a truncated automatic width is narrower.
        if (dataMatrix && !checkBarcodeBox(record, across ? SH : SW, across ? SW : SH, SW, SH))
            return false;
        return true;
    };

    const int V = mmToDots(h, d);
    const auto heightFits = [&]() {
        if (V < rowHeightSum(symbol, k))
            return false;
        k = growWhileBelow(k, rowHeightSum(symbol, 1), 0, V);
        return true;
    };

    int mw = m;
    int mh = k;
    if (dataMatrix) {
        const int e0 = qMin(m, k);
        if (automatic)
            w = autoWidth(N * e0);
        // The box is known from the width alone; the symbol cannot be larger than it.
        if (!boxFits(N * e0, rowHeightSum(symbol, e0)))
            return QImage();
        if (!heightFits())
            return fail(QObject::tr("Field \"%1\" height too small").arg(record.fieldName()));
        mw = mh = qMin(m, k);
    } else {
        if (!heightFits())
            return fail(QObject::tr("Field \"%1\" height too small").arg(record.fieldName()));
        if (pdf) {
            mw = m;
            mh = k;
        } else {
            mw = mh = qMin(m, k);
        }
        if (automatic)
            w = autoWidth(N * mw);
        if (!boxFits(N * mw, rowHeightSum(symbol, mh)))
            return QImage();
    }
    const qint64 SW = N * mw;
    const qint64 SH = rowHeightSum(symbol, mh);
    if (dataMatrix && !boxFits(SW, SH))
        return QImage();

    QImage image = newImage(int(across ? SH : SW), int(across ? SW : SH), d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));
    if (!dataMatrix)
        image.fill(Qt::white);
    // Filled straight into the image: the dots the painter covered for each module, with no
    // painter call per module.
    int y = 0;
    for (int i = 0; i < symbol.rows(); ++i) {
        const int rowHeight = mh * symbol.rowHeight(i);
        forEachModuleRun(symbol, i, [&](int first, int count, bool dark) {
            if (!dark)
                return;
            // QR Code and Data Matrix modules (at least 4 dots) are outlined with the 1-dot pen,
            // which makes each dark module a dot wider and taller; readers do not mind. PDF417
            // modules can be 1 dot wide, where that extra dot swallows every 1-dot light module
            // and the symbol no longer reads: they cover exactly their pitch. A run of modules
            // as one rectangle covers the same dots as its modules one by one.
            const int outline = pdf ? 0 : 1;
            fillTurnedBox(image, orientation, int(SW), int(SH),
                          {first * mw, (first + count) * mw + outline, y, y + rowHeight + outline}, outline == 1);
        });
        y += rowHeight;
    }
    return image;
}
