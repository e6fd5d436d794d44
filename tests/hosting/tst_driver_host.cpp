/*
 * Drives the label printer driver through its numbered method and property interface, with a
 * TestHost in the place of the calling application. A settings file in a temporary directory
 * describes one printer whose port is a file, so a print can be read back as bytes. That store is
 * prepared once and named in the environment before a driver exists; a fresh driver and host are
 * then joined for each test run. Method calls go through call(), which leaves out values in the
 * caller's vector, while label failures collect in the host's connection.
 */
#include "orvantalabelprinterdriver.h"

#include "testhost.h"
#include "printrequest.h"
#include "windowsprinter.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

namespace {

// Host numbers: QObject's five methods and one property come first.
enum Method { GetVersion = 5, GetLastError = 7, SetParameter = 9, Open = 10, PrintLabels = 16, SaveTemplate = 20 };
enum Property { PrinterName = 1, DPI = 2, UseThermalTransferPrinting = 4 };

} // namespace

// The driver as the 1C host sees it through the bridge: its names and numbers, property values,
// and a print whose partial failure arrives in the host's error list.
class TestDriverHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function, and around each data row of
    // names(), so no last error or host message carries over.
    void init();
    void cleanup();
    void names_data();
    void names();
    void properties();
    void printLabels();

private:
    // The vector is taken by reference because methods write their out values into it: after Open,
    // element 0 holds the device id.
    tVariant call(long method, QVector<tVariant> &parameters);

    QTemporaryDir dir;
    OrvantaLabelPrinterDriver *driver = nullptr;
    TestHost *host = nullptr;
};

void TestDriverHost::initTestCase()
{
    QVERIFY(dir.isValid());
    // Nothing here creates this socket, so the machine's own CUPS printers stay out of the test.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    QSettings ini(store, QSettings::IniFormat);
    const QString key = QStringLiteral(
        "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ZD420/");
    ini.setValue(key + QStringLiteral("Printer Driver"), QStringLiteral("Zebra ZD420"));
    ini.setValue(key + QStringLiteral("DsSpooler/printerName"), QStringLiteral("ZD420"));
    // printLabels() reads this file back to count what was printed.
    ini.setValue(key + QStringLiteral("DsSpooler/portName"),
                 QStringLiteral("file:") + dir.filePath(QStringLiteral("labels.prn")));
    ini.setValue(key + QStringLiteral("DsSpooler/uNCName"), QStringLiteral("ZD420"));
    // Writes the values to disk before the path is published; ini is still alive here and could
    // otherwise write them later.
    ini.sync();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));
}

void TestDriverHost::init()
{
    driver = new OrvantaLabelPrinterDriver;
    host = new TestHost;
    QVERIFY(host->attach(*driver));
}

void TestDriverHost::cleanup()
{
    // Done() comes before the delete, and the host goes last, since the driver was attached to it.
    driver->Done();
    delete driver;
    driver = nullptr;
    delete host;
    host = nullptr;
}

tVariant TestDriverHost::call(long method, QVector<tVariant> &parameters)
{
    tVariant result = TestHost::empty();
    // A refused call comes back as a variant tagged 0xffff, so a type check can tell it from a
    // method's own false.
    if (!driver->CallAsFunc(method, &result, parameters.data(), long(parameters.size())))
        return TestHost::withTag(0xffff);
    return result;
}

void TestDriverHost::names_data()
{
    QTest::addColumn<bool>("method");
    QTest::addColumn<QString>("name");
    QTest::addColumn<long>("number");
    QTest::newRow("GetVersion") << true << "GetVersion" << long(GetVersion);
    QTest::newRow("GetVersion-alias") << true << "ПолучитьНомерВерсии" << long(GetVersion);
    // Lookup is case-sensitive: this spelling gives -1, not the number of GetVersion.
    QTest::newRow("GetVersion-lower-case") << true << "getversion" << -1L;
    QTest::newRow("PrintLabels-alias") << true << "ПечатьЭтикеток" << long(PrintLabels);
    QTest::newRow("SaveTemplate-last") << true << "СохранитьШаблон" << long(SaveTemplate);
    QTest::newRow("PrinterName-alias") << false << "Принтер" << long(PrinterName);
    QTest::newRow("DPI-english-only") << false << "DPI" << long(DPI);
    QTest::newRow("thermal-alias") << false << "ИспользоватьТермотрансфернуюПечать" << long(UseThermalTransferPrinting);
}

void TestDriverHost::names()
{
    QFETCH(bool, method);
    QFETCH(QString, name);
    QFETCH(long, number);
    // Five inherited methods plus sixteen make 21, so the last number is 20; objectName plus eight
    // make nine properties.
    QCOMPARE(driver->GetNMethods(), 21L);
    QCOMPARE(driver->GetNProps(), 9L);
    const WCHAR_T *text = host->hostString(name);
    QCOMPARE(method ? driver->FindMethod(text) : driver->FindProp(text), number);
}

void TestDriverHost::properties()
{
    tVariant dpi = TestHost::int32(300);
    QVERIFY(driver->SetPropVal(DPI, &dpi));
    tVariant thermal = host->wide(QStringLiteral("NO"));
    QVERIFY(driver->SetPropVal(UseThermalTransferPrinting, &thermal));
    tVariant value = TestHost::empty();
    QVERIFY(driver->GetPropVal(DPI, &value));
    QCOMPARE(value.type, HostType::Int32);
    QCOMPARE(value.int32Value, 300);
    // The variant still holds the integer 300 here, so the getter has to replace the type as well
    // as the value.
    QVERIFY(driver->GetPropVal(UseThermalTransferPrinting, &value));
    QCOMPARE(TestHost::text(value), QStringLiteral("No"));
}

void TestDriverHost::printLabels()
{
    QVector<tVariant> set = { host->wide(QStringLiteral("PrinterName")),
                            host->wide(localPrintersKey + QStringLiteral("\\ZD420")) };
    QCOMPARE(call(SetParameter, set).boolValue, true);
    QVector<tVariant> open = { TestHost::empty() };
    tVariant opened = call(Open, open);
    QCOMPARE(opened.type, HostType::Bool);
    QVERIFY(opened.boolValue);
    const QString deviceId = TestHost::text(open.at(0));
    // 32 hexadecimal digits, four hyphens and two braces.
    QCOMPARE(deviceId.size(), 38);

    // Label 2 has no data: the call succeeds and the host hears of the label.
    const QString request = PrintRequest::xml(20, 10, 1, { { QStringLiteral("A"), 1, QString() },
                                                           { QString(), 1, QString() } });
    QVector<tVariant> print = { host->wide(deviceId), host->wide(request), host->wide(QString()) };
    const tVariant printed = call(PrintLabels, print);
    QCOMPARE(printed.type, HostType::Bool);
    QVERIFY(printed.boolValue);
    QCOMPARE(host->connection.messages.size(), 1);
    QCOMPARE(int(host->connection.messages.at(0).code), 1002);
    QCOMPARE(host->connection.messages.at(0).source, QStringLiteral("ORVANTA label printer driver"));
    // Labels are numbered from 1 in the text: the one at index 1 of the request is reported as
    // number 2.
    QCOMPARE(host->connection.messages.at(0).description,
             QStringLiteral("The label is not printed number 2 error: No data for printing"));
    QCOMPARE(host->connection.messages.at(0).statusCode, 0L);

    // A failed label does not count as a failure of the call, so the last error stays 0 with no
    // text.
    QVector<tVariant> lastError = { TestHost::empty() };
    tVariant code = call(GetLastError, lastError);
    QCOMPARE(code.type, HostType::Int32);
    QCOMPARE(code.int32Value, 0);
    QCOMPARE(TestHost::text(lastError.at(0)), QString());

    // An unknown device: false, and the reason through GetLastError.
    QVector<tVariant> again = { host->wide(QStringLiteral("{00000000-0000-0000-0000-000000000000}")),
                              host->wide(request), host->wide(QString()) };
    QCOMPARE(call(PrintLabels, again).boolValue, false);
    // A new vector, so the text compared below cannot be left from the earlier call.
    lastError = { TestHost::empty() };
    code = call(GetLastError, lastError);
    QCOMPARE(code.int32Value, 1);
    QCOMPARE(TestHost::text(lastError.at(0)), QStringLiteral("Device not open"));
    // Still the one message of the first print: the refused device is reported through
    // GetLastError alone.
    QCOMPARE(host->connection.messages.size(), 1);

    // Exactly the one good label reached the printer's file port: once, not again.
    QFile port(dir.filePath(QStringLiteral("labels.prn")));
    QVERIFY(port.open(QIODevice::ReadOnly));
    const QByteArray stream = port.readAll();
    // ^XA and ^XZ open and close a ZPL label format, so one pair means one format was sent.
    QCOMPARE(stream.count("^XA"), 1);
    QCOMPARE(stream.count("^XZ"), 1);
}

QTEST_MAIN(TestDriverHost)
#include "tst_driver_host.moc"
