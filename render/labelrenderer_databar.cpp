/*
 * Draws the GS1 DataBar symbols: one-row, stacked, expanded and expanded stacked. The first three
 * share renderDataBar, which encodes once and then fits the module width and the heights to the
 * record. The expanded stacked type instead searches for a segment count whose layout fits,
 * calling tryStackedLayout per count and painting the last success. That search starts from the
 * count and size remembered in the renderer by the previous successful drawing, so its result can
 * depend on what was rendered before. Both paths paint upright, put the text at the bottom and
 * turn the image last.
 */
#include "labelrenderer.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QObject>
#include <QPainter>

#include <zint.h>

using namespace barcode;
using namespace rendering;

namespace {

// The dark and light modules of a row as rectangles m wide and h high from (x0, y): every
// module is painted, so the band is wholly the row's. The bands of a symbol do not overlap.
void fillModuleRow(QPainter &painter, const ZintSymbol &symbol, int row, int x0, int y, int m, int h)
{
    forEachModuleRun(symbol, row, [&](int first, int count, bool dark) {
        painter.fillRect(x0 + first * m, y, count * m, h, dark ? Qt::black : Qt::white);
    });
}

// Data rows share the bar area; the bands of 3 separator rows between them are m high each.
void paintStackedLayout(QPainter &painter, const ZintSymbol &symbol, int x0, int m, int area)
{
    // Rows come in groups of four, a data row followed by 3 separators, with a final data row.
    // Nine rows give k = 2, with data in rows 0, 4 and 8; a single row gives k = 0 and no
    // separators.
    const int k = (symbol.rows() - 1) / 4;
    // Height of each data row once the separators are taken out. With area = 200, k = 2 and m = 2
    // it is (200 - 12) / 3 = 62, and the 2 dots left over stay free at the bottom. The lower limit
    // of 0 prevents negative rectangles when the area is too small.
    const int r = qMax(0, (area - 3 * k * m) / (k + 1));
    for (int j = 0; j <= k; ++j)
        fillModuleRow(painter, symbol, 4 * j, x0, j * (3 * m + r), m, r);
    for (int g = 0; g < k; ++g) {
        for (int i = 0; i < 3; ++i)
            fillModuleRow(painter, symbol, 4 * g + 1 + i, x0, g * (3 * m + r) + r + i * m, m, m);
    }
}

} // namespace

QImage LabelRenderer::renderDataBar(ZintSymbol &symbol, const labels::LabelData &data,
                                    const labels::BarcodeRecord &record)
{
    const float d = m_dotsPerMm;
    const bool hri = record.printHri();
    const int orientation = record.orientation();
    // renderBarcode fixed the symbology when it built the symbol, so the layout follows from the
    // symbol rather than from the record's type.
    const int symbology = symbol.symbology();
    const bool stacked = symbology == BARCODE_DBAR_OMNSTK;
    const bool expanded = symbology == BARCODE_DBAR_EXP;

    const int q = ceilDots(static_cast<double>(3.0f * d));
    int m = ceilDots(static_cast<double>(d * 0.25f));

    const QString value = recordValue(data, record);
    QByteArray bytes = gs1Brackets(value.toUtf8());
    if (!checkBarcodeAscii(value, record))
        return QImage();
    // The expanded type carries data with application identifiers, so their lengths are completed.
    // The other two take a plain GTIN.
    if (expanded)
        bytes = completeGs1AiLength(bytes);
    else if (bytes.size() == 14)
        bytes.chop(1); // the check digit of a GTIN, which zint computes again
    if (!encodeBarcode(symbol, bytes, record))
        return QImage();

    QString text = symbol.text();
    if (text.isEmpty() && stacked) {
        // zint leaves the stacked symbol without text; the one-row symbol of the same data has it.
        ZintSymbol oneRow(BARCODE_DBAR_OMN);
        if (oneRow.encode(bytes) == 0)
            text = oneRow.text();
    }
    const QSizeF textSize = measureText(text, record.fontSize(), d);
    // Measured even when no text is printed, so each use below has to be guarded by hri.
    const int TW = truncDots(textSize.width());
    const int TH = truncDots(textSize.height());

    int w = 0;
    int h = 0;
    barcodeBox(record, w, h);
    const qint64 N = symbol.width();
    if (w == -1) {
        if (!hri) {
            w = automaticWidth(N * m, d);
        } else {
            m = growWhileBelow(m, N, 0, TW);
            // The automatic width covers whichever is wider, the text or the symbol with its final
            // module width.
            w = automaticWidth(qMax<qint64>(TW, N * m), d);
        }
    } else {
        const int W = mmToDots(w, d);
        if (W < N * m || (hri && W < TW))
            return fail(QObject::tr("Field \"%1\" width to small").arg(record.fieldName()));
        m = growWhileBelow(m, N, 0, W);
    }

    // This must follow the width fitting, since m may have grown there. A stacked symbol needs two
    // data rows of at least q and three separators of m: with m = 2 and q = 24 that makes 54 dots.
    // The other layouts need one q.
    const qint64 need = stacked ? 3 * qint64(m) + 2 * qint64(q) : q;
    const float hd = static_cast<float>(h) * d;
    if (!hri && hd < need)
        return fail(QObject::tr("Field \"%1\" height to small").arg(record.fieldName()));
    if (hri && hd - TH < need)
        return fail(QObject::tr("Field \"%1\" height is too small").arg(record.fieldName()));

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
    // Height left for the bars above the text line.
    const int A = hri ? H - TH : H;
    const int x0 = int((W - N * m) / 2);
    if (expanded) {
        // This also serves an expanded symbol of one row, where the layout has no separators and
        // the row fills the whole area.
        paintStackedLayout(painter, symbol, x0, m, A);
    } else if (stacked) {
        // Five rows: data, three separators of m, data. With A = 100 and m = 2, r is 47, the
        // separators start at 47, 49 and 51, and the lower data row covers 53 to 100.
        const int r = qMax(0, (A - 3 * m) / 2);
        fillModuleRow(painter, symbol, 0, x0, 0, m, r);
        for (int i = 1; i <= 3; ++i)
            fillModuleRow(painter, symbol, i, x0, r + (i - 1) * m, m, m);
        fillModuleRow(painter, symbol, 4, x0, r + 3 * m, m, r);
    } else {
        const int barHeight = barLength(A, m);
        forEachModuleRun(symbol, 0, [&](int first, int count, bool dark) {
            if (dark)
                painter.fillRect(x0 + first * m, 0, count * m, barHeight, Qt::black);
        });
    }
    if (hri) {
        painter.setFont(textFont(record.fontSize()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, H - TH, W, TH), Qt::AlignHCenter, text);
    }
    painter.end();
    return turned(image, orientation);
}

// Encodes with the given segment count and tests whether the result fits the record. Success
// leaves the encoding in symbol, appends to sizes and replaces text; failure leaves those two
// outputs alone and puts the reason in m_errorText.
bool LabelRenderer::tryStackedLayout(ZintSymbol &symbol, const QByteArray &bytes, const labels::BarcodeRecord &record,
                                     int segments, QList<double> &sizes, QString &text)
{
    const float d = m_dotsPerMm;
    const bool hri = record.printHri();
    const int q = ceilDots(static_cast<double>(3.0f * d));
    int n = ceilDots(static_cast<double>(d * 0.25f));

    // The caller passes the same symbol for one count after another, so the previous encoding is
    // dropped before the next.
    symbol.clear();
    symbol.setOption2(segments);
    if (!encodeBarcode(symbol, bytes, record))
        return false;

    int w = 0;
    int h = 0;
    barcodeBox(record, w, h);

    // zint gives this symbol no text of its own: it is the data with its AIs in parentheses.
    QString t = symbol.text();
    if (t.isEmpty())
        t = gs1Parentheses(bytes);
    const QFontMetricsF metrics = textMetrics(record.fontSize(), d);
    int TH = truncDots(measureText(metrics, t).height());
    const int lineHeight = TH;

    // Text is wrapped just for a given width; an automatic width grows to hold it on one line. TH
    // starts at one line and gains lineHeight per break.
    if (hri && w != -1) {
        const double P = mmToDots(w, d);
        QString wrapped;
        QString line;
        const auto closeLine = [&]() {
            // The last character is the one that made the line too wide, so it moves on: if "ABCD"
            // reaches the limit, "ABC" is closed and "D" starts the next line. A line of one
            // character is closed as it is, because moving it on would never shorten anything.
            if (line.size() > 1) {
                wrapped += line.left(line.size() - 1) + QStringLiteral("\r\n");
                line = line.right(1);
            } else {
                wrapped += line + QStringLiteral("\r\n");
                line.clear();
            }
            TH += lineHeight;
        };
        for (const QChar c : t) {
            // The width is tested before c is added, so an overflow shows up one character later.
            // That is why the end of the text needs its own test after the loop.
            if (!line.isEmpty() && measureText(metrics, line).width() >= P)
                closeLine();
            line += c;
        }
        // The last line obeys the same limit as the others.
        if (line.size() > 1 && measureText(metrics, line).width() >= P)
            closeLine();
        wrapped += line;
        t = wrapped;
    }
    // Measured again because the breaks have changed the text.
    const int TW = truncDots(measureText(metrics, t).width());
    const qint64 N = symbol.width();

    if (w == -1) {
        if (!hri) {
            w = automaticWidth(N * n, d);
        } else {
            n = growWhileBelow(n, N, 0, TW);
            w = automaticWidth(qMax<qint64>(TW, N * n), d);
        }
    } else {
        const int W = mmToDots(w, d);
        if (W < N * n || (hri && W < TW)) {
            m_errorText = QObject::tr("Field \"%1\" width to small").arg(record.fieldName());
            return false;
        }
        n = growWhileBelow(n, N, 0, W);
    }

    const qint64 j = (symbol.rows() - 1) / 3;
    const qint64 need = 3 * j + (j + 1) * q + n;
    const float hd = static_cast<float>(h) * d;
    if (!hri && need > hd) {
        m_errorText = QObject::tr("Field \"%1\" height to small").arg(record.fieldName());
        return false;
    }
    if (hri && need > hd - TH) {
        m_errorText = QObject::tr("Field \"%1\" height is too small").arg(record.fieldName());
        return false;
    }
    // The caller reads these by position: width and height in millimetres, then the text height in
    // dots.
    sizes << w << h << TH;
    text = t;
    return true;
}

QImage LabelRenderer::renderDataBarExpandedStacked(ZintSymbol &symbol, const labels::LabelData &data,
                                                   const labels::BarcodeRecord &record)
{
    const float d = m_dotsPerMm;
    const bool hri = record.printHri();
    const int orientation = record.orientation();
    const bool across = isAcross(orientation);
    const int m = ceilDots(static_cast<double>(d * 0.25f));

    const QString value = recordValue(data, record);
    QByteArray bytes = gs1Brackets(value.toUtf8());
    if (!checkBarcodeAscii(value, record))
        return QImage();
    bytes = completeGs1AiLength(bytes);

    // A remembered count outside 1 to 11 is replaced by 2.
    int s = m_stackedSegments;
    if (s < 1 || s > 11)
        s = 2;
    // R is the upright symbol width of the last success and G the record's extent in the same
    // direction. Comparing them tells whether the room has grown, shrunk or stayed the same.
    const int R = across ? truncDots(m_stackedHeight) : m_stackedWidth;
    const int G = across ? truncDots(record.height()) : record.width();

    // A success leaves the error text as it was, even after failed attempts on the way.
    const QString previousError = m_errorText;
    QList<double> sizes;
    QString text;
    QList<double> keptSizes;
    QString keptText;
    bool found = false;
    // Results are copied to the kept variables on success alone, so a later failed count cannot
    // spoil an earlier layout that fits.
    const auto attempt = [&](ZintSymbol &target, int count) {
        sizes.clear();
        if (!tryStackedLayout(target, bytes, record, count, sizes, text))
            return false;
        keptSizes = sizes;
        keptText = text;
        found = true;
        return true;
    };
    // Every search makes at least the attempt with the remembered count.
    if (m_fitStackedSegments || G > R) {
        // Counting up goes on after a success, so the trials run in a scratch symbol and just the
        // fitting encodings are copied over. In fit mode failures are skipped and the largest
        // fitting count up to the limit wins; otherwise the first failure ends the search.
        ZintSymbol scratch(symbol.symbology());
        // A remembered count of 11 would make an empty range with a limit of 10, so the limit
        // rises to match it.
        const int last = qMax(s, 10);
        for (int count = s; count <= last; ++count) {
            if (attempt(scratch, count)) {
                symbol.copyEncodingFrom(scratch);
                s = count;
            } else if (!m_fitStackedSegments) {
                break;
            }
        }
    } else if (G < R) {
        // Less room means counting down, and the first fit is the largest count that still works.
        // The limit is 2, or 1 when the search starts there.
        const int last = qMin(s, 2);
        for (int count = s; count >= last; --count) {
            if (attempt(symbol, count)) {
                s = count;
                break;
            }
        }
    } else {
        attempt(symbol, s);
    }
    // The message of the last failed attempt is still in m_errorText and explains the empty image.
    if (!found)
        return QImage();

    const int w = truncDots(keptSizes.at(0));
    const int h = truncDots(keptSizes.at(1));
    const int TH = truncDots(keptSizes.at(2));
    const int W = mmToDots(w, d);
    const int H = mmToDots(h, d);
    if (!checkUprightBox(record, W, H))
        return QImage();
    // Restored after the bounds check, so that a failure there keeps its own message.
    m_errorText = previousError;

    QImage image = newImage(W, H, d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(record.fieldName()));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const int A = hri ? H - TH : H;
    const int x0 = int((W - qint64(symbol.width()) * m) / 2);
    paintStackedLayout(painter, symbol, x0, m, A);
    if (hri) {
        painter.setFont(textFont(record.fontSize()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, H - TH, W, TH), Qt::AlignLeft, keptText);
    }
    painter.end();

    // Stored swapped for the across orientations, matching how R is read at the start. An upright
    // box of 60 × 30 drawn across is kept as width 30 and height 60, and the next across record
    // compares with 60. Failed calls return earlier and leave the remembered values unchanged.
    m_stackedWidth = across ? h : w;
    m_stackedHeight = across ? w : h;
    m_stackedSegments = s;
    return turned(image, orientation);
}
