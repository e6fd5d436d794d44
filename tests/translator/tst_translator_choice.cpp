/*
 * Checks how a language key and a brand name lead to one of nine shared translator objects, and
 * what those objects report and send. The data slots fill tables, and QtTest runs the test of the
 * same name once for each row. A place in allTranslators() serves as the common identity:
 * listOrder() ties the places to classes, and the choice, brand and colour tests then refer to
 * translators by that number. Streams are checked in two ways, by decoding them back to an image
 * and by comparing their bytes with a text in which control characters are written as names.
 */
#include "abstracttranslator.h"
#include "dlp_translator.h"
#include "dp_translator.h"
#include "epl_translator.h"
#include "ezpl_translator.h"
#include "jscript_translator.h"
#include "sbpl_translator.h"
#include "tpcl_translator.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "translatorlist.h"
#include "tspl_tspl2_translator.h"
#include "zpl_translator.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

class TestTranslatorChoice : public QObject
{
    Q_OBJECT

private slots:
    void listOrder();
    void constants_data();
    void constants();
    void choice_data();
    void choice();
    void manufacturers_data();
    void manufacturers();
    void sameObject();
    void imageWithoutDots_data();
    void imageWithoutDots();
    void byColourNotByBits_data();
    void byColourNotByBits();
};

// One instance of each language, in the order of the brand search.
void TestTranslatorChoice::listOrder()
{
    const QList<AbstractTranslator *> &list = allTranslators();
    // Comes first because a failed QCOMPARE leaves the function, so the at() calls below cannot
    // run past the end of a shorter list.
    QCOMPARE(list.size(), 9);
    QVERIFY(dynamic_cast<TSPL_TSPL2_Translator *>(list.at(0)));
    QVERIFY(dynamic_cast<ZPL_Translator *>(list.at(1)));
    QVERIFY(dynamic_cast<DLP_Translator *>(list.at(2)));
    QVERIFY(dynamic_cast<TPCL_Translator *>(list.at(3)));
    QVERIFY(dynamic_cast<SBPL_Translator *>(list.at(4)));
    QVERIFY(dynamic_cast<JScript_Translator *>(list.at(5)));
    QVERIFY(dynamic_cast<EPL_Translator *>(list.at(6)));
    QVERIFY(dynamic_cast<DP_Translator *>(list.at(7)));
    QVERIFY(dynamic_cast<EZPL_Translator *>(list.at(8)));
    QStringList names;
    for (const AbstractTranslator *t : list)
        names << t->languageName();
    // The names follow the same order as the casts above. The third is "DLP", although the key
    // that selects that translator is "DPL".
    QCOMPARE(names, QStringList({"TSPL/TSPL2", "ZPL II", "DLP", "TPCL", "SBPL", "JScript", "EPL", "DP", "EZPL"}));
}

// A vendor of -1 marks a language that matches no USB-style vendor number; constants() branches on
// the sign.
void TestTranslatorChoice::constants_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("vendor");

    QTest::newRow("tspl") << "TSPL" << "TSPL/TSPL2" << "{05B9F1B6-EAB4-443f-B364-E05DAB8C20DD}" << 0 << 1 << 0x1203;
    QTest::newRow("zpl") << "ZPL" << "ZPL II" << "{4636AA4B-375E-4A07-93B5-01822A6A7EE4}" << 1 << 0 << 0x0A5F;
    QTest::newRow("dpl") << "DPL" << "DLP" << "{B43C9E52-9ABE-4574-B221-94D24B70CE30}" << 0 << 1 << 0x0B0B;
    QTest::newRow("tpcl") << "TPCL" << "TPCL" << "{E86EEA27-1A9C-48B7-A197-AF8FF6D7D1F7}" << 1 << 0 << 0x08A6;
    QTest::newRow("sbpl") << "SBPL" << "SBPL" << "{D552BCCA-4958-4518-B91C-453B0C9A3ABA}" << 0 << 1 << 0x0828;
    QTest::newRow("jscript") << "JSCRIPT" << "JScript" << "{77F68038-FF67-4FBD-8A69-C2EDA466A9E2}" << 1 << 0 << 0x0985;
    // Differs from the id of the dpl row only in its last digit, 31 against 30, so a comparison of
    // the leading part would not tell them apart.
    QTest::newRow("epl") << "EPL" << "EPL" << "{B43C9E52-9ABE-4574-B221-94D24B70CE31}" << 0 << 1 << -1;
    // DP and DPL report the same id, so the id alone cannot identify a translator. The name and
    // the vendor id still differ.
    QTest::newRow("dp-shares-dpl-id") << "DP" << "DP" << "{B43C9E52-9ABE-4574-B221-94D24B70CE30}" << 0 << 1 << 0x0002;
    QTest::newRow("ezpl") << "EZPL" << "EZPL" << "{4636AA4B-375E-4A07-93B5-01822A6A7EE5}" << 1 << 0 << 0x0001;
}

void TestTranslatorChoice::constants()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, vendor);

    // The brand is left null so that the key alone must find the translator.
    const AbstractTranslator *t = createTranslator(key, QString());
    QVERIFY(t);
    QCOMPARE(t->languageName(), name);
    // Compared as QUuid values rather than as text, so the mixed letter case of the tspl id
    // ("443f" beside capitals) does not matter.
    QCOMPARE(t->languageId(), QUuid(id));
    // Neither 0 nor 1, the values that occur in the table, so a version() that leaves one of its
    // outputs unwritten fails the comparison.
    qint16 a = -7, b = -7;
    t->version(&a, &b);
    QCOMPARE(int(a), first);
    QCOMPARE(int(b), second);
    if (vendor < 0) {
        // As a qint16, 0xFFFF becomes -1, so a translator that kept -1 for "no vendor" and simply
        // compared with it would be caught here.
        for (int v : {0x0000, 0x0001, 0x0A5F, 0xFFFF})
            QVERIFY(!t->matchesVendorId(qint16(v), 0));
    } else {
        // Only the vendor id counts; the product id is ignored.
        QVERIFY(t->matchesVendorId(qint16(vendor), 0));
        QVERIFY(t->matchesVendorId(qint16(vendor), qint16(0x7FFF)));
        // The right number is passed in the wrong place, which fails a translator that looks at
        // the product id. For ezpl this asks for vendor 0x0002 with product 0x0001; 0x0002 is the
        // number of DP and must still be refused.
        QVERIFY(!t->matchesVendorId(qint16(vendor + 1), qint16(vendor)));
    }
}

// The rows fix the order of the decision: a language that equals a key after upper-casing wins,
// otherwise the brand is looked up, and if that fails too the result is null. Both comparisons
// take the whole string, without trimming blanks.
void TestTranslatorChoice::choice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("expected"); // place in allTranslators(), -1 for none

    // The order must follow allTranslators(), since the values are compared with indexOf(); a
    // language inserted in the list has to be inserted here at the same place. None is -1 because
    // that is what indexOf() returns for a pointer it does not find.
    enum { None = -1, Tspl, Zpl, Dpl, Tpcl, Sbpl, Jscript, Epl, Dp, Ezpl };
    QTest::newRow("key-zpl") << "ZPL" << "" << int(Zpl);
    QTest::newRow("key-zpl-lower") << "zpl" << "" << int(Zpl);
    QTest::newRow("key-zpl-mixed-overrides-brand") << "zPl" << "Sato" << int(Zpl);
    // "DP" is the beginning of "DPL", so a search by prefix could pick the wrong one of the two.
    QTest::newRow("key-dp-is-not-dpl") << "DP" << "" << int(Dp);
    QTest::newRow("key-dp-lower") << "dp" << "Zebra" << int(Dp);
    QTest::newRow("key-dpl") << "DPL" << "" << int(Dpl);
    QTest::newRow("key-epl") << "epl" << "Zebra" << int(Epl);
    QTest::newRow("key-tspl") << "TSPL" << "" << int(Tspl);
    QTest::newRow("key-tpcl") << "Tpcl" << "" << int(Tpcl);
    QTest::newRow("key-ezpl") << "EZPL" << "" << int(Ezpl);
    QTest::newRow("key-sbpl") << "sbpl" << "" << int(Sbpl);
    QTest::newRow("key-jscript") << "JScript" << "" << int(Jscript);
    // Unicode upper-casing: dotless i becomes I, long s becomes S.
    QTest::newRow("key-jscript-dotless-i") << QString::fromUtf8("jscr\u0131pt") << "" << int(Jscript);
    QTest::newRow("key-sbpl-long-s") << QString::fromUtf8("\u017Fbpl") << "" << int(Sbpl);
    QTest::newRow("key-with-blank-is-no-key") << " ZPL" << "" << int(None);
    // The trailing blank makes this an unknown key, not an error: the search goes on with "Sato"
    // and ends at SBPL, place 4. Without a usable brand, as in the row above, the result is none.
    QTest::newRow("key-with-trailing-blank-falls-to-brand") << "ZPL " << "Sato" << int(Sbpl);
    QTest::newRow("display-name-is-no-key") << "TSPL/TSPL2" << "" << int(None);
    QTest::newRow("display-name-falls-to-brand") << "TSPL/TSPL2" << "Godex" << int(Ezpl);
    QTest::newRow("tspl2-is-no-key") << "TSPL2" << "" << int(None);
    QTest::newRow("zpl-ii-is-no-key") << "ZPL II" << "" << int(None);
    QTest::newRow("dlp-display-name-is-no-key") << "DLP" << "" << int(None);
    // "AUTO" matches no key, so the brand decides, just as it does for the empty language further
    // down.
    QTest::newRow("auto-zebra") << "AUTO" << "Zebra" << int(Zpl);
    QTest::newRow("auto-zebra-upper") << "AUTO" << "ZEBRA" << int(Zpl);
    QTest::newRow("auto-zdesigner") << "AUTO" << "ZDesigner" << int(Zpl);
    QTest::newRow("auto-citizen") << "AUTO" << "Citizen" << int(Zpl);
    QTest::newRow("auto-tsc") << "AUTO" << "TSC" << int(Tspl);
    QTest::newRow("auto-tolvar") << "AUTO" << "tolvar" << int(Tspl);
    QTest::newRow("auto-toshiba") << "AUTO" << "Toshiba" << int(Tpcl);
    // Upper-casing turns this spelling into TOSHIBA. A comparison by Unicode case folding would
    // not match, because folding leaves the dotless i as it is.
    QTest::newRow("auto-toshiba-dotless-i") << "AUTO" << QString::fromUtf8("Tosh\u0131ba") << int(Tpcl);
    QTest::newRow("auto-datamax") << "AUTO" << "Datamax-O'Neil" << int(Dpl);
    QTest::newRow("auto-datamax-lower") << "AUTO" << "datamax-o'neil" << int(Dpl);
    QTest::newRow("auto-datamax-without-apostrophe") << "AUTO" << "Datamax-ONeil" << int(None);
    QTest::newRow("auto-sato") << "AUTO" << "Sato" << int(Sbpl);
    QTest::newRow("auto-cab") << "AUTO" << "cab" << int(Jscript);
    QTest::newRow("auto-cab-upper") << "AUTO" << "CAB" << int(Jscript);
    QTest::newRow("auto-honeywell") << "AUTO" << "Honeywell" << int(Dp);
    QTest::newRow("auto-godex") << "AUTO" << "Godex" << int(Ezpl);
    QTest::newRow("auto-longer-name") << "AUTO" << "Zebra Technologies" << int(None);
    QTest::newRow("auto-brand-with-blank") << "AUTO" << "Zebra " << int(None);
    QTest::newRow("auto-empty-brand") << "AUTO" << "" << int(None);
    QTest::newRow("auto-unknown-brand") << "AUTO" << "Acme" << int(None);
    // EPL has no brand of its own and is reached by its key alone; its key is not accepted in
    // place of a brand either.
    QTest::newRow("auto-epl-never-by-brand") << "AUTO" << "EPL" << int(None);
    QTest::newRow("empty-language") << "" << "Sato" << int(Sbpl);
    QTest::newRow("null-language-and-brand") << QString() << QString() << int(None);
}

void TestTranslatorChoice::choice()
{
    QFETCH(QString, language);
    QFETCH(QString, brand);
    QFETCH(int, expected);

    AbstractTranslator *t = createTranslator(language, brand);
    // Comparing places instead of pointers lets one check cover both outcomes: a null result is
    // not in the list, so it gives -1, the value of None.
    QCOMPARE(allTranslators().indexOf(t), expected);
    // The caller never owns it: the same object on every call.
    QCOMPARE(createTranslator(language, brand), t);
}

// The brands of a row must stand in the same order as in the list "all" of manufacturers(),
// because the two lists are compared element by element: "TOLVAR" before "TSC", for example.
void TestTranslatorChoice::manufacturers_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("accepted");
    QTest::newRow("tspl") << 0 << QStringList{"TOLVAR", "TSC"};
    QTest::newRow("zpl") << 1 << QStringList{"Zebra", "ZDesigner", "Citizen"};
    QTest::newRow("dpl") << 2 << QStringList{"Datamax-O'Neil"};
    QTest::newRow("tpcl") << 3 << QStringList{"TOSHIBA"};
    QTest::newRow("sbpl") << 4 << QStringList{"Sato"};
    QTest::newRow("jscript") << 5 << QStringList{"cab"};
    QTest::newRow("epl") << 6 << QStringList();
    QTest::newRow("dp") << 7 << QStringList{"Honeywell"};
    QTest::newRow("ezpl") << 8 << QStringList{"Godex"};
}

// Each language answers true for its own brands in any case, and for no other brand.
void TestTranslatorChoice::manufacturers()
{
    QFETCH(int, index);
    QFETCH(QStringList, accepted);
    // The last entries belong to no language: a language key, the empty string, and "Zebr" and
    // "Zebras", which are one letter short and one letter too long for "Zebra".
    const QStringList all{"TOLVAR", "TSC", "Zebra", "ZDesigner", "Citizen", "Datamax-O'Neil", "TOSHIBA", "Sato",
                          "cab", "Honeywell", "Godex", "EPL", "", "Zebr", "Zebras"};
    const AbstractTranslator *t = allTranslators().at(index);
    QStringList answered;
    for (const QString &brand : all)
        for (const QString &form : {brand, brand.toLower(), brand.toUpper()})
            if (t->matchesManufacturer(form) && !answered.contains(brand))
                answered << brand;
    QCOMPARE(answered, accepted);
}

void TestTranslatorChoice::sameObject()
{
    QCOMPARE(createTranslator("ZPL", ""), createTranslator("ZPL", ""));
    // Reaches the translator once by brand and once by key, so both paths must lead to the same
    // instance and not to two equal ones.
    QCOMPARE(createTranslator("AUTO", "Zebra"), createTranslator("zpl", ""));
    // A dynamic_cast of a null pointer is null as well, so these lines fail both for a wrong class
    // and for no translator at all.
    QVERIFY(dynamic_cast<ZPL_Translator *>(createTranslator("zpl", "")));
    QVERIFY(dynamic_cast<DLP_Translator *>(createTranslator("DPL", "")));
    QVERIFY(dynamic_cast<DP_Translator *>(createTranslator("DP", "")));
    QVERIFY(dynamic_cast<EPL_Translator *>(createTranslator("EPL", "")));
}

// Makes 27 rows, three images for each of nine languages. A text without <GRAPHIC> is the complete
// stream; one with it fixes only what stands before and after the graphic.
void TestTranslatorChoice::imageWithoutDots_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QImage>("label");
    QTest::addColumn<QByteArray>("text"); // the stream's fixed part, with the graphic as <GRAPHIC>
    QTest::addColumn<int>("width");       // of the decoded image, which has no dots
    QTest::addColumn<int>("height");

    const QList<QPair<const char *, QImage>> images{{"null", QImage()}, {"no-columns", QImage(0, 5, QImage::Format_Mono)},
                                                   {"no-rows", QImage(7, 0, QImage::Format_Mono)}};
    for (const auto &image : images) {
        // Streams the first two columns and returns the row, so that each call below adds the
        // remaining three in the order of the columns: text, width, height. The name joins key and
        // image, as in "zpl-no-rows".
        const auto row = [&image](const char *key) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QString::fromLatin1(key).toLower(),
                                                                       QLatin1String(image.first))))
                << QString::fromLatin1(key) << image.second;
        };
        row("ZPL") << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40<LF>^MTD<LF>^FO0,0^GFA,0,0,0,^PQ1,0,0,Y^XZ<LF>")
                   << 0 << 0;
        row("TSPL") << QByteArray("CODEPAGE 1251<LF>SIZE 58 mm,40 mm<LF>DIRECTION 1,0<LF>REFERENCE 0,0<LF>DENSITY 8<LF>"
                                  "SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>CLS <LF>BITMAP 0,0,0,0,0,<LF>PRINT 1,1<LF>")
                    << 0 << 0;
        // The label size still comes from the settings: 58 mm by 40 mm at 8 dots per mm gives q464
        // and Q320. Only the GW command takes its zeros from the image.
        row("EPL") << QByteArray("q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>N<CR><LF>GW0,0,0,0,<CR><LF>P1<CR><LF>") << 0 << 0;
        row("EZPL") << QByteArray("^Q40,4<CR>^W58<CR>^S4<CR>^H10<CR>^P1<CR>^R00<CR>~Q+0<CR>^L<CR>Q0,0,0,0<CR><CR>E<CR>")
                    << 0 << 0;
        // A stored image is always a whole file: one white dot.
        row("DPL") << QByteArray("<STX>m<CR><STX>M1400<CR><STX>KW0580<CR><STX>d<CR><STX>ICPLBL<CR><GRAPHIC><CR>"
                                 "<STX>L<CR>D11<CR>H10<CR>PD<CR>C0000<CR>R0000<CR>1Y1100000000000LBL<CR>"
                                 "<STX>Q0001<CR>E<CR><STX>xCGLBL<CR><STX>zC<CR>") << 1 << 1;
        row("JSCRIPT") << QByteArray("mm<CR>d PCX;ORVLBL<CR><ESC>.<GRAPHIC><ESC>.<CR>J<CR>S0,0,40,45,58<CR>OR,T<CR>"
                                     "H150,0,D,R0<CR>I0,0,0;ORVLBL<CR>A1<CR>e PCX;ORVLBL<CR>") << 1 << 1;
        // One graphic block of no rows: its two length bytes say 0.
        row("TPCL") << QByteArray("TEC BARCODE PRINTER JOB START<LF>{AY;+00,1|}<LF>{D0460,0580,0400|}<LF>{C|}<LF>"
                                  "{SG;0000,0000,0000,0300,3,<GRAPHIC>|}<LF>{XS;I,0001,0002C3000|}<LF>"
                                  "TEC BARCODE PRINTER PAGE END<LF>TEC BARCODE PRINTER JOB END<LF>") << 0 << 0;
        // The canvas is the label's size from the settings, blank.
        row("SBPL") << QByteArray("<STX><ESC>A<ESC>A103200464<ESC>Z<ETX><LF><STX><ESC>A<ESC>AR<ESC>Z<ETX><LF>"
                                  "<STX><ESC>A<ESC>A3H0000V0000<ESC>Z<ETX><LF><STX><ESC>A<ESC>CS4<ESC>Z<ETX><LF>"
                                  "<STX><ESC>A<ESC>#E3<ESC>Z<ETX><LF><STX><ESC>A<ESC>PH1<ESC>Z<ETX><LF>"
                                  "<STX><ESC>A<ESC>V0000<ESC>H0000<LF><ESC>GH058040<GRAPHIC><LF><ESC>Q1<LF><ESC>Z<ETX><LF>")
                    << 464 << 320;
        // The graphic has bytes here even though the decoded image is 0 by 0, so the text needs
        // the placeholder, unlike the other languages that decode to no dots and send a bare
        // command.
        row("DP") << QByteArray("SETUP \"Printing,Media,Print Area,Media Width   0\"<CR><LF>"
                                "SETUP \"Printing,Media,Print Area,Media Length   0\"<CR><LF>"
                                "CLL<CR><LF>PP0,0:PRBUF 6<CR><LF><GRAPHIC><CR><LF>PF 1<CR><LF>") << 0 << 0;
    }
}

// Never handed over by the driver; every language still sends a whole stream that its
// decoder reads, with a graphic of no dots.
void TestTranslatorChoice::imageWithoutDots()
{
    QFETCH(QString, key);
    QFETCH(QImage, label);
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(int, height);

    // These two sizes appear in the expected texts, and they give the 464 by 320 canvas of the
    // SBPL rows (58 * 8 and 40 * 8). The other settings keep their defaults, on which the texts
    // depend too.
    PrintSettings s;
    s.widthMm = 58;
    s.heightMm = 40;
    const QByteArray out = createTranslator(key, QString())->translate(label, s);
    QImage decoded;
    QString error;
    // The decoder has to accept the stream before its bytes are compared, so a malformed graphic
    // is reported with the decoder's own message.
    QVERIFY2(decodeLabel(key, out, s.dotsPerMm, 0, &decoded, &error), qPrintable(error));
    QCOMPARE(decoded.width(), width);
    QCOMPARE(decoded.height(), height);
    QVERIFY(isWhite(decoded, 0, 0, width, height));

    // Around the graphic (where it has bytes at all), the stream is the one of any other label.
    const int at = text.indexOf("<GRAPHIC>");
    // Without the placeholder every byte must agree. The return is needed because "at" is -1 here
    // and the split below would cut the text at a meaningless position.
    if (at < 0) {
        QCOMPARE(out, spelledOut(text));
        return;
    }
    // 9 is the length of "<GRAPHIC>". The text is cut before it is converted, since "at" counts
    // characters of the written-out form, where a control character takes several.
    const QByteArray before = spelledOut(text.left(at)), after = spelledOut(text.mid(at + 9));
    QCOMPARE(out.left(before.size()), before);
    QCOMPARE(out.right(after.size()), after);
}

// Rows are made from the list itself, so a translator added to it is tested without a change here.
void TestTranslatorChoice::byColourNotByBits_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < allTranslators().size(); ++i)
        QTest::newRow(qPrintable(allTranslators().at(i)->languageName())) << i;
}

// The renderer's table (index 0 white) and Qt's default (index 0 black) with the same dots
// give the same stream: translators judge dots by colour.
void TestTranslatorChoice::byColourNotByBits()
{
    QFETCH(int, index);
    // 45 dots do not fill whole bytes: a row needs 6 bytes, the last with 5 dots and 3 unused
    // bits, and Qt pads it to 8.
    QImage qtTable(45, 7, QImage::Format_Mono);
    qtTable.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Runs over bytesPerLine(), so the unused bits and padding get the pattern too, and a
    // translator that sent them as dots could be noticed. The pattern varies by row and column: y
    // = 1, i = 2 gives 0x5A ^ 59 = 0x61. Larger sums are cut to the low byte, as y = 6, i = 7
    // does: 0x5A ^ 299 is stored as 0x71.
    for (int y = 0; y < qtTable.height(); ++y)
        for (int i = 0; i < qtTable.bytesPerLine(); ++i)
            qtTable.scanLine(y)[i] = uchar(0x5A ^ (y * 37 + i * 11));
    // Inverting the indexes and swapping the table cancel out: a white dot is index 1 in qtTable
    // and index 0 here. The copy detaches when it is changed, so qtTable keeps its bits.
    QImage rendererTable = qtTable;
    rendererTable.invertPixels();
    rendererTable.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // A third form with no colour table and no packed bits, so code that reads the scan lines as
    // one bit per dot cannot pass.
    const QImage rgb = qtTable.convertToFormat(QImage::Format_RGB32);
    const AbstractTranslator *t = allTranslators().at(index);
    PrintSettings s;
    s.widthMm = 6;
    s.heightMm = 1;
    // The first stream is the reference for the other two; this test asks only that they agree,
    // not what they contain.
    const QByteArray expected = t->translate(qtTable, s);
    QCOMPARE(t->translate(rendererTable, s), expected);
    QCOMPARE(t->translate(rgb, s), expected);
}

// Runs under QCoreApplication without a window system, which is enough because QImage needs no GUI
// application.
QTEST_GUILESS_MAIN(TestTranslatorChoice)
#include "tst_translator_choice.moc"
