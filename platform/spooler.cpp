#include "spooler.h"

#include "faultinjection.h"
#include "lasterror.h"
#include "registry.h"

#include <QDir>
#include <QSet>
#include <QUrl>

#include <cups/cups.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// libcups would otherwise ask for a password on the terminal of the host process.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers");
const QString serversKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\"
    "Client Side Rendering Print Provider\\Servers");

struct SpoolerPrinter
{
    QByteArray queue;      // CUPS queue
    QString filePath;      // print-to-file target; empty for a CUPS queue
    http_t *http = nullptr;
    int fd = -1;
    int jobId = 0;
    bool documentOpen = false;
};

QSet<SpoolerPrinter *> &openPrinters()
{
    // Never destroyed, so handles can still be checked during static destruction.
    static auto *printers = new QSet<SpoolerPrinter *>;
    return *printers;
}

SpoolerPrinter *printerOf(HANDLE handle)
{
    auto *printer = static_cast<SpoolerPrinter *>(handle);
    if (!printer || !openPrinters().contains(printer)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return printer;
}

void setCupsError()
{
    ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        status = IPP_STATUS_ERROR_INTERNAL;
    const char *text = cupsLastErrorString();
    setLastErrorText(DWORD(status), text && *text ? QString::fromUtf8(text)
                                                  : QString::fromUtf8(ippErrorString(status)));
}

struct PrinterPort
{
    bool found = false;
    QString port;
};

PrinterPort portOfPrinterKey(QSettings &key, const QString &printer, const QString &uncName)
{
    PrinterPort result;
    if (key.value(printer + QStringLiteral("/DsSpooler/uNCName")).toString() != uncName)
        return result;
    result.found = true;
    result.port = key.value(printer + QStringLiteral("/Port")).toString();
    if (result.port.isEmpty())
        result.port = key.value(printer + QStringLiteral("/DsSpooler/portName")).toString();
    return result;
}

PrinterPort findPrinter(const QString &uncName)
{
    RegistryKey local = openRegistryKey(printersKey);
    for (const QString &printer : local->childGroups()) {
        const PrinterPort p = portOfPrinterKey(*local, printer, uncName);
        if (p.found)
            return p;
    }
    RegistryKey servers = openRegistryKey(serversKey);
    for (const QString &server : servers->childGroups()) {
        servers->beginGroup(server + QStringLiteral("/Printers"));
        for (const QString &printer : servers->childGroups()) {
            const PrinterPort p = portOfPrinterKey(*servers, printer, uncName);
            if (p.found)
                return p;
        }
        servers->endGroup();
    }
    return PrinterPort();
}

// "file:/path" or "file:///path"; empty when the URL does not name an absolute local path.
QString filePortPath(const QString &port)
{
    const QUrl url(port);
    if (!url.isLocalFile() || !url.host().isEmpty())
        return QString();
    const QString path = url.toLocalFile();
    return QDir::isAbsolutePath(path) ? path : QString();
}

// Without this check libcups reports a missing queue as a bare "No such file or directory".
bool queueExists(http_t *http, const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ippDelete(cupsDoRequest(http, request, "/"));
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        setLastErrorText(DWORD(status), QStringLiteral("There is no CUPS queue named \"%1\".")
                                            .arg(QString::fromUtf8(queue)));
        return false;
    }
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        setCupsError();
        return false;
    }
    return true;
}

} // namespace

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault)
{
    Q_UNUSED(pDefault)
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *phPrinter = nullptr;
    const QString name = pPrinterName ? QString::fromUtf16(pPrinterName) : QString();
    SetLastError(ERROR_SUCCESS);
    const PrinterPort printer = name.isEmpty() ? PrinterPort() : findPrinter(name);
    if (!printer.found) {
        // A registry file that could not be read says more than "no such printer".
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_INVALID_PRINTER_NAME);
        return 0;
    }
    auto *p = new SpoolerPrinter;
    if (printer.port.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        p->filePath = filePortPath(printer.port);
        if (p->filePath.isEmpty()) {
            delete p;
            setLastErrorText(ERROR_INVALID_PARAMETER,
                             QStringLiteral("The port %1 is not a file: URL of an absolute path.")
                                 .arg(printer.port));
            return 0;
        }
    } else {
        p->queue = name.toUtf8();
        cupsSetPasswordCB2(noPassword, nullptr);
        p->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               30000, nullptr);
        if (!p->http) {
            setLastErrorFromErrno(QStringLiteral("Cannot connect to the print server %1")
                                      .arg(QString::fromUtf8(cupsServer())));
            delete p;
            return 0;
        }
        if (!queueExists(p->http, p->queue)) {
            httpClose(p->http);
            delete p;
            return 0;
        }
    }
    openPrinters().insert(p);
    *phPrinter = p;
    return 1;
}

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo)
{
    SpoolerPrinter *p = printerOf(hPrinter);
    if (!p)
        return 0;
    const auto *info = reinterpret_cast<const DOC_INFO_1W *>(pDocInfo);
    if (Level != 1 || !info || p->documentOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info->pDatatype && QString::fromUtf16(info->pDatatype).compare(QLatin1String("RAW"), Qt::CaseInsensitive) != 0) {
        SetLastError(ERROR_INVALID_DATATYPE);
        return 0;
    }
    const QByteArray title = info->pDocName ? QString::fromUtf16(info->pDocName).toUtf8() : QByteArray();
    if (!p->filePath.isEmpty()) {
        p->fd = ::open(QFile::encodeName(p->filePath).constData(),
                       O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (p->fd < 0) {
            setLastErrorFromErrno(p->filePath);
            return 0;
        }
        p->documentOpen = true;
        return 1;
    }
    p->jobId = cupsCreateJob(p->http, p->queue.constData(), title.constData(), 0, nullptr);
    if (p->jobId <= 0) {
        p->jobId = 0;
        setCupsError();
        return 0;
    }
    if (cupsStartDocument(p->http, p->queue.constData(), p->jobId, title.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        setCupsError();
        cupsCancelJob2(p->http, p->queue.constData(), p->jobId, 0);
        p->jobId = 0;
        return 0;
    }
    p->documentOpen = true;
    return DWORD(p->jobId);
}

BOOL StartPagePrinter(HANDLE hPrinter)
{
    SpoolerPrinter *p = printerOf(hPrinter);
    if (!p)
        return 0;
    if (!p->documentOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return 1;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    if (pcWritten)
        *pcWritten = 0;
    SpoolerPrinter *p = printerOf(hPrinter);
    if (!p)
        return 0;
    if (!p->documentOpen || (!pBuf && cbBuf)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char *data = static_cast<const char *>(pBuf);
    if (!p->filePath.isEmpty()) {
        // Where this page starts, so that a page that cannot be written whole is taken out
        // again: half a page in a print file would print as garbage later.
        const off_t pageStart = ::lseek(p->fd, 0, SEEK_END);
        DWORD done = 0;
        while (done < cbBuf) {
            size_t size = cbBuf - done;
            const ssize_t n = injectFault(FaultPoint::FileWrite, &size)
                                  ? -1 : ::write(p->fd, data + done, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                setLastErrorFromErrno(p->filePath);
                if (pageStart >= 0 && done > 0 && ::ftruncate(p->fd, pageStart) == 0)
                    done = 0;
                if (pcWritten)
                    *pcWritten = done;
                return 0;
            }
            done += DWORD(n);
        }
        if (pcWritten)
            *pcWritten = done;
        return 1;
    }
    // The injected fault is a connection that drops: libcups then fails as it would.
    if (cbBuf && injectFault(FaultPoint::CupsWrite))
        ::shutdown(httpGetFd(p->http), SHUT_RDWR);
    if (cbBuf && cupsWriteRequestData(p->http, data, cbBuf) != HTTP_STATUS_CONTINUE) {
        setCupsError();
        return 0;
    }
    if (pcWritten)
        *pcWritten = cbBuf;
    return 1;
}

BOOL EndPagePrinter(HANDLE hPrinter)
{
    return StartPagePrinter(hPrinter);
}

BOOL EndDocPrinter(HANDLE hPrinter)
{
    SpoolerPrinter *p = printerOf(hPrinter);
    if (!p)
        return 0;
    if (!p->documentOpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    p->documentOpen = false;
    if (!p->filePath.isEmpty()) {
        const int fd = p->fd;
        p->fd = -1;
        if (::close(fd) != 0) {
            setLastErrorFromErrno(p->filePath);
            return 0;
        }
        return 1;
    }
    const int job = p->jobId;
    p->jobId = 0;
    if (cupsFinishDocument(p->http, p->queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        setCupsError();
        cupsCancelJob2(p->http, p->queue.constData(), job, 0);
        return 0;
    }
    return 1;
}

BOOL ClosePrinter(HANDLE hPrinter)
{
    SpoolerPrinter *p = printerOf(hPrinter);
    if (!p)
        return 0;
    openPrinters().remove(p);
    if (p->fd >= 0)
        ::close(p->fd);
    if (p->http) {
        httpClose(p->http);
        if (p->documentOpen && p->jobId > 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, p->queue.constData(), p->jobId, 0);
    }
    delete p;
    return 1;
}
