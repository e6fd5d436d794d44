/*
 * Checks the TSPL job of TSPL_TSPL2_Translator. One test compares the complete output for many
 * settings, with a small white bitmap whose bytes are known. The other parses the job with
 * parseTspl() and compares the ink with the part of the label that consists of whole bytes.
 */
#include "translatortestcase.h"
#include "tspl_tspl2_translator.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorTspl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
};

void TestTranslatorTspl::values_data()
{
    addSettingsColumns();
    QTest::addColumn<float>("dotsPerMm");
    // A | separates the two halves, because the bitmap with its raw bytes comes between them in
    // the job.
    QTest::addColumn<QByteArray>("expected"); // everything before CLS, and the PRINT line

    const QByteArray start = "CODEPAGE 1251<LF>SIZE 58 mm,40 mm<LF>DIRECTION 1,0<LF>";
    // Defaults are density 8, speed 2 and both offsets 0. Mode 2 still writes SET RIBBON OFF,
    // unlike the unknown mode 7 further down.
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("x-offset-2-mm-is-16-dots") << 3 << 5 << 2 << 0 << 0 << 1 << 8.0f
        << start + "REFERENCE 16,0<LF>DENSITY 5<LF>SPEED 3<LF>OFFSET 0 mm<LF>SET RIBBON ON<LF>|PRINT 1,1<LF>";
    // REFERENCE takes both offsets in dots, 999 * 8 = 7992, while OFFSET repeats the y offset in
    // mm.
    QTest::newRow("offsets-at-limits") << 1 << 0 << -999 << 999 << 1 << 2 << 8.0f
        << start + "REFERENCE -7992,7992<LF>DENSITY 0<LF>SPEED 1<LF>OFFSET 999 mm<LF>SET RIBBON OFF<LF>|PRINT 2,1<LF>";
    // 1000 and -1000 are one past the limits and give 0, not 999. Speed 14 and density 15 are the
    // highest accepted values.
    QTest::newRow("offsets-past-limits") << 14 << 15 << 1000 << -1000 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 15<LF>SPEED 14<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("negative-y-offset") << 2 << 8 << 0 << -3 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,-24<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET -3 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    // 3 mm are 35.4 dots and 1 mm is 11.8; both are cut to whole dots, 35 and 11.
    QTest::newRow("offset-at-300-dpi-truncated") << 2 << 8 << 3 << 1 << 1 << 1 << 300 / 25.4f
        << start + "REFERENCE 35,11<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 1 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    // Speed 0 and density 16 lie just outside their ranges; the next row tests the opposite ends
    // with 15 and -1.
    QTest::newRow("speed-0-and-15") << 0 << 16 << 0 << 0 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("speed-15-density--1") << 15 << -1 << 0 << 0 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("thermal-unknown-writes-no-ribbon-line") << 2 << 8 << 0 << 0 << 7 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>|PRINT 1,1<LF>";
    // 0 copies are passed on as they are.
    QTest::newRow("copies-not-clamped") << 2 << 8 << 0 << 0 << 1 << 0 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 0,1<LF>";
}

void TestTranslatorTspl::values()
{
    QFETCH(float, dotsPerMm);
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings();
    s.dotsPerMm = dotsPerMm;
    const QByteArray out = TSPL_TSPL2_Translator().translate(blank(16, 2), s);
    // The split comes after the conversion, so both parts already hold real line ends.
    const QList<QByteArray> parts = spelledOut(expected).split('|');
    QCOMPARE(out.left(out.indexOf("CLS ")), parts.at(0));
    // 16 x 2 dots are 2 bytes by 2 rows, which gives the 2,2 in BITMAP and four data bytes. White
    // is a 1 bit, hence 0xFF.
    QCOMPARE(out.mid(out.indexOf("CLS ")), spelledOut("CLS <LF>BITMAP 0,0,2,2,0,") + QByteArray(4, '\xFF') + "\n" + parts.at(1));
}

void TestTranslatorTspl::decode_data()
{
    addImageRows();
}

// Every whole byte of each row comes back; a row's trailing partial byte is not sent.
void TestTranslatorTspl::decode()
{
    QFETCH(QImage, label);
    PrintSettings s = labelSettings();
    TsplJob job;
    QString error;
    QVERIFY2(parseTspl(TSPL_TSPL2_Translator().translate(label, s), &job, &error), qPrintable(error));
    // The division drops the remainder: a label 100 dots wide is sent as 12 bytes, and its last 4
    // columns are lost.
    QCOMPARE(job.rowBytes, label.width() / 8);
    QCOMPARE(job.rows, label.height());
    // The label is cut to the same whole bytes, 96 of 100 dots, or the missing columns would count
    // as a difference.
    const QString diff = compareInk(job.image, region(label, 0, 0, label.width() / 8 * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestTranslatorTspl)
#include "tst_translator_tspl.moc"
