/*
 * Finds label printers in the registry and on a Remote Desktop client, prints raw data to them and
 * tells whether they are online. An id beginning "RDP:" leads to an exchange through
 * getRdpResponse(); any other id is a registry path whose key gives the name for the spooler. A
 * RegistrySnapshot is handed down so that the steps of one call work on the same one. Between
 * beginPrinting() and endPrinting() the documents share a snapshot and a spooler handle, so
 * endPrinting() must follow to close the handle and report what failed late.
 */
#include "windowsprinter.h"

#include "lasterror.h"
#include "ping.h"
#include "registry.h"
#include "registrysnapshot.h"
#include "spooler.h"
#include "virtualchannel.h"

#include <QDataStream>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtDebug>

// Below this key stands one group per print server, and in its "Printers" group one group per
// printer; enumerate() walks both levels.
const QString clientSideRenderingServersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\"
    "Client Side Rendering Print Provider\\Servers");
const QString localPrintersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers");
// Longer names stand before the shorter names they begin with.
const QStringList supportedBrands = {
    QStringLiteral("TOLVAR"), QStringLiteral("ZDesigner"), QStringLiteral("Zebra"),
    QStringLiteral("Datamax-O'Neil"), QStringLiteral("Datamax"), QStringLiteral("TOSHIBA TEC"),
    QStringLiteral("TEC"), QStringLiteral("TOSHIBA"), QStringLiteral("Honeywell"),
    QStringLiteral("TSC"), QStringLiteral("Citizen"), QStringLiteral("Godex"),
    QStringLiteral("Sato"), QStringLiteral("cab"),
};

namespace {

// Compared as a whole driver name, because its mixed-case "Tolvar" does not match the "TOLVAR" of
// the brand list in a case-sensitive test.
const QString tolvarModel = QStringLiteral("Tolvar TLP-4000");
const QString documentName = QStringLiteral("ORVANTA label printer driver");
// Bits of the registry values "Attributes" (the first two) and "Status" (the last), which
// isOnline() tests.
constexpr unsigned attributeNetwork = 0x10;
constexpr unsigned attributeWorkOffline = 0x400;
constexpr unsigned statusOffline = 0x80;

// Replaces the first "ZDesigner", matched with case, and keeps the text around it: "ZDesigner
// GK420d" becomes "Zebra GK420d".
void replaceZDesigner(QString &manufacturer)
{
    const int at = manufacturer.indexOf(QLatin1String("ZDesigner"));
    if (at >= 0)
        manufacturer.replace(at, 9, QStringLiteral("Zebra"));
}

// The brand a driver name begins with (case-sensitive), upper-cased; empty when none does.
QString brandOfDriver(const QString &driver)
{
    // The first match wins, so the order of the list matters: "Datamax-O'Neil E-4204B" gives
    // "DATAMAX-O'NEIL" and not "DATAMAX". The one special model matches on the first pass and so
    // gives "TOLVAR".
    for (const QString &brand : supportedBrands) {
        if (driver.startsWith(brand, Qt::CaseSensitive) || driver == tolvarModel)
            return brand.toUpper();
    }
    return QString();
}

// An IPv4 address anywhere in a port name: "192.168.0.10", or the standard TCP/IP port
// names "IP_192.168.0.10" and "IP_192.168.0.10_1"; not a number that ends some other text
// ("serial=42").
QString ipv4AddressIn(const QString &port)
{
    static const QRegularExpression ipv4(QStringLiteral(
        "(?<![0-9.])(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
        "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)(?![0-9]|\\.[0-9])"));
    return ipv4.match(port).captured(0);
}

// A message is the kind byte, a four-byte big-endian length and the payload: kind 1 with 3 bytes
// gives 01 00 00 00 03 and those bytes. The kinds used here are 0 to list printers, 1 to ask for
// the state and 2 to print.
QByteArray request(qint8 kind, const QByteArray &payload)
{
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << kind << payload;
    return message;
}

} // namespace

bool isSupportedBrand(QString manufacturer)
{
    const QString wanted = manufacturer.toUpper();
    for (const QString &brand : supportedBrands) {
        // The list entry must contain the given text, not the other way round: "tec" passes
        // through "TOSHIBA TEC", while "Zebra Technologies" does not pass.
        if (brand.toUpper().contains(wanted))
            return true;
    }
    return false;
}

bool isRdpPrinterId(QString id)
{
    return id.startsWith(QLatin1String("RDP:"));
}

bool parseRdpPrinterId(QString id, QString &manufacturer, QString &printerKey, QString &printerName)
{
    // Base64 text holds no colon, so a whole id has exactly four parts, and empty fields still
    // count. "RDP:VFND:azE=:UDE=" gives "TSC", "k1" and "P1".
    const QStringList parts = id.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    QString fields[3];
    for (int i = 0; i < 3; ++i) {
        // The id comes from outside: a damaged field is refused, not decoded leniently.
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            parts.at(i + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        fields[i] = QString::fromUtf8(decoded.decoded.constData());
    }
    // The results are written only after all three fields were decoded, so a refused id leaves the
    // caller's strings as they were.
    manufacturer = fields[0];
    printerKey = fields[1];
    printerName = fields[2];
    return true;
}

// Takes the maker from the device's own data, or from the driver name when that is missing or
// unknown. A key that is no supported printer, or has no printer name, gives a record with an
// empty id, which callers must test with isValid().
PrinterInfo printerInfoFromRegistry(QSettings &key)
{
    const QString driver = key.value(QStringLiteral("Printer Driver")).toString();
    const QString driverBrand = brandOfDriver(driver);
    QString manufacturer;
    if (key.childGroups().contains(QStringLiteral("PnPData")))
        manufacturer = key.value(QStringLiteral("PnPData/Manufacturer")).toString();
    // A maker's full name, as devices report it ("Zebra Technologies"), is no brand of the
    // list; it must not hide a printer whose driver names one.
    if (manufacturer.isEmpty() || (!isSupportedBrand(manufacturer) && !driverBrand.isEmpty()))
        manufacturer = driverBrand.isEmpty() ? driver : driverBrand;
    if (!isSupportedBrand(manufacturer))
        return PrinterInfo();
    const QString printerName = key.value(QStringLiteral("DsSpooler/printerName")).toString();
    const QString portName = key.value(QStringLiteral("DsSpooler/portName")).toString();
    if (printerName.isEmpty())
        return PrinterInfo();

    replaceZDesigner(manufacturer);
    QString brand = manufacturer;
    const QString upper = manufacturer.toUpper();
    // Several spellings of one maker are brought to a single brand: "TEC" and "TOSHIBA TEC" become
    // "Toshiba", and "DATAMAX" becomes "Datamax-O'Neil".
    if (upper.contains(QLatin1String("TOSHIBA TEC")) || upper.contains(QLatin1String("TEC"))
        || upper.contains(QLatin1String("TOSHIBA")))
        brand = QStringLiteral("Toshiba");
    if (upper.contains(QLatin1String("DATAMAX")))
        brand = QStringLiteral("Datamax-O'Neil");

    PrinterInfo info;
    info.displayName = QStringLiteral("%1 (%2)").arg(printerName, portName);
    info.name = printerName;
    // The key's own path becomes the id, so that printerInfo(), openSpooler() and isOnline() can
    // open the same key again from the id alone.
    info.id = registryKeyPath(key);
    info.brand = brand;
    return info;
}

QList<PrinterInfo> Printer::enumerate()
{
    return enumerate(RegistrySnapshot::take());
}

// Lists printers of print servers first, then local ones, then those of the Remote Desktop client.
// A failed exchange with the client is no error here: the list then ends with the registry
// printers.
QList<PrinterInfo> Printer::enumerate(const RegistrySnapshot &registry)
{
    QList<PrinterInfo> printers;

    const RegistryKey servers = registry.open(clientSideRenderingServersKey);
    for (const QString &server : servers->childGroups()) {
        servers->beginGroup(server + QStringLiteral("/Printers"));
        const QStringList serverPrinters = servers->childGroups();
        // Back to the top of the key, or the next server's group would be looked up inside this
        // one.
        servers->endGroup();
        for (const QString &name : serverPrinters) {
            const RegistryKey key = registry.open(
                clientSideRenderingServersKey
                + QStringLiteral("\\%1\\%2\\%3").arg(server, QStringLiteral("Printers"), name));
            PrinterInfo info = printerInfoFromRegistry(*key);
            if (!info.isValid())
                continue;
            // The server name tells apart printers of the same name on different servers. It is
            // added here and not in printerInfoFromRegistry(), so printerInfo() gives the name
            // without it.
            info.displayName = tr("%1 on %2").arg(info.displayName, server);
            info.name = info.displayName;
            printers.append(info);
        }
    }

    const RegistryKey local = registry.open(localPrintersKey);
    const QStringList localNames = local->childGroups();
    qDebug() << Q_FUNC_INFO << "Local printers: " << localNames.size();
    for (const QString &name : localNames) {
        const RegistryKey key = registry.open(localPrintersKey + QStringLiteral("\\%1").arg(name));
        const PrinterInfo info = printerInfoFromRegistry(*key);
        if (!info.isValid())
            continue;
        qDebug() << Q_FUNC_INFO << info.displayName << info.brand << info.id;
        printers.append(info);
    }

    bool ok = false;
    QString error;
    const QByteArray reply = getRdpResponse(request(0, QByteArray()), ok, error);
    if (!ok)
        return printers;
    QDataStream stream(reply);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return printers;
    qDebug() << Q_FUNC_INFO << "RDP printers:" << count;
    // The count comes from the peer: the loop ends with the data, whatever it claims.
    for (quint32 i = 0; i < count; ++i) {
        QString manufacturer, printerKey, printerName;
        stream >> manufacturer >> printerKey >> printerName;
        // A record that is cut short is dropped, and the complete ones before it are kept.
        if (stream.status() != QDataStream::Ok)
            break;
        replaceZDesigner(manufacturer);
        PrinterInfo info;
        info.brand = manufacturer;
        // The fields are encoded because names may contain the colon that separates them.
        // parseRdpPrinterId() reverses this, and exists() compares the ids as text, so the form
        // must stay the same in both places.
        info.id = QStringLiteral("RDP:%1:%2:%3")
                      .arg(QString::fromLatin1(manufacturer.toUtf8().toBase64()),
                           QString::fromLatin1(printerKey.toUtf8().toBase64()),
                           QString::fromLatin1(printerName.toUtf8().toBase64()));
        info.displayName = QStringLiteral("%1 (%2)").arg(printerName, tr("RDP redirected"));
        info.name = printerName;
        qDebug() << Q_FUNC_INFO << info.displayName << info.brand << info.id;
        printers.append(info);
    }
    return printers;
}

PrinterInfo Printer::printerInfo(const QString &id)
{
    // A Remote Desktop id needs no registry.
    return printerInfo(id, isRdpPrinterId(id) ? RegistrySnapshot() : RegistrySnapshot::take());
}

PrinterInfo Printer::printerInfo(const QString &id, const RegistrySnapshot &registry)
{
    if (!isRdpPrinterId(id)) {
        const RegistryKey key = registry.open(id);
        return printerInfoFromRegistry(*key);
    }
    // The id itself carries all that is known of a redirected printer, so the client is not asked.
    // The record's name stays empty; only displayName is filled.
    QString manufacturer, printerKey, printerName;
    if (!parseRdpPrinterId(id, manufacturer, printerKey, printerName))
        return PrinterInfo();
    replaceZDesigner(manufacturer);
    PrinterInfo info;
    info.brand = manufacturer;
    info.id = id;
    info.displayName = printerName;
    return info;
}

bool Printer::exists(const QString &id)
{
    return exists(id, RegistrySnapshot::take());
}

bool Printer::exists(const QString &id, const RegistrySnapshot &registry)
{
    // Goes through the whole enumeration, which includes an exchange with the Remote Desktop
    // client even when the id is a registry path.
    for (const PrinterInfo &info : enumerate(registry)) {
        if (info.id == id)
            return true;
    }
    return false;
}

Printer::Printer(const PrinterInfo &info)
    : printer(info)
{
}

Printer::~Printer()
{
    // Closes a handle that is still open when endPrinting() was not called; a failure of this
    // close is reported nowhere.
    if (printer.spoolerHandle)
        closeSpooler();
}

void Printer::beginPrinting(const RegistrySnapshot &registry)
{
    // The object keeps its own copy of the snapshot. That printing is set is also the sign for
    // print() to leave the spooler handle open between documents.
    printing = std::make_unique<const RegistrySnapshot>(registry);
    unsyncedError.clear();
}

// The result speaks of closing only, as a failed document was reported by its own print(). A close
// that failed earlier and was kept by giveUpSpooler() also makes this false; a failure of the
// close made here takes its place.
bool Printer::endPrinting()
{
    printing.reset();
    if (printer.spoolerHandle && !closeSpooler())
        unsyncedError = win32ErrorText();
    if (unsyncedError.isEmpty())
        return true;
    error = unsyncedError;
    unsyncedError.clear();
    return false;
}

bool Printer::closeSpooler()
{
    const BOOL closed = ClosePrinter(printer.spoolerHandle);
    // Cleared even when closing failed, so that the handle is not closed twice and the next
    // document opens a new one. Callers must read the last error at once after this method.
    printer.spoolerHandle = nullptr;
    return closed != 0;
}

void Printer::giveUpSpooler()
{
    // Within a call the earlier documents' data is synced by this close: a failure to do so
    // is endPrinting's to report, as the document's own failure is reported now.
    if (!closeSpooler() && printing)
        unsyncedError = win32ErrorText();
}

bool Printer::openSpooler()
{
    return openSpooler(RegistrySnapshot::take());
}

// On failure the reason stands in the thread's last error, and print() turns it into text; nothing
// may overwrite it between the return and that call.
bool Printer::openSpooler(const RegistrySnapshot &registry)
{
    // A successful call need not reset the last error, so an older code would look like a failure
    // to read the key.
    SetLastError(ERROR_SUCCESS);
    const RegistryKey key = registry.open(printer.id);
    // An unreadable registry file: its error, not "invalid printer name", is the reason.
    if (GetLastError() != ERROR_SUCCESS)
        return false;
    QString uncName = key->value(QStringLiteral("DsSpooler/uNCName")).toString();
    // No name because the print server could not be asked: that, not the name, is the reason.
    if (uncName.isEmpty() && registry.restoreSchedulerError())
        return false;
    HANDLE handle = nullptr;
    if (!OpenPrinterW(reinterpret_cast<LPWSTR>(uncName.data()), &handle, nullptr, registry))
        return false;
    printer.spoolerHandle = handle;
    return true;
}

// Sends one request about this printer and gives back the client's raw reply. The client knows the
// printer by the key inside the id, so that key leads the payload and the fields of the request
// kind follow. On failure error holds the reason.
bool Printer::rdpExchange(qint8 kind, const QByteArray &fields, QByteArray &reply)
{
    QString manufacturer, printerKey, printerName;
    if (!parseRdpPrinterId(printer.id, manufacturer, printerKey, printerName)) {
        error = tr("Invalid printer id");
        return false;
    }
    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << printerKey;
    }
    // QDataStream writes its values back to back, so the fields simply follow the key.
    payload += fields;
    bool ok = false;
    QString exchangeError;
    reply = getRdpResponse(request(kind, payload), ok, exchangeError);
    if (!ok)
        error = exchangeError;
    return ok;
}

bool Printer::print(const QByteArray &data, int copies)
{
    if (printing)
        return print(data, copies, *printing);
    // Outside beginPrinting() each document takes a fresh snapshot. A redirected printer needs
    // nothing from the registry and gets an empty one.
    return print(data, copies, isRdpPrinterId(printer.id) ? RegistrySnapshot() : RegistrySnapshot::take());
}

// Prints one document and puts the reason of a failure in error. For a redirected printer the
// client makes the copies; for a spooler printer each copy is written as one page of a single
// document.
bool Printer::print(const QByteArray &data, int copies, const RegistrySnapshot &registry)
{
    error.clear();
    if (isRdpPrinterId(printer.id)) {
        QByteArray fields;
        {
            QDataStream stream(&fields, QIODevice::WriteOnly);
            // The client must read these in the same order: the data compressed by qCompress(),
            // then the number of copies as 32 bits.
            stream << qCompress(data, 9) << qint32(copies);
        }
        QByteArray reply;
        if (!rdpExchange(2, fields, reply))
            return false;
        QDataStream stream(reply);
        bool printed = false;
        // The reply begins with the result; a message follows it when the client could not print.
        stream >> printed;
        if (stream.status() != QDataStream::Ok) {
            error = tr("Invalid reply from RDP client");
            return false;
        }
        if (printed)
            return true;
        QString message;
        stream >> message;
        error = tr("Rdp client tells: \"%1\"").arg(message);
        return false;
    }

    // Within a call the handle of the previous document serves this one too.
    if (!printer.spoolerHandle && !openSpooler(registry)) {
        error = win32ErrorText();
        return false;
    }
    HANDLE handle = printer.spoolerHandle;
    // Named strings, because the structure holds bare pointers into them that must stay valid
    // until StartDocPrinterW() returns.
    QString name = documentName;
    // With "RAW" the spooler passes the data on without rendering it, as a label printer's own
    // command language requires.
    QString dataType = QStringLiteral("RAW");
    DOC_INFO_1W docInfo{ reinterpret_cast<LPWSTR>(name.data()), nullptr,
                         reinterpret_cast<LPWSTR>(dataType.data()) };
    if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&docInfo)) == 0) {
        // The text is taken before the handle is given up, as closing it may replace the last
        // error. The same order holds further down.
        error = win32ErrorText();
        giveUpSpooler();
        return false;
    }
    bool success = true;
    for (int copy = 0; copy < copies && success; ++copy) {
        // Keeps the first error of a copy: if the page cannot be started, the later calls will
        // fail as well, and their codes would hide the cause. The loop then stops before the next
        // copy.
        const auto fail = [this, &success] {
            if (success)
                error = win32ErrorText();
            success = false;
        };
        if (!StartPagePrinter(handle))
            fail();
        DWORD written = 0;
        if (!WritePrinter(handle, const_cast<char *>(data.constData()), DWORD(data.size()), &written))
            fail();
        if (!EndPagePrinter(handle))
            fail();
    }
    // The spooler may still refuse the finished document; that is a failed print too.
    if (!EndDocPrinter(handle) && success) {
        error = win32ErrorText();
        success = false;
    }
    if (!success) {
        giveUpSpooler();
        return false;
    }
    // Within a call the handle stays open for the next document, so errors that appear on closing
    // come out of endPrinting() instead.
    if (printing)
        return true;
    // Closing puts a file port's data on disk: a print is only done when that succeeded.
    if (!closeSpooler()) {
        error = win32ErrorText();
        return false;
    }
    return true;
}

bool Printer::isOnline(bool &online)
{
    return isOnline(online, isRdpPrinterId(printer.id) ? RegistrySnapshot() : RegistrySnapshot::take());
}

// The return value tells whether the state could be found out, and online is the state itself; it
// means something only when the result is true. When the result is false, error holds the reason.
bool Printer::isOnline(bool &online, const RegistrySnapshot &registry)
{
    online = false;
    if (isRdpPrinterId(printer.id)) {
        QByteArray reply;
        if (!rdpExchange(1, QByteArray(), reply))
            return false;
        QDataStream stream(reply);
        bool ok = false;
        // Two flags come first: whether the client could answer, and the state. A message follows
        // when it could not.
        stream >> ok >> online;
        if (stream.status() != QDataStream::Ok) {
            online = false;
            error = tr("Invalid reply from RDP client");
            return false;
        }
        if (ok)
            return true;
        QString message;
        stream >> message;
        error = tr("Rdp client tells '%1'").arg(message);
        return false;
    }

    const RegistryKey key = registry.open(printer.id);
    // Without this a printer that is in no store would read as an online local printer. An
    // unreadable registry file or a print server that is down, not a wrong id, when the
    // snapshot says so.
    if (key->allKeys().isEmpty()) {
        error = registry.restoreReadError() ? win32ErrorText() : tr("Invalid printer id");
        return false;
    }
    const unsigned attributes = key->value(QStringLiteral("Attributes")).toUInt();
    const QString port = key->value(QStringLiteral("Port")).toString();
    const QString address = ipv4AddressIn(port);
    if ((attributes & attributeNetwork) || !address.isEmpty()) {
        const unsigned status = key->value(QStringLiteral("Status")).toUInt();
        online = !(status & statusOffline);
        // A reachable host proves a device that reports offline wrong, but not a printer that
        // is set to work offline: its jobs wait in the queue whatever the host answers.
        if (!address.isEmpty() && !online && !(attributes & attributeWorkOffline))
            online = pingHost(address);
    } else {
        online = !(attributes & attributeWorkOffline);
    }
    return true;
}

QString win32ErrorText()
{
    // Read before anything else, as the calls below may change the last error.
    const DWORD code = GetLastError();
    const QString localeName = QLocale().name();
    const LCID language = LocaleNameToLCID(reinterpret_cast<LPCWSTR>(localeName.utf16()), 0);
    LPWSTR buffer = nullptr;
    // The system allocates the buffer, which is why LocalFree() follows once the text is copied.
    // Inserts are ignored because no arguments are passed for placeholders in the message. If no
    // text is found the message is empty and the code still shows.
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, language, reinterpret_cast<LPWSTR>(&buffer), 0,
                                      nullptr);
    const QString message = buffer ? QString::fromUtf16(buffer, int(size)) : QString();
    LocalFree(buffer);
    // Both values go in with one arg() call, so that a "%1" inside the system's message is not
    // taken for a placeholder.
    return Printer::tr("Win32 error (code %1): %2").arg(QString::number(code), message);
}

// Runs the system's ping program and blocks the calling thread until it ends or falls silent for
// too long. A program that cannot start, crashes or returns a code other than 0 counts as an
// unreachable host.
bool pingHost(QString host)
{
    QProcess ping;
    ping.start(pingProgram(), pingArguments(host), QIODevice::ReadWrite);
    if (!ping.waitForStarted(1000))
        return false;
    ping.closeWriteChannel();
    QByteArray output;
    // The wait ends when the program finishes or writes nothing for 30 seconds; each new output
    // starts the 30 seconds again. What arrived last is collected after the loop.
    while (ping.waitForReadyRead(30000))
        output += ping.readAllStandardOutput();
    output += ping.readAllStandardOutput();
    if (ping.state() != QProcess::NotRunning && !ping.waitForFinished(1000)) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    if (ping.exitStatus() != QProcess::NormalExit)
        return false;
    switch (ping.exitCode()) {
    case 0: {
        // Exit code 0 alone proves little: ping also returns it when a router answers that the
        // host is unreachable, so the text decides. The Russian message is looked for in the
        // console's code page 866, and that test is skipped when the codec is not available.
        QTextCodec *codec = QTextCodec::codecForName("IBM 866");
        if (codec && codec->toUnicode(output).contains(QStringLiteral("Заданный узел недоступен")))
            return false;
        return !output.contains("Destination host unreachable");
    }
    default:
        return false;
    }
}
