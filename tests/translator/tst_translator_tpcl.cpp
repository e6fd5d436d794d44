/*
 * Checks the TPCL job of TPCL_Translator, whose graphic is compressed row by row and split over
 * several {SG commands when it is large. The tests go from the outside in: command text for many
 * settings, exact compressed bytes for a few tiny labels, then full decoding of larger images.
 * parseTpcl() is told the resolution and the y offset, since the position of each band depends on
 * them.
 */
#include "tpcl_translator.h"
#include "translatortestcase.h"

#include <QtTest>

#include <cmath>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorTpcl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void blocks_data();
    void blocks();
    void decode_data();
    void decode();
};

void TestTranslatorTpcl::initTestCase()
{
    // This slot hides the one of the base class, so the shared setup runs only through this call.
    // Qt Test calls it before the data slots, so the images added here reach decode_data().
    TranslatorTestCase::initTestCase();
    // Wider than the 4096 dots a row flag can describe: only the first 4096 are sent.
    m_images.append({QStringLiteral("wider-than-4096"), noise(5000, 6, 11), 8.0f});
    // More than the 65535 bytes one block can count: several {SG bands.
    m_images.append({QStringLiteral("noise-over-one-block-203dpi"), noise(2000, 300, 12), 8.0f});
    // 2000 dots are 250 bytes a row, and 300 rows make 75000 bytes before compression.
    m_images.append({QStringLiteral("noise-over-one-block-300dpi"), noise(2000, 300, 13), 300 / 25.4f});
    m_images.append({QStringLiteral("noise-over-one-block-600dpi"), noise(2400, 700, 14), 600 / 25.4f});
}

void TestTranslatorTpcl::values_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<int>("thermal");
    QTest::addColumn<bool>("peelOff");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QByteArray>("expected");

    // ay is the density with the thermal digit, x the x offset, and xs the copies followed by mode
    // letter, speed and thermal digit. Lengths are in tenths of a millimetre, so 58 mm is 0580.
    const auto stream = [](const char *ay, const char *x, const char *xs) {
        return QByteArray("TEC BARCODE PRINTER JOB START<LF>{AY;") + ay + "|}<LF>{D0460,0580,0400|}<LF>{C|}<LF>{SG;" + x
            + ",<SG>|}<LF>{XS;I," + xs + "|}<LF>TEC BARCODE PRINTER PAGE END<LF>TEC BARCODE PRINTER JOB END<LF>";
    };
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << false << 1
        << stream("+00,1", "0000", "0001,0002C3000");
    // Thermal transfer shows up twice, as 0 after the density and as 2 after the speed; direct
    // printing gives 1 and 0.
    QTest::newRow("density--3-thermal-transfer") << 5 << -3 << 0 << 0 << 0 << false << 1
        << stream("-03,0", "0000", "0001,0002C5200");
    QTest::newRow("density-12-direct") << 5 << 12 << 0 << 0 << 1 << false << 1
        << stream("+00,1", "0000", "0001,0002C5000");
    // Peel-off changes only the letter C to D.
    QTest::newRow("peel-off-speed-5-thermal-transfer") << 5 << 0 << 0 << 0 << 0 << true << 1
        << stream("+00,0", "0000", "0001,0002D5200");
    // The offsets may reach the label's own size, 58 and 40 mm; 59 and 41 in a later row fall back
    // to 0.
    QTest::newRow("limits") << 10 << 10 << 58 << 40 << 1 << false << 12345
        << stream("+10,1", "0580", "12345,0002C10000");
    // The copy count is not raised to 1: 0 is written as 0000.
    QTest::newRow("low-limits") << 0 << -10 << 0 << 0 << 1 << false << 0
        << stream("-10,1", "0000", "0000,0002C0000");
    QTest::newRow("past-limits") << 11 << -11 << 59 << 41 << 1 << false << 1
        << stream("+00,1", "0000", "0001,0002C3000");
    QTest::newRow("below-limits") << -1 << 11 << -1 << -1 << 1 << false << 1
        << stream("+00,1", "0000", "0001,0002C3000");
}

void TestTranslatorTpcl::values()
{
    QFETCH(bool, peelOff);
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings();
    s.peelOff = peelOff;
    TpclJob job;
    QString error;
    // The y offset is not in the compared text, so the parser gets the value the translator should
    // have used: the row's own within 0 to 40, otherwise 0.
    const int y = (s.yOffset >= 0 && s.yOffset <= 40) ? s.yOffset : 0;
    QVERIFY2(parseTpcl(TPCL_Translator().translate(noise(100, 3, 1), s), 8.0f, y, &job, &error), qPrintable(error));
    QCOMPARE(job.text, spelledOut(expected));
    // The width is reported in dots and not rounded up to the 104 dots of 13 bytes.
    QCOMPARE(job.width, 100);
}

void TestTranslatorTpcl::blocks_data()
{
    // Each row holds only its difference from the row above, found through three levels of flag
    // bytes, highest bit first: blocks of 64 bytes, blocks of 8 bytes, single bytes. 8 * 8 * 8
    // bytes are 4096 dots.
    QTest::addColumn<QImage>("label");
    QTest::addColumn<QByteArray>("block"); // after the two length bytes

    QTest::newRow("all-white-one-zero-per-row") << blank(64, 5) << QByteArray(5, '\0');
    QImage first = blank(64, 2);
    for (int x = 0; x < 8; ++x)
        ink(first, x, 0);
    // Row 0 differs from white by FF in byte 0. Row 1 is white again, so its difference from row 0
    // is FF once more and both rows encode alike.
    QTest::newRow("first-byte-black-then-white") << first << QByteArray::fromHex("808080FF" "808080FF");
    QImage same = blank(64, 3);
    for (int y = 0; y < 3; ++y)
        ink(same, 9, y);
    // Dot 9 is the second bit of byte 1, so the last flag byte and the data byte are both 40.
    QTest::newRow("repeated-row-is-zero") << same << QByteArray::fromHex("80804040" "00" "00");
    QImage far = blank(1030, 1);
    // Dot 1029 is bit 5 from the left in byte 128, hence the data byte 04.
    ink(far, 1029, 0);
    // Byte 128 of 129: first-level block 2, second-level block 0, byte 0.
    QTest::newRow("last-byte-of-1030-dots") << far << QByteArray::fromHex("20808004");
}

void TestTranslatorTpcl::blocks()
{
    QFETCH(QImage, label);
    QFETCH(QByteArray, block);
    PrintSettings s = labelSettings();
    TpclJob job;
    QString error;
    QVERIFY2(parseTpcl(TPCL_Translator().translate(label, s), 8.0f, 0, &job, &error), qPrintable(error));
    QCOMPARE(job.blocks.size(), 1);
    QCOMPARE(job.blocks.first().toHex(' '), block.toHex(' '));
}

void TestTranslatorTpcl::decode_data()
{
    QTest::addColumn<QImage>("label");
    QTest::addColumn<float>("dotsPerMm");
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name)) << n.image << n.dotsPerMm;
}

void TestTranslatorTpcl::decode()
{
    QFETCH(QImage, label);
    QFETCH(float, dotsPerMm);
    PrintSettings s = labelSettings();
    // An offset other than 0 makes sure that the band positions include it.
    s.yOffset = 2;
    s.dotsPerMm = dotsPerMm;
    // The test also fails if this warning does not appear.
    if (QByteArray(QTest::currentDataTag()) == "wider-than-4096")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("5000 dots wide: only the first 4096 dots are sent"));
    TpclJob job;
    QString error;
    QVERIFY2(parseTpcl(TPCL_Translator().translate(label, s), dotsPerMm, 2, &job, &error), qPrintable(error));
    const int width = qMin(label.width(), 4096);
    QCOMPARE(job.width, width);
    // The comparison covers whole bytes, so the padding bits of the last byte are included.
    const QString diff = compareInk(job.image, region(label, 0, 0, (width + 7) / 8 * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Without a second block these rows would not test the joining of bands.
    if (QByteArray(QTest::currentDataTag()).startsWith("noise-over"))
        QVERIFY(job.blocks.size() > 1);
}

QTEST_MAIN(TestTranslatorTpcl)
#include "tst_translator_tpcl.moc"
