#include "windowsprinter.h"

#include "fakeping.h"
#include "faultinjection.h"
#include "privatecupsd.h"
#include "rawlistener.h"
#include "registrysnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cups/cups.h>

#include <algorithm>

namespace {

QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
}

// Queues with a driver whose device id is what real printers report: the maker's MFG text
// (often its full company name) and the make-and-model of the driver the queue was set up
// with. An empty brand: the queue is not listed.
struct DeviceIdQueue
{
    const char *queue;
    const char *deviceId;
    const char *makeAndModel;
    const char *brand;
};

const DeviceIdQueue deviceIdQueues[] = {
    { "MfgZebraZpl", "MFG:Zebra Technologies;CMD:ZPL;MDL:ZTC ZD420-203dpi ZPL;CLS:PRINTER;",
      "Zebra ZPL Label Printer", "ZEBRA" },
    { "MfgZebraEpl", "MFG:Zebra Technologies;CMD:EPL;MDL:ZTC LP 2844;", "Zebra EPL2 Label Printer", "ZEBRA" },
    { "MfgZebraShort", "MFG:Zebra;CMD:ZPL;MDL:ZD420;", "Zebra ZD420-203dpi ZPL", "Zebra" },
    { "MfgDatamax", "MFG:Datamax-O'Neil;CMD:DPL;MDL:E-4205A Mark III;", "Datamax-O'Neil E-4205A Mark III",
      "Datamax-O'Neil" },
    { "MfgHoneywell", "MFG:Honeywell International Inc.;CMD:DPL,ZSIM;MDL:PC42t;", "Honeywell PC42t", "HONEYWELL" },
    { "MfgToshiba", "MFG:TOSHIBA TEC Corporation;CMD:TPCL;MDL:B-EX4T1;", "TOSHIBA TEC B-EX4T1", "Toshiba" },
    { "MfgTsc", "MFG:TSC Auto ID Technology Co., Ltd.;CMD:TSPL2;MDL:TE200;", "TSC TE200", "TSC" },
    { "MfgCitizen", "MFG:Citizen Systems Japan;CMD:ZPL,DPL;MDL:CL-S621;", "Citizen CL-S621", "CITIZEN" },
    { "MfgGodex", "MFG:GoDEX International;CMD:EZPL;MDL:G500;", "Godex G500", "GODEX" },
    // The make-and-model in capitals names no brand as the list spells it; the MFG does.
    { "MfgSato", "MFG:SATO;CMD:SBPL;MDL:CL4NX 203dpi;", "SATO CL4NX 203dpi", "SATO" },
    { "MfgCab", "MFG:cab Produkttechnik GmbH & Co KG;CMD:JScript;MDL:SQUIX 4/300;", "cab SQUIX 4/300", "CAB" },
    { "MfgTolvar", "MFG:Tolvar Labelling Systems;CMD:TSPL;MDL:TLP-4000;", "Tolvar TLP-4000", "TOLVAR" },
    { "MfgBrother", "MFG:Brother;CMD:PJL,PCL;MDL:HL-L2350DW series;", "Brother HL-L2350DW series", "" },
    // Neither names a brand as the list spells it.
    { "MfgLongOnly", "MFG:Zebra Technologies;CMD:ZPL;MDL:ZD420;", "Generic Label Printer", "" },
};

// Sets what the backend would report about the device, as lpadmin cannot.
bool setStateReasons(const char *queue, const char *reason)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue);
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, reason);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// "title|format|state" of every job the scheduler keeps for the queue.
QStringList jobsOf(const char *queue)
{
    QStringList result;
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        result.append(QStringLiteral("%1|%2|%3").arg(QString::fromUtf8(jobs[i].title),
                                                     QString::fromUtf8(jobs[i].format))
                          .arg(jobs[i].state));
    }
    cupsFreeJobs(count, jobs);
    return result;
}

// The jobs of the queue once every one of them has ended (or after 30 s).
QStringList finishedJobsOf(const char *queue)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QStringList jobs = jobsOf(queue);
        const bool pending = std::any_of(jobs.begin(), jobs.end(), [](const QString &job) {
            return job.section(QLatin1Char('|'), 2).toInt() < IPP_JSTATE_STOPPED;
        });
        if (!pending || timer.elapsed() > 30000)
            return jobs;
        QTest::qWait(50);
    }
}

} // namespace

class TestPrinterCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void enumerate_data();
    void enumerate();
    void deviceIdBrands_data();
    void deviceIdBrands();
    void status_data();
    void status();
    void printCopies();
    void fileDeviceQueue();
    void zeroCopies();
    void printFails_data();
    void printFails();
    void unknownQueue();
    void connectionDrops_data();
    void connectionDrops();
    void connectionDropsInCall();
    void tooLargeForScheduler_data();
    void tooLargeForScheduler();
    void onceAskedPerCall_data();
    void onceAskedPerCall();
    void noTemporaryFiles();
    void schedulerDown();

private:
    QString uri() const;
    bool addQueue(const QStringList &arguments);
    int settledOperationCount() const;
    QStringList operationsSince(int asked, int expected) const;

    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QTemporaryDir dir;
    QTemporaryDir temporaryFolder; // TMPDIR once the scheduler runs
};

QString TestPrinterCups::uri() const
{
    return QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
}

// The scheduler logs a request once it has answered it, so its log may lag behind the client
// for a moment: wait for the expected number of entries, then a little longer for any more.
QStringList TestPrinterCups::operationsSince(int asked, int expected) const
{
    QElapsedTimer timer;
    timer.start();
    while (cupsd.operations().size() < asked + expected && timer.elapsed() < 5000)
        QTest::qWait(20);
    QTest::qWait(200);
    return cupsd.operations().mid(asked);
}

// The number of logged requests once the log has stopped growing (the requests made so far
// have all been logged).
int TestPrinterCups::settledOperationCount() const
{
    QElapsedTimer timer;
    timer.start();
    int count = cupsd.operations().size();
    for (;;) {
        QTest::qWait(200);
        const int now = cupsd.operations().size();
        if (now == count || timer.elapsed() > 5000)
            return now;
        count = now;
    }
}

bool TestPrinterCups::addQueue(const QStringList &arguments)
{
    return cupsd.run(QStringLiteral("lpadmin"), arguments);
}

void TestPrinterCups::initTestCase()
{
    QVERIFY(dir.isValid());
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    QVERIFY(ping.install());
    QVERIFY(listener.listen());
    QVERIFY2(cupsd.start(), qPrintable(cupsd.errorText()));
    // From here on, whatever the printer code would write for a moment lands in a folder of
    // the test's own, before the first call of it.
    QVERIFY(temporaryFolder.isValid());
    qputenv("TMPDIR", QFile::encodeName(temporaryFolder.path()));

    const struct { const char *queue; const char *device; const char *description; } raw[] = {
        { "LabelZ", "", "Zebra ZD420" },
        { "LabelT", "", "TOSHIBA TEC B-EX4T1" },
        { "LabelR", "", "Zebra GK420d" },
        { "LabelS", "", "Zebra GX430t" },
        { "LabelO", "", "Zebra ZT410" },
        { "Office", "", "Brother HL-L2350DW" },
        // Local queues: their device is no network one (the only file device CUPS allows here).
        { "LabelF", "file:/dev/null", "Zebra ZD220" },
        { "LabelFS", "file:/dev/null", "Zebra ZD220" },
        { "LabelFR", "file:/dev/null", "Zebra ZD220" },
        { "LabelFO", "file:/dev/null", "Zebra ZD220" },
    };
    for (const auto &q : raw) {
        const QString device = *q.device ? QString::fromLatin1(q.device) : uri();
        QVERIFY2(addQueue({ "-p", q.queue, "-E", "-v", device, "-D", q.description }), qPrintable(cupsd.errorText()));
    }
    // A queue with a driver: its make-and-model names no brand, its device id does.
    QVERIFY2(addQueue({ "-p", "LabelPpd", "-E", "-v", uri(), "-P",
                        QStringLiteral(TESTS_SOURCE_DIR "/data/printer/generic-label.ppd") }),
             qPrintable(cupsd.errorText()));
    QFile genericPpd(QStringLiteral(TESTS_SOURCE_DIR "/data/printer/generic-label.ppd"));
    QVERIFY(genericPpd.open(QIODevice::ReadOnly));
    const QByteArray generic = genericPpd.readAll();
    const auto addPpdQueue = [&](const char *queue, const QByteArray &makeAndModel, const QByteArray &deviceId) {
        QByteArray ppd = generic;
        ppd.replace("Generic Label Printer", makeAndModel);
        ppd.replace("*1284DeviceID: \"MFG:Zebra;CMD:ZPL;MDL:ZD420;\"\n",
                    deviceId.isEmpty() ? QByteArray() : "*1284DeviceID: \"" + deviceId + "\"\n");
        QFile file(dir.filePath(QString::fromLatin1(queue) + QStringLiteral(".ppd")));
        if (!file.open(QIODevice::WriteOnly) || file.write(ppd) != ppd.size())
            return false;
        file.close();
        return addQueue({ "-p", queue, "-E", "-v", uri(), "-P", file.fileName() });
    };
    // A queue whose driver's make-and-model names the maker, without a device id.
    QVERIFY2(addPpdQueue("LabelG", "Godex G500 Label Printer", QByteArray()), qPrintable(cupsd.errorText()));
    for (const DeviceIdQueue &q : deviceIdQueues)
        QVERIFY2(addPpdQueue(q.queue, q.makeAndModel, q.deviceId), qPrintable(cupsd.errorText()));
    QVERIFY2(addQueue({ "-p", "LabelU", "-E", "-v", uri().replace("//", "//label:secret@"), "-D", "Zebra ZT230" }),
             qPrintable(cupsd.errorText()));
    for (const char *queue : { "LabelR", "LabelFR" })
        QVERIFY2(cupsd.run(QStringLiteral("cupsreject"), { queue }), qPrintable(cupsd.errorText()));
    for (const char *queue : { "LabelS", "LabelFS" })
        QVERIFY2(cupsd.run(QStringLiteral("cupsdisable"), { queue }), qPrintable(cupsd.errorText()));
    for (const char *queue : { "LabelO", "LabelFO" })
        QVERIFY(setStateReasons(queue, "offline-report"));

    // The INI store adds a printer of its own and names the maker of a CUPS queue.
    const QString ini = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(ini, QSettings::IniFormat);
        const QString base = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");
        store.setValue(base + QStringLiteral("Office/PnPData/Manufacturer"), QStringLiteral("Godex"));
        store.setValue(base + QStringLiteral("Ghost/Printer Driver"), QStringLiteral("Zebra ZD220"));
        store.setValue(base + QStringLiteral("Ghost/DsSpooler/printerName"), QStringLiteral("Ghost"));
        store.setValue(base + QStringLiteral("Ghost/DsSpooler/portName"), QStringLiteral("usb://Zebra/ZD220"));
        store.setValue(base + QStringLiteral("Ghost/DsSpooler/uNCName"), QStringLiteral("Ghost"));
    }
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(ini));
}

void TestPrinterCups::cleanupTestCase()
{
    cupsd.stop();
}

void TestPrinterCups::enumerate_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("brand");
    QTest::newRow("ini-only-printer") << "Ghost" << "Ghost (usb://Zebra/ZD220)" << "ZEBRA";
    QTest::newRow("make-and-model") << "LabelG" << "LabelG (@)" << "GODEX";
    QTest::newRow("device-id-manufacturer") << "LabelPpd" << "LabelPpd (@)" << "Zebra";
    QTest::newRow("rejecting-queue") << "LabelR" << "LabelR (@)" << "ZEBRA";
    QTest::newRow("stopped-queue") << "LabelS" << "LabelS (@)" << "ZEBRA";
    QTest::newRow("local-queue") << "LabelF" << "LabelF (file:/dev/null)" << "ZEBRA";
    QTest::newRow("description-toshiba-tec") << "LabelT" << "LabelT (@)" << "Toshiba";
    QTest::newRow("description-zebra") << "LabelZ" << "LabelZ (@)" << "ZEBRA";
    QTest::newRow("credentials-not-shown") << "LabelU" << "LabelU (@)" << "ZEBRA";
    QTest::newRow("maker-from-ini") << "Office" << "Office (@)" << "Godex";
}

void TestPrinterCups::enumerate()
{
    QFETCH(QString, queue);
    QFETCH(QString, displayName);
    QFETCH(QString, brand);
    const QList<PrinterInfo> printers = Printer::enumerate();
    QStringList ids;
    for (const PrinterInfo &info : printers)
        ids.append(info.id);
    // Each label printer by its description, make-and-model, device id or INI entry; the
    // office printer only because the INI store names a label maker for it.
    QStringList listed = { "Ghost", "LabelF", "LabelFO", "LabelFR", "LabelFS", "LabelG", "LabelO", "LabelPpd",
                           "LabelR", "LabelS", "LabelT", "LabelU", "LabelZ", "Office" };
    for (const DeviceIdQueue &q : deviceIdQueues) {
        if (*q.brand)
            listed.append(QString::fromLatin1(q.queue));
    }
    std::sort(listed.begin(), listed.end());
    QStringList expected;
    for (const QString &name : qAsConst(listed))
        expected.append(localKey(name));
    QCOMPARE(ids, expected);
    const PrinterInfo info = printers.at(ids.indexOf(localKey(queue)));
    QCOMPARE(info.displayName, displayName.replace(QLatin1Char('@'), uri()));
    QCOMPARE(info.name, queue);
    QCOMPARE(info.brand, brand);
    QCOMPARE(Printer::printerInfo(info.id).brand, brand);
}

void TestPrinterCups::deviceIdBrands_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("brand");
    for (const DeviceIdQueue &q : deviceIdQueues)
        QTest::newRow(q.queue) << QString::fromLatin1(q.queue) << QString::fromUtf8(q.brand);
}

// Whatever the device id adds, a make-and-model that names a brand lists the queue with it.
void TestPrinterCups::deviceIdBrands()
{
    QFETCH(QString, queue);
    QFETCH(QString, brand);
    const PrinterInfo info = Printer::printerInfo(localKey(queue));
    QCOMPARE(info.isValid(), !brand.isEmpty());
    QCOMPARE(info.brand, brand);
    QCOMPARE(Printer::exists(localKey(queue)), !brand.isEmpty());
}

void TestPrinterCups::status_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("pingExit");
    QTest::addColumn<bool>("online");
    // The host of every network queue here answers when pinged: the scheduler's word decides.
    QTest::newRow("network-running") << "LabelZ" << 0 << true;
    QTest::newRow("network-rejecting-still-running") << "LabelR" << 0 << true;
    QTest::newRow("network-stopped") << "LabelS" << 0 << false;
    QTest::newRow("network-offline-report") << "LabelO" << 0 << false;
    QTest::newRow("local-running") << "LabelF" << 0 << true;
    QTest::newRow("local-stopped") << "LabelFS" << 0 << false;
    QTest::newRow("local-rejecting") << "LabelFR" << 0 << false;
    QTest::newRow("local-offline-report") << "LabelFO" << 0 << false;
    QTest::newRow("usb-from-ini") << "Ghost" << 0 << true;
}

void TestPrinterCups::status()
{
    QFETCH(QString, queue);
    QFETCH(int, pingExit);
    QFETCH(bool, online);
    ping.answer(pingExit, QByteArray());
    PrinterInfo info;
    info.id = localKey(queue);
    Printer printer(info);
    bool isOnline = !online;
    QVERIFY2(printer.isOnline(isOnline), qPrintable(printer.lastError()));
    QCOMPARE(isOnline, online);
    QCOMPARE(printer.lastError(), QString());
    QCOMPARE(ping.calls(), QStringList());
}

void TestPrinterCups::printCopies()
{
    listener.clear();
    QByteArray data = "^XA^FO50,50^GB100,100,100^FS^XZ\r\n";
    data.append(QByteArray(3000, '\x00'));
    data.append("\x1b\xff end\r\n");
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    QVERIFY2(printer.print(data, 3), qPrintable(printer.lastError()));
    QCOMPARE(printer.lastError(), QString());
    QVERIFY(listener.waitForJobs(1, 30000));
    QTest::qWait(300);
    // One job, the whole data three times, byte for byte.
    QCOMPARE(listener.jobs(), QList<QByteArray>({ data + data + data }));
    // As the scheduler saw it: one raw document under the driver's name, printed.
    QCOMPARE(finishedJobsOf("LabelZ"),
             QStringList({ QStringLiteral("ORVANTA label printer driver|application/vnd.cups-raw|%1")
                               .arg(IPP_JSTATE_COMPLETED) }));
}

// A queue whose device is a file is the scheduler's to write, with its rights and its
// filters: the job goes through CUPS, not straight from this process into the file.
void TestPrinterCups::fileDeviceQueue()
{
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelF"))));
    QVERIFY(printer.info().isValid());
    QVERIFY2(printer.print("^XA^XZ\r\n", 2), qPrintable(printer.lastError()));
    QCOMPARE(finishedJobsOf("LabelF"),
             QStringList({ QStringLiteral("ORVANTA label printer driver|application/vnd.cups-raw|%1")
                               .arg(IPP_JSTATE_COMPLETED) }));
}

// No copies: nothing to print, nothing failed, and no job in the queue.
void TestPrinterCups::zeroCopies()
{
    listener.clear();
    const QStringList before = jobsOf("LabelZ");
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    const int asked = settledOperationCount();
    QVERIFY2(printer.print("^XA^XZ\r\n", 0), qPrintable(printer.lastError()));
    QCOMPARE(printer.lastError(), QString());
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QCOMPARE(operationsSince(asked, 1), QStringList({ "CUPS-Get-Printers" }));
    QCOMPARE(jobsOf("LabelZ"), before);
    QTest::qWait(300);
    QCOMPARE(listener.jobs(), QList<QByteArray>());
}

void TestPrinterCups::printFails_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("error");
    QTest::newRow("rejecting") << "LabelR"
                               << "Win32 error (code 1286): Destination \"LabelR\" is not accepting jobs.";
    QTest::newRow("queue-only-in-ini") << "Ghost" << "Win32 error (code 1030): There is no CUPS queue named \"Ghost\".";
}

void TestPrinterCups::printFails()
{
    QFETCH(QString, queue);
    QFETCH(QString, error);
    listener.clear();
    PrinterInfo info = Printer::printerInfo(localKey(queue));
    QVERIFY(info.isValid());
    Printer printer(info);
    QVERIFY(!printer.print("^XA^XZ", 2));
    QCOMPARE(printer.lastError(), error);
    QCOMPARE(printer.info().spoolerHandle, nullptr);
}

// The scheduler answers and knows no such queue.
void TestPrinterCups::unknownQueue()
{
    PrinterInfo info;
    info.id = localKey(QStringLiteral("Missing"));
    Printer printer(info);
    bool online = true;
    QVERIFY(!printer.isOnline(online));
    QVERIFY(!online);
    QCOMPARE(printer.lastError(), QStringLiteral("Invalid printer id"));
    QVERIFY(!printer.print("^XA^XZ", 1));
    QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 1801): The printer name is invalid."));
}

void TestPrinterCups::connectionDrops_data()
{
    QTest::addColumn<int>("after"); // copies written before the connection drops
    QTest::addColumn<QString>("error");
    QTest::newRow("before-the-first-copy") << 0 << "Win32 error (code 1280): Unable to finish request.";
    QTest::newRow("after-a-copy") << 1 << "Win32 error (code 1280): Unable to finish request.";
}

// The connection to the scheduler drops in the middle of a job: the print fails with the
// scheduler library's text, nothing is printed, and the next job goes through.
void TestPrinterCups::connectionDrops()
{
    QFETCH(int, after);
    QFETCH(QString, error);
    listener.clear();
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    armFault(FaultPoint::CupsWrite, after, -1, ECONNRESET);
    QVERIFY(!printer.print("^XA^FO10,10^GB50,50,50^FS^XZ\r\n", 3));
    clearFaults();
    QCOMPARE(printer.lastError(), error);
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QTest::qWait(1000);
    QCOMPARE(listener.jobs(), QList<QByteArray>());

    QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    QVERIFY(listener.waitForJobs(1, 30000));
    QCOMPARE(listener.jobs(), QList<QByteArray>({ QByteArray("^XA^XZ") }));
}

// The jobs of one call share a connection to the scheduler: one that drops fails its job alone,
// and the next job of the call goes through on a new connection.
void TestPrinterCups::connectionDropsInCall()
{
    listener.clear();
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    printer.beginPrinting(RegistrySnapshot::take());
    QVERIFY2(printer.print("^XA^FDone^FS^XZ", 1), qPrintable(printer.lastError()));
    armFault(FaultPoint::CupsWrite, 0, 1, ECONNRESET);
    QVERIFY(!printer.print("^XA^FDtwo^FS^XZ", 1));
    QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 1280): Unable to finish request."));
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QVERIFY2(printer.print("^XA^FDthree^FS^XZ", 1), qPrintable(printer.lastError()));
    QVERIFY2(printer.endPrinting(), qPrintable(printer.lastError()));
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QVERIFY(listener.waitForJobs(2, 30000));
    QTest::qWait(300);
    QCOMPARE(listener.jobs(), QList<QByteArray>({ QByteArray("^XA^FDone^FS^XZ"), QByteArray("^XA^FDthree^FS^XZ") }));
}

void TestPrinterCups::tooLargeForScheduler_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("copies");
    // The scheduler's answer may come before the next write (small writes) or only after it
    // has closed the connection in the middle of one (a single write far beyond its limit).
    QTest::newRow("three-copies-of-40000-bytes") << 40000 << 3;
    QTest::newRow("forty-copies-of-2000-bytes") << 2000 << 40;
    QTest::newRow("one-copy-of-4-MiB") << 4 * 1024 * 1024 << 1;
}

// The scheduler takes at most 64 KiB per request: a larger job is refused, not printed, and
// the user reads the scheduler's reason however the refusal was noticed.
void TestPrinterCups::tooLargeForScheduler()
{
    QFETCH(int, size);
    QFETCH(int, copies);
    listener.clear();
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    for (int attempt = 0; attempt < 5; ++attempt) {
        QVERIFY(!printer.print(QByteArray(size, 'x'), copies));
        QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 1033): Request Entity Too Large"));
    }
    QTest::qWait(1000);
    QCOMPARE(listener.jobs(), QList<QByteArray>());
}

void TestPrinterCups::onceAskedPerCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("operations");
    const QString list = QStringLiteral("CUPS-Get-Printers");
    // libcups looks the queue up by itself for the job and for its document.
    const QStringList job = { "Get-Printer-Attributes", "Get-Printer-Attributes", "Create-Job", "Send-Document" };
    QTest::newRow("enumerate") << "enumerate" << QStringList({ list });
    QTest::newRow("exists") << "exists" << QStringList({ list });
    QTest::newRow("printerInfo") << "printerInfo" << QStringList({ list });
    QTest::newRow("isOnline") << "isOnline" << QStringList({ list });
    QTest::newRow("print") << "print" << QStringList(list) + job;
    QTest::newRow("one-snapshot-for-three-calls") << "snapshot" << QStringList(list) + job;
    QTest::newRow("three-prints-of-one-call") << "call" << QStringList(list) + job + job + job;
}

// Each call asks the scheduler for its queues once, whatever the number of keys it reads; a
// snapshot handed on serves several calls.
void TestPrinterCups::onceAskedPerCall()
{
    QFETCH(QString, call);
    QFETCH(QStringList, operations);
    const QString id = localKey(QStringLiteral("LabelZ"));
    Printer printer(Printer::printerInfo(id));
    bool online = false;
    const int asked = settledOperationCount();
    if (call == QLatin1String("enumerate")) {
        QVERIFY(!Printer::enumerate().isEmpty());
    } else if (call == QLatin1String("exists")) {
        QVERIFY(Printer::exists(id));
    } else if (call == QLatin1String("printerInfo")) {
        QVERIFY(Printer::printerInfo(id).isValid());
    } else if (call == QLatin1String("isOnline")) {
        QVERIFY(printer.isOnline(online));
        QVERIFY(online);
    } else if (call == QLatin1String("print")) {
        QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    } else if (call == QLatin1String("call")) {
        printer.beginPrinting(RegistrySnapshot::take());
        for (int i = 0; i < 3; ++i)
            QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
        QVERIFY2(printer.endPrinting(), qPrintable(printer.lastError()));
    } else {
        const RegistrySnapshot registry = RegistrySnapshot::take();
        Printer fromSnapshot(Printer::printerInfo(id, registry));
        QVERIFY(fromSnapshot.isOnline(online, registry));
        QVERIFY(online);
        QVERIFY2(fromSnapshot.print("^XA^XZ", 1, registry), qPrintable(fromSnapshot.lastError()));
    }
    QCOMPARE(operationsSince(asked, operations.size()), operations);
}

// Keys are held in memory: listing, testing and printing write no file of their own, not
// even for a moment, so the temporary folder they would use stays as it was.
void TestPrinterCups::noTemporaryFiles()
{
    const QString id = localKey(QStringLiteral("LabelZ"));
    QVERIFY(!Printer::enumerate().isEmpty());
    Printer printer(Printer::printerInfo(id));
    bool online = false;
    QVERIFY(printer.isOnline(online));
    QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    QCOMPARE(QDir(temporaryFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestPrinterCups::schedulerDown()
{
    const PrinterInfo info = Printer::printerInfo(localKey(QStringLiteral("LabelZ")));
    QVERIFY(info.isValid());
    const QString server = cupsd.socketPath();
    cupsd.stop();
    // A scheduler that had to be killed leaves its socket behind (nobody listening there).
    QFile::remove(server);
    // The user learns that the print server is down, not that the printer is unknown.
    const QString down = QStringLiteral("Win32 error (code 1282): Cannot connect to the print server %1: "
                                        "the print server is not running (No such file or directory)")
                             .arg(server);
    Printer printer(info);
    QVERIFY(!printer.print("^XA^XZ", 1));
    QCOMPARE(printer.lastError(), down);
    bool online = true;
    QVERIFY(!printer.isOnline(online));
    QVERIFY(!online);
    QCOMPARE(printer.lastError(), down);
    // Without a scheduler only the INI store's own printer is left; the maker it gives for
    // the office queue describes no printer by itself.
    QStringList ids;
    for (const PrinterInfo &p : Printer::enumerate())
        ids.append(p.id);
    QCOMPARE(ids, QStringList({ localKey("Ghost") }));
}

QTEST_GUILESS_MAIN(TestPrinterCups)
#include "tst_printer_cups.moc"
