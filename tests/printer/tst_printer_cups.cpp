#include "windowsprinter.h"

#include "fakeping.h"
#include "faultinjection.h"
#include "privatecupsd.h"
#include "rawlistener.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cups/cups.h>

namespace {

QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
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
    void status_data();
    void status();
    void printCopies();
    void printFails_data();
    void printFails();
    void connectionDrops_data();
    void connectionDrops();
    void tooLargeForScheduler();
    void schedulerDown();

private:
    QString uri() const;

    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QTemporaryDir dir;
};

QString TestPrinterCups::uri() const
{
    return QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
}

void TestPrinterCups::initTestCase()
{
    QVERIFY(dir.isValid());
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    QVERIFY(ping.install());
    QVERIFY(listener.listen());
    QVERIFY2(cupsd.start(), qPrintable(cupsd.errorText()));

    const QString lpadmin = QStringLiteral("lpadmin");
    const struct { const char *queue; const char *description; } raw[] = {
        { "LabelZ", "Zebra ZD420" },
        { "LabelT", "TOSHIBA TEC B-EX4T1" },
        { "LabelR", "Zebra GK420d" },
        { "LabelS", "Zebra GX430t" },
        { "Office", "Brother HL-L2350DW" },
    };
    for (const auto &q : raw) {
        QVERIFY2(cupsd.run(lpadmin, { "-p", q.queue, "-E", "-v", uri(), "-D", q.description }),
                 qPrintable(cupsd.errorText()));
    }
    // A queue with a driver: its make-and-model names no brand, its device id does.
    QVERIFY2(cupsd.run(lpadmin, { "-p", "LabelPpd", "-E", "-v", uri(), "-P",
                                  QStringLiteral(TESTS_SOURCE_DIR "/data/printer/generic-label.ppd") }),
             qPrintable(cupsd.errorText()));
    // A queue whose driver's make-and-model names the maker, without a device id.
    QFile genericPpd(QStringLiteral(TESTS_SOURCE_DIR "/data/printer/generic-label.ppd"));
    QVERIFY(genericPpd.open(QIODevice::ReadOnly));
    QByteArray ppd = genericPpd.readAll();
    ppd.replace("Generic Label Printer", "Godex G500 Label Printer");
    ppd.replace("*1284DeviceID: \"MFG:Zebra;CMD:ZPL;MDL:ZD420;\"\n", "");
    QFile godexPpd(dir.filePath(QStringLiteral("godex.ppd")));
    QVERIFY(godexPpd.open(QIODevice::WriteOnly));
    godexPpd.write(ppd);
    godexPpd.close();
    QVERIFY2(cupsd.run(lpadmin, { "-p", "LabelG", "-E", "-v", uri(), "-P", godexPpd.fileName() }),
             qPrintable(cupsd.errorText()));
    QVERIFY2(cupsd.run(lpadmin, { "-p", "LabelU", "-E", "-v", uri().replace("//", "//label:secret@"),
                                  "-D", "Zebra ZT230" }),
             qPrintable(cupsd.errorText()));
    QVERIFY2(cupsd.run(QStringLiteral("cupsreject"), { "LabelR" }), qPrintable(cupsd.errorText()));
    QVERIFY2(cupsd.run(QStringLiteral("cupsdisable"), { "LabelS" }), qPrintable(cupsd.errorText()));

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
    QCOMPARE(ids, QStringList({ localKey("Ghost"), localKey("LabelG"), localKey("LabelPpd"), localKey("LabelR"), localKey("LabelS"),
                                localKey("LabelT"), localKey("LabelU"), localKey("LabelZ"), localKey("Office") }));
    const PrinterInfo info = printers.at(ids.indexOf(localKey(queue)));
    QCOMPARE(info.displayName, displayName.replace(QLatin1Char('@'), uri()));
    QCOMPARE(info.name, queue);
    QCOMPARE(info.brand, brand);
    QCOMPARE(Printer::printerInfo(info.id).brand, brand);
}

void TestPrinterCups::status_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("pingExit");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("pingCalls");
    const QStringList pinged = { QStringLiteral("-n -c 4 -W 1 -- 127.0.0.1") };
    QTest::newRow("running") << "LabelZ" << 1 << true << QStringList();
    QTest::newRow("rejecting-still-running") << "LabelR" << 1 << true << QStringList();
    QTest::newRow("stopped-host-answers") << "LabelS" << 0 << true << pinged;
    QTest::newRow("stopped-host-silent") << "LabelS" << 1 << false << pinged;
    QTest::newRow("usb-from-ini") << "Ghost" << 1 << true << QStringList();
}

void TestPrinterCups::status()
{
    QFETCH(QString, queue);
    QFETCH(int, pingExit);
    QFETCH(bool, online);
    QFETCH(QStringList, pingCalls);
    ping.answer(pingExit, QByteArray());
    PrinterInfo info;
    info.id = localKey(queue);
    Printer printer(info);
    bool isOnline = !online;
    QVERIFY(printer.isOnline(isOnline));
    QCOMPARE(isOnline, online);
    QCOMPARE(ping.calls(), pingCalls);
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
    const QString printed = QStringLiteral("ORVANTA label printer driver|application/vnd.cups-raw|%1")
                                .arg(IPP_JSTATE_COMPLETED);
    QString job;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "LabelZ", 0, CUPS_WHICHJOBS_ALL);
        QCOMPARE(count, 1);
        job = QStringLiteral("%1|%2|%3").arg(QString::fromUtf8(jobs[0].title), QString::fromUtf8(jobs[0].format))
                  .arg(jobs[0].state);
        cupsFreeJobs(count, jobs);
        if (job == printed || timer.elapsed() > 10000)
            break;
        QTest::qWait(50);
    }
    QCOMPARE(job, printed);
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

void TestPrinterCups::tooLargeForScheduler()
{
    // The scheduler takes at most 64 KiB per request: a larger job is refused, not printed.
    listener.clear();
    Printer printer(Printer::printerInfo(localKey(QStringLiteral("LabelZ"))));
    QVERIFY(!printer.print(QByteArray(40000, 'x'), 3));
    QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 1033): Request Entity Too Large"));
    QTest::qWait(1000);
    QCOMPARE(listener.jobs(), QList<QByteArray>());
}

void TestPrinterCups::schedulerDown()
{
    const PrinterInfo info = Printer::printerInfo(localKey(QStringLiteral("LabelZ")));
    QVERIFY(info.isValid());
    cupsd.stop();
    Printer printer(info);
    QVERIFY(!printer.print("^XA^XZ", 1));
    QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 1801): The printer name is invalid."));
    // Without a scheduler only the INI store's own printer is left; the maker it gives for
    // the office queue describes no printer by itself.
    QStringList ids;
    for (const PrinterInfo &p : Printer::enumerate())
        ids.append(p.id);
    QCOMPARE(ids, QStringList({ localKey("Ghost") }));
}

QTEST_GUILESS_MAIN(TestPrinterCups)
#include "tst_printer_cups.moc"
