/*
 * Plays the printer in a test: listen() binds a loopback port and starts one thread, which takes
 * connections one after another and stores a connection's bytes once it has ended. The test's
 * thread looks at them through waitForJobs() and jobs(), and the mutex guards the list both sides
 * use. The destructor raises the stop flag and joins the thread before it closes the listening
 * socket, because serve() uses that socket until it returns.
 */
#include "rawlistener.h"

#include "loopbacksocket.h"

#include <QElapsedTimer>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

RawListener::RawListener() = default;

RawListener::~RawListener()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listenFd >= 0)
        ::close(listenFd);
}

bool RawListener::listen()
{
    listenFd = bindLoopbackSocket(listenPort);
    if (listenFd < 0 || ::listen(listenFd, 8) != 0)
        return false;
    thread = std::thread([this] { serve(); });
    return true;
}

void RawListener::serve()
{
    while (!stopping) {
        const int fd = acceptConnection(listenFd, 100);
        if (fd < 0)
            continue;
        QByteArray job;
        char buffer[65536];
        // A slow printer takes a twentieth of its rate every 50 ms.
        const size_t chunk = readRate > 0 ? size_t(qBound(1, readRate / 20, int(sizeof buffer))) : sizeof buffer;
        while (!stopping) {
            const ssize_t n = ::read(fd, buffer, chunk);
            if (n <= 0)
                break;
            job.append(buffer, int(n));
            // At a rate of 20000 a read takes at most 1000 bytes, and with this pause about 20
            // reads fit in a second.
            if (readRate > 0)
                QThread::msleep(50);
        }
        ::close(fd);
        std::lock_guard<std::mutex> lock(mutex);
        received.append(job);
    }
}

bool RawListener::waitForJobs(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The lock is dropped before the sleep, or serve() could not add the job waited for.
    while (timer.elapsed() < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (received.size() >= count)
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

QList<QByteArray> RawListener::jobs() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

void RawListener::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
}
