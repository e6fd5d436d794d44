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
    forEachModuleRun(symbol, 0, [&](int first, int count, bool dark) {
        painter.fillRect(x + first * m, 0, count * m, b, dark ? Qt::black : Qt::white);
    });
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
    const QRectF above(xa, 0, qint64(addOn.width()) * m, truncDots(measureText(metrics, digits).height()));
    paintInBox(painter, above, Qt::AlignCenter, digits);
}

// What the drawing of one symbol needs, gathered step by step.
struct EanLayout
{
    EanKind kind = EanKind::Ean8;
    EanText text;
    EanModules modules = {0, 0, 0};
    EanBox box = {0, 0, false};
    int m = 1;  // module width, dots
    int W = 0;  // box in barcode coordinates, dots
    int H = 0;
    int b = 0;  // bar height, dots
};

// The module width and, when automatic, the width: an automatic width grows the modules until
// the digit groups fit, a given one must hold the symbol (EAN-8 also its text). An error text,
// or an empty string.
QString fitWidth(const labels::BarcodeRecord &record, float d, EanLayout &layout)
{
    const bool hri = record.printHri();
    const EanText &text = layout.text;
    const EanModules &modules = layout.modules;
    if (layout.box.automatic) {
        if (hri)
            layout.m = growUntilCovers(layout.m, modules.group, truncDots(qMax(text.left.width(), text.right.width())));
        layout.box.w = automaticWidth(modules.span * layout.m + text.firstDigitRoom, d);
        return QString();
    }
    const int W = mmToDots(layout.box.w, d);
    const int e = hri ? text.firstDigitRoom : 0;
    if (layout.kind == EanKind::Ean8 && (W < modules.fit * layout.m || (hri && W < text.whole.width())))
        return QObject::tr("Field \"%1\" width to small").arg(record.fieldName());
    if (layout.kind != EanKind::Ean8 && W < modules.fit * layout.m + e)
        return QObject::tr("Field \"%1\" width too small").arg(record.fieldName());
    layout.m = growWhileBelow(layout.m, modules.fit, e, W);
    return QString();
}

// The bar height: the whole box, with digits down to half a text line into them, which must
// leave the bars their minimum height. An error text, or an empty string.
QString fitBarHeight(const labels::BarcodeRecord &record, float d, EanLayout &layout)
{
    layout.b = layout.H;
    if (!record.printHri())
        return QString();
    const double textHeight = layout.text.whole.height();
    if (floorDots(static_cast<double>(static_cast<float>(layout.box.h) * d) - ceilDots(static_cast<double>(3.0f * d)))
        < textHeight)
        return QObject::tr("Field \"%1\" height is too small").arg(record.fieldName());
    layout.b = truncDots(layout.H - textHeight / 2);
    return QString();
}

// Bars and digits on the record image; false when a digit group is larger than its box.
bool paintSymbol(QImage &image, const labels::BarcodeRecord &record, const EanLayout &layout, const ZintSymbol &main,
                 const ZintSymbol *addOn, const QFontMetricsF &metrics)
{
    const int m = layout.m;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (layout.kind != EanKind::Ean8)
        painter.setClipping(true);
    turnPainter(painter, record.orientation(), layout.W, layout.H);

    // The first digit's room is left of the bars only where the box was sized for it: a given
    // width without digits holds just the bars, and offsetting them by that room would push
    // the right guard out of the image.
    const int room = record.printHri() || layout.box.automatic ? layout.text.firstDigitRoom : 0;
    const int x0 = int((layout.W - layout.modules.span * m - room) / 2);
    const int x1 = x0 + room;
    const int xa = int(x1 + (main.width() + 10) * qint64(m));
    paintModules(painter, main, x1, m, layout.b);
    if (addOn)
        paintModules(painter, *addOn, xa, m, layout.b);
    if (!record.printHri())
        return true;

    painter.setFont(textFont(record.fontSize()));
    painter.setPen(Qt::black);
    const double textTop = layout.H - layout.text.whole.height();
    const bool digitsFit = layout.kind == EanKind::Ean8 ? paintEan8Digits(painter, layout.text, x0, m, textTop)
                                                        : paintEan13Digits(painter, layout.text, x0, x1, m, textTop);
    if (digitsFit && addOn)
        paintAddOnDigits(painter, *addOn, metrics, xa, m);
    return digitsFit;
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
    const QString name = record.fieldName();
    const float d = m_dotsPerMm;
    EanLayout layout;
    layout.kind = EanKind(family);

    QByteArray bytes = recordValue(data, record).toUtf8();
    QByteArray addOnBytes;
    if (!isDigitsOnly(bytes))
        return fail(QObject::tr("Field \"%1\" This type of bar code must contain digits only").arg(name));
    if (!splitDigits(layout.kind, bytes, addOnBytes))
        return fail(QObject::tr("Field \"%1\" nvalid input length").arg(name));
    if (!encodeBarcode(main, bytes, record))
        return QImage();
    std::optional<ZintSymbol> addOn;
    if (layout.kind == EanKind::Ean13AddOn) {
        addOn.emplace(BARCODE_EANX);
        if (!encodeBarcode(*addOn, addOnBytes, record))
            return QImage();
    }

    const QFontMetricsF metrics = textMetrics(record.fontSize(), d);
    layout.text = measureDigits(layout.kind, main.text(), metrics);
    layout.modules = modulesOf(layout.kind, main.width(), addOn ? addOn->width() : 0);
    layout.box = eanBox(record);
    QString error = fitWidth(record, d, layout);
    if (!error.isEmpty())
        return fail(error);
    layout.W = mmToDots(layout.box.w, d);
    layout.H = mmToDots(layout.box.h, d);
    // Bounds and size before anything is drawn.
    if (!checkUprightBox(record, layout.W, layout.H))
        return QImage();
    error = fitBarHeight(record, d, layout);
    if (!error.isEmpty())
        return fail(error);

    const bool across = isAcross(record.orientation());
    QImage image = newImage(across ? layout.H : layout.W, across ? layout.W : layout.H, d);
    if (image.isNull())
        return fail(QObject::tr("Field \"%1\" is too large").arg(name));
    if (!paintSymbol(image, record, layout, main, addOn ? &*addOn : nullptr, metrics))
        return fail(QObject::tr("Field \"%1\" font size too big").arg(name));
    return image;
}
