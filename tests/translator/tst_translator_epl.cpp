/*
 * Checks the EPL job of EPL_Translator in two ways. The first compares the complete output with an
 * expected text, after the one binary graphic line has been checked byte by byte and swapped for a
 * short mark. The second parses the job back with parseEpl() and compares the decoded ink with the
 * label, including the columns added as padding.
 */
#include "epl_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorEpl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
};

void TestTranslatorEpl::values_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<int>("thermal");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QByteArray>("expected"); // with "GW..." standing for the graphic line

    // Sizes are written in dots: 58 mm * 8 = 464 for q and 40 mm * 8 = 320 for Q.
    QTest::newRow("thermal-transfer") << 58 << 40 << 8.0f << 0 << 1 << QByteArray("q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>O<CR><LF>N<CR><LF>GW...P1<CR><LF>");
    QTest::newRow("direct-thermal") << 58 << 40 << 8.0f << 1 << 1 << QByteArray("q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>OD<CR><LF>N<CR><LF>GW...P1<CR><LF>");
    QTest::newRow("default-writes-no-option") << 58 << 40 << 8.0f << 2 << 1 << QByteArray("q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>N<CR><LF>GW...P1<CR><LF>");
    // Modes 0 and 2 have their own outcome, O and no line; 9 gets the same OD as mode 1.
    QTest::newRow("unknown-mode-writes-od") << 58 << 40 << 8.0f << 9 << 1 << QByteArray("q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>OD<CR><LF>N<CR><LF>GW...P1<CR><LF>");
    // 58 * 300 / 25.4 is 685.04 and 40 * 300 / 25.4 is 472.44; the fractions are dropped.
    QTest::newRow("300-dpi-rounded-down") << 58 << 40 << 300 / 25.4f << 2 << 1 << QByteArray("q685<CR><LF>ZB<CR><LF>Q472,20<CR><LF>N<CR><LF>GW...P1<CR><LF>");
    QTest::newRow("copies-not-clamped") << 100 << 150 << 8.0f << 2 << 0 << QByteArray("q800<CR><LF>ZB<CR><LF>Q1200,20<CR><LF>N<CR><LF>GW...P0<CR><LF>");
}

void TestTranslatorEpl::values()
{
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(float, dotsPerMm);
    QFETCH(int, thermal);
    QFETCH(int, copies);
    QFETCH(QByteArray, expected);

    PrintSettings s;
    s.widthMm = widthMm;
    s.heightMm = heightMm;
    s.dotsPerMm = dotsPerMm;
    s.thermalTransfer = thermal;
    s.copies = copies;
    // Speed, density and offsets do not reach EPL.
    s.speed = 5;
    // None of these values is a zero, so one that leaked into the job would show up in the
    // comparison of the full text.
    s.density = 7;
    s.xOffset = 3;
    s.yOffset = 4;
    QImage label = blank(100, 2);
    // The dot at the top left becomes the highest bit of the first byte. Black is a 0 bit, hence
    // 0x7F there and 0xFF in the other 31 bytes.
    ink(label, 0, 0);
    QByteArray out = EPL_Translator().translate(label, s);
    // 100 dots become 128: 16 bytes a row, the added strip white.
    const QByteArray graphic = "GW0,0,16,2," + QByteArray(1, '\x7F') + QByteArray(31, '\xFF') + "\r\n";
    QVERIFY(out.contains(graphic));
    // The CR LF of the graphic line is replaced too, which is why the expected texts have P
    // directly after the mark.
    out.replace(graphic, "GW...");
    QCOMPARE(out, spelledOut(expected));
}

void TestTranslatorEpl::decode_data()
{
    addImageRows();
}

void TestTranslatorEpl::decode()
{
    QFETCH(QImage, label);
    PrintSettings s = labelSettings();
    EplJob job;
    QString error;
    QVERIFY2(parseEpl(EPL_Translator().translate(label, s), &job, &error), qPrintable(error));
    // Rows are filled up to a multiple of 32 dots: 100 becomes 128, and 64 stays 64.
    QCOMPARE(job.rowBytes * 8, (label.width() + 31) / 32 * 32);
    const QString diff = compareInk(job.image, region(label, 0, 0, job.rowBytes * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestTranslatorEpl)
#include "tst_translator_epl.moc"
