#include "labelrenderer.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QObject>
#include <QPainter>

#include <zint.h>

#include <optional>

using namespace barcode;
using namespace rendering;

namespace {

enum class EanKind { Ean8, Ean13, Ean13AddOn };

// The main part's digits without its check digit, which zint computes again, and for the
// add-on type the five add-on digits split off first; false when the count is wrong.
bool splitDigits(EanKind kind, QByteArray &main, QByteArray &addOn)
{
    if (kind == EanKind::Ean13AddOn) {
        if (main.size() < 5)
            return false;
        addOn = main.right(5);
        main.chop(5);
    }
    const int full = kind == EanKind::Ean8 ? 8 : 13;
    if (main.size() == full)
        main.chop(1);
    return main.size() == full - 1;
}

// Modules across the symbol (for the automatic width and the centring) and those a given width
// must hold: EAN-13 keeps one module after its bars, the add-on sits 10 modules after the main
// symbol (11 counted for the span). A digit group covers 28 modules of EAN-8, 43 of EAN-13.
struct EanModules
{
    qint64 span;
    qint64 fit;
    int group;
};

EanModules modulesOf(EanKind kind, qint64 main, qint64 addOn)
{
    switch (kind) {
    case EanKind::Ean8:
        return {main, main, 28};
    case EanKind::Ean13:
        return {main + 1, main, 43};
    case EanKind::Ean13AddOn:
        break;
    }
    return {main + 11 + addOn, main + 10 + addOn, 43};
}

// The human-readable digits of the main symbol and their measured sizes in dots: the whole
// text, the two groups under the bars and, for EAN-13, the room of the first digit.
struct EanText
{
    QString digits;
    QSizeF whole;
    QSizeF left;
    QSizeF right;
    int firstDigitRoom = 0;
};

EanText measureDigits(EanKind kind, const QString &digits, const QFontMetricsF &metrics)
{
    EanText text;
    text.digits = digits;
    text.whole = measureText(metrics, digits);
    if (kind == EanKind::Ean8) {
        text.left = measureText(metrics, digits.mid(0, 4));
        text.right = measureText(metrics, digits.mid(4, 4));
    } else {
        text.firstDigitRoom = truncDots(measureText(metrics, QStringLiteral("'") + digits.left(1)).width());
        text.left = measureText(metrics, digits.mid(1, 6));
        text.right = measureText(metrics, digits.mid(7, 6));
        text.right.setWidth(text.right.width() - 2);
    }
    return text;
}

// The box in barcode coordinates. An automatic width (-1) keeps the record's height as the bar
// height at every orientation; a height of -1 makes the width automatic with the record's width
// as the bar height.
struct EanBox
{
    int w;
    int h;
    bool automatic;
};

EanBox eanBox(const labels::BarcodeRecord &record)
{
    const int rw = record.width();
    const int rh = truncDots(record.height());
    if (rw == -1)
        return {rw, rh, true};
    if (rh == -1)
        return {rw, rw, true};
    if (isAcross(record.orientation()))
        return {rh, rw, false};
    return {rw, rh, false};
}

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

// Dark and light modules of a symbol's row as rectangles m wide and b high from x on.
void paintModules(QPainter &painter, const ZintSymbol &symbol, int x, int m, int b)
{
    for (int c = 0; c < symbol.width(); ++c)
        painter.fillRect(x + c * m, 0, m, b, moduleIsSet(symbol, 0, c) ? Qt::black : Qt::white);
}

// Clipped to its box, the box filled white and the text drawn in it.
void paintInBox(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    painter.setClipRect(box);
    painter.fillRect(box, Qt::white);
    painter.drawText(box, flags, text);
}

// EAN-8: both groups centred under the bars; false when a group is larger than its box.
bool paintEan8Digits(QPainter &painter, const EanText &text, int x0, int m, double top)
{
    const QRectF b1(x0 + 3 * m, top, 28 * m, text.whole.height());
    const QRectF b2(x0 - 1 + 36 * m, top, 28 * m, text.whole.height());
    if (!fits(text.left, b1) || !fits(text.right, b2))
        return false;
    painter.fillRect(b1, Qt::white);
    painter.fillRect(b2, Qt::white);
    painter.drawText(b1, Qt::AlignCenter, text.digits.mid(0, 4));
    painter.drawText(b2, Qt::AlignCenter, text.digits.mid(4, 4));
    return true;
}

// EAN-13: both groups centred under the bars and the first digit left of them; false when a
// group is larger than its box.
bool paintEan13Digits(QPainter &painter, const EanText &text, int x0, int x1, int m, double top)
{
    const QRectF b1(x1 + 3 * m, top, 43 * m, text.whole.height());
    const QRectF b2(x1 + 49 * m, top, 43 * m, text.whole.height());
    if (!fits(text.left, b1) || !fits(text.right, b2))
        return false;
    paintInBox(painter, b1, Qt::AlignCenter, text.digits.mid(1, 6));
    paintInBox(painter, b2, Qt::AlignCenter, text.digits.mid(7, 6));
    const QRectF first(x0, truncDots(top), text.firstDigitRoom, truncDots(text.whole.height()));
    paintInBox(painter, first, Qt::AlignLeft | Qt::AlignVCenter, text.digits.left(1));
    return true;
}

// The add-on's digits centred above its bars.
void paintAddOnDigits(QPainter &painter, const ZintSymbol &addOn, const QFontMetricsF &metrics, int xa, int m)
{
    const QString digits = addOn.text();
    const QRectF above(xa, 0, addOn.width() * m, truncDots(measureText(metrics, digits).height()));
    paintInBox(painter, above, Qt::AlignCenter, digits);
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

    QByteArray bytes = recordValue(data, record).toUtf8();
    QByteArray addOnBytes;
    if (!isDigitsOnly(bytes))
        return fail(QObject::tr("Field \"%1\" This type of bar code must contain digits only").arg(name));
    if (!splitDigits(kind, bytes, addOnBytes))
        return fail(QObject::tr("Field \"%1\" nvalid input length").arg(name));
    if (!encodeBarcode(main, bytes, record))
        return QImage();
    std::optional<ZintSymbol> addOn;
    if (kind == EanKind::Ean13AddOn) {
        addOn.emplace(BARCODE_EANX);
        if (!encodeBarcode(*addOn, addOnBytes, record))
            return QImage();
    }

    const QFontMetricsF metrics = textMetrics(record.fontSize(), d);
    const EanText text = measureDigits(kind, main.text(), metrics);
    const EanModules modules = modulesOf(kind, main.width(), addOn ? addOn->width() : 0);
    EanBox box = eanBox(record);
    int m = 1;
    if (box.automatic) {
        if (hri)
            m = growUntilCovers(m, modules.group, truncDots(qMax(text.left.width(), text.right.width())));
        box.w = automaticWidth(modules.span * m + text.firstDigitRoom, d);
    } else {
        const int W = mmToDots(box.w, d);
        const int e = hri ? text.firstDigitRoom : 0;
        if (kind == EanKind::Ean8 && (W < modules.fit * m || (hri && W < text.whole.width())))
            return fail(QObject::tr("Field \"%1\" width to small").arg(name));
        if (kind != EanKind::Ean8 && W < modules.fit * m + e)
            return fail(QObject::tr("Field \"%1\" width too small").arg(name));
        m = growWhileBelow(m, modules.fit, e, W);
    }

    const int W = mmToDots(box.w, d);
    const int H = mmToDots(box.h, d);
    // Bounds and size before anything is drawn.
    if (!checkUprightBox(record, W, H))
        return QImage();
    int b = H;
    if (hri) {
        if (floorDots(static_cast<double>(static_cast<float>(box.h) * d) - ceilDots(static_cast<double>(3.0f * d)))
            < text.whole.height())
            return fail(QObject::tr("Field \"%1\" height is too small").arg(name));
        b = truncDots(H - text.whole.height() / 2);
    }

    const bool across = isAcross(record.orientation());
    QImage image = newImage(across ? H : W, across ? W : H, d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (kind != EanKind::Ean8)
        painter.setClipping(true);
    turnPainter(painter, record.orientation(), W, H);

    // The first digit's room is left of the bars only where the box was sized for it: a given
    // width without digits holds just the bars, and offsetting them by that room would push
    // the right guard out of the image.
    const int room = hri || box.automatic ? text.firstDigitRoom : 0;
    const int x0 = int((W - modules.span * m - room) / 2);
    const int x1 = x0 + room;
    const int xa = int(x1 + (main.width() + 10) * qint64(m));
    paintModules(painter, main, x1, m, b);
    if (addOn)
        paintModules(painter, *addOn, xa, m, b);
    if (!hri) {
        painter.end();
        return image;
    }

    painter.setFont(textFont(record.fontSize()));
    painter.setPen(Qt::black);
    const double textTop = H - text.whole.height();
    const bool digitsFit = kind == EanKind::Ean8 ? paintEan8Digits(painter, text, x0, m, textTop)
                                                 : paintEan13Digits(painter, text, x0, x1, m, textTop);
    if (!digitsFit)
        return fail(QObject::tr("Field \"%1\" font size too big").arg(name));
    if (addOn)
        paintAddOnDigits(painter, *addOn, metrics, xa, m);
    painter.end();
    return image;
}
