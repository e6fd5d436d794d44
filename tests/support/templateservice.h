#ifndef TEMPLATESERVICE_H
#define TEMPLATESERVICE_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A template service for the tests, on 127.0.0.1 at a port the system picks, served from a
// thread of its own (so it answers while the caller's thread waits in a request). It keeps
// templates in memory and answers the three requests of the client:
//   list "/api/list/label-template/": "OK:" + <Templates> with one <Record Guid Name/> per template;
//   get  "/api/get/label-template/":  the "List" field's <Record Guid/> elements are looked up and
//        "OK:" + <Templates> with <Record Guid>template root element</Record> is answered;
//   add  "/api/add/label-template/":  the "LabelTemplate" is kept under a new guid with the
//        "LabelName", and "OK:Template "<name>" is saved" is answered.
// A "+" in an answer is sent as "UniqueKeySeparator", as the client expects. Every request is
// recorded with its raw bytes. It can be told to answer 404, to answer in pieces, to never
// answer, to fail one path, to answer fixed bytes or
// raw bytes that need not be HTTP, to send an answer that does not end, to be a closed port, or
// to be an HTTP proxy that wants credentials (a request through a proxy has an absolute URI in
// its request line).
class TemplateService
{
public:
    enum class Behaviour {
        Answer,   // the service above
        NotFound, // HTTP 404 to every request
        Silent,   // reads the request and never answers
    };

    struct Request
    {
        QByteArray raw;    // every byte received: request line, headers and body
        QByteArray method;
        QByteArray target; // as in the request line: a path, or an absolute URI through a proxy
        QByteArray path;   // the target's path
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first header of that name (without regard to case), or a null array.
        QByteArray header(const QByteArray &name) const;
        // The body read as a form (application/x-www-form-urlencoded), in order, with
        // "UniqueKeySeparator" read as "+".
        QList<QPair<QString, QString>> fields() const;
        QString field(const QString &name) const;
    };

    TemplateService();
    ~TemplateService();
    TemplateService(const TemplateService &) = delete;
    TemplateService &operator=(const TemplateService &) = delete;

    // Listens on 127.0.0.1.
    bool start();
    // Takes a port and does not listen on it: every connection is refused.
    bool startClosed();
    quint16 port() const { return listenPort; }
    // "http://127.0.0.1:PORT", the value for ORVANTA_TEMPLATE_SERVICE.
    QString endpoint() const;

    void setBehaviour(Behaviour behaviour);
    // Requests on this path answered 404, whatever the behaviour (an empty path: none).
    void setFailingPath(const QByteArray &path);
    // Answers sent in pieces of size bytes, delayMs apart (size 0: at once).
    void setPieces(int size, int delayMs);
    // Every request answered 200 with exactly these bytes; a null array turns it off.
    void setFixedAnswer(const QByteArray &body);
    // Every request answered with exactly these bytes on the wire (status line, headers and
    // body, or anything else), then the connection is closed; a null array turns it off.
    void setRawAnswer(const QByteArray &bytes);
    // Every request answered with head and then block after block on the wire, until the
    // client goes away, maxBlocks are sent or endlessLimitMs have passed (an empty head turns it
    // off). Gives answers without end: endless header lines, an endless chunked body, a
    // compressed body of gigabytes.
    void setEndlessAnswer(const QByteArray &head, const QByteArray &block, qint64 maxBlocks);
    // The bytes of endless answers sent so far.
    qint64 endlessBytesSent() const { return endlessSent; }
    static constexpr int endlessLimitMs = 30000;
    // As an HTTP proxy: a request without "Proxy-Authorization: Basic" for these credentials is
    // answered 407 with a Basic challenge. An empty user turns it off.
    void requireProxyCredentials(const QString &user, const QString &password);

    // The templates held, in the order of the list answer.
    void addTemplate(const QString &guid, const QString &name, const QString &xml);
    void clearTemplates();
    QStringList guids() const;
    QString templateName(const QString &guid) const;
    QString templateXml(const QString &guid) const;

    QList<Request> requests() const;
    // The requests whose path is the given one, in order.
    QList<Request> requests(const QByteArray &path) const;
    void clearRequests();

    static const QByteArray listPath;
    static const QByteArray getPath;
    static const QByteArray addPath;

private:
    struct Held
    {
        QString guid;
        QString name;
        QString xml;
    };

    // The template held under the guid, or an empty one.
    Held find(const QString &guid) const;
    void serve();
    void handle(int fd);
    QByteArray answerFor(const Request &request);
    QByteArray listAnswer() const;
    QByteArray getAnswer(const Request &request) const;
    QByteArray addAnswer(const Request &request);

    int listenFd = -1;
    quint16 listenPort = 0;
    std::atomic<bool> stopping{ false };
    std::thread acceptThread;
    std::vector<std::thread> connectionThreads;
    mutable std::mutex mutex;
    Behaviour behaviour = Behaviour::Answer;
    int pieceSize = 0;
    int pieceDelayMs = 0;
    QByteArray fixedAnswer;
    QByteArray rawAnswer;
    QByteArray endlessHead;
    QByteArray endlessBlock;
    qint64 endlessMaxBlocks = 0;
    std::atomic<qint64> endlessSent{ 0 };
    QByteArray failingPath;
    QByteArray proxyAuthorization;
    QList<Held> held;
    QList<Request> recorded;
};

#endif // TEMPLATESERVICE_H
