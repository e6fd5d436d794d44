#include "registry.h"

#include "faultinjection.h"
#include "lasterror.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QtDebug>

#include <cups/cups.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// libcups would otherwise ask for a password on the terminal of the host process.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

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

struct CupsQueue
{
    QString name;
    QString info;
    QString makeAndModel;
    QString deviceUri;
    QString deviceId;
    QString uriSupported;
    int state = 0;
    bool accepting = true;
    int type = 0;
};

QString toGroup(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

bool isUnder(const QString &key, const QString &group)
{
    return group.isEmpty() || key.startsWith(group + QLatin1Char('/'));
}

QList<CupsQueue> cupsQueues()
{
    static const char *const wanted[] = {
        "printer-name", "printer-info", "printer-make-and-model", "device-uri",
        "printer-device-id", "printer-uri-supported", "printer-state",
        "printer-is-accepting-jobs", "printer-type",
    };
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(sizeof(wanted) / sizeof(wanted[0])), nullptr, wanted);
    cupsSetPasswordCB2(noPassword, nullptr);
    // No scheduler (or none at CUPS_SERVER) simply means no CUPS printers.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QList<CupsQueue> queues;
    if (!response)
        return queues;
    ipp_attribute_t *attr = ippFirstAttribute(response);
    while (attr) {
        while (attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER)
            attr = ippNextAttribute(response);
        if (!attr)
            break;
        CupsQueue q;
        for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER; attr = ippNextAttribute(response)) {
            const char *name = ippGetName(attr);
            if (!name)
                break;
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
        }
        if (!q.name.isEmpty())
            queues.append(q);
    }
    ippDelete(response);
    return queues;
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

void addCupsKeys(QSettings &store, const QString &group)
{
    // Asking a scheduler is only worth it when the key can hold printers.
    const auto related = [&group](const QString &root) {
        return root == group || isUnder(root, group) || isUnder(group, root);
    };
    if (!related(printersGroup) && !related(serversGroup))
        return;
    for (const CupsQueue &q : cupsQueues()) {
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
            if (server.isEmpty())
                server = QStringLiteral("remote");
            key = serversGroup + QLatin1Char('/') + server + QStringLiteral("/Printers/") + q.name;
        } else {
            key = printersGroup + QLatin1Char('/') + q.name;
        }
        if (key != group && !isUnder(key, group))
            continue;
        // A raw queue has no model of its own: its description names the printer.
        const bool raw = q.makeAndModel.isEmpty() || q.makeAndModel == QLatin1String("Local Raw Printer");
        const QString base = key + QLatin1Char('/');
        store.setValue(base + QStringLiteral("Printer Driver"), raw ? q.info : q.makeAndModel);
        const QString manufacturer = manufacturerOfDeviceId(q.deviceId);
        if (!manufacturer.isEmpty())
            store.setValue(base + QStringLiteral("PnPData/Manufacturer"), manufacturer);
        store.setValue(base + QStringLiteral("DsSpooler/printerName"), q.name);
        const QString deviceUri = withoutCredentials(q.deviceUri);
        store.setValue(base + QStringLiteral("DsSpooler/portName"), deviceUri);
        store.setValue(base + QStringLiteral("DsSpooler/uNCName"), q.name);
        unsigned attributes = 0;
        if (network)
            attributes |= attributeNetwork;
        if (!q.accepting)
            attributes |= attributeWorkOffline;
        store.setValue(base + QStringLiteral("Attributes"), attributes);
        store.setValue(base + QStringLiteral("Port"), network && !host.isEmpty() ? host : deviceUri);
        store.setValue(base + QStringLiteral("Status"),
                       q.state == IPP_PSTATE_STOPPED ? statusOffline : 0u);
    }
}

// "Common AppData" is where programs keep data for every user. Linux has no such folder that
// every user may write, so the per-user data folder stands in for it.
void addShellFolderKeys(QSettings &store, const QString &group)
{
    const QString key = shellFoldersGroup + QStringLiteral("/Common AppData");
    if (!isUnder(key, group))
        return;
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    store.setValue(key, QDir::cleanPath(folder));
}

void addIniKeys(QSettings &store, const QString &group)
{
    const QString path = QString::fromLocal8Bit(qgetenv("ORVANTA_REGISTRY"));
    if (path.isEmpty() || !QFile::exists(path))
        return;
    // QSettings reads an unreadable file as an empty one; its printers would vanish without a
    // word. The failure is left as the thread's last error instead.
    const int fd = injectFault(FaultPoint::RegistryRead)
                       ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setLastErrorFromErrno(path);
        qWarning() << Q_FUNC_INFO << "Cannot read the registry file" << path;
        return;
    }
    ::close(fd);
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        setLastErrorText(EINVAL, QStringLiteral("%1: not a readable INI file").arg(path));
        qWarning() << Q_FUNC_INFO << "Cannot read the registry file" << path;
        return;
    }
    for (const QString &key : ini.allKeys()) {
        if (isUnder(key, group))
            store.setValue(key, ini.value(key));
    }
}

QString snapshotFileName()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvanta-registry-XXXXXX"));
    static QAtomicInteger<quint64> counter;
    // A name is never reused, so QSettings' per-file cache cannot hand out an old snapshot.
    return dir.filePath(QStringLiteral("key-%1.ini").arg(counter.fetchAndAddRelaxed(1)));
}

} // namespace

void RegistryKeyCloser::operator()(QSettings *key) const
{
    const QString file = key->fileName();
    delete key;
    QFile::remove(file);
}

RegistryKey openRegistryKey(const QString &path)
{
    const QString group = toGroup(path);
    RegistryKey key(new QSettings(snapshotFileName(), QSettings::IniFormat));
    addCupsKeys(*key, group);
    addShellFolderKeys(*key, group);
    addIniKeys(*key, group);
    key->beginGroup(group);
    return key;
}

QString registryKeyPath(const QSettings &key)
{
    QString path = key.group();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}
