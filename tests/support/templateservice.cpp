/*
 * Answers HTTP requests from memory so that a client can be tested without a real service. serve()
 * accepts connections and gives each a thread, in which handle() reads one request, records it,
 * copies the current settings and sends the answer they call for. Settings, templates and recorded
 * requests are shared with the test's thread under one mutex, while the stop flag and the count of
 * endless bytes are atomic. Methods that take the mutex must not be called with it held, since it
 * is not recursive.
 */
#include "templateservice.h"

#include "loopbacksocket.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// handle() and answerFor() compare paths byte for byte, so the closing slash counts: the same path
// without it is answered 404.
const QByteArray TemplateService::listPath("/api/list/label-template/");
const QByteArray TemplateService::getPath("/api/get/label-template/");
const QByteArray TemplateService::addPath("/api/add/label-template/");

namespace {

// Used in both directions: encoded() puts it in place of "+" in answers, and fields() turns it
// back into "+" in form values.
const QString separatorText = QStringLiteral("UniqueKeySeparator");

// Waits up to timeoutMs for the socket to become readable; false on time-out or when stopping.
bool waitReadable(int fd, const std::atomic<bool> &stopping, int timeoutMs)
{
    // Time is counted in steps of 50 ms, so that a stop is noticed within one step. A limit of 120
    // takes up to three polls, 150 ms in all. A closed connection also ends the wait with true,
    // and the read that follows has to tell it from data.
    for (int waited = 0; waited < timeoutMs && !stopping; waited += 50) {
        pollfd p{ fd, POLLIN, 0 };
        if (::poll(&p, 1, 50) > 0)
            return true;
    }
    return false;
}

// False when the peer has gone.
bool sendAll(int fd, const QByteArray &bytes)
{
    qint64 sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed connection into an error return; without it SIGPIPE would by default end the
        // whole test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// As sendAll, but gives up when stopping or after limitMs of the clock: a client that stops
// reading must not hold the sending thread.
bool sendWhile(int fd, const QByteArray &bytes, const std::atomic<bool> &stopping,
               const QElapsedTimer &clock, int limitMs)
{
    qint64 sent = 0;
    while (sent < bytes.size()) {
        if (stopping || clock.elapsed() >= limitMs)
            return false;
        // The short poll brings the loop back to the checks above at least every 50 ms, even when
        // the client reads nothing.
        pollfd p{ fd, POLLOUT, 0 };
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // A socket reported writable may still have no room by the time of the call. MSG_DONTWAIT
        // makes that an error instead of a blocking wait, and the loop tries again under the same
        // time limit.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Builds only the status line and headers. The body serves just for its length, and the caller
// must send it after them.
QByteArray response(int status, const QByteArray &reason, const QByteArray &body,
                    const QByteArray &extraHeaders = QByteArray())
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
        + "Content-Type: text/plain; charset=utf-8\r\n" + extraHeaders
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
}

// The answer as the client expects it on the wire: "+" travels as the separator text.
QByteArray encoded(const QString &answer)
{
    QString text = answer;
    text.replace(QLatin1Char('+'), separatorText);
    return text.toUtf8();
}

// Returns false, with the request untouched, until the blank line after the headers has come, so
// it can be called again as bytes arrive. After a success it must not be repeated on the same
// request, as the headers would be added twice. If the blank line's four bytes start at offset 40,
// the body starts at 44.
bool parseRequest(const QByteArray &raw, TemplateService::Request &request, int &bodyStart, int &bodyLength)
{
    const int end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Lines are split at the line feed alone, and trimmed() takes off the carriage return left at
    // the end of each.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // A plain path loses its query: "/api/x?y=1" becomes "/api/x". An absolute URI, as sent
    // through a proxy, goes through QUrl, so that both forms give the same path to compare.
    request.path = request.target.startsWith('/')
        ? request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'))
        : QUrl::fromEncoded(request.target).path(QUrl::FullyEncoded).toUtf8();
    // Without a Content-Length header, or with one that is not a number, the request counts as
    // having no body.
    bodyLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({ name, value });
        if (name.toLower() == "content-length")
            bodyLength = value.toInt();
    }
    bodyStart = end + 4;
    return true;
}

} // namespace

QByteArray TemplateService::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.toLower() == name.toLower())
            return h.second;
    }
    return QByteArray();
}

QList<QPair<QString, QString>> TemplateService::Request::fields() const
{
    QList<QPair<QString, QString>> result;
    // Splitting an empty array gives one empty part, which would come out as a field without a
    // name.
    if (body.isEmpty())
        return result;
    // The order matters. "+" becomes a space before the escapes are decoded, so that a "+" sent as
    // %2B survives, and the separator text is replaced last, so that its "+" is not taken for a
    // space. "a+b%2BcUniqueKeySeparatord" is read as "a b+c+d".
    const auto decode = [](QByteArray part) {
        // As every form decoder reads it: "+" is a space, then the escapes.
        part.replace('+', ' ');
        QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        text.replace(separatorText, QStringLiteral("+"));
        return text;
    };
    for (const QByteArray &pair : body.split('&')) {
        // Only the first "=" divides name and value: "a=b=c" is the field "a" with the value
        // "b=c". A part without "=" is a name with a null value.
        const int equals = pair.indexOf('=');
        result.append({ decode(equals < 0 ? pair : pair.left(equals)),
                        equals < 0 ? QString() : decode(pair.mid(equals + 1)) });
    }
    return result;
}

QString TemplateService::Request::field(const QString &name) const
{
    // With a repeated name the first field wins. An absent field gives a null string, so isEmpty()
    // does not tell it from one sent empty.
    for (const auto &f : fields()) {
        if (f.first == name)
            return f.second;
    }
    return QString();
}

TemplateService::TemplateService() = default;

TemplateService::~TemplateService()
{
    // The accept thread is joined first, since it adds to connectionThreads; after that the list
    // can no longer change and is walked without the lock. Holding the mutex here would deadlock
    // with a handler that still has to take it.
    stopping = true;
    if (acceptThread.joinable())
        acceptThread.join();
    for (std::thread &t : connectionThreads)
        t.join();
    if (listenFd >= 0)
        ::close(listenFd);
}

bool TemplateService::startClosed()
{
    // Bound, so that no one else takes the port, but not listening: connections are refused.
    listenFd = bindLoopbackSocket(listenPort);
    return listenFd >= 0;
}

bool TemplateService::start()
{
    if (!startClosed() || ::listen(listenFd, 16) != 0)
        return false;
    acceptThread = std::thread([this] { serve(); });
    return true;
}

QString TemplateService::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(listenPort);
}

void TemplateService::setBehaviour(Behaviour value)
{
    std::lock_guard<std::mutex> lock(mutex);
    behaviour = value;
}

void TemplateService::setFailingPath(const QByteArray &path)
{
    std::lock_guard<std::mutex> lock(mutex);
    failingPath = path;
}

void TemplateService::setPieces(int size, int delayMs)
{
    // Both values change under one lock, so that a handler never pairs a new size with an old
    // delay.
    std::lock_guard<std::mutex> lock(mutex);
    pieceSize = size;
    pieceDelayMs = delayMs;
}

void TemplateService::setFixedAnswer(const QByteArray &body)
{
    std::lock_guard<std::mutex> lock(mutex);
    fixedAnswer = body;
}

void TemplateService::setRawAnswer(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    rawAnswer = bytes;
}

void TemplateService::setEndlessAnswer(const QByteArray &head, const QByteArray &block, qint64 maxBlocks)
{
    std::lock_guard<std::mutex> lock(mutex);
    endlessHead = head;
    endlessBlock = block;
    endlessMaxBlocks = maxBlocks;
    // The count starts again with each setting, including the one that turns endless answers off.
    endlessSent = 0;
}

void TemplateService::requireProxyCredentials(const QString &user, const QString &password)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Kept as the complete header value, so that handle() needs only one comparison. An empty
    // array means that no credentials are asked for.
    proxyAuthorization = user.isEmpty() ? QByteArray()
                                        : "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void TemplateService::addTemplate(const QString &guid, const QString &name, const QString &xml)
{
    std::lock_guard<std::mutex> lock(mutex);
    held.append({ guid, name, xml });
}

void TemplateService::clearTemplates()
{
    std::lock_guard<std::mutex> lock(mutex);
    held.clear();
}

QStringList TemplateService::guids() const
{
    std::lock_guard<std::mutex> lock(mutex);
    QStringList list;
    for (const Held &h : held)
        list.append(h.guid);
    return list;
}

// Returns a copy, which stays valid after the lock is released even if the templates are cleared
// meanwhile.
TemplateService::Held TemplateService::find(const QString &guid) const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const Held &h : held) {
        if (h.guid == guid)
            return h;
    }
    return Held();
}

QString TemplateService::templateName(const QString &guid) const
{
    return find(guid).name;
}

QString TemplateService::templateXml(const QString &guid) const
{
    return find(guid).xml;
}

QList<TemplateService::Request> TemplateService::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

QList<TemplateService::Request> TemplateService::requests(const QByteArray &path) const
{
    // requests() takes the lock and returns a copy, so the matching runs without the lock.
    QList<Request> matching;
    for (const Request &r : requests()) {
        if (r.path == path)
            matching.append(r);
    }
    return matching;
}

void TemplateService::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
}

void TemplateService::serve()
{
    while (!stopping) {
        const int fd = acceptConnection(listenFd, 50);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        // With a thread for each connection, a silent or slow answer does not hold up the others.
        // The descriptor is closed here, after handle(), whichever way that returns.
        connectionThreads.emplace_back([this, fd] {
            handle(fd);
            ::close(fd);
        });
    }
}

void TemplateService::handle(int fd)
{
    QByteArray raw;
    Request request;
    int bodyStart = -1;
    int bodyLength = 0;
    char buffer[65536];
    // Reads until the headers and the announced body are complete: with bodyStart 100 and
    // bodyLength 20 that is 120 bytes. A connection that ends or stays quiet for about 30 seconds
    // before that is dropped without an answer or a record.
    for (;;) {
        if (bodyStart >= 0 && raw.size() >= bodyStart + bodyLength)
            break;
        if (!waitReadable(fd, stopping, 30000))
            return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        raw.append(buffer, int(n));
        if (bodyStart < 0 && !parseRequest(raw, request, bodyStart, bodyLength))
            bodyStart = -1;
    }
    request.raw = raw;
    // Bytes past the announced length stay in raw but are not part of the body.
    request.body = raw.mid(bodyStart, bodyLength);

    Behaviour mode;
    int size;
    int delayMs;
    QByteArray fixed;
    QByteArray rawReply;
    QByteArray streamHead;
    QByteArray streamBlock;
    qint64 streamBlocks = 0;
    QByteArray wantedAuthorization;
    bool failing = false;
    {
        // The settings are copied once, so a setter called later affects only requests not yet
        // recorded, and no lock is held while sending. The request is recorded before its answer
        // goes out, so a client that has its answer can already find the request in requests().
        std::lock_guard<std::mutex> lock(mutex);
        recorded.append(request);
        mode = behaviour;
        size = pieceSize;
        delayMs = pieceDelayMs;
        fixed = fixedAnswer;
        rawReply = rawAnswer;
        streamHead = endlessHead;
        streamBlock = endlessBlock;
        streamBlocks = endlessMaxBlocks;
        wantedAuthorization = proxyAuthorization;
        failing = !failingPath.isEmpty() && request.path == failingPath;
    }

    QByteArray head;
    QByteArray body;
    // The order of the branches decides when several settings are on: missing credentials come
    // first, then the endless answer, the raw answer, silence, 404, and last the fixed or served
    // answer. A failing path therefore has no effect while a raw answer is set.
    if (!wantedAuthorization.isEmpty() && request.header("Proxy-Authorization") != wantedAuthorization) {
        head = response(407, "Proxy Authentication Required", body,
                        "Proxy-Authenticate: Basic realm=\"templates\"\r\n");
    } else if (!streamHead.isEmpty()) {
        // Bounded in blocks and time, so that a client that never lets go cannot hold the test.
        QElapsedTimer clock;
        // One clock covers the head and all blocks, so the limit is for the answer as a whole.
        clock.start();
        if (!sendWhile(fd, streamHead, stopping, clock, endlessLimitMs))
            return;
        endlessSent += streamHead.size();
        for (qint64 i = 0; i < streamBlocks; ++i) {
            if (!sendWhile(fd, streamBlock, stopping, clock, endlessLimitMs))
                return;
            // A block is counted once it has been sent whole; one cut short by the client or the
            // limit is left out.
            endlessSent += streamBlock.size();
        }
        return;
    } else if (!rawReply.isNull()) {
        // Only a null array means off. An empty one that is not null sends nothing, and the
        // connection is closed.
        head = rawReply;
    } else if (mode == Behaviour::Silent) {
        // Holds the connection until the client gives up or the service stops.
        while (waitReadable(fd, stopping, 100000)) {
            // Whatever else the client sends is read and dropped; a result of 0 or less means it
            // has closed or the connection failed.
            if (::read(fd, buffer, sizeof buffer) <= 0)
                return;
        }
        return;
    } else if (mode == Behaviour::NotFound || failing) {
        body = "Not found";
        head = response(404, "Not Found", body);
    } else {
        // A null body comes from answerFor() for an unknown path and becomes 404. Refusals such as
        // "Bad list" are ordinary bodies and go out with status 200.
        body = fixed.isNull() ? answerFor(request) : fixed;
        head = response(body.isNull() ? 404 : 200, body.isNull() ? "Not Found" : "OK", body);
    }
    const QByteArray whole = head + body;
    if (size <= 0) {
        sendAll(fd, whole);
        return;
    }
    // Pieces are cut from head and body together, so a break can fall inside a header. 25 bytes at
    // size 10 go out as 10, 10 and 5, with the delay after each one, the last included.
    for (int at = 0; at < whole.size() && !stopping; at += size) {
        sendAll(fd, whole.mid(at, size));
        QThread::msleep(ulong(delayMs));
    }
}

QByteArray TemplateService::answerFor(const Request &request)
{
    if (request.path == listPath)
        return listAnswer();
    if (request.path == getPath)
        return getAnswer(request);
    if (request.path == addPath)
        return addAnswer(request);
    return QByteArray();
}

QByteArray TemplateService::listAnswer() const
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Templates"));
    document.appendChild(root);
    std::lock_guard<std::mutex> lock(mutex);
    for (const Held &h : held) {
        QDomElement record = document.createElement(QStringLiteral("Record"));
        record.setAttribute(QStringLiteral("Guid"), h.guid);
        record.setAttribute(QStringLiteral("Name"), h.name);
        root.appendChild(record);
    }
    return encoded(QStringLiteral("OK:") + document.toString(1));
}

QByteArray TemplateService::getAnswer(const Request &request) const
{
    QDomDocument wanted;
    // A request without the "List" field ends here too, because an empty string does not parse as
    // XML.
    if (!wanted.setContent(request.field(QStringLiteral("List"))))
        return encoded(QStringLiteral("Bad list"));
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Templates"));
    document.appendChild(root);
    const QDomNodeList records = wanted.elementsByTagName(QStringLiteral("Record"));
    // The lock is not held over this loop, because templateXml() takes it for each lookup.
    for (int i = 0; i < records.count(); ++i) {
        const QString guid = records.item(i).toElement().attribute(QStringLiteral("Guid"));
        QDomDocument tmpl;
        // An unknown guid gives an empty string, which does not parse, so its record is left out
        // and the others are still answered.
        if (!tmpl.setContent(templateXml(guid)))
            continue;
        QDomElement record = document.createElement(QStringLiteral("Record"));
        record.setAttribute(QStringLiteral("Guid"), guid);
        // The true asks for a deep copy; without it the record would hold the root element but not
        // its children.
        record.appendChild(document.importNode(tmpl.documentElement(), true));
        root.appendChild(record);
    }
    return encoded(QStringLiteral("OK:") + document.toString(1));
}

QByteArray TemplateService::addAnswer(const Request &request)
{
    const QString xml = request.field(QStringLiteral("LabelTemplate"));
    const QString name = request.field(QStringLiteral("LabelName"));
    if (xml.isEmpty())
        return encoded(QStringLiteral("ERROR:No template"));
    // Each add gets a new guid, so saving the same name twice keeps two templates. addTemplate()
    // takes the lock itself.
    addTemplate(QUuid::createUuid().toString(), name, xml);
    return encoded(QStringLiteral("OK:Template \"%1\" is saved").arg(name));
}
