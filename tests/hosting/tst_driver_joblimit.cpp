#include "orvantalabelprinterdriver.h"

#include "faultinjection.h"
#include "fakeping.h"
#include "printrequest.h"
#include "privatecupsd.h"
#include "rawlistener.h"
#include "testconnection.h"
#include "windowsprinter.h"
#include "zploracle.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cups/cups.h>

#include <sys/resource.h>

// Long batches against the scheduler's job limit: every label is a CUPS job of its own, and a
// scheduler with a small MaxJobs refuses new jobs while that many are active. A raw queue into a
// loopback listener that reads slower than the driver sends gets a batch several times the
// limit, and every label must arrive, in order, byte for byte as the driver writes it to a file.
namespace {

constexpr int maxJobs = 5;
// Bytes a second the slow printer reads: a label takes about a quarter of a second.
constexpr int printerRate = 4000;

const QString printersGroup = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");

QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
}

QList<PrintRequest::Label> numberedLabels(int count)
{
    QList<PrintRequest::Label> labels;
    for (int i = 1; i <= count; ++i)
        labels.append({ QStringLiteral("Label %1").arg(i), 1, QStringLiteral("CODE-%1").arg(i, 4, 10, QLatin1Char('0')) });
    return labels;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Jobs the scheduler has not finished, of every queue.
int activeJobCount()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return qMax(count, 0);
}

bool waitUntilNoActiveJobs(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (activeJobCount() > 0) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class TestDriverJobLimit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void longBatch_data();
    void longBatch();
    void stuckQueue();
    void quotaUsedUp();

private:
    // A fresh scheduler with the given limit line ("MaxJobs 5"), the queues LabelZ and Held.
    bool startScheduler(const QString &limit);
    // Prints the request on the printer; the driver's result, its last error into code and
    // message, and the host's messages into messages.
    bool print(const QString &printer, const QString &request, int *code, QString *message,
               QStringList *messages = nullptr);
    // What the driver writes for the request, one entry per job, through the file printer.
    QList<QByteArray> expectedJobs(const QString &request);
    // Fills the scheduler's job limit with jobs held on the queue Held.
    bool holdJobs(int count);

    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QTemporaryDir dir;
};

void TestDriverJobLimit::initTestCase()
{
    QVERIFY(dir.isValid());
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    // A file printer of the INI store records what the driver writes, the oracle of the bytes
    // that must reach the CUPS queue's device.
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings ini(store, QSettings::IniFormat);
        const QString key = printersGroup + QStringLiteral("FileZebra");
        const QString port = QStringLiteral("file:") + dir.filePath(QStringLiteral("file-zebra.prn"));
        ini.setValue(key + QStringLiteral("/Printer Driver"), QStringLiteral("Zebra ZD420"));
        ini.setValue(key + QStringLiteral("/DsSpooler/printerName"), QStringLiteral("FileZebra"));
        ini.setValue(key + QStringLiteral("/DsSpooler/portName"), port);
        ini.setValue(key + QStringLiteral("/DsSpooler/uNCName"), QStringLiteral("FileZebra"));
        ini.sync();
        QCOMPARE(ini.status(), QSettings::NoError);
    }
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));
    QVERIFY(ping.install());
    listener.setReadRate(printerRate);
    QVERIFY(listener.listen());
    QFile held(dir.filePath(QStringLiteral("held.prn")));
    QVERIFY(held.open(QIODevice::WriteOnly));
    held.write("^XA^XZ\n");
}

bool TestDriverJobLimit::startScheduler(const QString &limit)
{
    cupsd.stop();
    if (!cupsd.start(limit + QLatin1Char('\n')))
        return false;
    // libcups keeps the server it first found; the new one has another socket.
    cupsSetServer(nullptr);
    const QString uri = QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
    // Held's jobs are only ever held; its device is never reached.
    return cupsd.run(QStringLiteral("lpadmin"), { "-p", "LabelZ", "-E", "-v", uri, "-D", "Zebra ZD420" })
           && cupsd.run(QStringLiteral("lpadmin"), { "-p", "Held", "-E", "-v", uri, "-D", "Zebra ZD420" });
}

void TestDriverJobLimit::cleanupTestCase()
{
    cupsd.stop();
}

void TestDriverJobLimit::cleanup()
{
    clearFaults();
    cupsd.run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("-x") });
    QVERIFY(waitUntilNoActiveJobs(30000));
    listener.clear();
}

bool TestDriverJobLimit::print(const QString &printer, const QString &request, int *code,
                               QString *message, QStringList *messages)
{
    TestConnection host;
    OrvantaLabelPrinterDriver driver;
    driver.Init(&host);
    bool printed = false;
    QString deviceId;
    if (driver.SetParameter(QStringLiteral("PrinterName"), localKey(printer)) && driver.Open(deviceId))
        printed = driver.PrintLabels(deviceId, request, QString());
    *code = driver.GetLastError(*message);
    if (!deviceId.isEmpty())
        driver.Close(deviceId);
    driver.Done();
    if (messages) {
        for (const TestConnection::Message &m : qAsConst(host.messages))
            messages->append(m.description);
    }
    return printed;
}

QList<QByteArray> TestDriverJobLimit::expectedJobs(const QString &request)
{
    QFile::remove(dir.filePath(QStringLiteral("file-zebra.prn")));
    int code = 0;
    QString message;
    if (!print(QStringLiteral("FileZebra"), request, &code, &message))
        return {};
    QFile file(dir.filePath(QStringLiteral("file-zebra.prn")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ZplOracle::splitJobs(file.readAll());
}

bool TestDriverJobLimit::holdJobs(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!cupsd.run(QStringLiteral("lp"), { "-d", "Held", "-H", "indefinite", "-o", "raw",
                                                dir.filePath(QStringLiteral("held.prn")) }))
            return false;
    }
    return activeJobCount() == count;
}

void TestDriverJobLimit::longBatch_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("labelCount");
    // CUPS refuses with "Too many active jobs." for the first, "Quota limit reached." for the others.
    QTest::newRow("MaxJobs") << QStringLiteral("MaxJobs %1").arg(maxJobs) << 8 * maxJobs;
    QTest::newRow("MaxJobsPerPrinter") << QStringLiteral("MaxJobsPerPrinter %1").arg(maxJobs) << 4 * maxJobs;
    QTest::newRow("MaxJobsPerUser") << QStringLiteral("MaxJobsPerUser %1").arg(maxJobs) << 4 * maxJobs;
}

// A batch several times the scheduler's limit, to a printer slower than the driver: the driver
// waits for room before each label the scheduler refuses, and no label is lost or reordered.
void TestDriverJobLimit::longBatch()
{
    QFETCH(QString, limit);
    QFETCH(int, labelCount);
    QVERIFY2(startScheduler(limit), qPrintable(cupsd.errorText()));
    const QString request = PrintRequest::xml(40, 15, 1, numberedLabels(labelCount), true);
    const QList<QByteArray> expected = expectedJobs(request);
    QCOMPARE(expected.size(), labelCount);
    qint64 bytes = 0;
    for (const QByteArray &job : expected)
        bytes += job.size();

    const int refusalsBefore = cupsd.answers().count(QStringLiteral("Create-Job client-error-not-possible"));
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    int code = -1;
    QString message;
    QStringList messages;
    QVERIFY2(print(QStringLiteral("LabelZ"), request, &code, &message, &messages), qPrintable(message));
    const qint64 printMs = timer.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    QCOMPARE(code, 0);
    QCOMPARE(message, QString());
    QCOMPARE(messages, QStringList());
    QVERIFY(listener.waitForJobs(labelCount, 60000));
    const qint64 allArrivedMs = timer.elapsed();

    const QList<QByteArray> received = listener.jobs();
    QCOMPARE(received.size(), labelCount);
    for (int i = 0; i < labelCount; ++i)
        QVERIFY2(received.at(i) == expected.at(i), qPrintable(QStringLiteral("label %1 differs").arg(i + 1)));
    // The scheduler did refuse labels for its limit, and the driver sent them again.
    const int refusals = cupsd.answers().count(QStringLiteral("Create-Job client-error-not-possible")) - refusalsBefore;
    QVERIFY2(refusals > 0, "the scheduler never refused a job: the batch did not reach its limit");
    // Waiting sleeps between its looks at the scheduler: the call used a small part of a CPU.
    QVERIFY2(cpu < 0.5 * printMs / 1000.0,
             qPrintable(QStringLiteral("%1 s of CPU in %2 ms").arg(cpu).arg(printMs)));
    qInfo("%d labels (%lld bytes) with %s to a printer reading %d bytes/s: PrintLabels returned "
          "after %lld ms (%d refused requests, %.2f s CPU), all labels arrived in order after %lld ms",
          labelCount, bytes, qPrintable(limit), printerRate, printMs, refusals, cpu, allArrivedMs);
}

// A queue that makes no progress: the scheduler's limit is full of held jobs, none ever ends.
// The first label waits for the (shortened) time without progress and fails with the
// scheduler's text; the others fail at once instead of each waiting again. Once room is made,
// the next call prints.
void TestDriverJobLimit::stuckQueue()
{
    QVERIFY2(startScheduler(QStringLiteral("MaxJobs %1").arg(maxJobs)), qPrintable(cupsd.errorText()));
    QVERIFY(holdJobs(maxJobs));
    constexpr int limitMs = 2000;
    armFault(FaultPoint::RoomWait, 0, -1, 0, limitMs);
    const QString request = PrintRequest::xml(40, 15, 1, numberedLabels(3));
    QElapsedTimer timer;
    timer.start();
    int code = -1;
    QString message;
    QVERIFY(!print(QStringLiteral("LabelZ"), request, &code, &message));
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(code, 5);
    const QString refused = QStringLiteral("Win32 error (code %1): Too many active jobs.")
                                .arg(int(IPP_STATUS_ERROR_NOT_POSSIBLE));
    QStringList lines;
    for (int i = 1; i <= 3; ++i)
        lines << QStringLiteral("The label is not printed number %1 error: %2").arg(i).arg(refused);
    QCOMPARE(message, lines.join(QStringLiteral("\r\n")));
    // A second wait would take the call past twice the limit.
    QVERIFY2(elapsed >= limitMs && elapsed < 2 * limitMs,
             qPrintable(QStringLiteral("the call took %1 ms").arg(elapsed)));
    QCOMPARE(listener.jobs().size(), 0);

    cupsd.run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Held") });
    QVERIFY(waitUntilNoActiveJobs(10000));
    QVERIFY2(print(QStringLiteral("LabelZ"), request, &code, &message), qPrintable(message));
    QVERIFY(listener.waitForJobs(3, 30000));
}

// A refusal that no ending job cures (the queue's page quota is used up, CUPS's "not possible"
// too) fails the label as soon as nothing is left that could end, not after the wait.
void TestDriverJobLimit::quotaUsedUp()
{
    QVERIFY2(startScheduler(QStringLiteral("MaxJobs %1").arg(maxJobs)), qPrintable(cupsd.errorText()));
    QVERIFY2(cupsd.run(QStringLiteral("lpadmin"), { "-p", "LabelZ", "-o", "job-quota-period=3600",
                                                    "-o", "job-k-limit=1" }),
             qPrintable(cupsd.errorText()));
    const QString request = PrintRequest::xml(40, 15, 1, numberedLabels(3));
    QElapsedTimer timer;
    timer.start();
    int code = -1;
    QString message;
    QStringList messages;
    const bool printed = print(QStringLiteral("LabelZ"), request, &code, &message, &messages);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(printed, qPrintable(message));
    QCOMPARE(code, 0);
    const QString refused = QStringLiteral("Win32 error (code %1): Quota limit reached.")
                                .arg(int(IPP_STATUS_ERROR_NOT_POSSIBLE));
    QCOMPARE(messages, QStringList({ QStringLiteral("The label is not printed number 2 error: ") + refused,
                                     QStringLiteral("The label is not printed number 3 error: ") + refused }));
    QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("the call took %1 ms").arg(elapsed)));
    QVERIFY(listener.waitForJobs(1, 30000));
}

QTEST_MAIN(TestDriverJobLimit)
#include "tst_driver_joblimit.moc"
