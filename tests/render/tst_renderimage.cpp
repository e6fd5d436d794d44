/*
 * Feeds LabelRenderer::renderImage with small pictures and checks the size, the dots and the error
 * text that come back. Data takes one path through the tests: a source is painted, encoded as a
 * file in memory, put as base64 into an ImageRecord and rendered by a fresh LabelRenderer. The
 * result is then compared with dots worked out here, apart from the renderer. Success is a
 * non-null image with a null errorString, failure is a null image with a message, so the two are
 * read together after a call. The tests share no state. Expected positions are shifted by the
 * frame around the picture.
 */
#include "inkprobe.h"
#include "labelrenderer.h"

#include <QElapsedTimer>
#include <QtTest>

using labels::BorderAttrs;
using labels::ImageRecord;
using namespace inkprobe;

namespace {

// 40 by 24 dots, not symmetric under any turn: a 16 by 8 block at the top left corner and a
// 4 by 4 block 4 dots in from the bottom right corner.
QImage asymmetric()
{
    return blackAndWhite(40, 24, {QRect(0, 0, 16, 8), QRect(32, 16, 4, 4)});
}

// Qt reads GIF but has no writer for it, so that format goes through encodeGif, while other names
// are handed to encode as they are.
QByteArray fileOf(const QImage &image, const QString &format)
{
    if (format == QLatin1String("gif"))
        return encodeGif(image);
    // The Latin-1 bytes are a temporary that lives until the end of this statement, so the pointer
    // is good for the call but must not be kept.
    return encode(image, format.toLatin1().constData());
}

// A width or height of 0 means that no size is given, so the default arguments ask for the
// picture's natural size. The field name is fixed because the expected error texts spell it out.
ImageRecord imageRecord(const QString &base64Value, double widthMm = 0, double heightMm = 0)
{
    ImageRecord record;
    record.setFieldName(QStringLiteral("Logo"));
    record.setValue(base64Value);
    record.setWidth(widthMm);
    record.setHeight(heightMm);
    return record;
}

// The source turned as the label shows it: 90 counter-clockwise, 270 clockwise.
QImage turned(const QImage &source, int orientation)
{
    // For a 40 by 24 source the corner dot (0, 0) goes to (0, 39) with 90, to (23, 0) with 270 and
    // to (39, 23) with 180; with another orientation it stays where it is.
    const int w = source.width(), h = source.height();
    // Width and height change places for a quarter turn. A new QImage has undefined contents, but
    // the mapping below is one to one, so every dot of the result gets written.
    QImage out = orientation == 90 || orientation == 270 ? QImage(h, w, QImage::Format_RGB32)
                                                         : QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QPoint to(x, y);
            if (orientation == 90)
                to = QPoint(y, w - 1 - x);
            else if (orientation == 270)
                to = QPoint(h - 1 - y, x);
            else if (orientation == 180)
                to = QPoint(w - 1 - x, h - 1 - y);
            out.setPixel(to, source.pixel(x, y));
        }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot with the plain name then runs once for each row, so a QFETCH must use the name and type
// given to addColumn. emptyValue has no table and runs once.
class TstRenderImage : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void naturalSize_data();
    void naturalSize();
    void rotation_data();
    void rotation();
    void scaling_data();
    void scaling();
    void insetAndBorder_data();
    void insetAndBorder();
    void invalidImage_data();
    void invalidImage();
    void declaredSizeTooLarge_data();
    void declaredSizeTooLarge();
    void absurdNumbers_data();
    void absurdNumbers();
    void transparency_data();
    void transparency();
    void emptyValue();
};

void TstRenderImage::formats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("allowedWrongDots");

    // These three formats keep two colours without loss, so not one dot may differ.
    QTest::newRow("png") << "png" << 0;
    QTest::newRow("bmp") << "bmp" << 0;
    QTest::newRow("gif") << "gif" << 0;
    // JPEG is lossy: a few dots along the block edges may come out dithered.
    QTest::newRow("jpeg") << "jpg" << 12;
}

// Base64 of a file in each format gives the same black dots, framed by the 6-dot inset of an
// unbordered image with the default border width 1.
void TstRenderImage::formats()
{
    QFETCH(QString, format);
    QFETCH(int, allowedWrongDots);

    const QImage source = asymmetric();
    const QByteArray file = fileOf(source, format);
    // Stops here if the encoder gave nothing; otherwise the renderer would be blamed for an empty
    // file.
    QVERIFY(!file.isEmpty());
    LabelRenderer renderer;
    // At 8 dots per millimetre the 40 by 24 source is exactly 5 by 3 mm, so it is drawn without
    // stretching and dots compare one to one.
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderImage(labels::LabelData(), imageRecord(base64(file)));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QVERIFY(renderer.errorString().isNull());
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(40 + 12, 24 + 12));

    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The picture starts at (6, 6), so label dot (x, y) is source dot (x - 6, y - 6). The
            // rectangle is tested first, which keeps isInk from being asked about dots outside the
            // source.
            const QRect inner(6, 6, 40, 24);
            const bool expected = inner.contains(x, y) && isInk(source, x - 6, y - 6);
            wrong += isInk(image, x, y) != expected ? 1 : 0;
        }
    QVERIFY2(wrong <= allowedWrongDots, qPrintable(QString::number(wrong) + picture(image)));
    // The inset is transparent; the image's own white is drawn white.
    QCOMPARE(image.pixel(0, 0), 0u);
    // Label dot (26, 18) is source dot (20, 12), which lies outside both black blocks.
    QCOMPARE(image.pixel(6 + 20, 6 + 12), qRgb(255, 255, 255));
}

void TstRenderImage::naturalSize_data()
{
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("drawn");

    // ceil(dots / dotsPerMm) whole millimetres, then back to dots.
    QTest::newRow("80-dots-8dpmm-is-10mm") << 8.0f << QSize(80, 80) << QSize(80, 80);
    // 81 / 8 = 10.125 rounds up to 11 mm or 88 dots, and 17 / 8 = 2.125 rounds up to 3 mm or 24
    // dots.
    QTest::newRow("81-dots-8dpmm-is-11mm") << 8.0f << QSize(81, 17) << QSize(88, 24);
    // Even one dot takes a whole millimetre and so comes out 8 dots wide and high.
    QTest::newRow("1-dot") << 8.0f << QSize(1, 1) << QSize(8, 8);
    // 100 / 11.811 = 8.47 gives 9 mm and 106.3 dots, cut to 106; 50 / 11.811 = 4.23 gives 5 mm and
    // 59.06 dots, cut to 59.
    QTest::newRow("100-dots-11.811dpmm") << 300.0f / 25.4f << QSize(100, 50) << QSize(106, 59);
}

// A record without a size takes it from the image's own dots, rounded up to whole millimetres.
void TstRenderImage::naturalSize()
{
    QFETCH(float, dotsPerMm);
    QFETCH(QSize, source);
    QFETCH(QSize, drawn);

    // The source is black all over, so the bounds of the ink are the bounds of the drawn picture.
    const QImage black = blackAndWhite(source.width(), source.height(), {QRect(QPoint(0, 0), source)});
    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMm);
    const QImage image = renderer.renderImage(labels::LabelData(), imageRecord(base64(encode(black, "png"))));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.size(), drawn + QSize(12, 12));
    QCOMPARE(inkBounds(image), QRect(QPoint(6, 6), drawn));
}

void TstRenderImage::rotation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");

    // On its side the record's width runs along the label's y axis: 5 × 3 mm keeps 1:1.
    QTest::newRow("o0") << 0 << 5.0 << 3.0;
    QTest::newRow("o90") << 90 << 5.0 << 3.0;
    QTest::newRow("o180") << 180 << 5.0 << 3.0;
    QTest::newRow("o270") << 270 << 5.0 << 3.0;
    QTest::newRow("o0-natural") << 0 << 0.0 << 0.0;
    QTest::newRow("o180-natural") << 180 << 0.0 << 0.0;
    // Without a size a turned image keeps its own dots too, instead of vanishing.
    QTest::newRow("o90-natural") << 90 << 0.0 << 0.0;
    QTest::newRow("o270-natural") << 270 << 0.0 << 0.0;
    // The height alone is missing here. It has to come from the picture while the given 5 mm is
    // kept, which gives the same 24 by 40 dots as the rows above.
    QTest::newRow("o90-natural-width") << 90 << 5.0 << 0.0;
}

// 90 turns the image counter-clockwise, 270 clockwise, 180 upside down; the top-left block of
// the source must show up in the matching corner.
void TstRenderImage::rotation()
{
    QFETCH(int, orientation);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);

    const QImage source = asymmetric();
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    ImageRecord record = imageRecord(base64(encode(source, "png")), widthMm, heightMm);
    record.setOrientation(orientation);
    const QImage image = renderer.renderImage(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));

    // A quarter turn makes this 24 by 40, so the size check below also catches a renderer that
    // turns the dots but not the frame.
    const QImage expected = turned(source, orientation);
    QCOMPARE(image.size(), expected.size() + QSize(12, 12));
    // Filled with white first, because the loop writes the picture alone and the frame would
    // otherwise hold undefined dots.
    QImage framed(image.size(), QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            framed.setPixel(x + 6, y + 6, expected.pixel(x, y));
    // The frame is transparent in the result and white in the expectation, so ink is compared and
    // not raw colour. An empty string means no difference.
    const QString difference = compareInk(image, framed);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TstRenderImage::scaling_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<QSize>("drawn");

    // The 40 × 24 source stretched without keeping its aspect ratio.
    QTest::newRow("double-size") << 0 << 10.0 << 6.0 << QSize(80, 48);
    QTest::newRow("stretch-x") << 0 << 20.0 << 3.0 << QSize(160, 24);
    // Upright sizes are whole millimetres; on the side the stored fractions count.
    QTest::newRow("fraction-dropped-upright") << 0 << 10.9 << 6.9 << QSize(80, 48);
    // The width runs down the label: 10.9 × 8 = 87.2 gives 87 dots of height, and 6.9 × 8 = 55.2
    // gives 55 dots of width. Upright, the same record drops to 10 by 6 mm.
    QTest::newRow("fraction-kept-o90") << 90 << 10.9 << 6.9 << QSize(55, 87);
    QTest::newRow("o270-double") << 270 << 10.0 << 6.0 << QSize(48, 80);
}

// The block of the source scales with the image: its share of the drawn area stays the same.
void TstRenderImage::scaling()
{
    QFETCH(int, orientation);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(QSize, drawn);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage source = blackAndWhite(40, 24, {QRect(0, 0, 20, 24)}); // left half black
    ImageRecord record = imageRecord(base64(encode(source, "png")), widthMm, heightMm);
    record.setOrientation(orientation);
    const QImage image = renderer.renderImage(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.size(), drawn + QSize(12, 12));
    // Upright, the left half is black; turned clockwise (270) the black half is the top one,
    // counter-clockwise (90) the bottom one.
    QRect black(QPoint(6, 6), QSize(drawn.width() / 2, drawn.height()));
    // For 270 at 48 by 80 the black part is rows 6 to 45. For 90 at 55 by 87 half the height is
    // 43, so the black part starts at 6 + 87 - 43 = 50.
    if (orientation == 270)
        black = QRect(QPoint(6, 6), QSize(drawn.width(), drawn.height() / 2));
    else if (orientation == 90)
        black = QRect(QPoint(6, 6 + drawn.height() - drawn.height() / 2), QSize(drawn.width(), drawn.height() / 2));
    const QRect ink = inkBounds(image);
    // One dot of play on each edge, since an odd size such as 87 has its middle inside a dot and
    // scaling may round it either way.
    QVERIFY2(qAbs(ink.left() - black.left()) <= 1 && qAbs(ink.right() - black.right()) <= 1
                 && qAbs(ink.top() - black.top()) <= 1 && qAbs(ink.bottom() - black.bottom()) <= 1,
             qPrintable(picture(image)));
    // The bounds alone would also accept a hollow or speckled block, so nine tenths of the area
    // must be ink: 2128 of 2365 dots for 55 by 43.
    QVERIFY(inkCount(image) >= black.width() * black.height() * 9 / 10);
}

void TstRenderImage::insetAndBorder_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("inset");

    // The table has plain int columns, so the flags are stored as an int here and cast back to
    // Sides in the test.
    const int all = int(BorderAttrs::Left | BorderAttrs::Top | BorderAttrs::Right | BorderAttrs::Bottom);
    // inset = border width + 5, or for Double trunc(8 × width × 1.4 × 3 / 8) + 5, sides or not.
    QTest::newRow("default-no-sides") << int(BorderAttrs::Solid) << 1 << 0 << 6;
    QTest::newRow("width3-no-sides") << int(BorderAttrs::Solid) << 3 << 0 << 8;
    // A border of width 0 still leaves the fixed 5 dots, even with all sides switched on.
    QTest::newRow("width0-all") << int(BorderAttrs::Solid) << 0 << all << 5;
    QTest::newRow("solid2-all") << int(BorderAttrs::Solid) << 2 << all << 7;
    QTest::newRow("dashed2-all") << int(BorderAttrs::Dashed) << 2 << all << 7;
    // The inset is the same on all four sides, 4 + 5 = 9, although a single side is drawn.
    QTest::newRow("dotted4-left") << int(BorderAttrs::Dotted) << 4 << int(BorderAttrs::Left) << 9;
    QTest::newRow("double2-all") << int(BorderAttrs::Double) << 2 << all << 13;  // 8.4
    QTest::newRow("double4-top") << int(BorderAttrs::Double) << 4 << int(BorderAttrs::Top) << 21; // 16.8
}

void TstRenderImage::insetAndBorder()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, sides);
    QFETCH(int, inset);

    // 24 by 16 dots are 3 by 2 mm at this resolution, the size given to the record below, so the
    // picture is not scaled.
    const QImage source = blackAndWhite(24, 16, {QRect(0, 0, 24, 16)});
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    ImageRecord record = imageRecord(base64(encode(source, "png")), 3, 2);
    BorderAttrs border;
    border.setWidth(width);
    border.setStyle(BorderAttrs::BorderStyle(style));
    border.setSides(BorderAttrs::Sides(sides));
    record.setBorder(border);
    const QImage image = renderer.renderImage(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    // For solid2-all this is 24 + 14 = 38 by 16 + 14 = 30 dots.
    QCOMPARE(image.size(), QSize(24 + 2 * inset, 16 + 2 * inset));

    // The border is drawn for the full outer size first, then the black picture is set inside it
    // at the inset. Comparing the whole image also shows ink that strays into the gap between
    // them.
    QImage expected = expectedBorder(image.width(), image.height(), width, border.style(), border.sides());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            expected.setPixel(x + inset, y + inset, qRgb(0, 0, 0));
    const QString difference = compareInk(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TstRenderImage::invalidImage_data()
{
    QTest::addColumn<QString>("value");

    // Proper base64 whose bytes are not a picture, so the failure comes from decoding the image
    // and not from the text.
    QTest::newRow("text") << QString::fromLatin1(QByteArray("hello world").toBase64());
    QTest::newRow("not-base64") << QStringLiteral("!!!! ????");
    // The PNG signature and header chunk take 33 bytes, so 40 bytes still tell the size but hold
    // no complete picture data. Reading the header must not count as success.
    QTest::newRow("truncated-png") << base64(encode(asymmetric(), "png").left(40));
    // The length is passed explicitly; these 8 bytes are the signature with no chunk after it.
    QTest::newRow("png-signature-only") << base64(QByteArray("\x89PNG\r\n\x1a\n", 8));
    QTest::newRow("non-latin") << QStringLiteral("Логотип");
}

void TstRenderImage::invalidImage()
{
    QFETCH(QString, value);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // A size of 5 by 5 mm is given, so the result does not hang on finding a natural size.
    const QImage image = renderer.renderImage(labels::LabelData(), imageRecord(value, 5, 5));
    QVERIFY(image.isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Invalid image (field \"Logo\")"));
}

void TstRenderImage::declaredSizeTooLarge_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("declared");

    QTest::newRow("png-100000-square") << "png" << QSize(100000, 100000);
    // This is just 400,000 dots in all, so a long side must be refused on its own, whatever the
    // area.
    QTest::newRow("png-wide") << "png" << QSize(40000, 10);
    QTest::newRow("png-area") << "png" << QSize(20000, 20000);
    QTest::newRow("bmp-10000-square") << "bmp" << QSize(10000, 10000);
    // GIF stores its sizes in 16 bits, so this is the largest picture it can declare.
    QTest::newRow("gif-65535-square") << "gif" << QSize(65535, 65535);
    QTest::newRow("jpeg-65000-square") << "jpg" << QSize(65000, 65000);
}

// A small file that declares a huge picture is refused from its header, before the decoder
// allocates the picture.
void TstRenderImage::declaredSizeTooLarge()
{
    QFETCH(QString, format);
    QFETCH(QSize, declared);

    // The file still holds the small 40 by 24 picture; what changes is the size it declares.
    const QByteArray file = withDeclaredSize(fileOf(asymmetric(), format), format.toLatin1().constData(),
                                             declared.width(), declared.height());
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // With bounds ignored, a field that does not fit cannot be the reason for the refusal.
    renderer.setIgnoreBounds(true);
    QElapsedTimer timer;
    timer.start();
    const QImage image = renderer.renderImage(labels::LabelData(), imageRecord(base64(file)));
    QVERIFY(image.isNull());
    // This message is about the picture in the file. A field whose printed size is too large gets
    // a different one, as absurdNumbers shows.
    QCOMPARE(renderer.errorString(), QStringLiteral("Image too large (field \"Logo\")"));
    // A generous limit that still shows whether the picture was really built: 100000 by 100000
    // dots at 4 bytes each would be 40 GB.
    QVERIFY(timer.elapsed() < 2000);
}

void TstRenderImage::absurdNumbers_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<QString>("error"); // null: an image comes back

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString outside = QStringLiteral("Field \"Logo\" out of bounds");
    const QString tooLarge = QStringLiteral("Field \"Logo\" is too large");
    // The value does not fit an int, and converting it to one is undefined in C++, so it has to be
    // caught while it is still floating point. The bounds apply even though no label has been
    // rendered.
    QTest::newRow("huge-width") << 1e308 << 3.0 << 0 << 1 << false << outside;
    QTest::newRow("huge-width-ignoring-bounds") << 1e308 << 3.0 << 0 << 1 << true << tooLarge;
    // 9000 mm are 72000 dots, and 72000 × 72000 is about 5.2 billion, more than an int holds.
    QTest::newRow("huge-area-ignoring-bounds") << 9000.0 << 9000.0 << 0 << 1 << true << tooLarge;
    // On its side the height runs along the label's x axis, so the limit has to hold after the
    // turn as well.
    QTest::newRow("huge-height-o90-ignoring-bounds") << 5.0 << 1e300 << 90 << 1 << true << tooLarge;
    // Adding the 5 dots of the inset to INT_MAX would overflow an int.
    QTest::newRow("huge-border") << 5.0 << 3.0 << 0 << INT_MAX << false << outside;
    QTest::newRow("huge-border-ignoring-bounds") << 5.0 << 3.0 << 0 << INT_MAX << true << tooLarge;
    // NaN counts as no size given, so the picture falls back to its natural 5 by 3 mm.
    QTest::newRow("nan-size-is-natural") << nan << nan << 0 << 1 << false << QString();
    QTest::newRow("negative-size") << -5.0 << -3.0 << 0 << 1 << false << QString();
    // By the inset rule a width of -100 gives -95, and 40 dots of picture would come to -150.
    QTest::newRow("negative-border") << 5.0 << 3.0 << 0 << -100 << false << outside;
}

void TstRenderImage::absurdNumbers()
{
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, orientation);
    QFETCH(int, borderWidth);
    QFETCH(bool, ignoreBounds);
    QFETCH(QString, error);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(ignoreBounds);
    ImageRecord record = imageRecord(base64(encode(asymmetric(), "png")), widthMm, heightMm);
    record.setOrientation(orientation);
    BorderAttrs border;
    border.setWidth(borderWidth);
    border.setSides(BorderAttrs::Left | BorderAttrs::Top);
    record.setBorder(border);
    const QImage image = renderer.renderImage(labels::LabelData(), record);
    // The null string marks success, so a row that expects an image passes QString().
    if (error.isNull()) {
        QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
        QVERIFY(renderer.errorString().isNull());
    } else {
        QVERIFY(image.isNull());
        QCOMPARE(renderer.errorString(), error);
    }
}

void TstRenderImage::transparency_data()
{
    QTest::addColumn<QRgb>("background");

    QTest::newRow("transparent-black") << qRgba(0, 0, 0, 0);
    QTest::newRow("transparent-white") << qRgba(255, 255, 255, 0);
    QTest::newRow("opaque-white") << qRgba(255, 255, 255, 255);
}

// A transparent background is paper, whatever colour the file stores under the transparency;
// only the opaque black block prints.
void TstRenderImage::transparency()
{
    QFETCH(QRgb, background);

    // The format needs an alpha channel, or the background could not be transparent in the encoded
    // file.
    QImage source(40, 24, QImage::Format_ARGB32);
    source.fill(background);
    for (int y = 4; y < 12; ++y)
        for (int x = 8; x < 24; ++x)
            source.setPixel(x, y, qRgba(0, 0, 0, 255));
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderImage(labels::LabelData(), imageRecord(base64(encode(source, "png"))));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    // The block is at (8, 4) in the source and moves by the 6-dot inset to (14, 10).
    QCOMPARE(inkBounds(image), QRect(6 + 8, 6 + 4, 16, 8));
    // Together with the bounds this proves the block solid: 16 × 8 = 128 dots of ink and no other.
    QCOMPARE(inkCount(image), 16 * 8);
}

// An empty value is passed over without an error, even right after a failure.
void TstRenderImage::emptyValue()
{
    LabelRenderer renderer;
    // AAAA is valid base64 for three zero bytes, which no image format accepts, so an error is set
    // for the next call to clear.
    QVERIFY(renderer.renderImage(labels::LabelData(), imageRecord(QStringLiteral("AAAA"))).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Invalid image (field \"Logo\")"));
    labels::LabelData data;
    // The record is again the one that has just failed, but the label's own value for Logo comes
    // before the record's, so AAAA is not decoded this time.
    data.addFieldValue(labels::FieldValue(QStringLiteral("Logo"), QLatin1String("")));
    QVERIFY(renderer.renderImage(data, imageRecord(QStringLiteral("AAAA"))).isNull());
    QVERIFY(renderer.errorString().isNull());
}

// The class is declared in a source file, so the moc output has to be included after it for the
// Q_OBJECT code to be built.
QTEST_MAIN(TstRenderImage)
#include "tst_renderimage.moc"
