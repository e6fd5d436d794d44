/*
 * Produces the shared list of test images: rendered labels first, then synthetic edge patterns.
 * renderedLabel() fills a template with records from text() and, on larger labels, a barcode, lets
 * LabelRenderer draw it, and repeats the result side by side on a canvas from blank(). Rendered
 * images thus have the same one-bit form as the patterns. A failed rendering stays in the list as
 * a null image, which checkImages() reports by name.
 */
#include "translatorfixtures.h"

#include "barcoderecord.h"
#include "borderattrs.h"
#include "formatting.h"
#include "labeldata.h"
#include "labelrenderer.h"
#include "textrecord.h"

// The fixtures that need the renderer, apart from the image helpers, so that a test of the
// loaded shared library can use those helpers without linking the renderer itself.
namespace TranslatorFixtures {

static labels::TextRecord text(int left, int top, double width, double height, const QString &value,
                               int fontSize, bool border)
{
    labels::TextRecord record;
    record.setLeft(left);
    record.setTop(top);
    record.setWidth(width);
    record.setHeight(height);
    record.setStatic(true);
    record.setValue(value);
    record.setFontSize(fontSize);
    record.setFontName(defaultFontFamily());
    if (border) {
        labels::BorderAttrs frame;
        frame.setWidth(2);
        frame.setSides(labels::BorderAttrs::Left | labels::BorderAttrs::Top
                       | labels::BorderAttrs::Right | labels::BorderAttrs::Bottom);
        record.setBorder(frame);
    }
    return record;
}

QImage renderedLabel(int widthMm, int heightMm, float dotsPerMm, int columns)
{
    labels::Formatting tmpl;
    tmpl.setWidth(widthMm);
    tmpl.setHeight(heightMm);
    const double w = widthMm, h = heightMm;
    // A single space with a border over the whole area gives the frame round the label. The other
    // records take their places from the label size: at 58 x 40 the heading spans 2 to 12 from the
    // top, the middle text 13 to 25, and the lower right text 26 to 38.
    tmpl.records().append(labels::RecordEntry(text(0, 0, w, h, QStringLiteral(" "), 8, true)));
    tmpl.records().append(labels::RecordEntry(text(2, 2, w - 4, h * 0.25, QStringLiteral("ORVANTA 0123456789"), 12, true)));
    tmpl.records().append(labels::RecordEntry(text(3, int(h * 0.3) + 1, w - 6, h * 0.3,
                                                   QStringLiteral("Label text, Ж Щ Ё; WWW @#%"), 9, false)));
    tmpl.records().append(labels::RecordEntry(text(widthMm / 2, int(h * 0.65), w / 2 - 2, h * 0.3,
                                                   QStringLiteral("1234 5678"), 10, true)));
    // The 43 x 25 label of standardImages() just meets this limit, so both rendered entries carry
    // a barcode.
    if (widthMm >= 40 && heightMm >= 25) {
        // Bars one or two dots wide are what printers choke on first, so real labels carry one.
        labels::BarcodeRecord code;
        code.setType(labels::BarcodeRecord::Code128);
        code.setLeft(2);
        code.setTop(int(h * 0.65));
        code.setHeight(h * 0.25);
        code.setWidth(-1);
        code.setPrintHri(false);
        code.setStatic(true);
        code.setValue(QStringLiteral("ORV-42"));
        tmpl.records().append(labels::RecordEntry(code));
    }
    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMm);
    renderer.setWidth(widthMm);
    renderer.setHeight(heightMm);
    const QImage label = renderer.renderLabel(tmpl, labels::LabelData());
    if (label.isNull()) {
        qWarning("renderLabel failed: %s", qPrintable(renderer.errorString()));
        return QImage();
    }
    // The driver draws each label by colour onto its row canvas.
    QImage row = blank(label.width() * columns, label.height());
    for (int c = 0; c < columns; ++c) {
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) {
                // The threshold matches isInk(), so grey edge dots are judged here as they are in
                // comparisons. Copy c is shifted by c label widths with no gap between columns.
                if (qGray(label.pixel(x, y)) < 128)
                    ink(row, c * label.width() + x, y);
            }
        }
    }
    return row;
}

QList<NamedImage> standardImages()
{
    QList<NamedImage> list;
    list.append({QStringLiteral("label-58x40-203dpi"), renderedLabel(58, 40, 8.0f), 8.0f});
    list.append({QStringLiteral("label-2cols-43x25-300dpi"), renderedLabel(43, 25, 300 / 25.4f, 2), 300 / 25.4f});
    // The name must not start with "label", or checkImages() would reject the image for having no
    // ink.
    list.append({QStringLiteral("all-white-100x20"), blank(100, 20), 8.0f});
    QImage black = blank(64, 16);
    black.fill(0);
    list.append({QStringLiteral("all-black-64x16"), black, 8.0f});
    // 37 dots need 5 bytes and leave 3 spare bits in the last one. fill(0) turns those to ink as
    // well, so a row end that is not masked becomes visible.
    QImage blackOdd = blank(37, 5);
    blackOdd.fill(0);
    list.append({QStringLiteral("all-black-37x5"), blackOdd, 8.0f});
    QImage one = blank(1, 1);
    one.fill(0);
    list.append({QStringLiteral("one-dot"), one, 8.0f});
    // The widths end inside a byte: 13 is 8 + 5, 203 is 25 x 8 + 3, and 257 puts a single dot in
    // its 33rd byte. Fixed seeds keep failures repeatable.
    list.append({QStringLiteral("noise-13x9"), noise(13, 9, 1), 8.0f});
    list.append({QStringLiteral("noise-100x7"), noise(100, 7, 2), 8.0f});
    list.append({QStringLiteral("noise-one-row-203x1"), noise(203, 1, 3), 8.0f});
    list.append({QStringLiteral("noise-257x40"), noise(257, 40, 4), 8.0f});
    // 96 dots are 12 bytes with no padding, so the 144 bytes hold the 18-byte pattern of
    // controlBytes() exactly 8 times.
    list.append({QStringLiteral("control-bytes-96x12"), controlBytes(96, 12), 8.0f});
    // Stripe width goes from 1 to 5 with the row: row 0 inks every odd dot, row 1 inks dots 2, 3,
    // 6, 7 and so on.
    QImage stripes = blank(70, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 70; ++x)
            if ((x / (1 + y % 5)) % 2)
                ink(stripes, x, y);
    list.append({QStringLiteral("stripes-70x30"), stripes, 8.0f});
    return list;
}

} // namespace TranslatorFixtures
