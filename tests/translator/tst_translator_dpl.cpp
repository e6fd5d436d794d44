/*
 * Checks the DPL job that DLP_Translator writes. Each test translates a label, lets parseDpl()
 * split the output into a spelled-out command text and the raw PCX image, and compares these
 * parts. One test varies the settings and reads only the text, one decodes the image and compares
 * its ink, and one damages a good job and expects parseDpl() to refuse it, which is what gives the
 * other two their weight.
 */
#include "dlp_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

// Qt Test runs a slot once for each row that the slot of the same name with _data appended has
// added.
class TestTranslatorDpl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
    void rejects_data();
    void rejects();
};

void TestTranslatorDpl::values_data()
{
    addSettingsColumns();
    QTest::addColumn<QByteArray>("expected");

    // Only the media line, the heat, speed and offset lines and the copy count vary; media is
    // empty when no media command is expected. <PCX> stands for the image bytes.
    const auto stream = [](const char *media, const char *format, const char *copies) {
        return QByteArray("<STX>m<CR><STX>M1400<CR><STX>KW0580<CR>") + media
            + "<STX>d<CR><STX>ICPLBL<CR><PCX><CR><STX>L<CR>D11<CR>" + format
            + "1Y1100000000000LBL<CR><STX>Q" + copies + "<CR>E<CR><STX>xCGLBL<CR><STX>zC<CR>";
    };
    // Row values are speed, density, x offset, y offset, thermal mode and copies. Values out of
    // range give the defaults H10, PD, C0000 and R0000.
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1
        << stream("", "H10<CR>PD<CR>C0000<CR>R0000<CR>", "0001");
    QTest::newRow("thermal-transfer-low-limits") << 0 << 0 << 0 << 0 << 0 << 1
        << stream("<STX>KcMTT<CR>", "H00<CR>PA<CR>C0000<CR>R0000<CR>", "0001");
    // The speed is written as a letter counted from A: 0 gives PA, 7 gives PH and 15 gives PP.
    QTest::newRow("direct-thermal-high-limits") << 15 << 30 << 9999 << 9999 << 1 << 1
        << stream("<STX>KcMTD<CR>", "H30<CR>PP<CR>C9999<CR>R9999<CR>", "0001");
    // Each value is one past its limit and falls back to the default; it is not clamped to the
    // limit.
    QTest::newRow("past-limits") << 16 << 31 << 10000 << 10000 << 3 << 1
        << stream("", "H10<CR>PD<CR>C0000<CR>R0000<CR>", "0001");
    QTest::newRow("below-limits") << -1 << -1 << -1 << -1 << 2 << 1
        << stream("", "H10<CR>PD<CR>C0000<CR>R0000<CR>", "0001");
    // Numbers are padded to a fixed least width, so 5 becomes H05 and 12 becomes C0012, while
    // five-digit copies are written in full.
    QTest::newRow("mid-values") << 7 << 5 << 12 << 345 << 2 << 12345
        << stream("", "H05<CR>PH<CR>C0012<CR>R0345<CR>", "12345");
}

void TestTranslatorDpl::values()
{
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings();
    DplJob job;
    QString error;
    QVERIFY2(parseDpl(DLP_Translator().translate(blank(16, 2), s), &job, &error), qPrintable(error));
    QCOMPARE(job.text, expected);
}

void TestTranslatorDpl::decode_data()
{
    QTest::addColumn<QImage>("label");
    QTest::addColumn<int>("dpi");
    // 8 dots per mm gives 203 dpi, and 300 / 25.4, about 11.8, gives 300.
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name)) << n.image << (n.dotsPerMm > 10 ? 300 : 203);
}

// The stored PCX file, read by Pillow, is the label; its header carries the printer's dpi.
void TestTranslatorDpl::decode()
{
    QFETCH(QImage, label);
    QFETCH(int, dpi);
    PrintSettings s = labelSettings();
    s.dpi = dpi;
    DplJob job;
    QString error;
    QVERIFY2(parseDpl(DLP_Translator().translate(label, s), &job, &error), qPrintable(error));
    QCOMPARE(job.text, QByteArray("<STX>m<CR><STX>M1400<CR><STX>KW0580<CR><STX>d<CR><STX>ICPLBL<CR><PCX><CR>"
                                  "<STX>L<CR>D11<CR>H10<CR>PD<CR>C0000<CR>R0000<CR>1Y1100000000000LBL<CR>"
                                  "<STX>Q0001<CR>E<CR><STX>xCGLBL<CR><STX>zC<CR>"));
    const QByteArray &pcx = job.pcx;
    // The header stores the dpi low byte first: 300 is 0x012C, so 0x2C + (1 << 8). Without the
    // uchar casts a byte such as 0xCB (203) could be sign-extended to a negative number.
    QCOMPARE(int(uchar(pcx[12]) | uchar(pcx[13]) << 8), dpi);
    QCOMPARE(int(uchar(pcx[14]) | uchar(pcx[15]) << 8), dpi);
    const QImage decoded = pillowDecode(pcx, &error);
    QVERIFY2(!decoded.isNull(), qPrintable(error));
    const QString diff = compareInk(decoded, label);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestTranslatorDpl::rejects_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // The printer would read the file as part of the image's name and store nothing.
    QTest::newRow("image-data-right-after-the-name") << QByteArray("<STX>ICPLBL<CR>") << QByteArray("<STX>ICPLBL");
    QTest::newRow("no-cr-after-the-image") << QByteArray("<CR><STX>L<CR>") << QByteArray("<STX>L<CR>");
    // The leading zeros tie the match to the line that places the image; the store and delete
    // commands keep the name LBL.
    QTest::newRow("places-another-image") << QByteArray("0000LBL<CR>") << QByteArray("0000LBX<CR>");
    // The CR in the replacement still ends the line before, so only the E line disappears.
    QTest::newRow("no-label-format-end") << QByteArray("<CR>E<CR>") << QByteArray("<CR>");
    QTest::newRow("stored-image-not-deleted") << QByteArray("<STX>xCGLBL<CR>") << QByteArray("");
    QTest::newRow("deletes-from-another-module") << QByteArray("<STX>xCGLBL<CR>") << QByteArray("<STX>xDGLBL<CR>");
    QTest::newRow("command-without-stx") << QByteArray("<STX>d<CR>") << QByteArray("d<CR>");
    QTest::newRow("line-end-lf") << QByteArray("D11<CR>") << QByteArray("D11<LF>");
}

// The decoder is no rubber stamp: each fault of the framing is refused.
void TestTranslatorDpl::rejects()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    PrintSettings s = labelSettings();
    QByteArray out = DLP_Translator().translate(noise(40, 6, 5), s);
    DplJob job;
    QString error;
    // The untouched job must parse first, so that a later refusal can only come from the edit.
    QVERIFY2(parseDpl(out, &job, &error), qPrintable(error));
    // If the fragment did not occur, replace() would change nothing; stopping here shows the real
    // cause.
    QVERIFY(out.contains(spelledOut(from)));
    out.replace(spelledOut(from), spelledOut(to));
    DplJob broken;
    QVERIFY(!parseDpl(out, &broken, &error));
}

QTEST_MAIN(TestTranslatorDpl)
#include "tst_translator_dpl.moc"
