#include "abstracttranslator.h"
#include "dlp_translator.h"
#include "dp_translator.h"
#include "epl_translator.h"
#include "ezpl_translator.h"
#include "jscript_translator.h"
#include "sbpl_translator.h"
#include "tpcl_translator.h"
#include "translatorlist.h"
#include "tspl_tspl2_translator.h"
#include "zpl_translator.h"

#include <QtTest>

using namespace translators;

class TestTranslatorChoice : public QObject
{
    Q_OBJECT

private slots:
    void listOrder();
    void constants_data();
    void constants();
    void choice_data();
    void choice();
    void sameObject();
    void imageWithoutDots();
    void byColourNotByBits();
};

void TestTranslatorChoice::listOrder()
{
    QStringList names;
    for (const AbstractTranslator *t : allTranslators())
        names << t->languageName();
    QCOMPARE(names, QStringList({"TSPL/TSPL2", "ZPL II", "DLP", "TPCL", "SBPL", "JScript", "EPL", "DP", "EZPL"}));
    QCOMPARE(&allTranslators(), &allTranslators());
}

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
    QTest::newRow("epl") << "EPL" << "EPL" << "{B43C9E52-9ABE-4574-B221-94D24B70CE31}" << 0 << 1 << -1;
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

    const AbstractTranslator *t = createTranslator(key, QString());
    QVERIFY(t);
    QCOMPARE(t->languageName(), name);
    QCOMPARE(t->languageId(), QUuid(id));
    qint16 a = -7, b = -7;
    t->version(&a, &b);
    QCOMPARE(int(a), first);
    QCOMPARE(int(b), second);
    if (vendor < 0) {
        for (int v : {0x0000, 0x0001, 0x0A5F, 0xFFFF})
            QVERIFY(!t->matchesVendorId(qint16(v), 0));
    } else {
        // Only the vendor id counts; the product id is ignored.
        QVERIFY(t->matchesVendorId(qint16(vendor), 0));
        QVERIFY(t->matchesVendorId(qint16(vendor), qint16(0x7FFF)));
        QVERIFY(!t->matchesVendorId(qint16(vendor + 1), qint16(vendor)));
    }
}

void TestTranslatorChoice::choice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("expected"); // languageName, or empty for none

    QTest::newRow("key-zpl") << "ZPL" << "" << "ZPL II";
    QTest::newRow("key-zpl-lower") << "zpl" << "" << "ZPL II";
    QTest::newRow("key-zpl-mixed-overrides-brand") << "zPl" << "Sato" << "ZPL II";
    QTest::newRow("key-dp-is-not-dpl") << "DP" << "" << "DP";
    QTest::newRow("key-dpl") << "DPL" << "" << "DLP";
    QTest::newRow("key-epl") << "epl" << "Zebra" << "EPL";
    QTest::newRow("key-tspl") << "TSPL" << "" << "TSPL/TSPL2";
    QTest::newRow("key-tpcl") << "Tpcl" << "" << "TPCL";
    QTest::newRow("key-ezpl") << "EZPL" << "" << "EZPL";
    QTest::newRow("key-sbpl") << "sbpl" << "" << "SBPL";
    QTest::newRow("key-jscript") << "JScript" << "" << "JScript";
    QTest::newRow("display-name-is-no-key") << "TSPL/TSPL2" << "" << "";
    QTest::newRow("display-name-falls-to-brand") << "TSPL/TSPL2" << "Godex" << "EZPL";
    QTest::newRow("tspl2-is-no-key") << "TSPL2" << "" << "";
    QTest::newRow("zpl-ii-is-no-key") << "ZPL II" << "" << "";
    QTest::newRow("auto-zebra") << "AUTO" << "Zebra" << "ZPL II";
    QTest::newRow("auto-zebra-upper") << "AUTO" << "ZEBRA" << "ZPL II";
    QTest::newRow("auto-zdesigner") << "AUTO" << "ZDesigner" << "ZPL II";
    QTest::newRow("auto-citizen") << "AUTO" << "Citizen" << "ZPL II";
    QTest::newRow("auto-tsc") << "AUTO" << "TSC" << "TSPL/TSPL2";
    QTest::newRow("auto-tolvar") << "AUTO" << "tolvar" << "TSPL/TSPL2";
    QTest::newRow("auto-toshiba") << "AUTO" << "Toshiba" << "TPCL";
    QTest::newRow("auto-datamax") << "AUTO" << "Datamax-O'Neil" << "DLP";
    QTest::newRow("auto-sato") << "AUTO" << "Sato" << "SBPL";
    QTest::newRow("auto-cab") << "AUTO" << "cab" << "JScript";
    QTest::newRow("auto-honeywell") << "AUTO" << "Honeywell" << "DP";
    QTest::newRow("auto-godex") << "AUTO" << "Godex" << "EZPL";
    QTest::newRow("auto-longer-name") << "AUTO" << "Zebra Technologies" << "";
    QTest::newRow("auto-empty-brand") << "AUTO" << "" << "";
    QTest::newRow("auto-unknown-brand") << "AUTO" << "Acme" << "";
    QTest::newRow("auto-epl-never-by-brand") << "AUTO" << "EPL" << "";
    QTest::newRow("empty-language") << "" << "Sato" << "SBPL";
}

void TestTranslatorChoice::choice()
{
    QFETCH(QString, language);
    QFETCH(QString, brand);
    QFETCH(QString, expected);

    const AbstractTranslator *t = createTranslator(language, brand);
    if (expected.isEmpty()) {
        QVERIFY(!t);
        return;
    }
    QVERIFY(t);
    QCOMPARE(t->languageName(), expected);
    QVERIFY(allTranslators().contains(const_cast<AbstractTranslator *>(t)));
}

void TestTranslatorChoice::sameObject()
{
    QCOMPARE(createTranslator("ZPL", ""), createTranslator("ZPL", ""));
    QCOMPARE(createTranslator("AUTO", "Zebra"), createTranslator("zpl", ""));
    QVERIFY(dynamic_cast<ZPL_Translator *>(createTranslator("zpl", "")));
    QVERIFY(dynamic_cast<DLP_Translator *>(createTranslator("DPL", "")));
    QVERIFY(dynamic_cast<DP_Translator *>(createTranslator("DP", "")));
    QVERIFY(dynamic_cast<EPL_Translator *>(createTranslator("EPL", "")));
}

// Never handed over by the driver; every language still answers with a whole stream.
void TestTranslatorChoice::imageWithoutDots()
{
    for (const AbstractTranslator *t : allTranslators()) {
        PrintSettings s;
        s.widthMm = 58;
        s.heightMm = 40;
        QVERIFY2(!t->translate(QImage(), s).isEmpty(), qPrintable(t->languageName()));
        QVERIFY2(!t->translate(QImage(0, 5, QImage::Format_Mono), s).isEmpty(), qPrintable(t->languageName()));
    }
}

// The renderer's table (index 0 white) and Qt's default (index 0 black) with the same dots
// give the same stream: translators judge dots by colour.
void TestTranslatorChoice::byColourNotByBits()
{
    QImage qtTable(45, 7, QImage::Format_Mono);
    qtTable.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < qtTable.height(); ++y)
        for (int i = 0; i < qtTable.bytesPerLine(); ++i)
            qtTable.scanLine(y)[i] = uchar(0x5A ^ (y * 37 + i * 11));
    QImage rendererTable = qtTable;
    rendererTable.invertPixels();
    rendererTable.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const QImage rgb = qtTable.convertToFormat(QImage::Format_RGB32);
    for (const AbstractTranslator *t : allTranslators()) {
        PrintSettings s;
        s.widthMm = 6;
        s.heightMm = 1;
        const QByteArray expected = t->translate(qtTable, s);
        QVERIFY2(t->translate(rendererTable, s) == expected, qPrintable(t->languageName()));
        QVERIFY2(t->translate(rgb, s) == expected, qPrintable(t->languageName()));
    }
}

QTEST_GUILESS_MAIN(TestTranslatorChoice)
#include "tst_translator_choice.moc"
