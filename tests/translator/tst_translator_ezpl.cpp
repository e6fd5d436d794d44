/*
 * Checks the EZPL job of EZPL_Translator. The output is cut at ^L: the setup commands before it
 * are compared for many settings, and the graphic after it is compared byte by byte for one tiny
 * label. A second test parses whole jobs with parseEzpl() and compares the ink with the label.
 */
#include "ezpl_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorEzpl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
};

void TestTranslatorEzpl::values_data()
{
    addSettingsColumns();
    QTest::addColumn<QByteArray>("expected"); // everything before ^L

    // Defaults are speed 4, density 10 and both offsets 0. Mode 2 writes no ^AT or ^AD line.
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S4<CR>^H10<CR>^P1<CR>^R00<CR>~Q+0<CR>");
    // The accepted ranges start at speed 2, density 0, x offset 0 and y offset -100; the next row
    // holds their upper ends.
    QTest::newRow("low-limits") << 2 << 0 << 0 << -100 << 0 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S2<CR>^H00<CR>^P1<CR>^R00<CR>~Q-100<CR>^AT<CR>");
    QTest::newRow("high-limits") << 7 << 19 << 399 << 100 << 1 << 3
        << QByteArray("^Q50,4<CR>^W58<CR>^S7<CR>^H19<CR>^P3<CR>^R399<CR>~Q+100<CR>^AD<CR>");
    // One step past each limit brings the default back, so speed 8 gives ^S4 and not ^S7.
    QTest::newRow("past-limits") << 8 << 20 << 400 << 101 << 1 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S4<CR>^H10<CR>^P1<CR>^R00<CR>~Q+0<CR>^AD<CR>");
    QTest::newRow("below-limits") << 1 << -1 << -1 << -101 << 1 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S4<CR>^H10<CR>^P1<CR>^R00<CR>~Q+0<CR>^AD<CR>");
    // Density and x offset have at least two digits, so 5 gives ^H05 and 7 gives ^R07. The y
    // offset carries its sign, even for zero as +0.
    QTest::newRow("density-5-x-7-y--5") << 3 << 5 << 7 << -5 << 1 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S3<CR>^H05<CR>^P1<CR>^R07<CR>~Q-5<CR>^AD<CR>");
    QTest::newRow("x-150-y-0") << 3 << 5 << 150 << 0 << 1 << 1
        << QByteArray("^Q50,4<CR>^W58<CR>^S3<CR>^H05<CR>^P1<CR>^R150<CR>~Q+0<CR>^AD<CR>");
    QTest::newRow("copies-not-clamped") << 3 << 5 << 0 << 0 << 9 << 100000
        << QByteArray("^Q50,4<CR>^W58<CR>^S3<CR>^H05<CR>^P100000<CR>^R00<CR>~Q+0<CR>");
}

void TestTranslatorEzpl::values()
{
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings(58, 50);
    QImage label = blank(20, 1);
    // Dot 19 is bit 3 from the left of byte 2, which is 0x10. Black is a 1 bit here, so the row is
    // 00 00 10 00.
    ink(label, 19, 0);
    const QByteArray out = EZPL_Translator().translate(label, s);
    QCOMPARE(out.left(out.indexOf("^L")), spelledOut(expected));
    // 20 dots: one row of 4 bytes, the padding sent as 0.
    QCOMPARE(out.mid(out.indexOf("^L")), spelledOut("^L<CR>Q0,0,4,1<CR>") + QByteArray::fromHex("00001000") + spelledOut("<CR>E<CR>"));
}

void TestTranslatorEzpl::decode_data()
{
    addImageRows();
}

void TestTranslatorEzpl::decode()
{
    QFETCH(QImage, label);
    PrintSettings s = labelSettings();
    const QByteArray out = EZPL_Translator().translate(label, s);
    EzplJob job;
    QString error;
    QVERIFY2(parseEzpl(out, &job, &error), qPrintable(error));
    // The length is 40 for images of any height, as it follows the settings and not the image.
    QCOMPARE(job.lengthMm, 40);
    // Whole scan lines are sent, and QImage aligns these to 4 bytes.
    QCOMPARE(job.rowBytes, label.bytesPerLine());
    const QString diff = compareInk(job.image, region(label, 0, 0, job.rowBytes * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    if (QByteArray(QTest::currentDataTag()).startsWith("control-bytes")) {
        // LF and CR inside the data travel as single bytes.
        const QByteArray data = out.mid(out.indexOf("Q0,0,"));
        // This looks at the raw output, because a translator and a parser that agreed on some
        // rewriting of these bytes would still pass the ink comparison.
        QVERIFY(data.contains(QByteArray("\x0D\x0A\x02\x03\x1B", 5)));
    }
}

QTEST_MAIN(TestTranslatorEzpl)
#include "tst_translator_ezpl.moc"
