/*
 * Checks the JScript job of JScript_Translator, in which a PCX file is downloaded between two ESC
 * . marks, used by the label and erased at the end. splitDownload() separates the job into the
 * command text, with <PCX> in place of the file, and the file itself. One test compares the text
 * for many settings; the other decodes the file, compares the ink and checks by size that only ESC
 * bytes were doubled.
 */
#include "jscript_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorJscript : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void decode_data();
    void decode();
};

void TestTranslatorJscript::values_data()
{
    addSettingsColumns();
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("peelOff");
    QTest::addColumn<QByteArray>("expected");

    // option is either empty or a complete line with its own <CR>, so that a job without cut or
    // peel-off has no blank line there.
    const auto stream = [](const char *size, const char *heat, const char *option, const char *copies) {
        return QByteArray("mm<CR>d PCX;ORVLBL<CR><ESC>.<PCX><ESC>.<CR>J<CR>") + size + "<CR>OR,T<CR>" + heat + "<CR>"
            + option + "I0,0,0;ORVLBL<CR>A" + copies + "<CR>e PCX;ORVLBL<CR>";
    };
    // The H line holds speed, density and T or D for the thermal mode; its defaults are 150, 0 and
    // D.
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1 << false << false
        << stream("S0,0,40,45,58", "H150,0,D,R0", "", "1");
    QTest::newRow("thermal-transfer-low-limits") << 75 << -10 << -200 << -200 << 0 << 1 << false << false
        << stream("S-200,-200,40,45,58", "H75,-10,T,R0", "", "1");
    // 100000 copies are the most that pass; 100001 in the next row becomes 1.
    QTest::newRow("high-limits") << 250 << 10 << 200 << 200 << 1 << 100000 << false << false
        << stream("S200,200,40,45,58", "H250,10,D,R0", "", "100000");
    // The x offset is above its range and the y offset below it, so both ends are covered in one
    // row.
    QTest::newRow("past-limits") << 251 << 11 << 201 << -201 << 1 << 100001 << false << false
        << stream("S0,0,40,45,58", "H150,0,D,R0", "", "1");
    // Each value is judged alone: speed, density and copies fall back while the offsets 5 and 3
    // are kept.
    QTest::newRow("speed-300-copies-0") << 300 << 74 << 5 << 3 << 1 << 0 << false << false
        << stream("S5,3,40,45,58", "H150,0,D,R0", "", "1");
    // With both options set only C1 is written, and the P line is left out.
    QTest::newRow("cut-and-peel-off-writes-cut") << 100 << 2 << 0 << 0 << 2 << 2 << true << true
        << stream("S0,0,40,45,58", "H100,2,D,R0", "C1<CR>", "2");
    QTest::newRow("peel-off") << 100 << 2 << 0 << 0 << 2 << 2 << false << true
        << stream("S0,0,40,45,58", "H100,2,D,R0", "P<CR>", "2");
}

void TestTranslatorJscript::values()
{
    QFETCH(bool, cut);
    QFETCH(bool, peelOff);
    QFETCH(QByteArray, expected);

    PrintSettings s = rowSettings();
    s.cut = cut;
    s.peelOff = peelOff;
    QByteArray text, pcx;
    QString error;
    QVERIFY2(splitDownload(JScript_Translator().translate(blank(16, 2), s), &text, &pcx, &error), qPrintable(error));
    // The text still holds real control bytes, so the expected side is converted with spelledOut()
    // first.
    QCOMPARE(text, spelledOut(expected));
}

void TestTranslatorJscript::decode_data()
{
    QTest::addColumn<QImage>("label");
    QTest::addColumn<int>("dpi");
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name)) << n.image << (n.dotsPerMm > 10 ? 300 : 203);
    // ESC (0x1B) as PCX data: a row whose file bytes are 1B 1B ... (runs of 1B get a count byte
    // first, single ones stand alone).
    QImage escapes = blank(48, 3);
    // 48 dots are 6 bytes, alternating 0xE4 + y and 0x1B. 0xE4 is 0x1B with all bits flipped, so
    // row 0 contains ESC bytes whether black is stored as 0 or as 1.
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 6; ++i)
            escapes.scanLine(y)[i] = i % 2 ? 0x1B : uchar(0xE4 + y);
    // The low byte comes first in the header, so byte 12 is itself an ESC and has to be doubled as
    // well.
    QTest::newRow("esc-bytes-in-pcx") << escapes << 1307; // 1307 = 0x051B in the header
}

void TestTranslatorJscript::decode()
{
    QFETCH(QImage, label);
    QFETCH(int, dpi);
    PrintSettings s = labelSettings();
    s.dpi = dpi;
    const QByteArray out = JScript_Translator().translate(label, s);
    QByteArray text, pcx;
    QString error;
    QVERIFY2(splitDownload(out, &text, &pcx, &error), qPrintable(error));
    // Only the part from the image on is compared here; values() covers the commands before it.
    QCOMPARE(text.mid(text.indexOf("<PCX>")), spelledOut("<PCX><ESC>.<CR>J<CR>S0,0,40,45,58<CR>OR,T<CR>H150,0,D,R0<CR>"
                                                         "I0,0,0;ORVLBL<CR>A1<CR>e PCX;ORVLBL<CR>"));
    QCOMPARE(int(uchar(pcx[12]) | uchar(pcx[13]) << 8), dpi);
    const QImage decoded = pillowDecode(pcx, &error);
    QVERIFY2(!decoded.isNull(), qPrintable(error));
    const QString diff = compareInk(decoded, label);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Each ESC of the file travels doubled, nothing else is added.
    QCOMPARE(out.size(), text.size() - 5 + pcx.size() + pcx.count('\x1B'));
    // Guards the row's purpose: with few ESC bytes in the file the size check above would prove
    // little.
    if (QByteArray(QTest::currentDataTag()) == "esc-bytes-in-pcx")
        QVERIFY(pcx.count('\x1B') > 6);
}

QTEST_MAIN(TestTranslatorJscript)
#include "tst_translator_jscript.moc"
