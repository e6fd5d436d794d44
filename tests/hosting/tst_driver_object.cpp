/*
 * Checks the driver object through what a host sees of it: the numbered methods and properties,
 * their aliases, the settings, the parameter XML, and the opening and closing of devices.
 * initTestCase writes four printers to an INI store in a temporary directory and names it in the
 * environment, so the tests that need a printer depend on it having run. Tests that need a driver
 * make a fresh one, so settings and the last error do not pass from one test to the next. Settings
 * are reached by two paths that are tested apart: plain property writes, which store what they
 * get, and SetParameter, which checks names and some values and records an error that GetLastError
 * then reports.
 */
#include "orvantalabelprinterdriver.h"

#include "extendedprintersettings.h"
#include "windowsprinter.h"

#include <QApplication>
#include <QDomDocument>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Group path of the printers inside the INI store. QSettings separates groups with slashes, and
// the path ends in one so that a printer's name can be appended directly.
const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");

// The id by which the driver knows a printer of the store. It uses a backslash before the name,
// unlike the slashes of the store's own keys, and it is also the Value that GetParameters lists
// for the printer.
QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
}

// A pair of C strings for the alias tables. They are read as UTF-8, because the aliases are
// Cyrillic.
struct Row
{
    // The published name, spelled as in the meta-object.
    const char *name;
    // The alias, or an empty string for a name that has none.
    const char *value;
};

} // namespace

class TestDriverObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishedMethods();
    void publishedProperties();
    void aliases_data();
    void aliases();
    void initialState();
    void properties_data();
    void properties();
    void setParameter_data();
    void setParameter();
    void lastError();
    void parameters();
    void parametersWithoutPrinters();
    void device_data();
    void device();
    void openTwice();
    void descriptionMethods();
    void designerRefusesUnreadableTemplate_data();
    void designerRefusesUnreadableTemplate();
    void dotsPerMillimetre_data();
    void dotsPerMillimetre();

private:
    // The port of a file printer in the temporary directory. The driver repeats the port in its
    // list items and messages, so the expected texts are built with this method too.
    QString port(const QString &name) const { return QStringLiteral("file:") + dir.filePath(name); }

    // Holds the store and the paths that must lead nowhere, and is removed with the test object.
    // It has to exist before the data functions run, since they build expected texts from its
    // path.
    QTemporaryDir dir;
    QString store;
};

// Prepares the environment before any driver exists. A failed check here makes Qt Test skip the
// test functions, which would otherwise run against whatever printers the machine has.
void TestDriverObject::initTestCase()
{
    QVERIFY(dir.isValid());
    // Only the INI store: no scheduler, no Remote Desktop session.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    store = dir.filePath(QStringLiteral("store.ini"));
    QSettings ini(store, QSettings::IniFormat);
    // Writes one printer as the registry would hold it. The printer's name serves as its group,
    // its spooler name and its UNC name, and gives the port file: Zebra1 prints to Zebra1.prn.
    const auto add = [&](const QString &name, const QString &maker, const QString &driver,
                         unsigned attributes) {
        // An empty maker leaves the key out altogether. The brand must then come from the driver's
        // name: Sato1 has no manufacturer, yet parameters() expects it with the brand SATO.
        if (!maker.isEmpty())
            ini.setValue(printersKey + name + QStringLiteral("/PnPData/Manufacturer"), maker);
        ini.setValue(printersKey + name + QStringLiteral("/Printer Driver"), driver);
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/printerName"), name);
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/portName"), port(name + ".prn"));
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/uNCName"), name);
        ini.setValue(printersKey + name + QStringLiteral("/Attributes"), attributes);
    };
    add(QStringLiteral("Zebra1"), QStringLiteral("Zebra"), QStringLiteral("ZDesigner ZD420"), 0);
    add(QStringLiteral("Sato1"), QString(), QStringLiteral("Sato CL4NX"), 0);
    // The one entry with a nonzero attribute. DeviceTest and Open must report it as offline, but
    // GetParameters still lists it.
    add(QStringLiteral("Offline1"), QStringLiteral("Zebra"), QStringLiteral("ZDesigner ZD420"), 0x400);
    // A printer that is in the store but is not a label printer. It must be missing from the list,
    // refused by SetParameter, and treated by the device methods as if no printer were set.
    add(QStringLiteral("Office"), QString(), QStringLiteral("Brother HL-L2350DW"), 0);
    // Puts the entries on disk before the environment names the file for the drivers to read.
    ini.sync();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));
}

// The host numbers methods from QObject's five on; the sixteen follow in this order.
void TestDriverObject::publishedMethods()
{
    // The static meta-object is enough here, so no driver is created.
    const QMetaObject &meta = OrvantaLabelPrinterDriver::staticMetaObject;
    // The count includes inherited methods: 5 + 16 = 21. A method added at the end would leave the
    // comparisons below intact and be noticed here alone.
    QCOMPARE(meta.methodCount(), 21);
    // These are normalised signatures: a const QString & argument appears as plain QString, while
    // an out argument keeps its ampersand. The position in the list matters as much as the text,
    // because a host calls by number.
    const QStringList expected = {
        "GetVersion()",
        "GetDescription(QString&,QString&,QString&,qint32&,bool&,bool&,QString&)",
        "GetLastError(QString&)",
        "GetParameters(QString&)",
        "SetParameter(QString,QString)",
        "Open(QString&)",
        "Close(QString)",
        "DeviceTest(QString&,QString&)",
        "GetAdditionalActions(QString&)",
        "DoAdditionalAction(QString)",
        "InitializePrinter(QString)",
        "PrintLabels(QString,QString,QString)",
        "OpenDesigner(QString,QString,QString&)",
        "GetTemplatesList(QString&)",
        "GetTemplates(QString,QString&)",
        "SaveTemplate(QString,QString,QString,QString&)",
    };
    // Pins QObject's last entry to index 4, on which the 5 + i below rests. A Qt with another
    // number of methods in QObject fails here, where the cause is plain.
    QCOMPARE(QString::fromLatin1(meta.method(4).methodSignature()), QStringLiteral("_q_reregisterTimers(void*)"));
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta.method(5 + i);
        QCOMPARE(QString::fromLatin1(method.methodSignature()), expected.at(i));
        // GetVersion at 0 returns text and GetLastError at 2 returns the code; the other fourteen
        // return bool.
        QCOMPARE(QByteArray(method.typeName()),
                 QByteArray(i == 0 ? "QString" : i == 2 ? "int" : "bool"));
    }
}

// Properties are numbered like the methods, but QObject contributes just objectName at index 0.
// The driver's eight follow from index 1, which makes nine, and each must be readable and writable
// with exactly this type.
void TestDriverObject::publishedProperties()
{
    const QMetaObject &meta = OrvantaLabelPrinterDriver::staticMetaObject;
    QCOMPARE(meta.propertyCount(), 9);
    QCOMPARE(QByteArray(meta.property(0).name()), QByteArray("objectName"));
    const QList<QPair<QByteArray, QByteArray>> expected = {
        { "PrinterName", "QString" }, { "DPI", "int" }, { "PrinterLanguage", "QString" },
        { "UseThermalTransferPrinting", "QString" }, { "PrintSpeed", "int" }, { "Density", "int" },
        { "XOffset", "int" }, { "YOffset", "int" },
    };
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaProperty property = meta.property(1 + i);
        QCOMPARE(QByteArray(property.name()), expected.at(i).first);
        QCOMPARE(QByteArray(property.typeName()), expected.at(i).second);
        QVERIFY(property.isReadable());
        QVERIFY(property.isWritable());
    }
}

// Methods and properties share one table; the method column selects which lookup the test calls.
// Names without an alias are included on purpose, to cover the fallback to the name itself.
void TestDriverObject::aliases_data()
{
    QTest::addColumn<bool>("method");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alias");
    const Row methods[] = {
        { "GetVersion", "ПолучитьНомерВерсии" },
        { "GetDescription", "ПолучитьОписание" },
        { "GetLastError", "ПолучитьОшибку" },
        { "GetParameters", "ПолучитьПараметры" },
        { "SetParameter", "УстановитьПараметр" },
        { "Open", "Подключить" },
        { "Close", "Отключить" },
        { "DeviceTest", "ТестУстройства" },
        { "GetAdditionalActions", "ПолучитьДополнительныеДействия" },
        { "DoAdditionalAction", "ВыполнитьДополнительноеДействие" },
        { "InitializePrinter", "ИнициализацияПринтера" },
        { "PrintLabels", "ПечатьЭтикеток" },
        { "OpenDesigner", "ОткрытьДизайнер" },
        { "GetTemplatesList", "ПолучитьСписокШаблонов" },
        { "GetTemplates", "ПолучитьШаблоны" },
        { "SaveTemplate", "СохранитьШаблон" },
        { "deleteLater", "" },
    };
    for (const Row &row : methods)
        QTest::newRow(row.name) << true << QString::fromUtf8(row.name) << QString::fromUtf8(row.value);
    // DPI is the driver's own property and still has no alias, so a missing alias is not just a
    // matter of inherited names.
    const Row properties[] = {
        { "PrinterName", "Принтер" },
        { "DPI", "" },
        { "PrinterLanguage", "ЯзыкПринтера" },
        { "UseThermalTransferPrinting", "ИспользоватьТермотрансфернуюПечать" },
        { "PrintSpeed", "СкоростьПечати" },
        { "Density", "Интенсивность" },
        { "XOffset", "ОтступПоГоризонтали" },
        { "YOffset", "ОтступПоВертикали" },
        { "objectName", "" },
    };
    // The prefix keeps property rows apart from method rows in the test output and on the command
    // line.
    for (const Row &row : properties)
        QTest::newRow(qPrintable(QStringLiteral("property-%1").arg(QLatin1String(row.name))))
            << false << QString::fromUtf8(row.name) << QString::fromUtf8(row.value);
}

// Index 1 gives the alias where there is one; index 0, and a name without alias, the name.
void TestDriverObject::aliases()
{
    QFETCH(bool, method);
    QFETCH(QString, name);
    QFETCH(QString, alias);
    OrvantaLabelPrinterDriver driver;
    // Sets found to true before each lookup, so that a false afterwards can come from the driver
    // alone.
    const auto lookUp = [&](int index, bool &found) {
        found = true;
        return method ? driver.methodAlias(name, index, found) : driver.propertyAlias(name, index, found);
    };
    bool found = true;
    QCOMPARE(lookUp(0, found), name);
    QVERIFY(!found);
    // GetVersion gives its Cyrillic name and leaves found true; DPI gives DPI again and found
    // false.
    QCOMPARE(lookUp(1, found), alias.isEmpty() ? name : alias);
    QCOMPARE(found, !alias.isEmpty());
}

// The values of a fresh object. Other tests build on them: after a refused setting they expect
// 203, AUTO or an empty printer name to be still in place.
void TestDriverObject::initialState()
{
    OrvantaLabelPrinterDriver driver;
    QCOMPARE(driver.property("PrinterName"), QVariant(QString()));
    QCOMPARE(driver.property("DPI"), QVariant(203));
    QCOMPARE(driver.property("PrinterLanguage"), QVariant(QStringLiteral("AUTO")));
    QCOMPARE(driver.property("UseThermalTransferPrinting"), QVariant(QStringLiteral("Default")));
    QCOMPARE(driver.property("PrintSpeed"), QVariant(-1));
    QCOMPARE(driver.property("Density"), QVariant(-100));
    QCOMPARE(driver.property("XOffset"), QVariant(-100000));
    QCOMPARE(driver.property("YOffset"), QVariant(-100000));
    // The text starts as something else, to show that GetLastError empties it when there is no
    // error instead of leaving it alone.
    QString message = QStringLiteral("x");
    QCOMPARE(driver.GetLastError(message), 0);
    QCOMPARE(message, QString());
}

// Pairs of the value written and the value read back. Several of them, such as 250 for DPI or XYZ
// for the language, are values that SetParameter refuses.
void TestDriverObject::properties_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    QTest::newRow("printer-unchecked") << "PrinterName" << QVariant("no such printer") << QVariant("no such printer");
    QTest::newRow("dpi-unchecked") << "DPI" << QVariant(250) << QVariant(250);
    QTest::newRow("language-unchecked") << "PrinterLanguage" << QVariant("XYZ") << QVariant("XYZ");
    // This property does not keep the text as written: "YeS" reads back as "Yes", "no" as "No",
    // and "maybe" as "Default".
    QTest::newRow("thermal-yes-any-case") << "UseThermalTransferPrinting" << QVariant("YeS") << QVariant("Yes");
    QTest::newRow("thermal-no") << "UseThermalTransferPrinting" << QVariant("no") << QVariant("No");
    QTest::newRow("thermal-maybe") << "UseThermalTransferPrinting" << QVariant("maybe") << QVariant("Default");
    QTest::newRow("speed") << "PrintSpeed" << QVariant(-7) << QVariant(-7);
    QTest::newRow("density") << "Density" << QVariant(31) << QVariant(31);
    QTest::newRow("x-offset") << "XOffset" << QVariant(12) << QVariant(12);
    QTest::newRow("y-offset") << "YOffset" << QVariant(-3) << QVariant(-3);
}

// Property writes store without checks and leave the last error alone.
void TestDriverObject::properties()
{
    QFETCH(QString, property);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    OrvantaLabelPrinterDriver driver;
    // setProperty returns true for a declared property alone. A misspelled name would create a
    // dynamic property and return false, so the read below cannot succeed by accident.
    QVERIFY(driver.setProperty(qPrintable(property), written));
    QCOMPARE(driver.property(qPrintable(property)), read);
    QString message;
    QCOMPARE(driver.GetLastError(message), 0);
    QCOMPARE(message, QString());
}

// Each row gives a name and value as a host passes them, the outcome, and the state afterwards.
// The property column repeats the name in its declared spelling, because SetParameter ignores case
// and property() does not. Code 3 is a value not accepted, 4 an unknown name, and 1 a print server
// that does not answer.
void TestDriverObject::setParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("stored");

    const QString zebra = localKey(QStringLiteral("Zebra1"));
    QTest::newRow("printer-listed") << "PrinterName" << zebra << true << 0 << "" << "PrinterName" << QVariant(zebra);
    QTest::newRow("printer-lower-case-name") << "printername" << localKey(QStringLiteral("Sato1")) << true << 0 << ""
                                             << "PrinterName" << QVariant(localKey(QStringLiteral("Sato1")));
    // Office is in the store, but its make is not one the driver lists, so it gets the same
    // refusal as a bad value and the property stays empty.
    QTest::newRow("printer-not-listed") << "printername" << localKey(QStringLiteral("Office")) << false << 3
        << QStringLiteral("paramValue \"%1\" is not acceptable for \"PrinterName\" property").arg(localKey(QStringLiteral("Office")))
        << "PrinterName" << QVariant(QString());
    // No printer of the INI store, and the print server that might have it does not answer.
    QTest::newRow("printer-unknown-server-down") << "PrinterName" << QStringLiteral("Label1") << false << 1
        << QStringLiteral("Win32 error (code 1282): Cannot connect to the print server %1: the print server "
                          "is not running (No such file or directory)").arg(dir.filePath(QStringLiteral("no-cups.sock")))
        << "PrinterName" << QVariant(QString());
    QTest::newRow("dpi-300") << "DPI" << "300" << true << 0 << "" << "DPI" << QVariant(300);
    QTest::newRow("dpi-600-mixed-case") << "dPi" << "600" << true << 0 << "" << "DPI" << QVariant(600);
    QTest::newRow("dpi-250") << "DPI" << "250" << false << 3
        << "paramValue \"250\" is not acceptable for \"DPI\" property" << "DPI" << QVariant(203);
    // Text that is not a number is refused for DPI, as its values are limited to a list. The
    // numeric settings further down take such text as 0.
    QTest::newRow("dpi-not-a-number") << "DPI" << "high" << false << 3
        << "paramValue \"high\" is not acceptable for \"DPI\" property" << "DPI" << QVariant(203);
    // Printerlanguage is the spelling that GetParameters publishes, so it is what a host hands
    // back. The value keeps the case in which it was passed; it is not changed to the list's
    // JScript.
    QTest::newRow("language-description-spelling") << "Printerlanguage" << "jscript" << true << 0 << ""
                                                   << "PrinterLanguage" << QVariant("jscript");
    QTest::newRow("language-kept-as-passed") << "PRINTERLANGUAGE" << "Zpl" << true << 0 << ""
                                             << "PrinterLanguage" << QVariant("Zpl");
    QTest::newRow("language-auto") << "PrinterLanguage" << "auto" << true << 0 << ""
                                   << "PrinterLanguage" << QVariant("auto");
    QTest::newRow("language-unknown") << "Printerlanguage" << "XYZ" << false << 3
        << "paramValue \"XYZ\" is not acceptable for \"PrinterLanguage\" property" << "PrinterLanguage" << QVariant("AUTO");
    QTest::newRow("thermal-yes") << "UseThermalTransferPrinting" << "YES" << true << 0 << ""
                                 << "UseThermalTransferPrinting" << QVariant("Yes");
    QTest::newRow("thermal-no") << "usethermaltransferprinting" << "No" << true << 0 << ""
                                << "UseThermalTransferPrinting" << QVariant("No");
    QTest::newRow("thermal-maybe") << "UseThermalTransferPrinting" << "maybe" << false << 3
        << "paramValue \"maybe\" is not acceptable for \"UseThermalTransferPrinting\" property"
        << "UseThermalTransferPrinting" << QVariant("Default");
    QTest::newRow("speed-description-spelling") << "Printspeed" << "5" << true << 0 << "" << "PrintSpeed" << QVariant(5);
    // Numeric settings other than DPI do not refuse text: "fast" here and "1.5" for the offset
    // below succeed and store 0.
    QTest::newRow("speed-not-a-number") << "PrintSpeed" << "fast" << true << 0 << "" << "PrintSpeed" << QVariant(0);
    QTest::newRow("density-negative") << "Density" << "-4" << true << 0 << "" << "Density" << QVariant(-4);
    QTest::newRow("x-offset") << "XOffset" << "25" << true << 0 << "" << "XOffset" << QVariant(25);
    QTest::newRow("y-offset-not-a-number") << "yoffset" << "1.5" << true << 0 << "" << "YOffset" << QVariant(0);
    QTest::newRow("unknown-name") << "PrinterSpeed" << "5" << false << 4 << "No such paramter PrinterSpeed"
                                  << "PrintSpeed" << QVariant(-1);
    // Names are matched without trimming. The two leading blanks make this unknown, and the
    // message repeats them, which gives three blanks in a row with the one before the name.
    QTest::newRow("unknown-name-quoted-as-passed") << "  dpi" << "300" << false << 4 << "No such paramter   dpi"
                                                   << "DPI" << QVariant(203);
}

void TestDriverObject::setParameter()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFETCH(QString, property);
    QFETCH(QVariant, stored);
    OrvantaLabelPrinterDriver driver;
    // Sets the opposite value first, so that the result must come from the call. For "maybe" this
    // starts at Yes and the row expects Default: here a refused value does change the property,
    // unlike a refused DPI or language.
    if (name.compare(QLatin1String("UseThermalTransferPrinting"), Qt::CaseInsensitive) == 0)
        driver.setProperty("UseThermalTransferPrinting",
                           value.toLower() == QLatin1String("yes") ? QStringLiteral("No") : QStringLiteral("Yes"));
    QCOMPARE(driver.SetParameter(name, value), result);
    QString message;
    QCOMPARE(driver.GetLastError(message), code);
    QCOMPARE(message, error);
    QCOMPARE(driver.property(qPrintable(property)), stored);
}

// GetLastError reports without clearing; the next published call clears.
void TestDriverObject::lastError()
{
    OrvantaLabelPrinterDriver driver;
    QVERIFY(!driver.SetParameter(QStringLiteral("Colour"), QStringLiteral("red")));
    for (int i = 0; i < 2; ++i) {
        QString message;
        QCOMPARE(driver.GetLastError(message), 4);
        QCOMPARE(message, QStringLiteral("No such paramter Colour"));
    }
    // GetVersion needs no printer and no argument, so the cleared error is the effect of the call
    // itself.
    QCOMPARE(driver.GetVersion(), QStringLiteral("3.0.2"));
    QString message = QStringLiteral("x");
    QCOMPARE(driver.GetLastError(message), 0);
    QCOMPARE(message, QString());
}

// Compares the settings description element by element with the table below, in order. A host
// builds its settings form from this XML and passes the names back to SetParameter.
void TestDriverObject::parameters()
{
    OrvantaLabelPrinterDriver driver;
    QString xml;
    QVERIFY(driver.GetParameters(xml));
    // Checked as text, since the declaration, the line breaks and the four-space indent are lost
    // once the document is parsed.
    QVERIFY2(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n    <Page Caption=\"Parameters\">\n        <Parameter ")),
             qPrintable(xml.left(200)));
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const QDomElement settings = document.documentElement();
    QCOMPARE(settings.tagName(), QStringLiteral("Settings"));
    const QDomElement page = settings.firstChildElement();
    QCOMPARE(page.tagName(), QStringLiteral("Page"));

    // An item is written as Value|Brand|text. With no brand the middle is empty, as in "203||203".
    struct Expected { const char *name, *caption, *type; QStringList items; };
    // Some names differ in case from the properties they set, such as Printerlanguage and
    // Printspeed, and the caption Printerspeed is not a name that SetParameter knows.
    const QList<Expected> expected = {
        { "PrinterName", "Printer", "String",
          { localKey("Zebra1") + "|Zebra|Zebra1 (" + port("Zebra1.prn") + ")",
            localKey("Sato1") + "|SATO|Sato1 (" + port("Sato1.prn") + ")",
            localKey("Offline1") + "|Zebra|Offline1 (" + port("Offline1.prn") + ")" } },
        { "DPI", "DPI", "String", { "203||203", "300||300", "600||600" } },
        { "Printerlanguage", "Printerlanguage", "String",
          { "AUTO||AUTO", "TSPL||TSPL(Tolvar, TSC)", "DPL||DPL(Datamax-O'neil)", "ZPL||ZPL(Zebra, Citizen)",
            "EPL||EPL(Zebra, Citizen)", "TPCL||TPCL(Toshiba)", "DP||DP(Honeywell)", "EZPL||EZPL(Godex)",
            "SBPL||SBPL(Sato)", "JScript||JScript(cab)" } },
        { "UseThermalTransferPrinting", "UseThermalTransferPrinting", "String",
          { "Default||Default", "Yes||Yes", "No||No" } },
        { "Printspeed", "Printerspeed", "Number", {} },
        { "Density", "Density", "Number", {} },
        { "XOffset", "XOffset", "Number", {} },
        { "YOffset", "YOffset", "Number", {} },
    };
    // Advances in step with the table. A missing parameter fails the tag check, and one too many
    // fails the null check after the loop.
    QDomElement parameter = page.firstChildElement();
    for (const Expected &e : expected) {
        QCOMPARE(parameter.tagName(), QStringLiteral("Parameter"));
        QCOMPARE(parameter.attribute("Name"), QLatin1String(e.name));
        QCOMPARE(parameter.attribute("Caption"), QLatin1String(e.caption));
        QCOMPARE(parameter.attribute("TypeValue"), QLatin1String(e.type));
        // Exactly the three attributes compared above, so an added one is noticed.
        QCOMPARE(parameter.attributes().count(), 3);
        const QDomElement list = parameter.firstChildElement();
        // A Number parameter has no child element at all, which is different from an empty
        // ChoiceList.
        if (e.items.isEmpty() && QLatin1String(e.type) == QLatin1String("Number")) {
            QVERIFY(list.isNull());
        } else {
            QCOMPARE(list.tagName(), QStringLiteral("ChoiceList"));
            QStringList items;
            for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
                QCOMPARE(item.tagName(), QStringLiteral("Item"));
                items << item.attribute("Value") + "|" + item.attribute("Brand") + "|" + item.text();
            }
            if (QLatin1String(e.name) == QLatin1String("PrinterName")) {
                // Printer::enumerate's order is the store's; compare as sets and check the order apart.
                QStringList wanted = e.items;
                QStringList got = items;
                wanted.sort();
                got.sort();
                QCOMPARE(got, wanted);
                QStringList enumerated;
                // Enumerates the printers again to get the order the list should have. The bar
                // after the id makes the match exact: without it the id of Zebra1 would also match
                // a Zebra10.
                for (const PrinterInfo &info : Printer::enumerate())
                    enumerated << info.id;
                for (int i = 0; i < items.size(); ++i)
                    QVERIFY(items.at(i).startsWith(enumerated.at(i) + "|"));
            } else {
                QCOMPARE(items, e.items);
            }
        }
        parameter = parameter.nextSiblingElement();
    }
    QVERIFY(parameter.isNull());

    // The brand description follows the page, as the description object holds it.
    const QDomElement extended = page.nextSiblingElement();
    QCOMPARE(extended.tagName(), QStringLiteral("ExtendedPrinterSettings"));
    QVERIFY(extended.nextSiblingElement().isNull());
    QDomDocument own;
    QVERIFY(own.setContent(ExtendedPrinterSettings::instance().xml));
    // Both trees are saved with the same indent and compared as text, which covers elements,
    // attributes and nesting in one step.
    QString appended, held;
    QTextStream appendedStream(&appended), heldStream(&held);
    extended.save(appendedStream, 1);
    own.documentElement().save(heldStream, 1);
    appendedStream.flush();
    heldStream.flush();
    QCOMPARE(appended, held);
    // elementsByTagName searches the whole subtree, so ten is the total at any depth.
    QCOMPARE(extended.elementsByTagName("Printer").count(), 10);
}

// Runs GetParameters against a store file that is never created, which counts as a store with no
// printers.
void TestDriverObject::parametersWithoutPrinters()
{
    const QByteArray old = qgetenv("ORVANTA_REGISTRY");
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("empty.ini"))));
    OrvantaLabelPrinterDriver driver;
    QString xml;
    const bool ok = driver.GetParameters(xml);
    // Restored before the first check, because a failing QVERIFY returns at once and would leave
    // the following tests with the empty store.
    qputenv("ORVANTA_REGISTRY", old);
    QVERIFY(ok);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    // From the root to Page to its first Parameter.
    const QDomElement printer = document.documentElement().firstChildElement().firstChildElement();
    QCOMPARE(printer.attribute("Name"), QStringLiteral("PrinterName"));
    const QDomElement list = printer.firstChildElement();
    QCOMPARE(list.tagName(), QStringLiteral("ChoiceList"));
    // The list stays in place without items, so the printer setting still differs in form from a
    // Number parameter.
    QVERIFY(!list.hasChildNodes());
}

// One row for each outcome of the printer test. The description column is the text of a successful
// DeviceTest and is not used by the failing rows.
void TestDriverObject::device_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("description");

    QTest::newRow("online") << localKey("Zebra1") << true << 0 << ""
                            << "Printer Zebra1 (" + port("Zebra1.prn") + ") is online";
    QTest::newRow("offline") << localKey("Offline1") << false << 1
                             << "Printer Offline1 (" + port("Offline1.prn") + ") is offline" << "";
    // A printer of another make gets the same code and text as no printer at all.
    QTest::newRow("other-maker") << localKey("Office") << false << 4
                                 << "Parameter \"Printer\" is not valid" << "";
    QTest::newRow("not-set") << "" << false << 4 << "Parameter \"Printer\" is not valid" << "";
}

// Open and DeviceTest share the printer test: the same failures, codes and texts. (A test
// that cannot be made is a Remote Desktop printer's case: tst_driver_print has it.)
void TestDriverObject::device()
{
    QFETCH(QString, printer);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFETCH(QString, description);

    OrvantaLabelPrinterDriver driver;
    // Written as a property because that path stores unchecked; SetParameter would refuse Office
    // and leave the driver without a printer, which is the next row's case.
    driver.setProperty("PrinterName", printer);

    // A marker that shows whether a failing call leaves its out values alone. The device id below
    // starts with the same one.
    QString text = QStringLiteral("unchanged");
    QString demo = QStringLiteral("unchanged");
    const bool tested = driver.DeviceTest(text, demo);
    QString message;
    // Read before Open is called, since the next published call clears the error.
    const int testCode = driver.GetLastError(message);
    QString deviceId = QStringLiteral("unchanged");
    const bool opened = driver.Open(deviceId);
    QString openMessage;
    const int openCode = driver.GetLastError(openMessage);
    QCOMPARE(tested, result);
    QCOMPARE(testCode, code);
    QCOMPARE(message, error);
    QCOMPARE(text, result ? description : QStringLiteral("unchanged"));
    // Success empties the demo text; failure does not touch it.
    QCOMPARE(demo, result ? QString() : QStringLiteral("unchanged"));
    QCOMPARE(opened, result);
    QCOMPARE(openCode, code);
    QCOMPARE(openMessage, error);
    if (result) {
        // Braces around 36 characters, which are 32 lower-case hexadecimal digits and 4 hyphens.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}$")).match(deviceId).hasMatch(),
                 qPrintable(deviceId));
        // The pattern does not fix where the hyphens stand, so the id must also parse as a UUID
        // that is not null.
        QVERIFY(!QUuid::fromString(deviceId).isNull());
        QVERIFY(driver.Close(deviceId));
    } else {
        QCOMPARE(deviceId, QStringLiteral("unchanged"));
    }
}

// One driver can hold several open devices, each with its own id. Closing one must not close the
// other, and an id is used up once it has been closed.
void TestDriverObject::openTwice()
{
    OrvantaLabelPrinterDriver driver;
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), localKey("Zebra1")));
    QString first, second;
    QVERIFY(driver.Open(first));
    QVERIFY(driver.Open(second));
    QVERIFY(first != second);
    // InitializePrinter accepts an id that was never opened, unlike Close.
    QVERIFY(driver.InitializePrinter(QStringLiteral("any id at all")));
    QVERIFY(driver.Close(first));
    QVERIFY(!driver.Close(first));
    QString message;
    QCOMPARE(driver.GetLastError(message), 1);
    QCOMPARE(message, QStringLiteral("Device not open"));
    QVERIFY(driver.Close(second));
    // The successful Close has cleared the error that the repeated one left.
    QCOMPARE(driver.GetLastError(message), 0);
    // An empty id never belongs to an open device, even after others have been opened and closed.
    QVERIFY(!driver.Close(QString()));
}

void TestDriverObject::descriptionMethods()
{
    OrvantaLabelPrinterDriver driver;
    QCOMPARE(driver.GetVersion(), QStringLiteral("3.0.2"));

    QString name, description, type, url;
    // The out values start different from what is expected, so each must really be written.
    qint32 revision = 0;
    bool integration = false, installed = false;
    QVERIFY(driver.GetDescription(name, description, type, revision, integration, installed, url));
    QCOMPARE(name, QStringLiteral("ORVANTA label printer driver"));
    QCOMPARE(description, QStringLiteral("Driver connects Zebra, Tolvar, Toshiba-TEC, Datamax-O Neil, Honeywell, "
                                         "TCS, Citizen, Godex, Sato, Cab printers to 1C."));
    QCOMPARE(type, QStringLiteral("LabelPrinter"));
    QCOMPARE(revision, 1002);
    QVERIFY(integration);
    QVERIFY(installed);
    // The download page is a build setting, reported as it was set.
    QCOMPARE(url, QStringLiteral(ORVANTA_DOWNLOAD_URL));

    QString actions;
    QVERIFY(driver.GetAdditionalActions(actions));
    QVERIFY(actions.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    QDomDocument document;
    QVERIFY(document.setContent(actions));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("Actions"));
    // The list of actions is empty but well formed. Accordingly, DoAdditionalAction below refuses
    // an empty name and a plausible one alike.
    QVERIFY(!document.documentElement().hasChildNodes());

    for (const QString &action : { QString(), QStringLiteral("Calibrate") }) {
        QVERIFY(!driver.DoAdditionalAction(action));
        QString message;
        QCOMPARE(driver.GetLastError(message), 1);
        QCOMPARE(message, QStringLiteral("Not supported"));
    }
}

// The two levels the reader checks: the first document has the right root but lacks the child, the
// second has the wrong root. The second lacks Formatting too, yet it is the root that is reported.
void TestDriverObject::designerRefusesUnreadableTemplate_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("error");
    QTest::newRow("no-formatting") << "<Data><Labels/></Data>"
                                   << "Bad xml format. No \"Formatting\" element as child of \"Data\" element";
    QTest::newRow("no-data") << "<Template/>" << "Bad xml format. No \"Data\" element as root of document";
}

// OpenDesigner on a template the reader refuses: code 6 and the reader's text, before any window
// is shown, and the out value is left alone.
void TestDriverObject::designerRefusesUnreadableTemplate()
{
    QFETCH(QString, xml);
    QFETCH(QString, error);
    OrvantaLabelPrinterDriver driver;
    QString out = QStringLiteral("unchanged");
    QVERIFY(!driver.OpenDesigner(xml, QStringLiteral("203"), out));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(out, QStringLiteral("unchanged"));
    QString message;
    QCOMPARE(driver.GetLastError(message), 6);
    QCOMPARE(message, error);
}

// The expected values are dpi / 25.4 rounded to single precision, for example 300 / 25.4 =
// 11.811024, with 203 as the exception.
void TestDriverObject::dotsPerMillimetre_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<float>("expected");
    QTest::newRow("203-is-eight") << 203 << 8.0f;
    QTest::newRow("300") << 300 << 11.811024f;
    QTest::newRow("600") << 600 << 23.622047f;
    // SetParameter refuses 250, but a property write stores it, so the conversion has to work for
    // values outside the list as well.
    QTest::newRow("unchecked-250") << 250 << 9.8425197f;
}

void TestDriverObject::dotsPerMillimetre()
{
    QFETCH(int, dpi);
    QFETCH(float, expected);
    // Exact: single precision, and 203 dpi is eight dots, not 7.992. Compared as doubles, whose
    // tolerance is far below one step of a float, so that a failure shows both values.
    QCOMPARE(double(OrvantaLabelPrinterDriver::dotsPerMillimetre(dpi)), double(expected));
}

// With the widgets module in use this creates a QApplication rather than a core application, which
// the designer test needs when it asks for the active modal widget.
QTEST_MAIN(TestDriverObject)
#include "tst_driver_object.moc"
