/*
 * Draws label borders with LabelRenderer::drawBorder() into a small transparent image and checks
 * the dots. borderDots() compares the whole picture with one computed by expectedBorder(), over
 * styles, widths and sides. spotChecks() looks at single dots counted by hand, so it does not
 * depend on that computation and can catch a mistake made alike in both.
 */
#include "inkprobe.h"
#include "labelrenderer.h"

#include <QtTest>

using labels::BorderAttrs;
using namespace inkprobe;

namespace {

const BorderAttrs::Sides allSides = BorderAttrs::Left | BorderAttrs::Top | BorderAttrs::Right | BorderAttrs::Bottom;

} // namespace

class TstRenderBorder : public QObject
{
    Q_OBJECT

private slots:
    void borderDots_data();
    void borderDots();
    void spotChecks_data();
    void spotChecks();
};

void TstRenderBorder::borderDots_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sides");

    // Styles and sides travel as int, which needs no metatype declaration; the tests cast them
    // back.
    const int all = int(allSides);
    QTest::newRow("solid-1-all") << int(BorderAttrs::Solid) << 1 << all;
    QTest::newRow("solid-2-all") << int(BorderAttrs::Solid) << 2 << all;
    QTest::newRow("solid-4-all") << int(BorderAttrs::Solid) << 4 << all;
    QTest::newRow("solid-2-top") << int(BorderAttrs::Solid) << 2 << int(BorderAttrs::Top);
    QTest::newRow("solid-2-right") << int(BorderAttrs::Solid) << 2 << int(BorderAttrs::Right);
    QTest::newRow("solid-2-left-bottom") << int(BorderAttrs::Solid) << 2
                                         << int(BorderAttrs::Left | BorderAttrs::Bottom);
    QTest::newRow("dotted-2-all") << int(BorderAttrs::Dotted) << 2 << all;
    QTest::newRow("dotted-4-all") << int(BorderAttrs::Dotted) << 4 << all;
    QTest::newRow("dotted-2-right") << int(BorderAttrs::Dotted) << 2 << int(BorderAttrs::Right);
    QTest::newRow("dashed-2-all") << int(BorderAttrs::Dashed) << 2 << all;
    QTest::newRow("dashed-4-all") << int(BorderAttrs::Dashed) << 4 << all;
    QTest::newRow("dashed-2-left") << int(BorderAttrs::Dashed) << 2 << int(BorderAttrs::Left);
    QTest::newRow("double-1-all") << int(BorderAttrs::Double) << 1 << all;
    QTest::newRow("double-2-all") << int(BorderAttrs::Double) << 2 << all;
    QTest::newRow("double-4-all") << int(BorderAttrs::Double) << 4 << all;
    QTest::newRow("double-2-top-right") << int(BorderAttrs::Double) << 2
                                        << int(BorderAttrs::Top | BorderAttrs::Right);
    // Pens wider than the box: lines run backwards and reach in from outside, or miss the box.
    QTest::newRow("solid-50-all") << int(BorderAttrs::Solid) << 50 << all;
    QTest::newRow("solid-100-top") << int(BorderAttrs::Solid) << 100 << int(BorderAttrs::Top);
    QTest::newRow("solid-130-misses") << int(BorderAttrs::Solid) << 130 << all;
    // Three times this width, where the second Double line would lie, does not fit in an int, so
    // the row tries the arithmetic at its extreme.
    QTest::newRow("double-int-max") << int(BorderAttrs::Double) << INT_MAX << all;
    // A Qt pen of width 0 is still one pixel wide, so zero is a case of its own and not just a
    // very thin line.
    QTest::newRow("width-0-draws-nothing") << int(BorderAttrs::Solid) << 0 << all;
    QTest::newRow("no-sides-draws-nothing") << int(BorderAttrs::Double) << 2 << 0;
}

// Every dot of the border, against the geometry of the line table.
void TstRenderBorder::borderDots()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, sides);

    // Unequal sides, so that width and height mixed up would show.
    const int w = 64, h = 40;
    BorderAttrs border;
    border.setWidth(width);
    border.setStyle(BorderAttrs::BorderStyle(style));
    border.setSides(BorderAttrs::Sides(sides));

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents; without this, leftover bytes could count as ink.
    image.fill(Qt::transparent);
    renderer.drawBorder(border, image, w, h);

    // The width is passed as the row gives it, not read back from the border, so a setter that
    // altered it would show as a difference.
    const QImage expected = expectedBorder(w, h, width, border.style(), border.sides());
    const QString difference = compareInk(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Only black ink; the rest stays transparent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rules out the grey or half-transparent dots of antialiasing: a pixel is 00000000 or
            // ff000000, and one with half alpha would be reported as #80000000.
            const QRgb rgb = image.pixel(x, y);
            QVERIFY2(rgb == 0u || rgb == qRgba(0, 0, 0, 255),
                     qPrintable(QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(rgb, 8, 16, QLatin1Char('0'))));
        }
}

// Most rows pair an ink dot with a blank one close by, so an edge that is off by one dot fails.
void TstRenderBorder::spotChecks_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("inkAt");
    QTest::addColumn<QPoint>("blankAt");

    // Hand-counted dots of a 64 x 40 frame: the second Double line lies 3 × 2 = 6 dots in.
    QTest::newRow("double-2-second-line") << int(BorderAttrs::Double) << 2 << QPoint(20, 5) << QPoint(20, 4);
    // A width-2 pen centred on y = 6 covers rows 5 and 6, and the first line, centred on y = 2,
    // covers rows 1 and 2. Rows 3 and 4 stay blank; this row and the one above test both edges of
    // each.
    QTest::newRow("double-2-gap") << int(BorderAttrs::Double) << 2 << QPoint(20, 6) << QPoint(20, 3);
    // The right-hand line starts at y = 2d, the left one at y = d.
    QTest::newRow("solid-4-right-start") << int(BorderAttrs::Solid) << 4 << QPoint(58, 6) << QPoint(58, 1);
    // A width-4 pen centred on x = 4 covers columns 2 to 5, so column 1 is the last blank one.
    QTest::newRow("solid-4-left-start") << int(BorderAttrs::Solid) << 4 << QPoint(2, 2) << QPoint(1, 2);
    // A dot of a dotted width-2 pen is 4 dots long with square caps, then 2 blank.
    QTest::newRow("dotted-2-first-gap") << int(BorderAttrs::Dotted) << 2 << QPoint(4, 1) << QPoint(5, 1);
    // The first dash, caps included, runs from x = 1 to x = 10, and the gap begins at 11.
    QTest::newRow("dashed-2-first-gap") << int(BorderAttrs::Dashed) << 2 << QPoint(10, 2) << QPoint(11, 2);
}

void TstRenderBorder::spotChecks()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QPoint, inkAt);
    QFETCH(QPoint, blankAt);

    BorderAttrs border;
    border.setWidth(width);
    border.setStyle(BorderAttrs::BorderStyle(style));
    border.setSides(allSides);
    LabelRenderer renderer;
    // The positions in the rows were counted for this size and hold for no other.
    QImage image(64, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    renderer.drawBorder(border, image, 64, 40);
    QVERIFY2(isInk(image, inkAt.x(), inkAt.y()), qPrintable(picture(image)));
    QVERIFY2(!isInk(image, blankAt.x(), blankAt.y()), qPrintable(picture(image)));
}

// Starts a GUI application, unlike the tests that use the guiless macro.
QTEST_MAIN(TstRenderBorder)
#include "tst_renderborder.moc"
