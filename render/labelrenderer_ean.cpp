#include "labelrenderer.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QObject>
#include <QPainter>

#include <zint.h>

using namespace barcode;

namespace {

enum class EanKind { Ean8, Ean13, Ean13AddOn };

// Smallest m >= start with step × m >= limit ("m grows while step × m < limit").
int growUntilCovers(int start, int step, double limit)
{
    const qint64 need = ceilDots(limit);
    if (need <= 0)
        return start;
    return int(qBound<qint64>(start, (need + step - 1) / step, qint64(dotLimit)));
}

bool fits(const QSizeF &size, const QRectF &box)
{
    return size.width() <= box.width() && size.height() <= box.height();
}

// Turns the painter so that the symbol is drawn upright in a W by H space.
void turnPainter(QPainter &painter, int orientation, int W, int H)
{
    if (orientation == 90) {
        painter.translate(0, W);
        painter.rotate(-90);
    } else if (orientation == 180) {
        painter.translate(W, H);
        painter.rotate(180);
    } else if (orientation == 270) {
        painter.translate(H, 0);
        painter.rotate(90);
    }
}

void paintModules(QPainter &painter, const ZintSymbol &symbol, int x, int m, int b)
{
    for (int c = 0; c < symbol.width(); ++c)
        painter.fillRect(x + c * m, 0, m, b, moduleIsSet(symbol, 0, c) ? Qt::black : Qt::white);
}

} // namespace

QImage LabelRenderer::renderEan8(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record)
{
    return renderEanFamily(int(EanKind::Ean8), symbol, data, record);
}

QImage LabelRenderer::renderEan13(ZintSymbol &symbol, const labels::LabelData &data,
                                  const labels::BarcodeRecord &record)
{
    return renderEanFamily(int(EanKind::Ean13), symbol, data, record);
}

QImage LabelRenderer::renderEan13AddOn(ZintSymbol &symbol, const labels::LabelData &data,
                                       const labels::BarcodeRecord &record)
{
    Q_UNUSED(symbol) // the main part and the add-on get symbols of their own
    ZintSymbol main(BARCODE_EANX);
    return renderEanFamily(int(EanKind::Ean13AddOn), main, data, record);
}

// The three EAN types share value checks, sizing and layout; they differ in the digit groups.
QImage LabelRenderer::renderEanFamily(int family, ZintSymbol &main, const labels::LabelData &data,
                                      const labels::BarcodeRecord &record)
{
    const EanKind kind = EanKind(family);
    const QString name = record.fieldName();
    const float d = m_dotsPerMm;
    const bool hri = record.printHri();
    const int orientation = record.orientation();
    const bool across = orientation == 90 || orientation == 270;

    QByteArray bytes = recordValue(data, record).toUtf8();
    if (!isDigitsOnly(bytes))
        return fail(QObject::tr("Field \"%1\" This type of bar code must contain digits only").arg(name));
    QByteArray addOnBytes;
    if (kind == EanKind::Ean13AddOn) {
        if (bytes.size() < 5)
            return fail(QObject::tr("Field \"%1\" nvalid input length").arg(name));
        addOnBytes = bytes.right(5);
        bytes.chop(5);
    }
    // The check digit is left to zint, which computes it again.
    const int full = kind == EanKind::Ean8 ? 8 : 13;
    if (bytes.size() == full)
        bytes.chop(1);
    if (bytes.size() != full - 1)
        return fail(QObject::tr("Field \"%1\" nvalid input length").arg(name));

    if (!encodeBarcode(main, bytes, record))
        return QImage();
    ZintSymbol addOn(BARCODE_EANX);
    if (kind == EanKind::Ean13AddOn && !encodeBarcode(addOn, addOnBytes, record))
        return QImage();

    const int fontSize = record.fontSize();
    const QString t1 = main.text();
    const QSizeF S = measureText(t1, fontSize, d);
    QSizeF L;
    QSizeF R;
    int F = 0;
    if (kind == EanKind::Ean8) {
        L = measureText(t1.mid(0, 4), fontSize, d);
        R = measureText(t1.mid(4, 4), fontSize, d);
    } else {
        F = truncDots(measureText(QStringLiteral("'") + t1.left(1), fontSize, d).width());
        L = measureText(t1.mid(1, 6), fontSize, d);
        R = measureText(t1.mid(7, 6), fontSize, d);
        R.setWidth(R.width() - 2);
    }

    const int rw = record.width();
    const int rh = truncDots(record.height());
    bool automatic = false;
    int w = rw;
    int h = rh;
    if (rw == -1) {
        automatic = true;
        h = rh;
    } else if (rh == -1) {
        automatic = true;
        h = rw;
    } else if (across) {
        w = rh;
        h = rw;
    }

    const qint64 N1 = main.width();
    const qint64 N2 = addOn.width();
    // Modules across the whole symbol: EAN-13 leaves one module after the bars, the add-on
    // sits 10 modules (11 with the automatic width) after the main symbol.
    const qint64 groupModules = kind == EanKind::Ean8 ? 28 : 43;
    int m = 1;
    if (automatic) {
        if (hri)
            m = growUntilCovers(m, int(groupModules), truncDots(qMax(L.width(), R.width())));
        qint64 span = N1 * m;
        if (kind == EanKind::Ean13)
            span = (N1 + 1) * m + F;
        else if (kind == EanKind::Ean13AddOn)
            span = (N1 + 11 + N2) * m + F;
        w = automaticWidth(span, d);
    } else {
        const int W = mmToDots(w, d);
        if (kind == EanKind::Ean8) {
            if (W < N1 * m || (hri && W < S.width()))
                return fail(QObject::tr("Field \"%1\" width to small").arg(name));
            m = growWhileBelow(m, N1, 0, W);
        } else {
            const qint64 modules = kind == EanKind::Ean13 ? N1 : N1 + 10 + N2;
            const int e = hri ? F : 0;
            if (W < modules * m + e)
                return fail(QObject::tr("Field \"%1\" width too small").arg(name));
            m = growWhileBelow(m, modules, e, W);
        }
    }

    const int W = mmToDots(w, d);
    const int H = mmToDots(h, d);
    // Bounds and size before anything is drawn.
    if (!checkBarcodeBox(record, across ? H : W, across ? W : H, W, H))
        return QImage();

    int b = H;
    if (hri) {
        if (floorDots(static_cast<double>(static_cast<float>(h) * d) - ceilDots(static_cast<double>(3.0f * d)))
            < S.height())
            return fail(QObject::tr("Field \"%1\" height is too small").arg(name));
        b = truncDots(H - S.height() / 2);
    }

    QImage image = newImage(across ? H : W, across ? W : H, d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (kind != EanKind::Ean8)
        painter.setClipping(true);
    turnPainter(painter, orientation, W, H);

    // The first digit's room is left of the bars only where the box was sized for it: a given
    // width without digits holds just the bars, and offsetting them by that room would push
    // the right guard out of the image.
    const int room = hri || automatic ? F : 0;
    qint64 x0 = (W - N1 * m) / 2;
    if (kind == EanKind::Ean13)
        x0 = (W - (N1 + 1) * m - room) / 2;
    else if (kind == EanKind::Ean13AddOn)
        x0 = (W - (N1 + 11 + N2) * m - room) / 2;
    const int x1 = int(kind == EanKind::Ean8 ? x0 : x0 + room);
    const int xa = int(x1 + (N1 + 10) * m);
    paintModules(painter, main, x1, m, b);
    if (kind == EanKind::Ean13AddOn)
        paintModules(painter, addOn, xa, m, b);
    if (!hri) {
        painter.end();
        return image;
    }

    painter.setFont(textFont(fontSize));
    painter.setPen(Qt::black);
    const double textTop = H - S.height();
    if (kind == EanKind::Ean8) {
        const QRectF b1(x0 + 3 * m, textTop, 28 * m, S.height());
        const QRectF b2(x0 - 1 + 36 * m, textTop, 28 * m, S.height());
        if (!fits(L, b1) || !fits(R, b2))
            return fail(QObject::tr("Field \"%1\" font size too big").arg(name));
        painter.fillRect(b1, Qt::white);
        painter.fillRect(b2, Qt::white);
        painter.drawText(b1, Qt::AlignCenter, t1.mid(0, 4));
        painter.drawText(b2, Qt::AlignCenter, t1.mid(4, 4));
    } else {
        const QRectF b1(x1 + 3 * m, textTop, 43 * m, S.height());
        const QRectF b2(x1 + 49 * m, textTop, 43 * m, S.height());
        if (!fits(L, b1) || !fits(R, b2))
            return fail(QObject::tr("Field \"%1\" font size too big").arg(name));
        const QRectF boxes[2] = {b1, b2};
        const QString groups[2] = {t1.mid(1, 6), t1.mid(7, 6)};
        for (int i = 0; i < 2; ++i) {
            painter.setClipRect(boxes[i]);
            painter.fillRect(boxes[i], Qt::white);
            painter.drawText(boxes[i], Qt::AlignCenter, groups[i]);
        }
        const QRectF first(x0, truncDots(textTop), F, truncDots(S.height()));
        painter.setClipRect(first);
        painter.fillRect(first, Qt::white);
        painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, t1.left(1));
        if (kind == EanKind::Ean13AddOn) {
            const QString t2 = addOn.text();
            const QSizeF A = measureText(t2, fontSize, d);
            const QRectF above(xa, 0, N2 * m, truncDots(A.height()));
            painter.setClipRect(above);
            painter.fillRect(above, Qt::white);
            painter.drawText(above, Qt::AlignCenter, t2);
        }
    }
    painter.end();
    return image;
}
