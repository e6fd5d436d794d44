/*
 * Gives callers a Windows-style channel API on top of Unix stream sockets. Opening connects a
 * socket and hands out the address of a heap record as the handle. The read, write and close calls
 * first look that handle up in one process-wide set, so a handle must come from a successful open
 * and works until it is closed. Reads and writes poll the socket before they transfer, which
 * bounds the wait. Failures return null or 0 and leave their reason in the last error.
 */
#include "wtsapi.h"

#include "faultinjection.h"
#include "lasterror.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Applies to each wait for room in the socket, so a write that has to wait twice may take longer
// than this.
constexpr int writeTimeoutMs = 5000;

// Its address is the HANDLE the caller holds; made by a successful open and freed by
// WTSVirtualChannelClose.
struct Channel
{
    int fd = -1;
};

QSet<Channel *> &openChannels()
{
    // Never destroyed: the process-wide channel closes its handle during static destruction.
    static auto *channels = new QSet<Channel *>;
    return *channels;
}

Channel *channelOf(HANDLE handle)
{
    auto *channel = static_cast<Channel *>(handle);
    // Only the pointer's value is compared, so a handle already closed is refused without touching
    // freed memory.
    if (!channel || !openChannels().contains(channel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return channel;
}

// Waits for the socket; false with the last error set on time-out or failure.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{ fd, events, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        // poll also returns here for a hang-up or a socket error, whatever was asked for; the recv
        // or send that follows reports it.
        if (n > 0)
            return true;
        if (n == 0) {
            setLastErrorText(ETIMEDOUT, QStringLiteral("No answer on the virtual channel within %1 ms")
                                            .arg(timeoutMs));
            return false;
        }
        if (errno != EINTR) {
            setLastErrorFromErrno();
            return false;
        }
    }
}

} // namespace

HANDLE WTSVirtualChannelOpen(HANDLE hServer, DWORD SessionId, LPSTR pVirtualName)
{
    // Static channel names are at most seven ASCII characters; anything else could leave
    // the channel folder.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_]{1,7}$"));
    // A null name becomes an empty string, which the pattern rejects because it wants at least one
    // character.
    const QString name = pVirtualName ? QString::fromLatin1(pVirtualName) : QString();
    if (hServer != WTS_CURRENT_SERVER_HANDLE || SessionId != WTS_CURRENT_SESSION
        || !validName.match(name).hasMatch()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const QByteArray dir = qgetenv("ORVANTA_RDP_CHANNEL_DIR");
    if (dir.isEmpty()) {
        setLastErrorText(ENOENT, QStringLiteral("Not in a Remote Desktop session (ORVANTA_RDP_CHANNEL_DIR is not set)"));
        return nullptr;
    }
    const QByteArray path = dir + '/' + name.toLatin1();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, to keep a byte for the terminating zero: with a 108-byte sun_path
    // the longest path is 107 bytes. The copy below brings no terminator; the zeroed address
    // supplies it.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        setLastErrorText(ENAMETOOLONG, QStringLiteral("%1: %2").arg(QFile::decodeName(path),
                                                                     QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
        return nullptr;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setLastErrorFromErrno();
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Must come before close(), which may overwrite errno.
        setLastErrorFromErrno(QFile::decodeName(path));
        ::close(fd);
        return nullptr;
    }
    auto *channel = new Channel{ fd };
    openChannels().insert(channel);
    return channel;
}

BOOL WTSVirtualChannelClose(HANDLE hChannelHandle)
{
    Channel *channel = channelOf(hChannelHandle);
    if (!channel)
        return 0;
    openChannels().remove(channel);
    const int fd = channel->fd;
    delete channel;
    // The handle is gone whatever close() says, as on Windows.
    int result = ::close(fd);
    if (result == 0 && injectFault(FaultPoint::ChannelClose))
        result = -1;
    if (result != 0) {
        setLastErrorFromErrno();
        return 0;
    }
    return 1;
}

BOOL WTSVirtualChannelRead(HANDLE hChannelHandle, ULONG TimeOut, PCHAR Buffer, ULONG BufferSize,
                           PULONG pBytesRead)
{
    if (pBytesRead)
        *pBytesRead = 0;
    Channel *channel = channelOf(hChannelHandle);
    if (!channel)
        return 0;
    // A zero size has to be refused: recv would return 0 for it, which is taken below for a closed
    // peer.
    if (!Buffer || !BufferSize || !pBytesRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Values above the int range would turn negative; they become -1, which poll takes as no time
    // limit. So 0xFFFFFFFF waits for ever.
    const int timeout = TimeOut > 0x7FFFFFFF ? -1 : int(TimeOut);
    if (!waitFor(channel->fd, POLLIN, timeout))
        return 0;
    for (;;) {
        const ssize_t n = injectFault(FaultPoint::ChannelRead) ? -1 : ::recv(channel->fd, Buffer, BufferSize, 0);
        if (n > 0) {
            *pBytesRead = ULONG(n);
            return 1;
        }
        if (n == 0) {
            setLastErrorText(ECONNRESET, QStringLiteral("The peer closed the virtual channel"));
            return 0;
        }
        if (errno != EINTR) {
            setLastErrorFromErrno();
            return 0;
        }
    }
}

BOOL WTSVirtualChannelWrite(HANDLE hChannelHandle, PCHAR Buffer, ULONG Length, PULONG pBytesWritten)
{
    if (pBytesWritten)
        *pBytesWritten = 0;
    Channel *channel = channelOf(hChannelHandle);
    if (!channel)
        return 0;
    if ((!Buffer && Length) || !pBytesWritten) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!Length)
        return 1;
    if (!waitFor(channel->fd, POLLOUT, writeTimeoutMs))
        return 0;
    for (;;) {
        // Set again on each turn, since injectFault is given its address.
        size_t size = Length;
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that could
        // end the process. MSG_DONTWAIT keeps a large buffer from blocking in send beyond the
        // timeout.
        const ssize_t n = injectFault(FaultPoint::ChannelWrite, &size)
                              ? -1 : ::send(channel->fd, Buffer, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A short count is a success: if 4096 of 10000 bytes are taken, the caller must send the
        // other 5904 itself.
        if (n >= 0) {
            *pBytesWritten = ULONG(n);
            return 1;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(channel->fd, POLLOUT, writeTimeoutMs))
                return 0;
            continue;
        }
        if (errno != EINTR) {
            setLastErrorFromErrno();
            return 0;
        }
    }
}
