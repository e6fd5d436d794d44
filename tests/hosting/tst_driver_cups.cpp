#include "orvantalabelprinterdriver.h"

#include "fakeping.h"
#include "printrequest.h"
#include "privatecupsd.h"
#include "rawlistener.h"
#include "translatorfixtures.h"
#include "windowsprinter.h"
#include "zploracle.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TranslatorFixtures;

// One request through a real scheduler: a raw queue of the test's own cupsd, whose device is a
// loopback listener, receives the rows as they would reach a Zebra on the network.
class TestDriverCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printThroughScheduler();
    void printerNotListed();
    void schedulerDown(); // last: it stops the scheduler

private:
    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QTemporaryDir dir;
};

void TestDriverCups::initTestCase()
{
    QVERIFY(dir.isValid());
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("empty.ini"))));
    QVERIFY(ping.install());
    QVERIFY(listener.listen());
    QVERIFY2(cupsd.start(), qPrintable(cupsd.errorText()));
    const QString uri = QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
    QVERIFY2(cupsd.run(QStringLiteral("lpadmin"), { "-p", "LabelZ", "-E", "-v", uri, "-D", "Zebra ZD420" }),
             qPrintable(cupsd.errorText()));
}

void TestDriverCups::cleanupTestCase()
{
    cupsd.stop();
}

void TestDriverCups::printThroughScheduler()
{
    const QList<PrintRequest::Label> labels = { { QStringLiteral("One"), 1, QString() },
                                                { QStringLiteral("Two"), 2, QString() } };
    const QString request = PrintRequest::xml(40, 15, 2, labels);
    const QList<QImage> images = PrintRequest::labelImages(request, 8.0f);

    OrvantaLabelPrinterDriver driver;
    const QString printer = localPrintersKey + QStringLiteral("\\LabelZ");
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), printer));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    QVERIFY(driver.PrintLabels(deviceId, request, QString()));
    QString message;
    QCOMPARE(driver.GetLastError(message), 0);
    QVERIFY(driver.Close(deviceId));

    // One job per row: [One, Two] and [Two, white].
    QVERIFY(listener.waitForJobs(2, 30000));
    QList<QByteArray> jobs = listener.jobs();
    QCOMPARE(jobs.size(), 2);
    for (const QByteArray &job : jobs)
        QCOMPARE(ZplOracle::splitJobs(job).size(), 1);
    QString error;
    const QList<QImage> rendered = ZplOracle::render(jobs, 80, 15, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<QList<int>> rows = { { 0, 1 }, { 1, -1 } };
    for (int j = 0; j < rows.size(); ++j) {
        QVERIFY(!rendered.at(j).isNull());
        const QString diff = compareInk(rendered.at(j), PrintRequest::row(images, rows.at(j), 2));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(j + 1).arg(diff)));
    }
    // The queue is a network printer the scheduler reports running: no ping was needed.
    QCOMPARE(ping.calls(), QStringList());
}

// A scheduler that answers and has no such queue: the setting is refused as not acceptable.
void TestDriverCups::printerNotListed()
{
    OrvantaLabelPrinterDriver driver;
    for (const QString &value : { localPrintersKey + QStringLiteral("\\NoSuchQueue"), QStringLiteral("Label1") }) {
        QVERIFY(!driver.SetParameter(QStringLiteral("PrinterName"), value));
        QString message;
        QCOMPARE(driver.GetLastError(message), 3);
        QCOMPARE(message, QStringLiteral("paramValue \"%1\" is not acceptable for \"PrinterName\" property").arg(value));
    }
}

// With the scheduler gone the printer set may well still be there: the device methods say that
// the print server does not answer, as the printer object does, and not that the setting is
// wrong. Only no printer set at all is the setting's fault.
void TestDriverCups::schedulerDown()
{
    OrvantaLabelPrinterDriver driver;
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), localPrintersKey + QStringLiteral("\\LabelZ")));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    const QString server = cupsd.socketPath();
    cupsd.stop();
    // A scheduler that had to be killed leaves its socket behind (nobody listening there).
    QFile::remove(server);
    const QString down = QStringLiteral("Win32 error (code 1282): Cannot connect to the print server %1: "
                                        "the print server is not running (No such file or directory)")
                             .arg(server);
    QString message;
    QString description, demo;
    QVERIFY(!driver.DeviceTest(description, demo));
    QCOMPARE(driver.GetLastError(message), 1);
    QCOMPARE(message, down);
    QString secondId;
    QVERIFY(!driver.Open(secondId));
    QCOMPARE(driver.GetLastError(message), 1);
    QCOMPARE(message, down);
    QVERIFY(!driver.PrintLabels(deviceId, PrintRequest::xml(40, 15, 1, { { QStringLiteral("One"), 1, QString() } }),
                                QString()));
    QCOMPARE(driver.GetLastError(message), 1);
    QCOMPARE(message, down);
    QVERIFY(driver.Close(deviceId));
    // Nor can a printer be chosen that the print server might have: the setting says why, and
    // the printer set before stays.
    for (const QString &value : { localPrintersKey + QStringLiteral("\\LabelZ"), QStringLiteral("Label1") }) {
        QVERIFY(!driver.SetParameter(QStringLiteral("PrinterName"), value));
        QCOMPARE(driver.GetLastError(message), 1);
        QCOMPARE(message, down);
    }
    QCOMPARE(driver.property("PrinterName").toString(), localPrintersKey + QStringLiteral("\\LabelZ"));

    OrvantaLabelPrinterDriver unset;
    QVERIFY(!unset.DeviceTest(description, demo));
    QCOMPARE(unset.GetLastError(message), 4);
    QCOMPARE(message, QStringLiteral("Parameter \"Printer\" is not valid"));
}

QTEST_MAIN(TestDriverCups)
#include "tst_driver_cups.moc"
