/*
 * Builds an in-memory registry from three sources and answers key queries on it. take() fills a
 * sorted map of full slash-separated paths, first from the CUPS queues when the scope asks for
 * them, then with the shell folder, and last from the INI file, whose values replace earlier ones
 * at the same path. Failures of the scheduler and INI reads are stored beside the values, because
 * take() puts the thread's last error back as it found it. Path lookups normalise their argument
 * and search the map by key or prefix, and open() copies the matching range into a separate
 * QSettings.
 */
#include "registrysnapshot.h"

#include "cupsserver.h"
#include "faultinjection.h"
#include "lasterror.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QtDebug>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// This and serversGroup must stay equal to the two roots in registry.cpp: canHoldPrinters() there
// decides from them whether the scheduler is asked for a key.
const QString printersGroup = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers");
const QString serversGroup = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Providers/"
    "Client Side Rendering Print Provider/Servers");
const QString shellFoldersGroup = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders");

constexpr unsigned attributeNetwork = 0x10;
constexpr unsigned attributeWorkOffline = 0x400;
constexpr unsigned statusOffline = 0x80;

// The defaults apply when the scheduler leaves an attribute out. State 0 is no IPP printer state,
// so a queue without one does not count as stopped, and it is taken to accept jobs.
struct CupsQueue
{
    QString name;
    QString info;
    QString makeAndModel;
    QString deviceUri;
    QString deviceId;
    QString uriSupported;
    QStringList stateReasons;
    int state = 0;
    bool accepting = true;
    int type = 0;
};

// Brings a path to the form of the map's keys: "\A\\B\" becomes "A/B". Letter case is kept, so
// lookups are case-sensitive.
QString toGroup(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

// The closing slash keeps siblings apart: the prefix for "Printers/Lab" must not match
// "Printers/Lab2/Port". The root gives an empty prefix, which matches every path.
QString prefixOf(const QString &group)
{
    return group.isEmpty() ? QString() : group + QLatin1Char('/');
}

// Reads one printer's attributes and leaves attr at the first one not consumed. Called on a
// printer attribute, it moves forward by at least one, which is what lets the caller's loop end.
CupsQueue queueFrom(ipp_t *response, ipp_attribute_t *&attr)
{
    CupsQueue q;
    for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER; attr = ippNextAttribute(response)) {
        const char *name = ippGetName(attr);
        if (!name) {
            // A nameless attribute separates two groups; it is stepped over so that the next call
            // starts on the following printer.
            attr = ippNextAttribute(response);
            break;
        }
        const QByteArray n(name);
        const auto text = [attr] { return QString::fromUtf8(ippGetString(attr, 0, nullptr)); };
        if (n == "printer-name")
            q.name = text();
        else if (n == "printer-info")
            q.info = text();
        else if (n == "printer-make-and-model")
            q.makeAndModel = text();
        else if (n == "device-uri")
            q.deviceUri = text();
        else if (n == "printer-device-id")
            q.deviceId = text();
        else if (n == "printer-uri-supported")
            q.uriSupported = text();
        else if (n == "printer-state")
            q.state = ippGetInteger(attr, 0);
        else if (n == "printer-is-accepting-jobs")
            q.accepting = ippGetBoolean(attr, 0) != 0;
        else if (n == "printer-type")
            q.type = ippGetInteger(attr, 0);
        else if (n == "printer-state-reasons") {
            for (int i = 0; i < ippGetCount(attr); ++i)
                q.stateReasons.append(QString::fromUtf8(ippGetString(attr, i, nullptr)));
        }
    }
    return q;
}

// Every queue of the scheduler in one request; false with the last error set when the
// scheduler cannot be asked.
bool readCupsQueues(QList<CupsQueue> &queues)
{
    http_t *http = connectToPrintServer();
    if (!http)
        return false;
    static const char *const wanted[] = {
        "printer-name", "printer-info", "printer-make-and-model", "device-uri",
        "printer-device-id", "printer-uri-supported", "printer-state",
        "printer-state-reasons", "printer-is-accepting-jobs", "printer-type",
    };
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(sizeof(wanted) / sizeof(wanted[0])), nullptr, wanted);
    // cupsDoRequest releases the request itself, so only the response and the connection are left
    // to release on each way out.
    ipp_t *response = cupsDoRequest(http, request, "/");
    const ipp_status_t status = cupsLastError();
    // A scheduler without queues answers "not found".
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
        setLastErrorFromCups();
        ippDelete(response);
        httpClose(http);
        return false;
    }
    // After "not found" there may be no response or no printer group; the list then stays empty
    // and the call still succeeds.
    ipp_attribute_t *attr = response ? ippFirstAttribute(response) : nullptr;
    while (attr) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
            attr = ippNextAttribute(response);
        if (!attr)
            break;
        const CupsQueue q = queueFrom(response, attr);
        if (!q.name.isEmpty())
            queues.append(q);
    }
    ippDelete(response);
    httpClose(http);
    return true;
}

// MFG (or MANUFACTURER) of an IEEE 1284 device id "MFG:Zebra;CMD:ZPL;MDL:ZD420;".
QString manufacturerOfDeviceId(const QString &deviceId)
{
    QString fallback;
    for (const QString &field : deviceId.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int colon = field.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = field.left(colon).trimmed().toUpper();
        // MFG wins wherever it stands, so it returns at once, while MANUFACTURER is only
        // remembered: "MANUFACTURER:A;MFG:B;" gives "B".
        if (key == QLatin1String("MFG"))
            return field.mid(colon + 1).trimmed();
        if (key == QLatin1String("MANUFACTURER"))
            fallback = field.mid(colon + 1).trimmed();
    }
    return fallback;
}

void uriParts(const QString &uri, QString &scheme, QString &host)
{
    char s[64], user[256], h[256], resource[1024];
    int port = 0;
    // Results below OK are errors. The warnings above it, such as an unknown scheme, still fill
    // the parts, so device schemes that CUPS does not know are read normally.
    if (httpSeparateURI(HTTP_URI_CODING_MOST, uri.toUtf8().constData(), s, sizeof s, user,
                        sizeof user, h, sizeof h, &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK) {
        scheme = uri.section(QLatin1Char(':'), 0, 0);
        host.clear();
        return;
    }
    scheme = QString::fromUtf8(s).toLower();
    host = QString::fromUtf8(h);
}

// Device URIs may carry a user name and password; they must not reach the printer list or a log.
QString withoutCredentials(const QString &uri)
{
    const int authority = uri.indexOf(QLatin1String("://"));
    if (authority < 0)
        return uri;
    int end = uri.indexOf(QLatin1Char('/'), authority + 3);
    if (end < 0)
        end = uri.size();
    const int at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < authority + 3)
        return uri;
    return uri.left(authority + 3) + uri.mid(at + 1);
}

bool isNetworkScheme(const QString &scheme)
{
    static const QStringList network = {
        QStringLiteral("socket"), QStringLiteral("ipp"), QStringLiteral("ipps"),
        QStringLiteral("lpd"), QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("dnssd"),
    };
    return network.contains(scheme);
}

// The backend's word that the device does not answer, whatever severity it gives it.
bool reportsOffline(const QStringList &reasons)
{
    for (const QString &reason : reasons) {
        if (reason == QLatin1String("offline") || reason == QLatin1String("offline-report")
            || reason == QLatin1String("offline-warning") || reason == QLatin1String("offline-error"))
            return true;
    }
    return false;
}

void addCupsQueue(QMap<QString, QVariant> &values, const CupsQueue &q)
{
    QString scheme, host;
    uriParts(q.deviceUri, scheme, host);
    const bool network = isNetworkScheme(scheme);
    QString key;
    if (q.type & CUPS_PRINTER_REMOTE) {
        QString server = host;
        if (server.isEmpty()) {
            QString s;
            uriParts(q.uriSupported, s, server);
        }
        // The server name must not be empty: the path would contain "Servers//Printers", which no
        // lookup could reach because toGroup() drops empty parts.
        if (server.isEmpty())
            server = QStringLiteral("remote");
        key = serversGroup + QLatin1Char('/') + server + QStringLiteral("/Printers/") + q.name;
    } else {
        key = printersGroup + QLatin1Char('/') + q.name;
    }
    // A raw queue has no model of its own: its description names the printer.
    const bool raw = q.makeAndModel.isEmpty() || q.makeAndModel == QLatin1String("Local Raw Printer");
    const QString base = key + QLatin1Char('/');
    values.insert(base + QStringLiteral("Printer Driver"), raw ? q.info : q.makeAndModel);
    const QString manufacturer = manufacturerOfDeviceId(q.deviceId);
    if (!manufacturer.isEmpty())
        values.insert(base + QStringLiteral("PnPData/Manufacturer"), manufacturer);
    values.insert(base + QStringLiteral("DsSpooler/printerName"), q.name);
    const QString deviceUri = withoutCredentials(q.deviceUri);
    values.insert(base + QStringLiteral("DsSpooler/portName"), deviceUri);
    values.insert(base + QStringLiteral("DsSpooler/uNCName"), q.name);
    // A stopped queue holds its jobs, and a device its backend cannot reach prints nothing:
    // both are offline for every kind of queue, local ones by the attribute, network ones
    // by the status (and the attribute keeps a reachable host from making them online).
    const bool offline = q.state == IPP_PSTATE_STOPPED || reportsOffline(q.stateReasons);
    unsigned attributes = 0;
    if (network)
        attributes |= attributeNetwork;
    if (!q.accepting || offline)
        attributes |= attributeWorkOffline;
    // An idle network queue gets 0x10, and a stopped one 0x410 with Status 0x80. A local queue
    // that only refuses new jobs gets 0x400, but its Status stays 0.
    values.insert(base + QStringLiteral("Attributes"), attributes);
    values.insert(base + QStringLiteral("Port"), network && !host.isEmpty() ? host : deviceUri);
    values.insert(base + QStringLiteral("Status"), offline ? statusOffline : 0u);
}

// "Common AppData" is where programs keep data for every user. Linux has no such folder that
// every user may write, so the per-user data folder stands in for it.
void addShellFolderKeys(QMap<QString, QVariant> &values)
{
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // The XDG base directory rules have relative paths ignored, so they fall back to the default
    // just as an unset variable does.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    values.insert(shellFoldersGroup + QStringLiteral("/Common AppData"), QDir::cleanPath(folder));
}

// The INI file's keys over the others; false with the last error set when it cannot be read.
bool addIniKeys(QMap<QString, QVariant> &values, QSet<QString> &iniValues)
{
    const QString path = QString::fromLocal8Bit(qgetenv("ORVANTA_REGISTRY"));
    // Having no registry file is a normal setup, not a failure.
    if (path.isEmpty() || !QFile::exists(path))
        return true;
    // QSettings reads an unreadable file as an empty one; its printers would vanish without a
    // word. The failure is kept instead.
    const int fd = injectFault(FaultPoint::RegistryRead)
                       ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Must come before the warning, since writing the log can change errno.
        setLastErrorFromErrno(path);
        qWarning() << Q_FUNC_INFO << "Cannot read the registry file" << path;
        return false;
    }
    ::close(fd);
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        setLastErrorText(EINVAL, QStringLiteral("%1: not a readable INI file").arg(path));
        qWarning() << Q_FUNC_INFO << "Cannot read the registry file" << path;
        return false;
    }
    for (const QString &key : ini.allKeys()) {
        // The overlay works value by value. An INI file that gives only a queue's Port replaces
        // that one value, and the queue's Attributes still come from CUPS; iniValues then holds
        // the Port path alone.
        values.insert(key, ini.value(key));
        iniValues.insert(key);
    }
    return true;
}

QString memoryKeyName()
{
    // Relaxed ordering is enough, because the counter only has to hand out distinct numbers and
    // guards no other data.
    static QAtomicInteger<quint64> counter;
    // Nothing can ever be created below /dev/null, so QSettings keeps the key in memory and
    // never writes it out. A name is never reused, so QSettings' per-file cache cannot hand
    // out another snapshot's values.
    return QStringLiteral("/dev/null/orvanta-registry-%1.ini").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

// Starts with an empty Data rather than a null pointer, because the accessors dereference d
// without a check.
RegistrySnapshot::RegistrySnapshot()
    : d(std::make_shared<Data>())
{
}

RegistrySnapshot RegistrySnapshot::take(Scope scope)
{
    auto data = std::make_shared<Data>();
    // Failures are kept in the snapshot; the caller's last error stays as it was.
    const DWORD previousCode = GetLastError();
    const QString previousText = lastErrorMessage();
    if (scope == Scope::Everything) {
        QList<CupsQueue> queues;
        if (readCupsQueues(queues)) {
            for (const CupsQueue &q : qAsConst(queues)) {
                addCupsQueue(data->values, q);
                data->cupsQueues.insert(q.name);
            }
        } else {
            data->schedulerError = GetLastError();
            data->schedulerErrorText = lastErrorMessage();
            qWarning() << Q_FUNC_INFO << data->schedulerErrorText;
        }
    }
    addShellFolderKeys(data->values);
    // Has to come after the queues and the shell folder: insert() overwrites, so the last source
    // written wins.
    if (!addIniKeys(data->values, data->iniValues)) {
        data->iniError = GetLastError();
        data->iniErrorText = lastErrorMessage();
    }
    setLastErrorText(previousCode, previousText);
    RegistrySnapshot snapshot;
    snapshot.d = std::move(data);
    return snapshot;
}

RegistryKey RegistrySnapshot::open(const QString &path) const
{
    const QString group = toGroup(path);
    const QString prefix = prefixOf(group);
    RegistryKey key(new QSettings(memoryKeyName(), QSettings::IniFormat));
    // The map is sorted, so all paths sharing the prefix lie next to each other and the loop can
    // stop at the first mismatch.
    for (auto it = d->values.lowerBound(prefix); it != d->values.cend() && it.key().startsWith(prefix); ++it)
        key->setValue(it.key(), it.value());
    // Entered only after the copying, since the map's keys are full paths and setValue() would
    // otherwise nest them below the group a second time.
    key->beginGroup(group);
    if (d->iniError)
        setLastErrorText(d->iniError, d->iniErrorText);
    return key;
}

QStringList RegistrySnapshot::subkeys(const QString &path) const
{
    const QString prefix = prefixOf(toGroup(path));
    QStringList names;
    for (auto it = d->values.lowerBound(prefix); it != d->values.cend() && it.key().startsWith(prefix); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'), prefix.size());
        // No further slash means a value of the key itself, not a subkey. Below
        // ".../Printers/Lab", "Port" is skipped while "PnPData/Manufacturer" yields "PnPData".
        if (slash < 0)
            continue;
        const QString name = it.key().mid(prefix.size(), slash - prefix.size());
        // Paths of one subkey are adjacent in the map, so comparing with the last name is enough
        // to drop duplicates.
        if (names.isEmpty() || names.last() != name)
            names.append(name);
    }
    // Map order is not name order, as the slash takes part in the comparison: "Lab-2/" sorts
    // before "Lab/", yet "Lab" belongs before "Lab-2".
    std::sort(names.begin(), names.end());
    return names;
}

QVariant RegistrySnapshot::value(const QString &path) const
{
    // A path without a value gives an invalid QVariant.
    return d->values.value(toGroup(path));
}

bool RegistrySnapshot::isFromIniFile(const QString &path) const
{
    return d->iniValues.contains(toGroup(path));
}

// Printers known only from the INI file do not count. False also results when the scheduler was
// not asked or failed, so absence means something only after a successful full reading.
bool RegistrySnapshot::hasCupsQueue(const QString &name) const
{
    return d->cupsQueues.contains(name);
}

bool RegistrySnapshot::schedulerAnswered() const
{
    return d->schedulerError == 0;
}

bool RegistrySnapshot::restoreSchedulerError() const
{
    if (!d->schedulerError)
        return false;
    setLastErrorText(d->schedulerError, d->schedulerErrorText);
    return true;
}

bool RegistrySnapshot::restoreReadError() const
{
    // When both reads failed, this hides the scheduler's failure, which restoreSchedulerError()
    // can still bring back.
    if (d->iniError) {
        setLastErrorText(d->iniError, d->iniErrorText);
        return true;
    }
    return restoreSchedulerError();
}
