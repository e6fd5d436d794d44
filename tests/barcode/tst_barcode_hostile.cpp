// Hostile field values: every type must fail cleanly or draw a bounded image, quickly.
#include "barcodetesttools.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>
#include <limits>

using labels::BarcodeRecord;

namespace {

// One hostile input, written once and crossed with every type by hostile_data(). The height is a
// double so that it can carry NaN and infinity, which the int fields can't.
struct Variant
{
    const char *name;
    QString value;      // empty: the type's ordinary value
    int width;
    double height;
    int fontSize;
    int orientation;
    float dotsPerMm;
};

// Gives each type data it can encode, so that a row with a bad size, font or angle isn't refused
// for its value first. The EAN values leave out the check digit: 7 digits for EAN-8, 12 for
// EAN-13.
QString ordinaryValue(int type)
{
    switch (type) {
    case BarcodeRecord::Ean8:
        return QStringLiteral("1234567");
    case BarcodeRecord::Ean13:
        return QStringLiteral("123456789012");
    case BarcodeRecord::Ean135:
        return QStringLiteral("12345678901212345");
    case BarcodeRecord::Ean128:
    case BarcodeRecord::DataBarExpanded:
    case BarcodeRecord::DataBarExpandedStacked:
        return QStringLiteral("(01)12345678901231");
    case BarcodeRecord::DataBarOmni:
    case BarcodeRecord::DataBarOmniStacked:
    case BarcodeRecord::Itf14:
        return QStringLiteral("1234567890123");
    default:
        return QStringLiteral("ABC123");
    }
}

} // namespace

// Qt Test runs a slot once per row of the slot named like it with _data appended, so the names of
// such a pair must change together.
class TestBarcodeHostile : public QObject
{
    Q_OBJECT

private slots:
    void hostile_data();
    void hostile();
    void hugeBoxIsRefused_data();
    void hugeBoxIsRefused();
    void controlCharactersEncode();
};

void TestBarcodeHostile::hostile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<float>("dotsPerMm");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QString controls;
    // The string begins with U+0000 but has length 32, so isEmpty() is false and the row keeps
    // this value.
    for (int c = 0; c < 32; ++c)
        controls += QChar(c);
    const Variant variants[] = {
        {"long-100k", QString(100000, QLatin1Char('7')), -1, 20, 8, 0, 8},
        {"long-100k-letters", QString(100000, QLatin1Char('(')), 50, 20, 8, 0, 8},
        {"controls", controls, -1, 20, 8, 0, 8},
        {"width-0", QString(), 0, 20, 8, 0, 8},
        {"height-0", QString(), 40, 0, 8, 0, 8},
        {"box-0x0", QString(), 0, 0, 8, 90, 8},
        {"width-negative", QString(), -7, 20, 8, 0, 8},
        {"width-max", QString(), std::numeric_limits<int>::max(), 20, 8, 0, 8},
        {"height-1e300", QString(), 40, 1e300, 8, 0, 8},
        {"height-nan", QString(), 40, nan, 8, 0, 8},
        {"height-inf-turned", QString(), 40, inf, 8, 270, 8},
        {"font-huge", QString(), -1, 20, 1000000, 0, 8},
        {"font-negative", QString(), -1, 20, -5, 0, 8},
        {"orientation-45", QString(), 40, 20, 8, 45, 8},
        {"orientation-minus-90", QString(), 40, 20, 8, -90, 8},
        {"dots-per-mm-0", QString(), 40, 20, 8, 0, 0},
        {"dots-per-mm-huge", QString(), 40, 20, 8, 0, 1.0e7f},
    };
    // The number is both the type and the index into typeNames. 16 types times 17 variants make
    // 272 rows; a type numbered 16 or higher would need this limit raised.
    for (int type = 0; type < 16; ++type) {
        for (const Variant &v : variants) {
            // An empty value is replaced here by the ordinary one, so no row tests an empty field.
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(BarcodeRecord::typeNames.at(type),
                                                                 QLatin1String(v.name))))
                << type << (v.value.isEmpty() ? ordinaryValue(type) : v.value) << v.width << v.height << v.fontSize
                << v.orientation << v.dotsPerMm;
        }
    }
}

void TestBarcodeHostile::hostile()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(int, fontSize);
    QFETCH(int, orientation);
    QFETCH(float, dotsPerMm);

    // Each pass makes a new renderer, so no remembered layout or error text from the first pass
    // can reach the second.
    for (const bool ignoreBounds : {true, false}) {
        LabelRenderer renderer;
        renderer.setDotsPerMm(dotsPerMm);
        renderer.setIgnoreBounds(ignoreBounds);
        QElapsedTimer timer;
        timer.start();
        const QImage image = renderer.renderBarcode(
            labels::LabelData(), barcodetest::record(type, value, width, height, true, fontSize, orientation));
        // The time is read after the call returns, so this fails a slow render but can't interrupt
        // one that hangs.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        if (image.isNull()) {
            // A null image is a valid outcome only with a message that names the field.
            QVERIFY(!renderer.errorString().isEmpty());
            QVERIFY(renderer.errorString().startsWith(QLatin1String("Field \"Code\" ")));
        } else {
            QVERIFY(LabelRenderer::fitsImageLimits(image.width(), image.height()));
        }
    }
}

void TestBarcodeHostile::hugeBoxIsRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    // Ordinary values leave the size of the box as the only reason for a refusal.
    for (int type : {int(BarcodeRecord::Code128), int(BarcodeRecord::Ean13), int(BarcodeRecord::DataBarOmni),
                     int(BarcodeRecord::DataBarExpandedStacked), int(BarcodeRecord::Code16k),
                     int(BarcodeRecord::QrCode), int(BarcodeRecord::Pdf417), int(BarcodeRecord::Itf14)})
        QTest::newRow(qPrintable(BarcodeRecord::typeNames.at(type))) << type << ordinaryValue(type);
}

void TestBarcodeHostile::hugeBoxIsRefused()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    // In the designer nothing is out of bounds, but no printer holds a box 20 m wide.
    LabelRenderer renderer;
    // At 8 dots per millimetre the 20000 mm box comes to 160000 dots a side.
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    // Both renderers get this same record and resolution, so the different messages come from the
    // bounds setting alone.
    const labels::BarcodeRecord record = barcodetest::record(type, value, 20000, 20000);
    QVERIFY(renderer.renderBarcode(labels::LabelData(), record).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Code\" is too large"));
    // On a label it is simply out of bounds.
    LabelRenderer printing;
    printing.setDotsPerMm(8.0f);
    QVERIFY(printing.renderBarcode(labels::LabelData(), record).isNull());
    QCOMPARE(printing.errorString(), QStringLiteral("Field \"Code\" out of bounds"));
}

void TestBarcodeHostile::controlCharactersEncode()
{
    // Code 128 carries every ASCII control character; the reader gets them back.
    QString value = QStringLiteral("A");
    // Starts at 1, so NUL is left out: 31 control characters between two letters, 33 characters in
    // all.
    for (int c = 1; c < 32; ++c)
        value += QChar(c);
    value += QStringLiteral("Z");
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    QString error;
    const QImage label = barcodetest::renderOnLabel(
        renderer, barcodetest::record(BarcodeRecord::Code128, value, -1, 15, false), 10, &error);
    QVERIFY2(!label.isNull(), qPrintable(error));
    // The directory is deleted with this object, so it must live until decode() has read the
    // image.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("controls.png"));
    QVERIFY(barcodetest::forDecoder(label, 2, -1).save(path));
    const QList<QJsonObject> results = barcodetest::decode({path + QStringLiteral("\tzxing")}, &error);
    // Must come before first(): a failed QCOMPARE leaves the function, so an empty list is never
    // accessed.
    QCOMPARE(results.size(), 1);
    // Compares the whole list, so a lost control character or a second reading fails too.
    QCOMPARE(barcodetest::texts(results.first(), QStringLiteral("zxing")), QStringList{value});
}

// The class is declared in a .cpp file, so its moc output has to be included after it, or the
// meta-object would be undefined.
QTEST_MAIN(TestBarcodeHostile)
#include "tst_barcode_hostile.moc"
