/*
 * Checks the DP translator by running its output through the strict decoder parseDp and comparing
 * what comes back at three levels. One test compares the command lines for given settings, with
 * the image block replaced by a mark; one compares the exact run bytes of single-row labels; one
 * compares the decoded picture with the label. The first two pin the exact output, while the last
 * covers real labels and long runs.
 */
#include "dp_translator.h"
#include "translatortestcase.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorDp : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void runs_data();
    void runs();
    void decode_data();
    void decode();
};

void TestTranslatorDp::values_data()
{
    addSettingsColumns();
    QTest::addColumn<QByteArray>("expected");

    // 58 mm x 8 dots = 464 and 40 mm x 8 dots = 320. The PRBUF count below is 6 header bytes + 320
    // rows x 5 bytes = 1606.
    const QByteArray size = "SETUP \"Printing,Media,Print Area,Media Width 464\"<CR><LF>"
                            "SETUP \"Printing,Media,Print Area,Media Length 320\"<CR><LF>";
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1
        << size + "CLL<CR><LF>PP0,0:PRBUF 1606<CR><LF><IMAGE><CR><LF>PF 1<CR><LF>";
    // Zero speed and density give no SETUP line, and neither does a thermal mode other than 0 or
    // 1, here 7.
    QTest::newRow("zero-speed-and-density") << 0 << 0 << 0 << 0 << 7 << 1
        << size + "CLL<CR><LF>PP0,0:PRBUF 1606<CR><LF><IMAGE><CR><LF>PF 1<CR><LF>";
    // Speed and darkness are padded with spaces to three characters, so 5 becomes two spaces and
    // 5, while 100 in the next row fills the field.
    QTest::newRow("speed-density-ribbon") << 5 << 12 << 3 << 4 << 0 << 2
        << size + "SETUP \"Printing,Print Quality,Print Speed  5\"<CR><LF>"
                  "SETUP \"Printing,Print Quality,Darkness 12\"<CR><LF>"
                  "SETUP \"Printing,Media,Print Method,Ribbon (TTR)\"<CR><LF>"
                  "CLL<CR><LF>PP3,4:PRBUF 1606<CR><LF><IMAGE><CR><LF>PF 2<CR><LF>";
    // A negative offset is written as 0, but a copy count of 0 goes out as it is.
    QTest::newRow("no-ribbon-negative-x") << 100 << 1 << -5 << 7 << 1 << 0
        << size + "SETUP \"Printing,Print Quality,Print Speed100\"<CR><LF>"
                  "SETUP \"Printing,Print Quality,Darkness  1\"<CR><LF>"
                  "SETUP \"Printing,Media,Print Method,No Ribbon (DT)\"<CR><LF>"
                  "CLL<CR><LF>PP0,7:PRBUF 1606<CR><LF><IMAGE><CR><LF>PF 0<CR><LF>";
    QTest::newRow("negative-y-large-x") << -1 << -100 << 123456 << -1 << 2 << 1
        << size + "CLL<CR><LF>PP123456,0:PRBUF 1606<CR><LF><IMAGE><CR><LF>PF 1<CR><LF>";
}

void TestTranslatorDp::values()
{
    QFETCH(QByteArray, expected);

    // A size taken from the settings would show up as 792 dots, not 464 and 320.
    PrintSettings s = rowSettings(99, 99); // DP takes the sizes from the image
    DpJob job;
    QString error;
    // 464 x 320 white: per row 127, 0, 255, 0, 82 (5 bytes), after 6 header bytes.
    QVERIFY2(parseDp(DP_Translator().translate(blank(464, 320), s), &job, &error), qPrintable(error));
    QCOMPARE(job.text, expected);
}

void TestTranslatorDp::runs_data()
{
    QTest::addColumn<QImage>("label");
    QTest::addColumn<QByteArray>("rows"); // the block after its six header bytes

    // The first white run holds at most 127 dots, so a black run of 0 carries it on: 127 + 0 + 177
    // = 304.
    QTest::newRow("304-white-dots") << blank(304, 1) << QByteArray::fromHex("7F00B1");
    QImage black200 = blank(304, 1);
    for (int x = 0; x < 200; ++x)
        ink(black200, x, 0);
    // A row starts with white, so a black start needs an empty white run first: 0 + 200 + 104 =
    // 304.
    QTest::newRow("starts-with-200-black") << black200 << QByteArray::fromHex("00C868");
    // 300 / 8 leaves 37 whole bytes, so the runs add up to 127 + 169 = 296, though the header
    // still says 300.
    QTest::newRow("300-wide-sends-296") << blank(300, 1) << QByteArray::fromHex("7F00A9");
    QImage endsBlack = blank(16, 1);
    ink(endsBlack, 15, 0);
    QTest::newRow("ends-black-then-empty-white") << endsBlack << QByteArray::fromHex("0F0100");
    QImage black400 = blank(400, 1);
    black400.fill(0);
    // 255 black, an empty white run, then 145 black make 400, and an empty white run closes the
    // row.
    QTest::newRow("400-black-runs-split-at-255") << black400 << QByteArray::fromHex("00FF009100");
    // A white run that fills the row up to the 255 limit ends the row by itself.
    QTest::newRow("white-limit-on-last-dot") << blank(1912, 1)
        << QByteArray::fromHex("7F00FF00FF00FF00FF00FF00FF00FF");
}

void TestTranslatorDp::runs()
{
    QFETCH(QImage, label);
    QFETCH(QByteArray, rows);
    const QByteArray out = DP_Translator().translate(label, PrintSettings());
    DpJob job;
    QString error;
    QVERIFY2(parseDp(out, &job, &error), qPrintable(error));
    // The width is split big-endian, 304 giving 01 30; the height is fixed at 00 01 because each
    // label here has one row.
    QCOMPARE(job.block.left(6).toHex(' '), QByteArray::fromHex("4002").toHex(' ') + ' '
             + QByteArray(1, char(label.width() >> 8)).toHex() + ' ' + QByteArray(1, char(label.width() & 0xFF)).toHex()
             + " 00 01");
    QCOMPARE(job.block.mid(6).toHex(' '), rows.toHex(' '));
}

void TestTranslatorDp::decode_data()
{
    addImageRows();
    // The black dots stand at 1000, 1300, 1600 and 1900, so white runs on both sides of them pass
    // the 255 limit.
    QImage sparse = blank(2000, 4);
    for (int y = 0; y < 4; ++y)
        ink(sparse, 1000 + y * 300, y);
    QTest::newRow("long-white-runs") << sparse;
}

void TestTranslatorDp::decode()
{
    QFETCH(QImage, label);
    DpJob job;
    QString error;
    QVERIFY2(parseDp(DP_Translator().translate(label, PrintSettings()), &job, &error), qPrintable(error));
    // Dots past the last whole byte are not sent, so the expected image is cut the same way.
    const QString diff = compareInk(job.image, region(label, 0, 0, label.width() / 8 * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestTranslatorDp)
#include "tst_translator_dp.moc"
