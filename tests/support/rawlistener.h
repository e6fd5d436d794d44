#ifndef RAWLISTENER_H
#define RAWLISTENER_H

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// The printer end of a socket:// queue: listens on 127.0.0.1, takes each connection's bytes
// to EOF and keeps them, one entry per connection (that is, per job).
class RawListener
{
public:
    RawListener();
    ~RawListener();

    bool listen();
    // A printer slower than the network: each connection is read at about this many bytes a
    // second (0, the default: as fast as they come). Set it before listen().
    void setReadRate(int bytesPerSecond) { readRate = bytesPerSecond; }
    quint16 port() const { return listenPort; }
    // Waits until count connections have ended.
    bool waitForJobs(int count, int timeoutMs);
    QList<QByteArray> jobs() const;
    void clear();

private:
    void serve();

    int listenFd = -1;
    quint16 listenPort = 0;
    int readRate = 0;
    std::atomic<bool> stopping{ false };
    std::thread thread;
    mutable std::mutex mutex;
    QList<QByteArray> received;
};

#endif // RAWLISTENER_H
