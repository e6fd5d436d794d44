/*
 * Checks Printer against printers described in an INI file that stands in for the Windows
 * registry, with no print scheduler and no Remote Desktop channel. An id is the registry path of a
 * printer, and the lookup, listing, status and printing tests all start from it. The file in use
 * is named by an environment variable, which is state shared by all tests: a test that switches to
 * a store of its own must switch back before its first check. Status tests replace the ping
 * program by a fake with a set answer, and printing goes to ports that are files. The rest covers
 * the PrinterInfo record in a QVariant and the Russian translation.
 */
#include "windowsprinter.h"

#include "fakeping.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Builds the id of a local printer, for example localKey("Label1") for the key Label1 under
// localPrintersKey.
QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
}

} // namespace

class TestPrinterRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printerInfo_data();
    void printerInfo();
    void supportedBrand_data();
    void supportedBrand();
    void enumerate();
    void exists();
    void record();
    void status_data();
    void status();
    void filePort_data();
    void filePort();
    void secondCopyFails();
    void unknownPrinter();
    void translations_data();
    void translations();

private:
    void useRegistry(const QString &file);
    QString schedulerDown() const;

    QTemporaryDir dir;
    FakePing ping;
};

// Takes effect for later calls of Printer in this process, so it stays in force across tests until
// it is called again.
void TestPrinterRegistry::useRegistry(const QString &file)
{
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(file));
}

// The error expected when a printer is in no store and the scheduler is asked instead. The socket
// path lies in the temporary folder, where no such file is created, hence "No such file or
// directory".
QString TestPrinterRegistry::schedulerDown() const
{
    return QStringLiteral("Win32 error (code 1282): Cannot connect to the print server %1: "
                          "the print server is not running (No such file or directory)")
        .arg(dir.filePath(QStringLiteral("no-cups.sock")));
}

void TestPrinterRegistry::initTestCase()
{
    QVERIFY(dir.isValid());
    // Only the INI store: no scheduler, no Remote Desktop session.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    // An inherited channel folder would add redirected printers to the listing that enumerate
    // compares in full.
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    // TESTS_SOURCE_DIR has to be a string literal for this to compile, since it is joined to the
    // path that follows it.
    useRegistry(QStringLiteral(TESTS_SOURCE_DIR "/data/printer/registry.ini"));
    QVERIFY(ping.install());
}

void TestPrinterRegistry::printerInfo_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("brand");

    QTest::newRow("pnp-manufacturer") << "Label1" << true << "Label1 (USB001)" << "Zebra";
    // A brand found in the driver name is kept as found, in upper case. The same word given as the
    // manufacturer becomes Zebra, see PnpZDesigner below.
    QTest::newRow("driver-zdesigner-stays-upper") << "GK420" << true << "GK420 (USB002)" << "ZDESIGNER";
    QTest::newRow("driver-zebra") << "ZT410" << true << "ZT410 (USB003)" << "ZEBRA";
    // Some brands are reported under a fixed spelling instead of the driver's text; both Datamax
    // rows likewise end up as Datamax-O'Neil.
    QTest::newRow("driver-toshiba-tec") << "BEX4" << true << "BEX4 (USB004)" << "Toshiba";
    QTest::newRow("driver-datamax") << "E4204" << true << "E4204 (USB005)" << "Datamax-O'Neil";
    QTest::newRow("driver-datamax-oneil") << "E4204B" << true << "E4204B (USB006)" << "Datamax-O'Neil";
    QTest::newRow("driver-tolvar-model") << "TLP" << true << "TLP (USB007)" << "TOLVAR";
    QTest::newRow("driver-tsc") << "TE200" << true << "TE200 (USB008)" << "TSC";
    QTest::newRow("driver-cab") << "Squix" << true << "Squix (USB009)" << "CAB";
    QTest::newRow("driver-other-maker") << "Brother" << false << "" << "";
    // The search in the driver name minds case, unlike isSupportedBrand, which accepts "zebra".
    QTest::newRow("driver-brand-in-lower-case") << "Lower" << false << "" << "";
    QTest::newRow("pnp-zdesigner-becomes-zebra") << "PnpZDesigner" << true << "PnpZDesigner (USB012)" << "Zebra";
    // A manufacturer longer than the brand it contains is not accepted, and the printer is dropped
    // unless the driver name supplies a brand, as in the next row.
    QTest::newRow("pnp-longer-than-a-brand") << "PnpLong" << false << "" << "";
    QTest::newRow("pnp-longer-than-a-brand-driver-names-it") << "PnpLongDriver" << true << "PnpLongDriver (USB016)" << "ZEBRA";
    QTest::newRow("pnp-empty-uses-driver") << "PnpEmpty" << true << "PnpEmpty (USB014)" << "GODEX";
    QTest::newRow("no-printer-name") << "NoName" << false << "" << "";
    // An unknown manufacturer does not hide a printer: the brand stays empty, which
    // isSupportedBrand accepts.
    QTest::newRow("no-manufacturer-at-all") << "NoDriver" << true << "NoDriver (LPT1:)" << "";
    QTest::newRow("not-in-store") << "Missing" << false << "" << "";
}

void TestPrinterRegistry::printerInfo()
{
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QFETCH(QString, displayName);
    QFETCH(QString, brand);
    const PrinterInfo info = Printer::printerInfo(localKey(key));
    QCOMPARE(info.isValid(), valid);
    QCOMPARE(info.displayName, displayName);
    QCOMPARE(info.brand, brand);
    // A rejected printer comes back as an empty record, with no name or id left in it.
    QCOMPARE(info.name, valid ? key : QString());
    QCOMPARE(info.id, valid ? localKey(key) : QString());
    // Looking a printer up leaves no spooler handle in the record.
    QCOMPARE(info.spoolerHandle, nullptr);
}

void TestPrinterRegistry::supportedBrand_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<bool>("supported");
    QTest::newRow("upper-case") << "ZEBRA" << true;
    QTest::newRow("lower-case") << "zebra" << true;
    // The given text may be a part of a known brand, so TEC passes. The reverse does not hold:
    // "Zebra Technologies" contains a brand but is contained in none.
    QTest::newRow("part-of-a-brand") << "TEC" << true;
    QTest::newRow("sato") << "Sato" << true;
    QTest::newRow("datamax") << "Datamax" << true;
    QTest::newRow("longer-than-a-brand") << "Zebra Technologies" << false;
    QTest::newRow("other-maker") << "Brother" << false;
    // Empty text is part of any brand. The NoDriver printer relies on this to be listed.
    QTest::newRow("empty") << "" << true;
}

void TestPrinterRegistry::supportedBrand()
{
    QFETCH(QString, manufacturer);
    QFETCH(bool, supported);
    QCOMPARE(isSupportedBrand(manufacturer), supported);
}

void TestPrinterRegistry::enumerate()
{
    QStringList listed;
    for (const PrinterInfo &info : Printer::enumerate())
        listed.append(QStringList({ info.displayName, info.name, info.brand, info.id }).join(QLatin1Char('|')));
    // Makes a row in the joined form used above: local("BEX4", "USB004", "Toshiba") gives "BEX4
    // (USB004)|BEX4|Toshiba|" and the id. The arg call with several strings replaces all places in
    // one pass and fills both %1.
    const auto local = [](const char *key, const char *port, const char *brand) {
        return QStringLiteral("%1 (%2)|%1|%3|%4").arg(QLatin1String(key), QLatin1String(port),
                                                      QString::fromUtf8(brand), localKey(QLatin1String(key)));
    };
    // Order counts: the printer of the print server comes first, then the local ones by key.
    // Brother, Lower, PnpLong and NoName are left out, matching their invalid rows in
    // printerInfo_data. The keys of status_data are absent too, although isOnline finds them by
    // id.
    const QStringList expected = {
        QStringLiteral("Shop (IP_127.0.0.5) on printsrv01|Shop (IP_127.0.0.5) on printsrv01|Sato|")
            + clientSideRenderingServersKey + QStringLiteral("\\printsrv01\\Printers\\Shop"),
        local("BEX4", "USB004", "Toshiba"),
        local("E4204", "USB005", "Datamax-O'Neil"),
        local("E4204B", "USB006", "Datamax-O'Neil"),
        local("GK420", "USB002", "ZDESIGNER"),
        local("Label1", "USB001", "Zebra"),
        local("NoDriver", "LPT1:", ""),
        local("PnpEmpty", "USB014", "GODEX"),
        local("PnpLongDriver", "USB016", "ZEBRA"),
        local("PnpZDesigner", "USB012", "Zebra"),
        local("Squix", "USB009", "CAB"),
        local("TE200", "USB008", "TSC"),
        local("TLP", "USB007", "TOLVAR"),
        local("ZT410", "USB003", "ZEBRA"),
    };
    QCOMPARE(listed, expected);
}

void TestPrinterRegistry::exists()
{
    QVERIFY(Printer::exists(localKey(QStringLiteral("Label1"))));
    // A key of an unsupported maker does not count as existing, just as printerInfo returns an
    // invalid record for it.
    QVERIFY(!Printer::exists(localKey(QStringLiteral("Brother"))));
    QVERIFY(!Printer::exists(localKey(QStringLiteral("Missing"))));
    QVERIFY(!Printer::exists(QString()));
}

void TestPrinterRegistry::record()
{
    // The type has to be registered with its stream operators before a QVariant holding it can be
    // written or read.
    registerPrinterInfoMetaType();
    QCOMPARE(QMetaType::type("PrinterInfo"), qMetaTypeId<PrinterInfo>());
    PrinterInfo a;
    QVERIFY(!a.isValid());
    a.displayName = QStringLiteral("Label1 (USB001)");
    a.name = QStringLiteral("Label1");
    a.id = localKey(QStringLiteral("Label1"));
    a.brand = QStringLiteral("Zebra");
    PrinterInfo b;
    // Only the id is filled in, so equality rests on the id and ignores the other fields. The next
    // check shows that it minds case.
    b.id = a.id;
    QVERIFY(a == b);
    b.id = a.id.toLower();
    QVERIFY(a != b);

    // Through a QVariant, as the driver stores it: displayName, brand, id; no name.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(a);
    }
    // Reads the QVariant by hand to pin its layout: type number, null flag, type name, then the
    // fields of the record. A field added, dropped or moved in the stream operator shows up here,
    // while a plain round trip could hide it.
    QDataStream fields(bytes);
    quint32 type = 0;
    qint8 isNull = 0;
    QByteArray typeName;
    QString first, second, third;
    fields >> type >> isNull >> typeName >> first >> second >> third;
    // The name is written as a C string with its closing zero, so it takes 12 bytes for 11
    // letters.
    QCOMPARE(typeName, QByteArray("PrinterInfo", 12));
    QCOMPARE(QStringList({ first, second, third }), QStringList({ a.displayName, a.brand, a.id }));
    QVERIFY(fields.atEnd());
    QDataStream in(bytes);
    QVariant back;
    in >> back;
    const PrinterInfo c = back.value<PrinterInfo>();
    QCOMPARE(c.displayName, a.displayName);
    QCOMPARE(c.brand, a.brand);
    QCOMPARE(c.id, a.id);
    // The name is not stored, so a record read back must not be expected to have one.
    QCOMPARE(c.name, QString());
}

void TestPrinterRegistry::status_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pingExit");
    QTest::addColumn<QByteArray>("pingOutput");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("pingCalls");

    const QByteArray replies = "64 bytes from 127.0.0.11: icmp_seq=1 ttl=64 time=0.05 ms\n";
    // The whole command line is compared: four requests, a wait of one second, and "--" so that
    // the address cannot be taken for an option.
    const auto pinged = [](const char *address) {
        return QStringList({ QStringLiteral("-n -c 4 -W 1 -- %1").arg(QLatin1String(address)) });
    };
    QTest::newRow("usb-online") << "StUsb" << 0 << QByteArray() << true << true << QStringList();
    QTest::newRow("usb-work-offline") << "StUsbOff" << 0 << QByteArray() << true << false << QStringList();
    QTest::newRow("network-online") << "StNet" << 0 << QByteArray() << true << true << QStringList();
    // The fake ping would report replies here, yet the printer stays offline: a port that holds no
    // address is not pinged.
    QTest::newRow("network-name-offline-no-ping") << "StNetOff" << 0 << replies << true << false << QStringList();
    QTest::newRow("network-work-offline-not-looked-at") << "StNetRejecting" << 0 << QByteArray() << true << true << QStringList();
    // Exit code 1 would mean no reply, but an online printer is believed without asking ping.
    QTest::newRow("ip-port-online-no-ping") << "StIp" << 1 << QByteArray() << true << true << QStringList();
    QTest::newRow("ip-offline-ping-replies") << "StIpOff" << 0 << replies << true << true << pinged("127.0.0.11");
    // Exit code 0 is not enough. The output is searched as well, because ping can succeed while a
    // host on the way reports the target unreachable.
    QTest::newRow("ip-offline-ping-unreachable")
        << "StIpOff" << 0 << QByteArray("Reply from 127.0.0.1: Destination host unreachable.\n") << true << false
        << pinged("127.0.0.11");
    // The Russian message arrives in code page 866, so the output has to be decoded with it before
    // the text is searched.
    QTest::newRow("ip-offline-ping-unreachable-russian")
        << "StIpOff" << 0 << QTextCodec::codecForName("IBM 866")->fromUnicode(QStringLiteral("Заданный узел недоступен.\r\n"))
        << true << false << pinged("127.0.0.11");
    QTest::newRow("ip-offline-ping-no-reply") << "StIpOff" << 1 << QByteArray() << true << false << pinged("127.0.0.11");
    // The reverse case: the output looks like replies, but the exit code reports an error, and
    // that wins.
    QTest::newRow("ip-offline-ping-error") << "StIpOff" << 2 << replies << true << false << pinged("127.0.0.11");
    // The standard TCP/IP port names: the address in them is pinged.
    QTest::newRow("ip-port-name-ping-replies") << "StIpName" << 0 << replies << true << true << pinged("127.0.0.12");
    QTest::newRow("ip-port-name-ping-no-reply") << "StIpName" << 1 << QByteArray() << true << false << pinged("127.0.0.12");
    QTest::newRow("ip-port-name-second-port") << "StIpNameSecond" << 0 << replies << true << true << pinged("127.0.0.13");
    // Set to work offline: its jobs wait in the queue, whatever the host answers.
    QTest::newRow("ip-offline-work-offline-no-ping") << "StIpWorkOffline" << 0 << replies << true << false << QStringList();
    // A USB device URI that happens to end in a number is not an address.
    QTest::newRow("usb-uri-ending-in-number") << "StUri" << 0 << QByteArray() << true << false << QStringList();
    // The only row where the call itself fails. Elsewhere offline is a successful answer with the
    // flag at false.
    QTest::newRow("not-in-store") << "Missing" << 0 << QByteArray() << false << false << QStringList();
}

void TestPrinterRegistry::status()
{
    QFETCH(QString, key);
    QFETCH(int, pingExit);
    QFETCH(QByteArray, pingOutput);
    QFETCH(bool, result);
    QFETCH(bool, online);
    QFETCH(QStringList, pingCalls);
    // Must come before isOnline, which may run ping at once.
    ping.answer(pingExit, pingOutput);
    PrinterInfo info;
    info.id = localKey(key);
    Printer printer(info);
    // Begins with the wrong value, so a call that leaves the flag untouched fails the test.
    bool isOnline = !online;
    QCOMPARE(printer.isOnline(isOnline), result);
    QCOMPARE(isOnline, online);
    // Without a scheduler, a printer that no store has may be a queue of the scheduler.
    QCOMPARE(printer.lastError(), result ? QString() : schedulerDown());
    // Each row lists its own calls only, so the fake has to start with an empty list for every
    // answer.
    QCOMPARE(ping.calls(), pingCalls);
}

void TestPrinterRegistry::filePort_data()
{
    // An @ in the port and in the error stands for the temporary folder, whose path is known only
    // when the row runs.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("error");

    const QByteArray data = "^XA^FO20,20^GB200,100,4^FS^XZ\r\n";
    // Copies are written one after another to the same file: 31 bytes three times make 93.
    QTest::newRow("three-copies") << "file:@/a.prn" << QByteArray() << 3 << true << data + data + data << "";
    // The port is opened for appending, so "old" and its line end stay in front of the label.
    QTest::newRow("appends") << "file:@/a.prn" << QByteArray("old\n") << 1 << true << "old\n" + data << "";
    // Printing nothing is a success, and the port is opened all the same: filePort finds the file
    // there although it did not create it.
    QTest::newRow("no-copies") << "file:@/a.prn" << QByteArray() << 0 << true << QByteArray() << "";
    QTest::newRow("file-url-with-slashes") << "file://@/a.prn" << QByteArray() << 2 << true << data + data << "";
    QTest::newRow("relative-path") << "file:a.prn" << QByteArray() << 1 << false << QByteArray()
        << "Win32 error (code 87): The port file:a.prn is not a file: URL of an absolute path.";
    QTest::newRow("other-host") << "file://printhost/a.prn" << QByteArray() << 1 << false << QByteArray()
        << "Win32 error (code 87): The port file://printhost/a.prn is not a file: URL of an absolute path.";
    QTest::newRow("missing-folder") << "file:@/missing/a.prn" << QByteArray() << 1 << false << QByteArray()
        << "Win32 error (code 2): @/missing/a.prn: No such file or directory";
    // The device /dev/full accepts being opened and fails on writing, which tests the error path
    // after a successful open. The codes 2 and 28 in these last rows are the errno values of the
    // system.
    QTest::newRow("disk-full") << "file:/dev/full" << QByteArray() << 2 << false << QByteArray()
        << "Win32 error (code 28): /dev/full: No space left on device";
}

void TestPrinterRegistry::filePort()
{
    QFETCH(QString, port);
    QFETCH(QByteArray, before);
    QFETCH(int, copies);
    QFETCH(bool, result);
    QFETCH(QByteArray, after);
    QFETCH(QString, error);
    QTemporaryDir out;
    // QFETCH made local copies, so the test data keeps its @ for later runs.
    port.replace(QLatin1Char('@'), out.path());
    error.replace(QLatin1Char('@'), out.path());
    const QString file = out.filePath(QStringLiteral("a.prn"));
    if (!before.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    const QString ini = out.filePath(QStringLiteral("store.ini"));
    {
        // The inner scope matters: QSettings writes the file when it is destroyed, and that has to
        // happen before Printer reads it.
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ToFile/DsSpooler/uNCName"),
                       QStringLiteral("ToFile"));
        // Here the port is a value of the printer key itself. In secondCopyFails it is
        // DsSpooler/portName, so both places are covered.
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ToFile/Port"), port);
    }
    useRegistry(ini);
    PrinterInfo info;
    info.id = localKey(QStringLiteral("ToFile"));
    Printer printer(info);
    // Repeats the label of filePort_data, and the two must stay equal for the file contents to
    // match.
    const bool printed = printer.print("^XA^FO20,20^GB200,100,4^FS^XZ\r\n", copies);
    // Restored before the first check, because a failed QCOMPARE returns at once and would leave
    // the next tests with this store.
    useRegistry(QStringLiteral(TESTS_SOURCE_DIR "/data/printer/registry.ini"));
    QCOMPARE(printer.lastError(), error);
    QCOMPARE(printed, result);
    QCOMPARE(printer.info().spoolerHandle, nullptr);
    // After a failure the file is not looked at; the "after" column counts for successful rows
    // only.
    if (result) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
    }
}

void TestPrinterRegistry::secondCopyFails()
{
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("a.prn"));
    const QString ini = out.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ToFile/DsSpooler/uNCName"),
                       QStringLiteral("ToFile"));
        // No Port value is written here, so the port has to be taken from DsSpooler.
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ToFile/DsSpooler/portName"),
                       QStringLiteral("file:") + file);
    }
    useRegistry(ini);
    PrinterInfo info;
    info.id = localKey(QStringLiteral("ToFile"));
    Printer printer(info);
    // With 1000 bytes a copy and a limit of 1500, the first copy fits and the second stops after
    // 500. The file must be cut back from 1500 to 1000 bytes.
    const QByteArray data(1000, 'L');
    // The file may grow to one and a half copies: the second write runs out of room, and the
    // half copy it wrote is taken out again, leaving the first copy whole.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is changed. Lowering the hard limit could not be undone by an ordinary
    // process.
    rlimit limited = old;
    limited.rlim_cur = 1500;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with the error "File
    // too large" (27), which is the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool printed = printer.print(data, 3);
    // The limit holds for every file the process writes, the test log included, so it is lifted
    // before anything is reported.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    useRegistry(QStringLiteral(TESTS_SOURCE_DIR "/data/printer/registry.ini"));
    QVERIFY(!printed);
    QCOMPARE(printer.lastError(), QStringLiteral("Win32 error (code 27): %1: File too large").arg(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Exactly one copy: the failed one left no part behind, and the third was not written.
    QCOMPARE(f.readAll(), data);
}

// No store has the printer and no scheduler answers: the scheduler may well have it.
void TestPrinterRegistry::unknownPrinter()
{
    PrinterInfo info;
    info.id = localKey(QStringLiteral("Missing"));
    Printer printer(info);
    // The id is passed on to the scheduler when no store has it, so the error is about the
    // scheduler and not about a bad id.
    QVERIFY(!printer.print("data", 1));
    QCOMPARE(printer.lastError(), schedulerDown());
}

void TestPrinterRegistry::translations_data()
{
    // Context and English text together form the key of a translation. The text has to match the
    // source letter for letter, placeholders and quotes included.
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("invalid-id") << QByteArray("Printer") << QByteArray("Invalid printer id")
                                << "Неверный идентификатор принтера";
    QTest::newRow("print-refused") << QByteArray("Printer") << QByteArray("Rdp client tells: \"%1\"")
                                   << "сообщение от RDP клиента: \"%1\"";
    QTest::newRow("test-refused") << QByteArray("Printer") << QByteArray("Rdp client tells '%1'")
                                  << "сообщение от RDP клиента: '%1'";
    QTest::newRow("win32") << QByteArray("Printer") << QByteArray("Win32 error (code %1): %2")
                           << "Ошибка Win32 (код %1): %2";
    // The same English text as the row above, but in another context, so it needs an entry of its
    // own.
    QTest::newRow("win32-channel") << QByteArray("VirtualChannel") << QByteArray("Win32 error (code %1): %2")
                                   << "Ошибка Win32 (код %1): %2";
    QTest::newRow("server") << QByteArray("Printer") << QByteArray("%1 on %2") << "%1 на %2";
    QTest::newRow("rdp") << QByteArray("Printer") << QByteArray("RDP redirected") << "перенаправлено с RDP";
}

void TestPrinterRegistry::translations()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, english);
    QFETCH(QString, russian);
    // Resources linked in from a static library are not registered by themselves; without this
    // call the translation file might not be found.
    Q_INIT_RESOURCE(resources);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/Printer_ru.qm")));
    QCoreApplication::installTranslator(&translator);
    // If no entry exists, translate returns the English text, so a missing translation fails the
    // comparison.
    const QString translated = QCoreApplication::translate(context.constData(), english.constData());
    // Removed before the check, which may return early; the error texts compared elsewhere in this
    // class are English.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translated, russian);
}

// Runs the private slots in the order of their declaration, initTestCase first, under a
// QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPrinterRegistry)
#include "tst_printer_registry.moc"
