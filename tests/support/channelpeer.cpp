/*
 * Plays the far end of a Unix socket channel with prepared answers. listen binds the socket and
 * starts a thread that serves one connection at a time, storing the bytes of a request and then
 * playing the next script. That thread and the test share scripts and received under the mutex,
 * while the atomic stopping flag tells the thread to end. Scripts have to be set before their
 * request arrives, as they are taken at that moment.
 */
#include "channelpeer.h"

#include "loopbacksocket.h"

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Reads exactly size bytes; false on EOF, error or when the test is ending.
bool readExactly(int fd, char *data, size_t size, const std::atomic<bool> &stopping)
{
    size_t done = 0;
    while (done < size) {
        pollfd p{ fd, POLLIN, 0 };
        if (stopping)
            return false;
        // Waiting 50 ms at a time lets the loop look at stopping again; a timeout or an
        // interrupted poll just goes round once more.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

QByteArray ChannelPeer::frame(const QByteArray &message)
{
    // The message "abc" becomes the bytes 00 00 00 03 61 62 63.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(message.size()), framed.data());
    return framed + message;
}

ChannelPeer::ChannelPeer() = default;

ChannelPeer::~ChannelPeer()
{
    // The thread has to end before the socket is closed, since it accepts on listenFd. A reply
    // delay already under way is waited out.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listenFd >= 0)
        ::close(listenFd);
}

bool ChannelPeer::listen(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/ORVPRN"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that the zeroed address still ends it with a zero
    // byte.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listenFd, 4) != 0)
        return false;
    // The socket is listening before the thread starts, so a client can connect as soon as this
    // returns true.
    thread = std::thread([this] { serve(); });
    return true;
}

void ChannelPeer::setScripts(const QList<Script> &newScripts)
{
    std::lock_guard<std::mutex> lock(mutex);
    scripts = newScripts;
}

QList<QByteArray> ChannelPeer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

void ChannelPeer::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
}

void ChannelPeer::serve()
{
    while (!stopping) {
        const int fd = acceptConnection(listenFd, 50);
        if (fd < 0)
            continue;
        while (serveConnection(fd)) {
        }
        ::close(fd);
    }
}

// One request and its reply; false when the connection is over.
bool ChannelPeer::serveConnection(int fd)
{
    char head[4];
    if (!readExactly(fd, head, 4, stopping))
        return false;
    const quint32 length = qFromBigEndian<quint32>(head);
    QByteArray request(head, 4);
    // This length stands for a request of just these four bytes, with no body to read.
    if (length != 0xFFFFFFFF) {
        if (length > 64 * 1024 * 1024)
            return false;
        QByteArray body(int(length), '\0');
        if (!readExactly(fd, body.data(), length, stopping))
            return false;
        request += body;
    }
    Script script;
    {
        // The request is stored before its reply goes out, so a test that has the answer also
        // finds the request. The lock ends before the sending, so delays do not hold up the test's
        // thread.
        std::lock_guard<std::mutex> lock(mutex);
        received.append(request);
        if (!scripts.isEmpty())
            script = scripts.takeFirst();
    }
    for (const Step &step : script) {
        if (step.delayMs)
            QThread::msleep(ulong(step.delayMs));
        // The rest of the script is dropped, and serve closes the socket.
        if (step.kind == Step::Close)
            return false;
        // Without MSG_NOSIGNAL, a client that has hung up would raise SIGPIPE and end the test
        // program.
        if (::send(fd, step.bytes.constData(), size_t(step.bytes.size()), MSG_NOSIGNAL) < 0)
            return false;
    }
    return true;
}
