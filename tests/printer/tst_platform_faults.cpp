#include "faultinjection.h"
#include "orvantalabelprinterdriver.h"
#include "virtualchannel.h"
#include "windowsprinter.h"

#include "channelpeer.h"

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

QTEST_MAIN(TestPlatformFaults)
#include "tst_platform_faults.moc"
