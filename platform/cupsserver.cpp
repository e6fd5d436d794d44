#include "cupsserver.h"

#include "lasterror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

constexpr int connectTimeoutMs = 30000;
// Only for a server that has just failed to connect: a refusal is instant, and a server that
// does not answer at all has already cost the whole connect time-out.
constexpr int probeTimeoutMs = 1000;

bool isLocalSocket(const char *server)
{
    return server && server[0] == '/';
}

// errno of one connect of a non-blocking socket to the address; 0 when it connects.
int connectError(int family, const sockaddr *address, socklen_t length)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    int error = ::connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS || error == EAGAIN) {
        pollfd wait{ fd, POLLOUT, 0 };
        if (::poll(&wait, 1, probeTimeoutMs) <= 0) {
            error = ETIMEDOUT;
        } else {
            socklen_t size = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    ::close(fd);
    return error;
}

// Why no connection to the server can be made, as errno; 0 when one can be made now, or when
// the server's addresses are not known.
int probeServer(const char *server, int port)
{
    if (isLocalSocket(server)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::strlen(server) >= sizeof address.sun_path)
            return ENAMETOOLONG;
        std::strcpy(address.sun_path, server);
        return connectError(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    http_addrlist_t *addresses = httpAddrGetList(server, AF_UNSPEC, QByteArray::number(port).constData());
    int error = 0;
    for (http_addrlist_t *a = addresses; a; a = a->next) {
        error = connectError(a->addr.addr.sa_family, &a->addr.addr, socklen_t(httpAddrLength(&a->addr)));
        if (!error)
            break;
    }
    httpAddrFreeList(addresses);
    return error;
}

// libcups reports every failed connect as "Host is down", which for a scheduler on this machine
// is wrong and does not tell the user that it is not running. A connect of our own learns the
// real reason.
QString connectFailureReason(const QString &libcupsReason)
{
    const int error = probeServer(cupsServer(), ippPort());
    if (!error)
        return libcupsReason;
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    // No socket, or nobody listening on it or on the port: there is no scheduler to talk to.
    if (error == ENOENT || error == ECONNREFUSED)
        return QStringLiteral("the print server is not running (%1)").arg(text);
    return text;
}

} // namespace

QString printServerName()
{
    const char *server = cupsServer();
    if (isLocalSocket(server))
        return QString::fromUtf8(server);
    // A host without its port would send the user to the wrong place when it is not the usual.
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(server)).arg(ippPort());
}

http_t *connectToPrintServer()
{
    cupsSetPasswordCB2(noPassword, nullptr);
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                connectTimeoutMs, nullptr);
    if (http)
        return http;
    // libcups keeps no errno of the failed connect, only its own status and text.
    ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    const char *reason = cupsLastErrorString();
    const QString libcupsReason = reason && *reason ? QString::fromUtf8(reason)
                                                    : QString::fromUtf8(ippErrorString(status));
    setLastErrorText(DWORD(status), QStringLiteral("Cannot connect to the print server %1: %2")
                                        .arg(printServerName(), connectFailureReason(libcupsReason)));
    return nullptr;
}

void setLastErrorFromCups()
{
    ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        status = IPP_STATUS_ERROR_INTERNAL;
    const char *text = cupsLastErrorString();
    setLastErrorText(DWORD(status), text && *text ? QString::fromUtf8(text)
                                                  : QString::fromUtf8(ippErrorString(status)));
}

void setLastErrorFromHttpStatus(http_status_t status)
{
    // The IPP status libcups records for the same HTTP answer, so that a refusal reads the
    // same whichever way it was noticed.
    ipp_status_t ipp = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    switch (status) {
    case HTTP_STATUS_BAD_REQUEST: ipp = IPP_STATUS_ERROR_BAD_REQUEST; break;
    case HTTP_STATUS_UNAUTHORIZED: ipp = IPP_STATUS_ERROR_NOT_AUTHENTICATED; break;
    case HTTP_STATUS_FORBIDDEN: ipp = IPP_STATUS_ERROR_FORBIDDEN; break;
    case HTTP_STATUS_NOT_FOUND: ipp = IPP_STATUS_ERROR_NOT_FOUND; break;
    case HTTP_STATUS_REQUEST_TOO_LARGE: ipp = IPP_STATUS_ERROR_REQUEST_VALUE; break;
    case HTTP_STATUS_NOT_IMPLEMENTED: ipp = IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED; break;
    case HTTP_STATUS_NOT_SUPPORTED: ipp = IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED; break;
    case HTTP_STATUS_UPGRADE_REQUIRED: ipp = IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED; break;
    default: break;
    }
    setLastErrorText(DWORD(ipp), QString::fromUtf8(httpStatus(status)));
}
