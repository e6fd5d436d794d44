#include "rawlistener.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listenFd, 8) != 0
        || ::getsockname(listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    listenPort = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
    return true;
}

void RawListener::serve()
{
    while (!stopping) {
        pollfd p{ listenFd, POLLIN, 0 };
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        QByteArray job;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            job.append(buffer, int(n));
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
