#ifndef CHANNELPEER_H
#define CHANNELPEER_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// The client-side peer of the Remote Desktop channel: listens on $dir/ORVPRN, records each
// framed request exactly as it arrived and answers it with the next scripted reply.
class ChannelPeer
{
public:
    struct Step
    {
        enum Kind { Send, Close } kind;
        QByteArray bytes;
        int delayMs;
    };
    using Script = QList<Step>;

    static Step send(const QByteArray &bytes, int delayMs = 0) { return { Step::Send, bytes, delayMs }; }
    static Step close() { return { Step::Close, QByteArray(), 0 }; }
    // 4-byte big-endian length, then the bytes.
    static QByteArray frame(const QByteArray &message);

    ChannelPeer();
    ~ChannelPeer();

    bool listen(const QString &dir);
    // One script per coming request; a request without a script gets no answer.
    void setScripts(const QList<Script> &scripts);
    QList<QByteArray> requests() const;
    void clearRequests();

private:
    void serve();
    bool serveConnection(int fd);

    int listenFd = -1;
    std::atomic<bool> stopping{ false };
    std::thread thread;
    mutable std::mutex mutex;
    QList<Script> scripts;
    QList<QByteArray> received;
};

#endif // CHANNELPEER_H
