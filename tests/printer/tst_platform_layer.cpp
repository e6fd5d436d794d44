/*
 * Exercises Windows-style calls for virtual channels, printers, error texts, locales and registry
 * reads on a machine where no print scheduler can be reached. The state shared between tests is
 * the process's own: environment variables that say where channels, the registry store and the
 * scheduler are, the last error with its text, and the server libcups remembers. Tests therefore
 * set what they need just before the call they check, and read the last error right after it.
 * Registry tests write an INI file, name it in ORVANTA_REGISTRY, then read it through a snapshot
 * or by opening a printer.
 */
#include "lasterror.h"
#include "registry.h"
#include "registrysnapshot.h"
#include "spooler.h"
#include "wtsapi.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <cups/cups.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Qt Test runs initTestCase first, then the other private slots, calling each one once per row of
// the slot with the same name plus "_data".
class TestPlatformLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void channelName_data();
    void channelName();
    void invalidHandles();
    void formatMessage();
    void localeNames_data();
    void localeNames();
    void commonAppData_data();
    void commonAppData();
    void snapshot();
    void namesUnitForUnit_data();
    void namesUnitForUnit();
    void schedulerDown_data();
    void schedulerDown();

private:
    // Lives as long as the test object and stays empty, so a socket path inside it names nothing
    // during the whole run.
    QTemporaryDir noCups;
};

void TestPlatformLayer::initTestCase()
{
    // Nothing here may reach a scheduler, least of all the system's.
    QVERIFY(noCups.isValid());
    // Has to be set before the first libcups call, because libcups reads the variable once and
    // then keeps the server.
    qputenv("CUPS_SERVER", QFile::encodeName(noCups.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_REGISTRY");
}

void TestPlatformLayer::channelName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<uint>("code");
    // A well-formed name gets past the name check and fails only because the channel directory is
    // new and empty, hence ENOENT and not ERROR_INVALID_PARAMETER.
    QTest::newRow("static-channel-name") << QByteArray("ORVPRN") << uint(ENOENT);
    QTest::newRow("parent-folder") << QByteArray("../etc") << uint(ERROR_INVALID_PARAMETER);
    QTest::newRow("sub-folder") << QByteArray("a/b") << uint(ERROR_INVALID_PARAMETER);
    QTest::newRow("empty") << QByteArray("") << uint(ERROR_INVALID_PARAMETER);
    // Eight characters, one over the limit of seven.
    QTest::newRow("longer-than-seven") << QByteArray("ORVPRN12") << uint(ERROR_INVALID_PARAMETER);
}

void TestPlatformLayer::channelName()
{
    QFETCH(QByteArray, name);
    QFETCH(uint, code);
    QTemporaryDir dir;
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path()));
    // Clears what an earlier row left, so the code compared below can only come from this open
    // call.
    SetLastError(ERROR_SUCCESS);
    QCOMPARE(WTSVirtualChannelOpen(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, name.data()), nullptr);
    QCOMPARE(uint(GetLastError()), code);
}

void TestPlatformLayer::invalidHandles()
{
    // A non-null pointer that no open call has returned: a check for null alone would not reject
    // it.
    int notAHandle = 0;
    char buffer[16] = {};
    // The counters start at 1 so that the zeros compared below prove that the failing calls wrote
    // them.
    ULONG count = 1;
    DWORD written = 1;
    QCOMPARE(WTSVirtualChannelRead(&notAHandle, 10, buffer, sizeof buffer, &count), 0);
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    QCOMPARE(count, ULONG(0));
    QCOMPARE(WTSVirtualChannelWrite(nullptr, buffer, sizeof buffer, &count), 0);
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    QCOMPARE(WritePrinter(&notAHandle, buffer, sizeof buffer, &written), 0);
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    QCOMPARE(written, DWORD(0));
    QCOMPARE(ClosePrinter(nullptr), 0);
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    // Starts as a non-null value to show that a failed open resets the caller's handle to null.
    HANDLE printer = &notAHandle;
    QCOMPARE(OpenPrinterW(nullptr, &printer, nullptr), 0);
    QCOMPARE(printer, nullptr);
    QCOMPARE(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

void TestPlatformLayer::formatMessage()
{
    setLastErrorText(1286, QStringLiteral("Destination \"LabelR\" is not accepting jobs."));
    WCHAR small[8];
    // The text has 43 characters and needs 44 units with its terminator, so 8 are too few: the
    // call returns 0 and sets a last error of its own.
    QCOMPARE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 1286, 0, small, 8, nullptr), DWORD(0));
    QCOMPARE(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // Set again because the failed call replaced error 1286, and the custom text is given only
    // while its code is the last error.
    setLastErrorText(1286, QStringLiteral("Destination \"LabelR\" is not accepting jobs."));
    WCHAR large[128];
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 1286, 0, large, 128, nullptr);
    QCOMPARE(QString::fromUtf16(large, int(size)), QStringLiteral("Destination \"LabelR\" is not accepting jobs."));
    // The returned size leaves out the terminator: 43 units of text, with the zero at large[43].
    QCOMPARE(large[size], WCHAR(0));

    // Another code than the last error's gets the system's text for it.
    LPWSTR allocated = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
    // that receives the new buffer, hence the cast. The caller owns that buffer and releases it
    // with LocalFree, which returns null on success.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                   ERROR_INVALID_PRINTER_NAME, 0, reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
    QVERIFY(allocated);
    QCOMPARE(QString::fromUtf16(allocated, int(n)), QStringLiteral("The printer name is invalid."));
    QCOMPARE(LocalFree(allocated), nullptr);
}

void TestPlatformLayer::commonAppData_data()
{
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QString>("expected");
    // The trailing slash is expected to be gone from the result.
    QTest::newRow("xdg-data-home") << QByteArray("/srv/labels/data/") << QStringLiteral("/srv/labels/data");
    // A null array stands for "variable not set", which commonAppData tells apart with isNull().
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/share");
    // XDG_DATA_HOME must be an absolute path; a relative one is ignored, as the freedesktop rules say.
    QTest::newRow("relative") << QByteArray("data") << QDir::homePath() + QStringLiteral("/.local/share");
}

void TestPlatformLayer::commonAppData()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    const RegistryKey key = openRegistryKey(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    const QString folder = key->value(QStringLiteral("Common AppData")).toString();
    // Put back before the comparison, since a failing QCOMPARE returns from the function at once.
    qputenv("XDG_DATA_HOME", saved);
    QCOMPARE(folder, expected);
}

void TestPlatformLayer::localeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("lcid");
    QTest::newRow("russian-qt-form") << "ru_RU" << 0x0419u;
    QTest::newRow("russian-windows-form") << "ru-RU" << 0x0419u;
    QTest::newRow("english") << "en_US" << 0x0409u;
    QTest::newRow("unknown") << "xx_YY" << 0u;
}

void TestPlatformLayer::localeNames()
{
    QFETCH(QString, name);
    QFETCH(uint, lcid);
    // utf16() gives zero-terminated 16-bit units, the form the call expects, whatever the size of
    // wchar_t.
    QCOMPARE(uint(LocaleNameToLCID(reinterpret_cast<LPCWSTR>(name.utf16()), 0)), lcid);
}

// One reading of the store: what the INI file gave, what the scheduler could not say, and the
// caller's last error left alone.
void TestPlatformLayer::snapshot()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("store.ini"));
    {
        // The inner block matters: the QSettings destructor writes the file, which must be on disk
        // before the snapshot is taken.
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/B/DsSpooler/uNCName"),
                       QStringLiteral("B"));
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/A/Port"),
                       QStringLiteral("file:/tmp/a.prn"));
    }
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(ini));
    const QString printers = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers");
    setLastErrorText(ERROR_INVALID_HANDLE, QStringLiteral("the caller's own"));
    const RegistrySnapshot registry = RegistrySnapshot::take();
    // The queries below still have to work with the variable gone, as they are answered from the
    // snapshot.
    qunsetenv("ORVANTA_REGISTRY");
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    QCOMPARE(lastErrorMessage(), QStringLiteral("the caller's own"));

    // B was stored first, yet the subkeys come back sorted.
    QCOMPARE(registry.subkeys(printers), QStringList({ "A", "B" }));
    QCOMPARE(registry.value(printers + QStringLiteral("\\A\\Port")).toString(), QStringLiteral("file:/tmp/a.prn"));
    QVERIFY(registry.isFromIniFile(printers + QStringLiteral("\\A\\Port")));
    QVERIFY(!registry.isFromIniFile(printers + QStringLiteral("\\A\\Printer Driver")));
    const RegistryKey key = registry.open(printers + QStringLiteral("\\B"));
    // Value names are relative to the opened key and use "/" between groups, while registryKeyPath
    // gives the full path with backslashes.
    QCOMPARE(key->allKeys(), QStringList({ "DsSpooler/uNCName" }));
    QCOMPARE(registryKeyPath(*key), printers + QStringLiteral("\\B"));
    QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);

    QVERIFY(!registry.schedulerAnswered());
    // B is in the INI store, but that does not make it a CUPS queue.
    QVERIFY(!registry.hasCupsQueue(QStringLiteral("B")));
    // The snapshot keeps the scheduler's failure to itself while it is taken and puts it into the
    // last error only on this request.
    QVERIFY(registry.restoreSchedulerError());
    // 1282 is 0x0502, the value of IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, which schedulerDown
    // compares by name.
    QCOMPARE(GetLastError(), DWORD(1282));
    QCOMPARE(lastErrorMessage(), QStringLiteral("Cannot connect to the print server %1: the print server is not "
                                                "running (No such file or directory)")
                                     .arg(noCups.filePath(QStringLiteral("no-cups.sock"))));

    // Keys that hold no printers need no scheduler.
    SetLastError(ERROR_SUCCESS);
    const RegistrySnapshot folders = RegistrySnapshot::take(RegistrySnapshot::Scope::WithoutScheduler);
    // A scheduler that was not asked counts as having answered, so such a snapshot reports no
    // scheduler error.
    QVERIFY(folders.schedulerAnswered());
    QVERIFY(!folders.restoreReadError());
    QCOMPARE(GetLastError(), ERROR_SUCCESS);
    QVERIFY(RegistrySnapshot().subkeys(QString()).isEmpty());
}

void TestPlatformLayer::namesUnitForUnit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("as-stored") << QStringLiteral("Label") << true;
    QTest::newRow("leading-feff") << QStringLiteral("\uFEFFLabel") << false;
    // The units of "Label" with their bytes swapped, such as 0x004C for L turned into 0x4C00. A
    // decoder that obeyed the mark would read "Label" and open the printer.
    QTest::newRow("leading-fffe") << QStringLiteral("\uFFFE\u4C00\u6100\u6200\u6500\u6C00") << false;
}

// The spooler opens the printer whose name has exactly the units passed: a leading U+FEFF is no
// byte-order mark to drop, and a U+FFFE swaps nothing.
void TestPlatformLayer::namesUnitForUnit()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(ini, QSettings::IniFormat);
        const QString key = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/Label/");
        store.setValue(key + QStringLiteral("DsSpooler/uNCName"), QStringLiteral("Label"));
        // With a file port the printer can be opened although no scheduler is running.
        store.setValue(key + QStringLiteral("Port"), QStringLiteral("file:") + dir.filePath(QStringLiteral("label.prn")));
    }
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(ini));
    // A guard, because a failing check returns early and would leave the variable set for the
    // tests that follow.
    const auto restore = qScopeGuard([] { qunsetenv("ORVANTA_REGISTRY"); });
    HANDLE printer = nullptr;
    const BOOL opened = OpenPrinterW(reinterpret_cast<LPWSTR>(const_cast<ushort *>(name.utf16())), &printer, nullptr);
    QCOMPARE(bool(opened), opens);
    if (opened)
        QVERIFY(ClosePrinter(printer));
    else
        QCOMPARE(printer, nullptr);
}

void TestPlatformLayer::schedulerDown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no-socket") << "no-socket";
    QTest::newRow("socket-without-scheduler") << "dead-socket";
    QTest::newRow("closed-loopback-port") << "closed-port";
}

// What the user learns when no scheduler answers: that the print server is not running, with
// the reason the system gives, and where it was looked for; not libcups' "Host is down".
void TestPlatformLayer::schedulerDown()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString server = dir.filePath(QStringLiteral("cups.sock"));
    QString reason = QStringLiteral("No such file or directory");
    if (kind == QLatin1String("dead-socket")) {
        // A socket left behind by a scheduler that is gone: the file is there, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(server).constData(), sizeof address.sun_path);
        // bind creates the socket file and close does not remove it. As listen is never called,
        // connecting gives "Connection refused" and not "No such file or directory".
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        reason = QStringLiteral("Connection refused");
    } else if (kind == QLatin1String("closed-port")) {
        QTcpServer listener;
        // Port 0 lets the system choose a free port. It must be read before close(), after which
        // serverPort() returns 0, and once closed it refuses connections.
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        server = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
        listener.close();
        reason = QStringLiteral("Connection refused");
    }
    // libcups keeps the server it read from the environment; it is told the new one.
    cupsSetServer(QFile::encodeName(server).constData());
    // Null makes libcups go back to its default, the missing socket that initTestCase put into
    // CUPS_SERVER.
    const auto restore = qScopeGuard([] { cupsSetServer(nullptr); });
    SetLastError(ERROR_SUCCESS);
    const RegistrySnapshot registry = RegistrySnapshot::take();
    QVERIFY(!registry.schedulerAnswered());
    QVERIFY(registry.restoreSchedulerError());
    QCOMPARE(GetLastError(), DWORD(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE));
    // Passing both values to one arg() call fills the places in a single pass, so a "%" sequence
    // in the server path is not taken for a place marker.
    QCOMPARE(lastErrorMessage(), QStringLiteral("Cannot connect to the print server %1: the print server is not "
                                                "running (%2)").arg(server, reason));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPlatformLayer)
#include "tst_platform_layer.moc"
