/*
 * Checks the SBPL job of SBPL_Translator, a series of small packets that each run from STX to ETX
 * and carry one kind of command. One test compares the text that parseSbpl() returns, with <HEX>
 * in place of the graphic, for many settings and resolutions. The other turns the decoded graphic
 * back by 180 degrees, compares it with the label cut to the canvas, and checks that the padding
 * is white.
 */
#include "sbpl_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorSbpl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
};

void TestTranslatorSbpl::values_data()
{
    addSettingsColumns();
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("peelOff");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QByteArray>("expected");

    const auto stream = [](const char *size, const char *position, const char *speed, const char *density,
                           const char *option, const char *ribbon, const char *label) {
        QByteArray s = QByteArray("<STX><ESC>A<ESC>A1") + size + "<ESC>Z<ETX><LF><STX><ESC>A<ESC>AR<ESC>Z<ETX><LF>"
            + "<STX><ESC>A<ESC>A3" + position + "<ESC>Z<ETX><LF><STX><ESC>A<ESC>CS" + speed + "<ESC>Z<ETX><LF>"
            + "<STX><ESC>A<ESC>#E" + density + "<ESC>Z<ETX><LF>";
        // Without cut or peel-off the whole packet is missing, not just its content.
        if (*option)
            s += QByteArray("<STX><ESC>A") + option + "<ESC>Z<ETX><LF>";
        return s + "<STX><ESC>A<ESC>PH" + ribbon + "<ESC>Z<ETX><LF><STX><ESC>A" + label + "<ESC>Z<ETX><LF>";
    };
    // 40 mm and 58 mm at 8 dots are 0320 and 0464. GH counts units of 8 dots, so 464 / 8 = 058 and
    // 320 / 8 = 040. Speed falls back to 4 and density to 3.
    QTest::newRow("unset-values-203dpi") << -1 << -100 << -100000 << -100000 << 2 << 1 << false << false << 8.0f << 203
        << stream("03200464", "H0000V0000", "4", "3", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    // Speed starts at 1 and density ends at 5, so 0 and 6 give the defaults. Mode 0 writes PH0,
    // and 0 copies become 1.
    QTest::newRow("speed-0-density-6") << 0 << 6 << 0 << 0 << 0 << 0 << false << false << 8.0f << 203
        << stream("03200464", "H0000V0000", "4", "3", "", "0", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    // Offsets are accepted in mm and written in dots: 248 * 8 = 1984 and 600 * 8 = 4800. They
    // appear twice, in the A3 packet and in the label packet.
    QTest::newRow("limits") << 12 << 5 << 248 << 600 << 1 << 999999 << false << false << 8.0f << 203
        << stream("03200464", "H1984V4800", "12", "5", "", "1", "<ESC>V4800<ESC>H1984<LF><ESC>GH058040<HEX><LF><ESC>Q999999<LF>");
    QTest::newRow("low-limits") << 1 << 1 << 0 << 0 << 1 << 1 << false << false << 8.0f << 203
        << stream("03200464", "H0000V0000", "1", "1", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    // 1000000 copies are one too many and become 1; they are not cut to 999999.
    QTest::newRow("past-limits") << 13 << 0 << 249 << 601 << 1 << 1000000 << false << false << 8.0f << 203
        << stream("03200464", "H0000V0000", "4", "3", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    QTest::newRow("negative-offsets") << 3 << 2 << -1 << -2 << 1 << -5 << false << false << 8.0f << 203
        << stream("03200464", "H0000V0000", "3", "2", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    // Offsets whose dots lie outside int's range (found by fuzzing: undefined conversion).
    QTest::newRow("offsets-beyond-int-range") << 3 << 2 << 2147483647 << -2147483647 - 1 << 1 << 1 << false << false
        << 600 / 25.4f << 600
        << stream("09591390", "H0000V0000", "3", "2", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH174120<HEX><LF><ESC>Q1<LF>");
    // Offsets use 300 / 25.4 dots per mm: 3 mm is 35.4 and gives 35, 1 mm is 11.8 and gives 11.
    // The label size uses 12 dots per mm instead, 40 * 12 = 480 and 58 * 12 = 696.
    QTest::newRow("offsets-300dpi-truncated") << 3 << 2 << 3 << 1 << 1 << 2 << false << false << 300 / 25.4f << 300
        << stream("04800696", "H0035V0011", "3", "2", "", "1", "<ESC>V0011<ESC>H0035<LF><ESC>GH087060<HEX><LF><ESC>Q2<LF>");
    // Both options are set, and the packet carries PM3 with no trace of the PM7 that peel-off
    // alone writes.
    QTest::newRow("cut-wins-over-peel-off") << 3 << 2 << 0 << 0 << 1 << 1 << true << true << 8.0f << 203
        << stream("03200464", "H0000V0000", "3", "2", "<ESC>~A1<ESC>PM3", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    QTest::newRow("peel-off") << 3 << 2 << 0 << 0 << 1 << 1 << false << true << 8.0f << 203
        << stream("03200464", "H0000V0000", "3", "2", "<ESC>PM7", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
    // 1390 and 959 dots are no multiples of 8, so the units are rounded up: (1390 + 7) / 8 = 174
    // and (959 + 7) / 8 = 120.
    QTest::newRow("600dpi-scale") << 3 << 2 << 0 << 0 << 1 << 1 << false << false << 600 / 25.4f << 600
        << stream("09591390", "H0000V0000", "3", "2", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH174120<HEX><LF><ESC>Q1<LF>");
    // A resolution of 406 dpi gives the same size and graphic as 203 dpi.
    QTest::newRow("other-dpi-uses-8-dots") << 3 << 2 << 0 << 0 << 1 << 1 << false << false << 8.0f << 406
        << stream("03200464", "H0000V0000", "3", "2", "", "1", "<ESC>V0000<ESC>H0000<LF><ESC>GH058040<HEX><LF><ESC>Q1<LF>");
}

void TestTranslatorSbpl::values()
{
    QFETCH(bool, cut);
    QFETCH(bool, peelOff);
    QFETCH(float, dotsPerMm);
    QFETCH(int, dpi);
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings();
    s.cut = cut;
    s.peelOff = peelOff;
    s.dotsPerMm = dotsPerMm;
    s.dpi = dpi;
    SbplJob job;
    QString error;
    // The image is far smaller than the 464 x 320 canvas, yet GH keeps the size of the canvas.
    QVERIFY2(parseSbpl(SBPL_Translator().translate(noise(30, 20, 3), s), &job, &error), qPrintable(error));
    QCOMPARE(job.text, expected);
}

void TestTranslatorSbpl::decode_data()
{
    QTest::addColumn<QImage>("label");
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::addColumn<int>("dpi");
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name + "-on-58x40-203dpi")) << n.image << 58 << 40 << 203;
    // Sizes that are no whole number of 8-dot units: 516 x 300 and 1030 x 599 dots.
    QTest::newRow("label-43x25-300dpi") << renderedLabel(43, 25, 300 / 25.4f) << 43 << 25 << 300;
    // 1030 x 599 dots need 129 x 75 units, which leaves 2 padding columns and 1 padding row.
    QTest::newRow("label-43x25-600dpi") << renderedLabel(43, 25, 600 / 25.4f) << 43 << 25 << 600;
    QTest::newRow("noise-43x25-300dpi") << noise(516, 300, 21) << 43 << 25 << 300;
    QTest::newRow("noise-43x25-600dpi") << noise(1030, 599, 22) << 43 << 25 << 600;
    // 600 x 400 dots do not fit on 464 x 320; what lies beyond the canvas is cut off.
    QTest::newRow("larger-than-canvas") << noise(600, 400, 23) << 58 << 40 << 203;
}

// Turned back by 180 degrees the graphic is the label on its canvas; the padding up to whole
// 8-dot units lies past the label's end and is white.
void TestTranslatorSbpl::decode()
{
    QFETCH(QImage, label);
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(int, dpi);
    PrintSettings s;
    s.widthMm = widthMm;
    s.heightMm = heightMm;
    s.dpi = dpi;
    SbplJob job;
    QString error;
    QVERIFY2(parseSbpl(SBPL_Translator().translate(label, s), &job, &error), qPrintable(error));
    QCOMPARE(job.wb, (job.width + 7) / 8);
    QCOMPARE(job.hb, (job.height + 7) / 8);
    // job.width and job.height are the canvas in dots without padding, so the padding needs its
    // own two checks below.
    const QString diff = compareInk(unturned(job), region(label, 0, 0, job.width, job.height));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // These checks read the graphic as sent, not turned back: the padding is at its right and
    // lower edges. For a width of 464 the strip is 0 dots wide.
    QVERIFY(isWhite(job.graphic, job.width, 0, job.wb * 8 - job.width, job.hb * 8));
    QVERIFY(isWhite(job.graphic, 0, job.height, job.wb * 8, job.hb * 8 - job.height));
}

QTEST_MAIN(TestTranslatorSbpl)
#include "tst_translator_sbpl.moc"
