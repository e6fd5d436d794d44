/*
 * Picks the renderer and zint symbology for a record's barcode type, and draws the linear types
 * (Code 39, Code 93, Code 128, GS1-128 and ITF-14) itself. The linear path runs in a fixed order:
 * prepare the bytes, encode, measure the text, settle the module width and the box, check the
 * limits, and then paint upright and turn the image. Encoding comes early because the module count
 * and the printed text are read back from the symbol. The check helpers return false after storing
 * the reason in m_errorText, and their callers then return an empty QImage.
 */
#include "labelrenderer.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QObject>
#include <QPainter>

#include <zint.h>

using namespace barcode;
using namespace rendering;

QImage LabelRenderer::renderBarcode(const labels::LabelData &data, const labels::BarcodeRecord &record)
{
    const QString value = recordValue(data, record);
    if (value.isEmpty())
        return fail(QObject::tr("Invalid barcode (field \"%1\")").arg(record.fieldName()));

    // Each branch owns its symbol, so it is deleted whatever the family returns.
    switch (record.type()) {
    case labels::BarcodeRecord::Ean8: {
        ZintSymbol symbol(BARCODE_EANX);
        return renderEan8(symbol, data, record);
    }
    case labels::BarcodeRecord::Ean13: {
        ZintSymbol symbol(BARCODE_EANX);
        return renderEan13(symbol, data, record);
    }
    case labels::BarcodeRecord::Ean135: {
        ZintSymbol symbol(BARCODE_EANX);
        return renderEan13AddOn(symbol, data, record);
    }
    case labels::BarcodeRecord::Ean128: {
        ZintSymbol symbol(BARCODE_GS1_128);
        return renderLinearBarcode(symbol, data, record);
    }
    case labels::BarcodeRecord::DataBarOmni: {
        ZintSymbol symbol(BARCODE_DBAR_OMN);
        return renderDataBar(symbol, data, record);
    }
    case labels::BarcodeRecord::DataBarOmniStacked: {
        ZintSymbol symbol(BARCODE_DBAR_OMNSTK);
        return renderDataBar(symbol, data, record);
    }
    case labels::BarcodeRecord::DataBarExpanded: {
        ZintSymbol symbol(BARCODE_DBAR_EXP);
        return renderDataBar(symbol, data, record);
    }
    case labels::BarcodeRecord::DataBarExpandedStacked: {
        ZintSymbol symbol(BARCODE_DBAR_EXPSTK);
        return renderDataBarExpandedStacked(symbol, data, record);
    }
    case labels::BarcodeRecord::Code39: {
        ZintSymbol symbol(BARCODE_CODE39);
        // zint reads option 2 of Code 39 as the switch for its check digit. It has to be set here,
        // since renderLinearBarcode encodes the symbol straight away.
        symbol.setOption2(record.checkSymbol() ? 1 : 0);
        return renderLinearBarcode(symbol, data, record);
    }
    case labels::BarcodeRecord::Code128: {
        ZintSymbol symbol(BARCODE_CODE128);
        return renderLinearBarcode(symbol, data, record);
    }
    case labels::BarcodeRecord::Code16k: {
        ZintSymbol symbol(BARCODE_CODE16K);
        return renderCode16k(symbol, data, record);
    }
    case labels::BarcodeRecord::Code93: {
        ZintSymbol symbol(BARCODE_CODE93);
        return renderLinearBarcode(symbol, data, record);
    }
    case labels::BarcodeRecord::Pdf417: {
        ZintSymbol symbol(BARCODE_PDF417);
        return renderPdf417(symbol, data, record, 1, 1);
    }
    case labels::BarcodeRecord::DataMatrix: {
        ZintSymbol symbol(BARCODE_DATAMATRIX);
        symbol.setOption1(1);
        return renderDataMatrix(symbol, data, record);
    }
    case labels::BarcodeRecord::QrCode: {
        ZintSymbol symbol(BARCODE_QRCODE);
        return renderQrCode(symbol, data, record, 4, 4);
    }
    case labels::BarcodeRecord::Itf14: {
        ZintSymbol symbol(BARCODE_ITF14);
        return renderLinearBarcode(symbol, data, record);
    }
    default:
        // Only a record built in code can carry a type outside the sixteen.
        return fail(QObject::tr("Invalid barcode (field \"%1\")").arg(record.fieldName()));
    }
}

bool LabelRenderer::encodeBarcode(ZintSymbol &symbol, const QByteArray &bytes, const labels::BarcodeRecord &record)
{
    // Zero is the one result taken as success. For any other, the symbol's own error text
    // completes the message that starts with the field name.
    if (symbol.encode(bytes) == 0)
        return true;
    m_errorText = QObject::tr("Field \"%1\" %2").arg(record.fieldName(), symbol.errorText());
    return false;
}

bool LabelRenderer::checkBarcodeAscii(const QString &value, const labels::BarcodeRecord &record)
{
    // QString counts UTF-16 units, and UTF-8 needs more bytes than units for anything beyond
    // ASCII, so equal sizes mean pure ASCII. A single "é" has size 1 but 2 bytes and is refused;
    // an empty value passes.
    if (value.size() == value.toUtf8().size())
        return true;
    m_errorText = QObject::tr("Field \"%1\" Barcode type contain Russian characters (not in the range of 0-127 on the "
                              "ASCII table)").arg(record.fieldName());
    return false;
}

bool LabelRenderer::checkBarcodeBox(const labels::BarcodeRecord &record, qint64 w, qint64 h, qint64 imageW,
                                    qint64 imageH)
{
    // The sizes arrive as 64-bit values while the placement takes int. Cutting them to ±dotLimit
    // first keeps a huge size huge instead of letting the narrowing turn it into a small or
    // negative one.
    const auto clamp = [](qint64 v) { return int(qBound<qint64>(-qint64(dotLimit), v, qint64(dotLimit))); };
    if (isOutsideLabel(placeOnLabel(record, clamp(w), clamp(h)))) {
        m_errorText = QObject::tr("Field \"%1\" out of bounds").arg(record.fieldName());
        return false;
    }
    // Only reachable when bounds are ignored: a box no printer could hold.
    if (!fitsImageLimits(imageW, imageH)) {
        m_errorText = QObject::tr("Field \"%1\" is too large").arg(record.fieldName());
        return false;
    }
    return true;
}

bool LabelRenderer::checkUprightBox(const labels::BarcodeRecord &record, int W, int H)
{
    // The image is painted upright and turned at the end. The label check therefore needs the
    // sides swapped when the orientation runs across, while the image limit applies to W × H as
    // allocated.
    const bool across = isAcross(record.orientation());
    return checkBarcodeBox(record, across ? H : W, across ? W : H, W, H);
}

QImage LabelRenderer::renderLinearBarcode(ZintSymbol &symbol, const labels::LabelData &data,
                                          const labels::BarcodeRecord &record)
{
    const float d = m_dotsPerMm;
    const int type = record.type();
    const bool itf = type == labels::BarcodeRecord::Itf14;
    const bool gs1 = type == labels::BarcodeRecord::Ean128;
    const bool hri = record.printHri();
    const int orientation = record.orientation();

    // Minimum bar height in dots: 13 mm for ITF-14 and 3 mm for the others. At 8 dots per mm that
    // is 104 and 24.
    const int q = ceilDots(static_cast<double>((itf ? 13.0f : 3.0f) * d));
    // Starting module width in dots. ITF-14 begins at 0.25 mm, which is 2 dots at 8 dots per mm;
    // the others begin at a single dot and may grow below.
    int m = itf ? ceilDots(static_cast<double>(d * 0.25f)) : 1;

    const QString value = recordValue(data, record);
    QByteArray bytes = value.toUtf8();
    if (gs1)
        bytes = gs1Brackets(bytes);
    // ITF-14 skips this check because the stricter digits-only test below covers it.
    if (!itf && !checkBarcodeAscii(value, record))
        return QImage();
    if (itf && !isDigitsOnly(bytes))
        return fail(QObject::tr("Field \"%1\" This type of bar code must contain digits only").arg(record.fieldName()));
    if (itf && bytes.size() == 14) {
        // A GTIN-14 as users hold it ends in its check digit, which zint adds to 13 digits
        // itself: the right one is dropped, a wrong one refused rather than replaced.
        const char expected = gs1CheckDigit(bytes.left(13));
        if (bytes.at(13) != expected)
            return fail(QObject::tr("Field \"%1\" Invalid check digit '%2', expecting '%3'")
                            .arg(record.fieldName(), QChar(bytes.at(13)), QChar(expected)));
        bytes.chop(1);
    }
    if (gs1 && record.checkSymbol())
        bytes = applyGs1CheckDigit(fixGs1AiLength(bytes));
    if (!encodeBarcode(symbol, bytes, record))
        return QImage();

    const QString text = symbol.text();
    const QSizeF textSize = measureText(text, record.fontSize(), d);
    const double TW = textSize.width();
    // Zero height without printed text, so the bearer box arithmetic further down can subtract TH
    // in either case.
    const double TH = hri ? textSize.height() : 0.0;

    int w = 0;
    int h = 0;
    barcodeBox(record, w, h);

    const float hd = static_cast<float>(h) * d;
    if (!hri && hd < q)
        return fail(QObject::tr("Field \"%1\" height to small").arg(record.fieldName()));
    if (hri && hd - TH < q)
        return fail(QObject::tr("Field \"%1\" height is too small").arg(record.fieldName()));

    // Modules across the whole drawing. ITF-14 gets 12 more on each side: 2 for the bearer bar and
    // 10 left blank between it and the bars.
    const qint64 N = symbol.width() + (itf ? 24 : 0);
    if (w == -1) {
        if (!hri) {
            w = automaticWidth(N * m, d);
        } else {
            m = growWhileBelow(m, N, 0, ceilDots(TW));
            // The automatic width must hold the wider of the text and the symbol, because a short
            // code with a large font can have text wider than its bars.
            w = automaticWidth(qMax<qint64>(truncDots(TW), N * m), d);
        }
    } else {
        const int W = mmToDots(w, d);
        if (W < N * m || (hri && W < TW))
            return fail(QObject::tr("Field \"%1\" width to small").arg(record.fieldName()));
        if (itf) {
            // Millimetres per module, capped at 1.02, then rounded down to whole dots so that the
            // symbol stays inside the width. With w = 60, N = 159 and 8 dots per mm, r is about
            // 0.377, r * d about 3.02 and m = 3, so 477 of 480 dots are used. Rounding up applies
            // just when the lower value would fall under 0.25 mm.
            float r = static_cast<float>(w) / static_cast<float>(N);
            r = qMin(r, 1.02f);
            m = floorDots(static_cast<double>(r * d));
            if (static_cast<float>(m) / d < 0.25f)
                m = ceilDots(static_cast<double>(r * d));
        } else {
            m = growWhileBelow(m, N, 0, W);
        }
    }

    // Taken from w again because the automatic branch has replaced the -1 by now.
    const int W = mmToDots(w, d);
    const int H = mmToDots(h, d);
    if (!checkUprightBox(record, W, H))
        return QImage();

    QImage image = newImage(W, H, d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);

    int b = H;
    if (hri) {
        painter.setFont(textFont(record.fontSize()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, H - TH, W, TH), Qt::AlignHCenter, text);
        // The text takes the bottom TH dots. For ITF-14 the bars stop another 2m higher, exactly
        // where the lower bearer bar begins.
        b = truncDots(itf ? H - TH - 2 * m : H - TH);
    }

    // Each dark module is a bar exactly m dots wide on the dot grid, starting at its own
    // column: bars centred on the column would lose half a bar at a tight left edge.
    const int o = int((W - N * m) / 2);
    // Bars start after the left bearer bar and quiet zone, 12 modules in from the edge of the
    // centred drawing.
    const int x0 = itf ? o + 12 * m : o;
    const int barHeight = barLength(b, m);
    forEachModuleRun(symbol, 0, [&](int first, int count, bool dark) {
        if (dark)
            painter.fillRect(x0 + first * m, 0, count * m, barHeight, Qt::black);
    });

    if (itf) {
        // The bearer box, 2m thick, around bars and quiet zones.
        const int y2 = hri ? truncDots(H - TH - m) : H - m;
        const int boxW = int(N * m);
        painter.fillRect(o, 0, boxW, 2 * m, Qt::black);
        painter.fillRect(o + boxW - 2 * m, 0, 2 * m, y2 + m, Qt::black);
        painter.fillRect(o, y2 - m, boxW, 2 * m, Qt::black);
        painter.fillRect(o, 0, 2 * m, y2 + m, Qt::black);
    }
    // Painting has to be finished before the image is handed on to be turned.
    painter.end();
    return turned(image, orientation);
}
