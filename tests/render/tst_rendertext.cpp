#include "inkprobe.h"
#include "labelrenderer.h"

#include <QFontDatabase>
#include <QtTest>

using labels::BorderAttrs;
using labels::TextRecord;
using namespace inkprobe;

namespace {

// Block glyphs ink their whole advance, so ink edges are the text's layout edges.
const QString fullBlock = QString(QChar(0x2588));
const QString lowerHalf = QString(QChar(0x2584));
const QString upperHalf = QString(QChar(0x2580));
const QString fontFamily = QStringLiteral("DejaVu Sans");

TextRecord textRecord(const QString &value, double widthMm, double heightMm)
{
    TextRecord record;
    record.setFieldName(QStringLiteral("Name"));
    record.setValue(value);
    record.setFontName(fontFamily);
    record.setFontSize(10);
    record.setWidth(widthMm);
    record.setHeight(heightMm);
    record.setAlign(TextRecord::HAlign::Left);
    record.setValign(TextRecord::VAlign::Top);
    return record;
}

enum Edge { Near, Middle, Far };

// Where the interval [a, b] lies inside [0, size): against the near edge, centred, or against
// the far edge, within tolerance dots.
bool sitsAt(Edge edge, int a, int b, int size, int tolerance)
{
    const int nearGap = a, farGap = size - 1 - b;
    switch (edge) {
    case Near: return nearGap <= tolerance && farGap > tolerance;
    case Far: return farGap <= tolerance && nearGap > tolerance;
    case Middle: return qAbs(nearGap - farGap) <= tolerance;
    }
    return false;
}

} // namespace

class TstRenderText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imageShape_data();
    void imageShape();
    void fontScalesWithResolution_data();
    void fontScalesWithResolution();
    void alignment_data();
    void alignment();
    void readingDirection_data();
    void readingDirection();
    void wrapping_data();
    void wrapping();
    void cutOffAtBox_data();
    void cutOffAtBox();
    void inset_data();
    void inset();
    void fontStyle_data();
    void fontStyle();
    void defaultFont();
    void emptyValue_data();
    void emptyValue();
    void absurdNumbers_data();
    void absurdNumbers();
};

void TstRenderText::initTestCase()
{
    QVERIFY2(QFontDatabase().families().contains(fontFamily), "fonts-dejavu-core is needed");
}

void TstRenderText::imageShape_data()
{
    QTest::addColumn<int>("dpi");           // 0: setDotsPerMm(8.0)
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dotsPerMeter");

    QTest::newRow("8dpmm-whole") << 0 << 30.0 << 10.0 << QSize(240, 80) << 8000;
    // The box sizes are products in double precision: 12.34 × 8 = 98.72.
    QTest::newRow("8dpmm-fraction") << 0 << 12.34 << 5.99 << QSize(98, 47) << 8000;
    QTest::newRow("203dpi") << 203 << 30.0 << 10.0 << QSize(239, 79) << 7993;
    QTest::newRow("300dpi") << 300 << 30.0 << 10.0 << QSize(354, 118) << 11812;
}

// An ARGB32 image of the box, transparent where nothing is drawn, at the printer's resolution.
void TstRenderText::imageShape()
{
    QFETCH(int, dpi);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(QSize, size);
    QFETCH(int, dotsPerMeter);

    LabelRenderer renderer;
    if (dpi)
        renderer.setDpi(dpi);
    else
        renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderText(labels::LabelData(), textRecord(QStringLiteral("Ab"), widthMm, heightMm));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.dotsPerMeterX(), dotsPerMeter);
    QCOMPARE(image.dotsPerMeterY(), dotsPerMeter);
    QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), 0u);
    QVERIFY(inkCount(image) > 0);
    // No grey: every dot is fully black or fully transparent.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) == 0u || image.pixel(x, y) == qRgba(0, 0, 0, 255),
                     qPrintable(QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16,
                                                                                   QLatin1Char('0'))));
}

void TstRenderText::fontScalesWithResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("points");

    QTest::newRow("203dpi-10pt") << 203 << 10;
    QTest::newRow("300dpi-10pt") << 300 << 10;
    QTest::newRow("300dpi-20pt") << 300 << 20;
    QTest::newRow("600dpi-8pt") << 600 << 8;
}

// A point is 1/72 inch at the printer's resolution: the em of a 10-point font at 203 dpi is
// about 28 dots. A full block is about one line (ascent plus descent, 1.1 to 1.25 em) high.
void TstRenderText::fontScalesWithResolution()
{
    QFETCH(int, dpi);
    QFETCH(int, points);

    LabelRenderer renderer;
    renderer.setDpi(dpi);
    TextRecord record = textRecord(fullBlock, 20, 20);
    record.setFontSize(points);
    const QImage image = renderer.renderText(labels::LabelData(), record);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());
    const double em = points * dpi / 72.0;
    QVERIFY2(ink.height() >= 1.0 * em && ink.height() <= 1.35 * em,
             qPrintable(QStringLiteral("ink %1 dots high, em %2").arg(ink.height()).arg(em)));
}

void TstRenderText::alignment_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("valign");

    const char *hNames[] = {"left", "center", "right"};
    const char *vNames[] = {"top", "center", "bottom"};
    for (int orientation : {0, 90, 180, 270})
        for (int v = 0; v < 3; ++v)
            for (int h = 0; h < 3; ++h)
                QTest::addRow("o%d-%s-%s", orientation, hNames[h], vNames[v]) << orientation << h << v;
}

// Whatever the orientation, align places the ink along the label's x axis and valign along
// its y axis: Left is the box edge nearest the label's left, Top the one nearest its top.
void TstRenderText::alignment()
{
    QFETCH(int, orientation);
    QFETCH(int, align);
    QFETCH(int, valign);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord record = textRecord(fullBlock.repeated(3), 40, 24);
    record.setOrientation(orientation);
    record.setAlign(TextRecord::HAlign(align));
    record.setValign(TextRecord::VAlign(valign));
    const QImage image = renderer.renderText(labels::LabelData(), record);
    QCOMPARE(image.size(), QSize(320, 192));
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());

    // Three blocks of a 10-point font are about 50 by 33 dots; turned when on its side.
    const bool sideways = orientation == 90 || orientation == 270;
    QVERIFY2(sideways ? ink.height() > ink.width() : ink.width() > ink.height(),
             qPrintable(QStringLiteral("ink %1 x %2").arg(ink.width()).arg(ink.height())));
    const int tolerance = 3;
    QVERIFY2(sitsAt(Edge(align), ink.left(), ink.right(), image.width(), tolerance),
             qPrintable(QStringLiteral("ink x %1..%2 of %3").arg(ink.left()).arg(ink.right()).arg(image.width())));
    QVERIFY2(sitsAt(Edge(valign), ink.top(), ink.bottom(), image.height(), tolerance),
             qPrintable(QStringLiteral("ink y %1..%2 of %3").arg(ink.top()).arg(ink.bottom()).arg(image.height())));
}

void TstRenderText::readingDirection_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("startSide");    // where the text begins: 0 left, 1 top, 2 right, 3 bottom
    QTest::addColumn<int>("baselineSide"); // where the glyphs' feet point, same numbering

    QTest::newRow("o0-reads-left-to-right") << 0 << 0 << 3;
    QTest::newRow("o90-reads-bottom-to-top") << 90 << 3 << 2;
    QTest::newRow("o180-upside-down") << 180 << 2 << 1;
    QTest::newRow("o270-reads-top-to-bottom") << 270 << 1 << 0;
}

// A full block followed by lower half blocks: the text's end inks only the half toward the
// baseline, so the ink shows which way the text was turned.
void TstRenderText::readingDirection()
{
    QFETCH(int, orientation);
    QFETCH(int, startSide);
    QFETCH(int, baselineSide);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord record = textRecord(fullBlock + lowerHalf.repeated(3), 30, 30);
    record.setOrientation(orientation);
    record.setAlign(TextRecord::HAlign::Center);
    record.setValign(TextRecord::VAlign::Center);
    const QImage image = renderer.renderText(labels::LabelData(), record);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());

    // Quarters of the ink box at the start and at the end of the text, each split across the
    // line into the half toward the baseline and the half away from it.
    auto quarter = [&](int side) {
        switch (side) {
        case 0: return QRect(ink.left(), ink.top(), ink.width() / 4, ink.height());
        case 1: return QRect(ink.left(), ink.top(), ink.width(), ink.height() / 4);
        case 2: return QRect(ink.right() - ink.width() / 4 + 1, ink.top(), ink.width() / 4, ink.height());
        default: return QRect(ink.left(), ink.bottom() - ink.height() / 4 + 1, ink.width(), ink.height() / 4);
        }
    };
    auto half = [&](const QRect &area, int side) {
        switch (side) {
        case 0: return QRect(area.left(), area.top(), area.width() * 2 / 5, area.height());
        case 1: return QRect(area.left(), area.top(), area.width(), area.height() * 2 / 5);
        case 2: return QRect(area.right() - area.width() * 2 / 5 + 1, area.top(), area.width() * 2 / 5, area.height());
        default: return QRect(area.left(), area.bottom() - area.height() * 2 / 5 + 1, area.width(), area.height() * 2 / 5);
        }
    };
    const int endSide = (startSide + 2) % 4;
    const int upSide = (baselineSide + 2) % 4;
    const QString art = picture(image, ink);
    QVERIFY2(inkCount(image, half(quarter(startSide), upSide)) > 0, qPrintable(art));
    QVERIFY2(inkCount(image, half(quarter(startSide), baselineSide)) > 0, qPrintable(art));
    QVERIFY2(inkCount(image, half(quarter(endSide), upSide)) == 0, qPrintable(art));
    QVERIFY2(inkCount(image, half(quarter(endSide), baselineSide)) > 0, qPrintable(art));
}

void TstRenderText::wrapping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("multiline");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("reachesRightEdge");

    const QString word = fullBlock.repeated(7);   // about 118 dots
    const QString longWord = fullBlock.repeated(30); // about 500 dots, twice the box
    QTest::newRow("single-line-long-is-cut") << longWord << false << int(TextRecord::Words) << 1 << true;
    QTest::newRow("single-line-two-words") << word + ' ' + word << false << int(TextRecord::Words) << 1 << true;
    QTest::newRow("single-line-break-as-space") << word + '\n' + word << false << int(TextRecord::Any) << 1 << true;
    QTest::newRow("words-two-words") << word + ' ' + word << true << int(TextRecord::Words) << 2 << false;
    QTest::newRow("words-line-break") << fullBlock + '\n' + fullBlock << true << int(TextRecord::Words) << 2 << false;
    QTest::newRow("words-long-word-not-split") << longWord << true << int(TextRecord::Words) << 1 << true;
    QTest::newRow("any-long-word-split") << longWord << true << int(TextRecord::Any) << 3 << false;
}

// A 30 by 30 mm box (240 dots) at 8 dots per millimetre: count the lines by the ink's height.
void TstRenderText::wrapping()
{
    QFETCH(QString, value);
    QFETCH(bool, multiline);
    QFETCH(int, type);
    QFETCH(int, lines);
    QFETCH(bool, reachesRightEdge);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord line = textRecord(fullBlock, 30, 30);
    const int lineHeight = inkBounds(renderer.renderText(labels::LabelData(), line)).height();
    QVERIFY(lineHeight > 20);

    TextRecord record = textRecord(value, 30, 30);
    record.setMultiline(multiline);
    record.setMultilineType(TextRecord::MType(type));
    const QImage image = renderer.renderText(labels::LabelData(), record);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());
    // Lines of block glyphs touch, so n lines are n line heights (give or take a dot per line).
    QVERIFY2(qAbs(ink.height() - lines * lineHeight) <= lines,
             qPrintable(QStringLiteral("ink %1 high, line %2").arg(ink.height()).arg(lineHeight) + picture(image)));
    QCOMPARE(ink.top(), 0);
    if (reachesRightEdge)
        QCOMPARE(ink.right(), image.width() - 1);
    else
        QVERIFY2(ink.right() < image.width() - 1, qPrintable(picture(image)));
}

void TstRenderText::cutOffAtBox_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("borderSides");
    QTest::addColumn<int>("inset");
    QTest::addColumn<bool>("startVisible");
    QTest::addColumn<bool>("endVisible");

    QTest::newRow("left-cut-right") << int(TextRecord::HAlign::Left) << 0 << 0 << true << false;
    QTest::newRow("right-cut-left") << int(TextRecord::HAlign::Right) << 0 << 0 << false << true;
    QTest::newRow("center-cut-both") << int(TextRecord::HAlign::Center) << 0 << 0 << false << false;
    // A side with a border width of 0 draws nothing but insets the text by trunc(8 × 5 / 12) = 3.
    QTest::newRow("left-inset-3") << int(TextRecord::HAlign::Left) << int(BorderAttrs::Top) << 3 << true << false;
    QTest::newRow("center-inset-3") << int(TextRecord::HAlign::Center) << int(BorderAttrs::Top) << 3 << false
                                    << false;
}

// A single line longer than its box is cut off at the box: a lower half block starts the
// text, an upper half block ends it, full blocks between, so the ink at each cut edge shows
// which part of the text survived.
void TstRenderText::cutOffAtBox()
{
    QFETCH(int, align);
    QFETCH(int, borderSides);
    QFETCH(int, inset);
    QFETCH(bool, startVisible);
    QFETCH(bool, endVisible);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord record = textRecord(lowerHalf + fullBlock.repeated(20) + upperHalf, 20, 8);
    record.setAlign(TextRecord::HAlign(align));
    record.setValign(TextRecord::VAlign::Center);
    BorderAttrs border;
    border.setWidth(0);
    border.setSides(BorderAttrs::Sides(borderSides));
    record.setBorder(border);
    const QImage image = renderer.renderText(labels::LabelData(), record);
    QCOMPARE(image.size(), QSize(160, 64));
    const QRect ink = inkBounds(image);
    const QString art = picture(image);
    QVERIFY2(ink.left() >= inset && ink.left() <= inset + 1, qPrintable(art));
    QCOMPARE(ink.right(), image.width() - 1 - inset);

    const int middle = (ink.top() + ink.bottom()) / 2;
    const QRect leftUpper(ink.left(), ink.top(), 3, middle - ink.top() - 1);
    const QRect rightLower(ink.right() - 2, middle + 2, 3, ink.bottom() - middle - 2);
    // The visible start shows only its lower half at the left; the visible end only its upper
    // half at the right; a cut edge shows full blocks.
    QVERIFY2((inkCount(image, leftUpper) == 0) == startVisible, qPrintable(art));
    QVERIFY2((inkCount(image, rightLower) == 0) == endVisible, qPrintable(art));
}

void TstRenderText::inset_data()
{
    QTest::addColumn<int>("dpi"); // 0: setDotsPerMm(8.0)
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("inset");

    const int all = int(BorderAttrs::Left | BorderAttrs::Top | BorderAttrs::Right | BorderAttrs::Bottom);
    // inset = trunc(i + dotsPerMm × 5 / 12), i the border width, or for Double
    // trunc(dotsPerMm × width × 1.4 × 3 / 12); no side set, no inset.
    QTest::newRow("no-side-8dpmm") << 0 << int(BorderAttrs::Solid) << 4 << 0 << 0;
    QTest::newRow("width0-left-8dpmm") << 0 << int(BorderAttrs::Solid) << 0 << int(BorderAttrs::Left) << 3;
    QTest::newRow("solid1-8dpmm") << 0 << int(BorderAttrs::Solid) << 1 << all << 4;
    QTest::newRow("solid2-8dpmm") << 0 << int(BorderAttrs::Solid) << 2 << all << 5;
    QTest::newRow("dotted2-8dpmm") << 0 << int(BorderAttrs::Dotted) << 2 << all << 5;
    QTest::newRow("dashed4-8dpmm") << 0 << int(BorderAttrs::Dashed) << 4 << all << 7;
    QTest::newRow("double2-8dpmm") << 0 << int(BorderAttrs::Double) << 2 << all << 8;   // 5 + 3.33
    QTest::newRow("double4-8dpmm") << 0 << int(BorderAttrs::Double) << 4 << all << 14;  // 11 + 3.33
    QTest::newRow("solid2-top-8dpmm") << 0 << int(BorderAttrs::Solid) << 2 << int(BorderAttrs::Top) << 5;
    QTest::newRow("solid2-203dpi") << 203 << int(BorderAttrs::Solid) << 2 << all << 5;
    QTest::newRow("width0-300dpi") << 300 << int(BorderAttrs::Solid) << 0 << all << 4;  // 4.92
    QTest::newRow("solid2-300dpi") << 300 << int(BorderAttrs::Solid) << 2 << all << 6;
    QTest::newRow("double2-300dpi") << 300 << int(BorderAttrs::Double) << 2 << all << 12; // 8 + 4.92
}

// Text is clipped to the box less the inset on all four sides; outside that inner box only the
// border's own dots are inked. A long single line shows the left and right edges, a text
// wrapped over more lines than fit shows the bottom edge.
void TstRenderText::inset()
{
    QFETCH(int, dpi);
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, sides);
    QFETCH(int, inset);

    LabelRenderer renderer;
    if (dpi)
        renderer.setDpi(dpi);
    else
        renderer.setDotsPerMm(8.0f);
    BorderAttrs border;
    border.setWidth(width);
    border.setStyle(BorderAttrs::BorderStyle(style));
    border.setSides(BorderAttrs::Sides(sides));

    for (bool wrapped : {false, true}) {
        TextRecord record = textRecord(fullBlock.repeated(wrapped ? 200 : 40), 20, 10);
        record.setBorder(border);
        record.setMultiline(wrapped);
        const QImage image = renderer.renderText(labels::LabelData(), record);
        QVERIFY(!image.isNull());
        const int w = image.width(), h = image.height();
        const QRect inner(inset, inset, w - 2 * inset, h - 2 * inset);

        const QImage frame = expectedBorder(w, h, sides ? width : 0, border.style(), border.sides());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!inner.contains(x, y) && isInk(image, x, y) != isInk(frame, x, y))
                    QFAIL(qPrintable(QStringLiteral("dot (%1,%2) outside the inner box").arg(x).arg(y) + picture(image)));

        const QRect ink = inkBounds(image, inner);
        const QString art = picture(image);
        QVERIFY2(ink.left() == inset, qPrintable(art));
        QVERIFY2(ink.top() >= inset && ink.top() <= inset + 1, qPrintable(art));
        if (wrapped)
            QVERIFY2(ink.bottom() == h - 1 - inset, qPrintable(art));
        else
            QVERIFY2(ink.right() == w - 1 - inset, qPrintable(art));
    }
}

void TstRenderText::fontStyle_data()
{
    QTest::addColumn<int>("style");

    QTest::newRow("bold") << int(TextRecord::Bold);
    QTest::newRow("underline") << int(TextRecord::Underline);
    QTest::newRow("strikeout") << int(TextRecord::StrikeOut);
    QTest::newRow("italic") << int(TextRecord::Italic);
}

// Each style changes the ink of "o   o" the way the style looks: bold is heavier, underline
// adds ink below the letters, strike-out ink across the gap at their middle, italic slants.
void TstRenderText::fontStyle()
{
    QFETCH(int, style);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord record = textRecord(QStringLiteral("o   o"), 30, 10);
    record.setFontSize(14);
    const QImage plain = renderer.renderText(labels::LabelData(), record);
    record.setFontStyle(TextRecord::FontStyle(style));
    const QImage styled = renderer.renderText(labels::LabelData(), record);
    const QRect plainInk = inkBounds(plain);
    const QRect styledInk = inkBounds(styled);
    const QRect gap(plainInk.left() + plainInk.width() / 3, 0, plainInk.width() / 3, plain.height());
    QCOMPARE(inkCount(plain, gap), 0);
    const QString art = picture(plain) + picture(styled);

    switch (style) {
    case TextRecord::Bold:
        QVERIFY2(inkCount(styled) > inkCount(plain) * 5 / 4, qPrintable(art));
        break;
    case TextRecord::Underline: {
        const QRect below(0, plainInk.bottom() + 1, plain.width(), plain.height() - plainInk.bottom() - 1);
        QVERIFY2(inkCount(styled, below.intersected(gap)) > 0, qPrintable(art));
        break;
    }
    case TextRecord::StrikeOut: {
        const QRect across(gap.left(), plainInk.top(), gap.width(), plainInk.height());
        QVERIFY2(inkCount(styled, across) > 0, qPrintable(art));
        QVERIFY2(styledInk.bottom() == plainInk.bottom(), qPrintable(art));
        break;
    }
    case TextRecord::Italic:
        QVERIFY2(styled != plain, qPrintable(art));
        QVERIFY2(inkCount(styled, gap) == 0, qPrintable(art));
        break;
    }
}

// A record without a font name prints in the default family, which this system has.
void TstRenderText::defaultFont()
{
    const QString family = defaultFontFamily();
    QVERIFY(!family.isEmpty());
    QVERIFY(QFontDatabase().families().contains(family));

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    TextRecord record = textRecord(QStringLiteral("Tea 4.90"), 30, 10);
    record.setFontName(QString());
    const QRect ink = inkBounds(renderer.renderText(labels::LabelData(), record));
    QVERIFY(!ink.isNull());
    QVERIFY(ink.height() >= 15 && ink.height() <= 40); // about a 10-point line at 203 dpi
}

void TstRenderText::emptyValue_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("null") << QString();
}

// An empty value draws nothing and is no failure, even right after one.
void TstRenderText::emptyValue()
{
    QFETCH(QString, value);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    QVERIFY(renderer.renderText(labels::LabelData(), textRecord(QStringLiteral("x"), 200, 10)).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Name\" out of bounds"));

    TextRecord record = textRecord(value, 20, 10);
    record.setStatic(true);
    QVERIFY(renderer.renderText(labels::LabelData(), record).isNull());
    QVERIFY(renderer.errorString().isNull());
}

void TstRenderText::absurdNumbers_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<QString>("error"); // null: an image comes back

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString outside = QStringLiteral("Field \"Name\" out of bounds");
    const QString tooLarge = QStringLiteral("Field \"Name\" is too large");
    QTest::newRow("negative-width") << -20.0 << 10.0 << 10 << 1 << 0 << false << outside;
    QTest::newRow("zero-width") << 0.0 << 10.0 << 10 << 1 << 0 << false << outside;
    QTest::newRow("nan-width") << nan << 10.0 << 10 << 1 << 0 << false << outside;
    QTest::newRow("huge-width") << 1e308 << 10.0 << 10 << 1 << 0 << false << outside;
    QTest::newRow("inf-height") << 20.0 << inf << 10 << 1 << 0 << false << outside;
    QTest::newRow("huge-width-ignoring-bounds") << 1e308 << 10.0 << 10 << 1 << 0 << true << tooLarge;
    QTest::newRow("huge-area-ignoring-bounds") << 5000.0 << 5000.0 << 10 << 1 << 0 << true << tooLarge;
    QTest::newRow("negative-width-ignoring-bounds") << -20.0 << 10.0 << 10 << 1 << 0 << true << QString();
    QTest::newRow("huge-font") << 20.0 << 10.0 << INT_MAX << 1 << 0 << false << QString();
    QTest::newRow("big-font") << 20.0 << 10.0 << 5000 << 1 << 90 << false << QString();
    QTest::newRow("negative-font") << 20.0 << 10.0 << -12 << 1 << 0 << false << QString();
    QTest::newRow("zero-font") << 20.0 << 10.0 << 0 << 1 << 0 << false << QString();
    QTest::newRow("huge-border") << 20.0 << 10.0 << 10 << INT_MAX << 0 << false << QString();
    QTest::newRow("negative-border") << 20.0 << 10.0 << 10 << INT_MIN << 0 << false << QString();
    QTest::newRow("odd-orientation") << 20.0 << 10.0 << 10 << 1 << 45 << false << QString();
    QTest::newRow("huge-orientation") << 20.0 << 10.0 << 10 << 1 << INT_MIN << false << QString();
}

// Numbers no template should hold: no crash, no huge allocation, and a clear message or an
// image of the box.
void TstRenderText::absurdNumbers()
{
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, fontSize);
    QFETCH(int, borderWidth);
    QFETCH(int, orientation);
    QFETCH(bool, ignoreBounds);
    QFETCH(QString, error);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(ignoreBounds);
    TextRecord record = textRecord(QStringLiteral("Tea"), widthMm, heightMm);
    record.setFontSize(fontSize);
    record.setOrientation(orientation);
    BorderAttrs border;
    border.setWidth(borderWidth);
    border.setSides(BorderAttrs::Left | BorderAttrs::Top | BorderAttrs::Right | BorderAttrs::Bottom);
    record.setBorder(border);
    const QImage image = renderer.renderText(labels::LabelData(), record);
    if (error.isNull()) {
        QVERIFY(renderer.errorString().isNull());
        if (widthMm > 0)
            QCOMPARE(image.size(), QSize(int(widthMm * 8), int(heightMm * 8)));
    } else {
        QVERIFY(image.isNull());
        QCOMPARE(renderer.errorString(), error);
    }
}

QTEST_MAIN(TstRenderText)
#include "tst_rendertext.moc"
