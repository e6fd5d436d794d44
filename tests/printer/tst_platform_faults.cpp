#include "faultinjection.h"
#include "orvantalabelprinterdriver.h"
#include "registrysnapshot.h"
#include "virtualchannel.h"
#include "windowsprinter.h"

#include "channelpeer.h"
#include "testconnection.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// Faults of the platform under printing: full disks, short writes, dropped connections, a
// silent peer and an unreadable registry file. Each must surface its error text, report no
// job as printed that was not delivered, and leave everything usable for the next call.
class TestPlatformFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void filePort_data();
    void filePort();
    void channel_data();
    void channel();
    void registryFile_data();
    void registryFile();
    void driver();
    void syncFails();
    void callKeepsItsPort();
    void driverSyncFails_data();
    void driverSyncFails();

private:
    QByteArray output() const;
    QTemporaryDir dir;
    QString outputPath;
    QString registryPath;
    ChannelPeer peer;
};

namespace {

const QString filePrinterId = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\FilePrinter");
const QString rdpPrinterId = QStringLiteral("RDP:WmVicmE=:a2V5LTE=:TGFiZWwgQQ==");

QByteArray job(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(size);
    for (char &c : data)
        c = char(random.bounded(256));
    return data;
}

} // namespace

void TestPlatformFaults::initTestCase()
{
    QVERIFY(dir.isValid());
    outputPath = dir.filePath(QStringLiteral("printer.prn"));
    registryPath = dir.filePath(QStringLiteral("registry.ini"));
    QFile ini(registryPath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    const QByteArray key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\FilePrinter";
    ini.write(key + "]\nPrinter Driver=Zebra ZD420\nAttributes=0\nPort=file:" + QFile::encodeName(outputPath)
              + "\n" + key + "\\DsSpooler]\nprinterName=FilePrinter\nuNCName=FilePrinter\nportName=FILE\n");
    ini.close();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(registryPath));
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path()));
    QVERIFY(peer.listen(dir.path()));
}

void TestPlatformFaults::cleanup()
{
    clearFaults();
    QFile::remove(outputPath);
    peer.setScripts({});
    peer.clearRequests();
}

QByteArray TestPlatformFaults::output() const
{
    QFile file(outputPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPlatformFaults::filePort_data()
{
    QTest::addColumn<int>("after");  // writes that pass first
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("limit");  // bytes a cut-short write takes
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("copiesInFile");
    QTest::addColumn<QString>("message");

    const QString full = QStringLiteral("Win32 error (code 28): %1: No space left on device");
    QTest::newRow("disk-full") << 0 << ENOSPC << 0 << 1 << false << 0 << full;
    QTest::newRow("io-error") << 0 << EIO << 0 << 2 << false << 0
                              << QStringLiteral("Win32 error (code 5): %1: Input/output error");
    QTest::newRow("short-writes-complete") << 0 << 0 << 7 << 2 << true << 2 << QString();
    // The half-written page is taken out of the file again; whole copies before it stay.
    QTest::newRow("full-in-mid-page") << 0 << ENOSPC << 100 << 1 << false << 0 << full;
    QTest::newRow("full-in-second-copy") << 1 << ENOSPC << 0 << 3 << false << 1 << full;
    QTest::newRow("full-mid-second-copy") << 1 << ENOSPC << 10 << 3 << false << 1 << full;
}

void TestPlatformFaults::filePort()
{
    QFETCH(int, after);
    QFETCH(int, error);
    QFETCH(int, limit);
    QFETCH(int, copies);
    QFETCH(bool, printed);
    QFETCH(int, copiesInFile);
    QFETCH(QString, message);
    const QByteArray data = job(1000);
    Printer printer(Printer::printerInfo(filePrinterId));
    QVERIFY(printer.info().isValid());

    armFault(FaultPoint::FileWrite, after, -1, error, size_t(limit));
    QCOMPARE(printer.print(data, copies), printed);
    QCOMPARE(printer.lastError(), message.arg(outputPath));
    QCOMPARE(output(), data.repeated(copiesInFile));

    // The disk has room again: the same printer object prints the next job whole.
    clearFaults();
    QVERIFY2(printer.print(data, 1), qPrintable(printer.lastError()));
    QCOMPARE(printer.lastError(), QString());
    QCOMPARE(output(), data.repeated(copiesInFile + 1));
}

void TestPlatformFaults::channel_data()
{
    QTest::addColumn<int>("point");   // -1: none, the peer misbehaves by itself
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("peerDoes"); // 0: answers, 1: hangs up mid-reply, 2: stays silent
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("channelError");

    const int write = int(FaultPoint::ChannelWrite);
    const int read = int(FaultPoint::ChannelRead);
    const QString writeFailed = QStringLiteral("Failed to write data to channel.");
    const QString readFailed = QStringLiteral("Failed to read data from channel.");
    QTest::newRow("write-fails") << write << 0 << EPIPE << 0 << 0
                                 << false << writeFailed << QStringLiteral("Win32 error (code 32): Broken pipe");
    QTest::newRow("drops-mid-request") << write << 1 << ECONNRESET << 0 << 0
                                       << false << writeFailed
                                       << QStringLiteral("Win32 error (code 104): Connection reset by peer");
    QTest::newRow("short-writes-complete") << write << 0 << 0 << 100 << 0
                                           << true << QString() << QString();
    QTest::newRow("read-fails") << read << 0 << ECONNRESET << 0 << 0
                                << false << readFailed
                                << QStringLiteral("Win32 error (code 104): Connection reset by peer");
    QTest::newRow("peer-drops-mid-reply") << -1 << 0 << 0 << 0 << 1
                                          << false << readFailed
                                          << QStringLiteral("Win32 error (code 104): The peer closed the virtual channel");
    QTest::newRow("peer-stops-answering") << -1 << 0 << 0 << 0 << 2
                                          << false << readFailed
                                          << QStringLiteral("Win32 error (code 110): No answer on the virtual channel within 5000 ms");
}

void TestPlatformFaults::channel()
{
    QFETCH(int, point);
    QFETCH(int, after);
    QFETCH(int, error);
    QFETCH(int, limit);
    QFETCH(int, peerDoes);
    QFETCH(bool, printed);
    QFETCH(QString, message);
    QFETCH(QString, channelError);
    // Larger than one 1600-byte chunk, so that a drop can come in the middle of the request.
    const QByteArray data = job(5000);
    const ChannelPeer::Script ok = { ChannelPeer::send(ChannelPeer::frame(QByteArray("\x01", 1))) };
    const QByteArray partial = ChannelPeer::frame(QByteArray(20, '\x01')).left(9);
    const ChannelPeer::Script first = peerDoes == 0 ? ok
        : peerDoes == 1 ? ChannelPeer::Script{ ChannelPeer::send(partial), ChannelPeer::close() }
                        : ChannelPeer::Script{};
    peer.setScripts({ first, ok });
    Printer printer(Printer::printerInfo(rdpPrinterId));
    QVERIFY(printer.info().isValid());

    if (point >= 0)
        armFault(FaultPoint(point), after, -1, error, size_t(limit));
    QCOMPARE(printer.print(data, 1), printed);
    QCOMPARE(printer.lastError(), message);
    if (!printed)
        QCOMPARE(VirtualChannel::instance().lastErrorText(), channelError);

    // The next job goes through on a fresh channel, and the peer got every request whole.
    clearFaults();
    if (printed)
        peer.setScripts({ ok });
    QVERIFY2(printer.print(data, 1), qPrintable(printer.lastError()));
    const QList<QByteArray> requests = peer.requests();
    QVERIFY(!requests.isEmpty());
    QDataStream frame(requests.last());
    QByteArray message2;
    frame >> message2;
    QDataStream request(message2);
    qint8 kind = 0;
    QByteArray payload;
    request >> kind >> payload;
    QCOMPARE(kind, qint8(2));
    QDataStream fields(payload);
    QString key;
    QByteArray compressed;
    qint32 copies = 0;
    fields >> key >> compressed >> copies;
    QCOMPARE(key, QStringLiteral("key-1"));
    QCOMPARE(qUncompress(compressed), data);
    QCOMPARE(copies, 1);
}

void TestPlatformFaults::registryFile_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("permission-denied") << EACCES << QStringLiteral("Win32 error (code 13): %1: Permission denied");
    QTest::newRow("io-error") << EIO << QStringLiteral("Win32 error (code 5): %1: Input/output error");
}

// An unreadable registry file is not the same as a printer that does not exist: the text says
// what happened.
void TestPlatformFaults::registryFile()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    PrinterInfo info;
    info.id = filePrinterId;
    Printer printer(info);

    armFault(FaultPoint::RegistryRead, 0, -1, error);
    QVERIFY(!printer.print("^XA^XZ", 1));
    QCOMPARE(printer.lastError(), message.arg(registryPath));
    bool online = true;
    QVERIFY(!printer.isOnline(online));
    QVERIFY(!online);
    QCOMPARE(printer.lastError(), message.arg(registryPath));
    QCOMPARE(output(), QByteArray());

    clearFaults();
    QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    QVERIFY(printer.isOnline(online));
    QVERIFY(online);
    QCOMPARE(output(), QByteArray("^XA^XZ"));
}

// Through the driver: a print that fails on a full disk is reported with its text, and the
// device prints the next request.
void TestPlatformFaults::driver()
{
    // The driver lists printers when it checks a name; no Remote Desktop peer takes part here.
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const auto restore = qScopeGuard([this] { qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path())); });
    OrvantaLabelPrinterDriver driver;
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), filePrinterId));
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterLanguage"), QStringLiteral("ZPL")));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    const QString request = QStringLiteral(
        "<Data><Formatting Width=\"20\" Height=\"10\"><text fieldname=\"N\" left=\"0\" top=\"0\" width=\"20\" height=\"10\" "
        "fontsize=\"8\"/></Formatting><Labels><Label><Record FieldName=\"N\" Value=\"one\"/></Label>"
        "</Labels></Data>");

    armFault(FaultPoint::FileWrite, 0, -1, ENOSPC);
    QVERIFY(!driver.PrintLabels(deviceId, request, QString()));
    QString message;
    QCOMPARE(driver.GetLastError(message), 5);
    QCOMPARE(message, QStringLiteral("The label is not printed number 1 error: Win32 error (code 28): %1: No space left on device")
                          .arg(outputPath));
    QCOMPARE(output(), QByteArray());

    clearFaults();
    QVERIFY(driver.PrintLabels(deviceId, request, QString()));
    QCOMPARE(driver.GetLastError(message), 0);
    QVERIFY(output().startsWith("^XA"));
    QVERIFY(driver.Close(deviceId));
}

// What a file: port wrote is on disk when the print returns: a disk that cannot sync it fails
// the print, although the bytes are in the file's cache, and the same printer prints again
// once it can.
void TestPlatformFaults::syncFails()
{
    const QString failed = QStringLiteral("Win32 error (code 5): %1: Input/output error").arg(outputPath);
    Printer printer(Printer::printerInfo(filePrinterId));
    armFault(FaultPoint::FileSync, 0, 1, EIO);
    QVERIFY(!printer.print("^XA^XZ", 2));
    QCOMPARE(printer.lastError(), failed);
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    QCOMPARE(output(), QByteArray("^XA^XZ^XA^XZ^XA^XZ"));

    // Within a call the file is synced once, at its end: the prints succeed, the end fails.
    QFile::remove(outputPath);
    armFault(FaultPoint::FileSync, 0, 1, EIO);
    printer.beginPrinting(RegistrySnapshot::take());
    for (int i = 0; i < 3; ++i)
        QVERIFY2(printer.print("^XA^XZ", 1), qPrintable(printer.lastError()));
    QVERIFY(!printer.endPrinting());
    QCOMPARE(printer.lastError(), failed);
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    QCOMPARE(output(), QByteArray("^XA^XZ").repeated(3));
    printer.beginPrinting(RegistrySnapshot::take());
    QVERIFY(printer.print("^XA^XZ", 1));
    QVERIFY2(printer.endPrinting(), qPrintable(printer.lastError()));
}

// The printer and its port are looked up once for a call: a store changed in the middle of it
// takes effect with the next call.
void TestPlatformFaults::callKeepsItsPort()
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.prn"));
    QFile ini(registryPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray store = ini.readAll();
    ini.close();
    const auto restore = qScopeGuard([&] {
        QFile file(registryPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(store);
        QFile::remove(elsewhere);
    });

    Printer printer(Printer::printerInfo(filePrinterId));
    printer.beginPrinting(RegistrySnapshot::take());
    QVERIFY(printer.print("first;", 1));
    {
        QFile file(registryPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(store).replace(QFile::encodeName(outputPath), QFile::encodeName(elsewhere)));
    }
    QVERIFY(printer.print("second;", 2));
    QVERIFY2(printer.endPrinting(), qPrintable(printer.lastError()));
    QCOMPARE(output(), QByteArray("first;second;second;"));

    QVERIFY(printer.print("next call;", 1));
    QFile next(elsewhere);
    QVERIFY(next.open(QIODevice::ReadOnly));
    QCOMPARE(next.readAll(), QByteArray("next call;"));
}

void TestPlatformFaults::driverSyncFails_data()
{
    QTest::addColumn<int>("labelCount");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("messages");
    const QString failed = QStringLiteral("The label is not printed number %1 error: Win32 error (code 5): %2: "
                                          "Input/output error");
    QTest::newRow("one-label") << 1 << false << 5 << failed.arg(1).arg(outputPath) << QStringList();
    // The sync at the end of the call covers every job; its failure is the last job's.
    QTest::newRow("three-labels") << 3 << true << 0 << QString() << QStringList{ failed.arg(3).arg(outputPath) };
}

// Through the driver: the one sync of a call fails, and the call says so for its last job.
void TestPlatformFaults::driverSyncFails()
{
    QFETCH(int, labelCount);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFETCH(QStringList, messages);
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const auto restore = qScopeGuard([this] { qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path())); });
    TestConnection host;
    OrvantaLabelPrinterDriver driver;
    driver.Init(&host);
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), filePrinterId));
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterLanguage"), QStringLiteral("ZPL")));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    QString request = QStringLiteral("<Data><Formatting Width=\"20\" Height=\"10\"><text fieldname=\"N\" left=\"0\" "
                                     "top=\"0\" width=\"20\" height=\"10\" fontsize=\"8\"/></Formatting><Labels>");
    for (int i = 0; i < labelCount; ++i)
        request += QStringLiteral("<Label><Record FieldName=\"N\" Value=\"%1\"/></Label>").arg(i + 1);
    request += QStringLiteral("</Labels></Data>");

    armFault(FaultPoint::FileSync, 0, -1, EIO);
    QCOMPARE(driver.PrintLabels(deviceId, request, QString()), result);
    clearFaults();
    QString message;
    QCOMPARE(driver.GetLastError(message), code);
    QCOMPARE(message, error);
    QStringList received;
    for (const TestConnection::Message &m : qAsConst(host.messages))
        received << m.description;
    QCOMPARE(received, messages);
    QCOMPARE(output().count("^XZ\n"), labelCount);
    driver.Close(deviceId);
    driver.Done();
}

QTEST_MAIN(TestPlatformFaults)
#include "tst_platform_faults.moc"
