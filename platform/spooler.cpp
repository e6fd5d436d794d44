#include "spooler.h"

#include "cupsserver.h"
#include "faultinjection.h"
#include "lasterror.h"
#include "registrysnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QUrl>

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A zero-terminated wide string unit for unit: fromUtf16 would drop a leading U+FEFF or swap
// every unit after a U+FFFE, and open another printer than the one named.
QString unitsText(LPCWSTR units)
{
    int length = 0;
    while (units[length] != 0)
        ++length;
    return QString(reinterpret_cast<const QChar *>(units), length);
}

const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers");
const QString serversKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\"
    "Client Side Rendering Print Provider\\Servers");

constexpr int refusalWaitMs = 1000;
// A job the scheduler refuses for its job limit waits for room as long as jobs keep ending; when
// none has ended for this long, the queue is stuck and the job fails with the refusal.
constexpr std::size_t noProgressLimitMs = 60000;
// Between two looks at the scheduler's active jobs while a job waits for room.
constexpr int roomPollMs = 200;
// The longest one job waits for room, however busy the scheduler: a refusal of the same status
// for another reason must not hold the call for ever on a server whose other jobs keep ending.
constexpr qint64 roomWaitLimitMs = 600000;

struct SpoolerPrinter
{
    QByteArray queue;      // CUPS queue
    QString filePath;      // print-to-file target; empty for a CUPS queue
    QByteArray title;
    http_t *http = nullptr;
    int fd = -1;           // the file, open from the first document to ClosePrinter
    int jobId = 0;         // 0 until the document's first bytes make the job
    bool documentOpen = false;
    // A failed write of the document, kept for its end: the connection is then in no state
    // to finish the request (libcups can wait for ever on it), so the job is cancelled.
    DWORD writeError = ERROR_SUCCESS;
    QString writeErrorText;
};

// Waiting for room under the scheduler's job limit: the jobs active at the last look, and the
// time since one of them last ended. Kept from job to job, and from handle to handle (a failed
// document closes its printer), so that once a stuck scheduler has made one job fail, the next
// fails at once instead of waiting again, until a job ends.
struct RoomWait
{
    QString server;
    bool waiting = false;
    QSet<int> activeJobs;
    QElapsedTimer sinceProgress;
};

RoomWait &roomWait()
{
    thread_local RoomWait wait;
    return wait;
}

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

struct PrinterPort
{
    bool found = false;
    QString port;
    bool fromIniFile = false;
};

PrinterPort portOfPrinterKey(const RegistrySnapshot &registry, const QString &key, const QString &uncName)
{
    PrinterPort result;
    if (registry.value(key + QStringLiteral("\\DsSpooler\\uNCName")).toString() != uncName)
        return result;
    result.found = true;
    QString path = key + QStringLiteral("\\Port");
    result.port = registry.value(path).toString();
    if (result.port.isEmpty()) {
        path = key + QStringLiteral("\\DsSpooler\\portName");
        result.port = registry.value(path).toString();
    }
    result.fromIniFile = registry.isFromIniFile(path);
    return result;
}

PrinterPort findPrinter(const RegistrySnapshot &registry, const QString &uncName)
{
    for (const QString &printer : registry.subkeys(printersKey)) {
        const PrinterPort p = portOfPrinterKey(registry, printersKey + QLatin1Char('\\') + printer, uncName);
        if (p.found)
            return p;
    }
    for (const QString &server : registry.subkeys(serversKey)) {
        const QString printers = serversKey + QLatin1Char('\\') + server + QStringLiteral("\\Printers");
        for (const QString &printer : registry.subkeys(printers)) {
            const PrinterPort p = portOfPrinterKey(registry, printers + QLatin1Char('\\') + printer, uncName);
            if (p.found)
                return p;
        }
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

// The scheduler may refuse a request (a job larger than it takes) and close the connection
// before the client has read its answer; the next write then fails with a broken pipe. The
// answer is still waiting on the socket: read it, so that the user learns the reason.
bool readRefusal(http_t *http)
{
    // The answer may follow an interim "100 Continue"; a connection that says nothing more
    // within a second has nothing to tell.
    http_status_t status = HTTP_STATUS_CONTINUE;
    for (int line = 0; line < 4 && status == HTTP_STATUS_CONTINUE; ++line) {
        if (!httpWait(http, refusalWaitMs))
            return false;
        status = httpUpdate(http);
    }
    if (status < HTTP_STATUS_MULTIPLE_CHOICES)
        return false;
    setLastErrorFromHttpStatus(status);
    return true;
}

// Puts what was written to a regular file on disk and closes it; false with errno set when
// either fails. A device or a FIFO has no disk copy to sync: what it took is with its reader.
bool syncAndClose(int fd)
{
    struct stat status{};
    bool synced = true;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        int result;
        do
            result = injectFault(FaultPoint::FileSync) ? -1 : ::fdatasync(fd);
        while (result != 0 && errno == EINTR);
        synced = result == 0;
    }
    const int syncError = errno;
    if (::close(fd) != 0 && synced)
        return false;
    errno = syncError;
    return synced;
}

// CUPS refuses a job for its job limits (MaxJobs: "Too many active jobs."; MaxJobsPerPrinter,
// MaxJobsPerUser: "Quota limit reached.") with "not possible"; other servers answer with the
// status made for it.
bool isJobLimit(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_NOT_POSSIBLE || status == IPP_STATUS_ERROR_TOO_MANY_JOBS;
}

// The ids of the jobs the scheduler has not finished (pending, held, processing, stopped), of
// every queue and user: false when it would not tell. The last error is libcups'.
bool readActiveJobs(http_t *http, QSet<int> &jobs)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t *response = cupsDoRequest(http, request, "/");
    const ipp_status_t status = cupsLastError();
    // A scheduler without jobs answers "not found".
    const bool answered = response
                          && (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND);
    if (answered) {
        for (ipp_attribute_t *attr = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER); attr;
             attr = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
            jobs.insert(ippGetInteger(attr, 0));
    }
    ippDelete(response);
    return answered;
}

// Makes the document's job; 0 with the last error set when the scheduler refuses it. A refusal
// for the job limit waits for room and tries again, the same document before any later one so
// that the labels keep their order, as long as the scheduler's jobs keep ending.
int createJob(SpoolerPrinter *p)
{
    RoomWait &wait = roomWait();
    bool sawNoJobs = false;
    QElapsedTimer sinceFirstTry;
    sinceFirstTry.start();
    for (;;) {
        const int job = cupsCreateJob(p->http, p->queue.constData(), p->title.constData(), 0, nullptr);
        if (job > 0) {
            wait.waiting = false;
            return job;
        }
        const ipp_status_t status = cupsLastError();
        setLastErrorFromCups();
        if (!isJobLimit(status))
            return 0;
        const DWORD refusal = GetLastError();
        const QString refusalText = lastErrorMessage();
        QSet<int> active;
        const bool seen = readActiveJobs(p->http, active);
        setLastErrorText(refusal, refusalText);
        if (!seen || active.isEmpty()) {
            // No job that could end and make room: the limit is of another kind (a quota that
            // is used up), or the last jobs ended just now, which one more try shows.
            if (sawNoJobs)
                return 0;
            sawNoJobs = true;
            continue;
        }
        sawNoJobs = false;
        const QString server = printServerName();
        if (!wait.waiting || wait.server != server) {
            wait.server = server;
            wait.waiting = true;
            wait.sinceProgress.start();
        } else {
            for (const int id : qAsConst(wait.activeJobs)) {
                if (!active.contains(id)) {
                    wait.sinceProgress.restart();
                    break;
                }
            }
        }
        wait.activeJobs = active;
        std::size_t limitMs = noProgressLimitMs;
        injectFault(FaultPoint::RoomWait, &limitMs);
        if (wait.sinceProgress.elapsed() >= qint64(limitMs) || sinceFirstTry.elapsed() >= roomWaitLimitMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(roomPollMs));
    }
}

// Makes the CUPS job of a document and starts its data; false with the last error set.
bool startJob(SpoolerPrinter *p)
{
    p->jobId = createJob(p);
    if (p->jobId <= 0) {
        p->jobId = 0;
        return false;
    }
    if (cupsStartDocument(p->http, p->queue.constData(), p->jobId, p->title.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        setLastErrorFromCups();
        cupsCancelJob2(p->http, p->queue.constData(), p->jobId, 0);
        p->jobId = 0;
        return false;
    }
    return true;
}

} // namespace

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault)
{
    return OpenPrinterW(pPrinterName, phPrinter, pDefault, RegistrySnapshot::take());
}

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault,
                  const RegistrySnapshot &registry)
{
    Q_UNUSED(pDefault)
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *phPrinter = nullptr;
    const QString name = pPrinterName ? unitsText(pPrinterName) : QString();
    if (name.isEmpty()) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return 0;
    }
    const PrinterPort printer = findPrinter(registry, name);
    if (!printer.found) {
        // An unreadable registry file or a scheduler that is down says more than "no such
        // printer": the printer may be there.
        if (!registry.restoreReadError())
            SetLastError(ERROR_INVALID_PRINTER_NAME);
        return 0;
    }
    auto *p = new SpoolerPrinter;
    if (printer.fromIniFile && printer.port.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        p->filePath = filePortPath(printer.port);
        if (p->filePath.isEmpty()) {
            delete p;
            setLastErrorText(ERROR_INVALID_PARAMETER,
                             QStringLiteral("The port %1 is not a file: URL of an absolute path.")
                                 .arg(printer.port));
            return 0;
        }
    } else {
        if (registry.restoreSchedulerError()) {
            delete p;
            return 0;
        }
        if (!registry.hasCupsQueue(name)) {
            delete p;
            setLastErrorText(DWORD(IPP_STATUS_ERROR_NOT_FOUND),
                             QStringLiteral("There is no CUPS queue named \"%1\".").arg(name));
            return 0;
        }
        p->queue = name.toUtf8();
        p->http = connectToPrintServer();
        if (!p->http) {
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
    if (info->pDatatype && unitsText(info->pDatatype).compare(QLatin1String("RAW"), Qt::CaseInsensitive) != 0) {
        SetLastError(ERROR_INVALID_DATATYPE);
        return 0;
    }
    p->title = info->pDocName ? unitsText(info->pDocName).toUtf8() : QByteArray();
    if (!p->filePath.isEmpty() && p->fd < 0) {
        p->fd = ::open(QFile::encodeName(p->filePath).constData(),
                       O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (p->fd < 0) {
            setLastErrorFromErrno(p->filePath);
            return 0;
        }
    }
    p->documentOpen = true;
    return 1;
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
    if (!cbBuf)
        return 1;
    if (!p->jobId && !startJob(p))
        return 0;
    // The injected fault is a connection that drops: libcups then fails as it would.
    if (injectFault(FaultPoint::CupsWrite))
        ::shutdown(httpGetFd(p->http), SHUT_RDWR);
    const http_status_t status = cupsWriteRequestData(p->http, data, cbBuf);
    if (status != HTTP_STATUS_CONTINUE) {
        setLastErrorFromCups();
        if (status == HTTP_STATUS_ERROR)
            readRefusal(p->http);
        p->writeError = GetLastError();
        p->writeErrorText = lastErrorMessage();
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
    // The file stays open for the printer's next document; ClosePrinter puts it on disk.
    if (!p->filePath.isEmpty())
        return 1;
    const int job = p->jobId;
    p->jobId = 0;
    // A document without data made no job.
    if (!job)
        return 1;
    if (p->writeError != ERROR_SUCCESS) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, p->queue.constData(), job, 0);
        setLastErrorText(p->writeError, p->writeErrorText);
        p->writeError = ERROR_SUCCESS;
        return 0;
    }
    // The data is ended here rather than inside cupsFinishDocument: when the scheduler has
    // refused the request and closed the connection, this is where it shows, and its answer
    // can still be read.
    if (httpWrite2(p->http, "", 0) < 0) {
        setLastErrorText(DWORD(IPP_STATUS_ERROR_INTERNAL), QStringLiteral("Unable to finish request."));
        readRefusal(p->http);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, p->queue.constData(), job, 0);
        return 0;
    }
    if (cupsFinishDocument(p->http, p->queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        setLastErrorFromCups();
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
    BOOL closed = 1;
    if (p->fd >= 0 && !syncAndClose(p->fd)) {
        setLastErrorFromErrno(p->filePath);
        closed = 0;
    }
    if (p->http) {
        httpClose(p->http);
        if (p->documentOpen && p->jobId > 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, p->queue.constData(), p->jobId, 0);
    }
    delete p;
    return closed;
}
