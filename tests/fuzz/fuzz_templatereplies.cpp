// The template service's replies on arbitrary bytes, twice over. The readers of the list and get
// replies on arbitrary payloads: the records they give must be usable as file names, the files
// they make must carry their signature. And the client's request on arbitrary answer bodies,
// sent by a loopback service of this process with a length, in chunks the input cuts, or
// gzip-compressed: the framing must not change what the client takes, and a coding it did not
// ask for is never taken for the answer.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "templatedialog.h"
#include "templateserviceendpoint.h"
#include "templateservicereply.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Answers every connection with the bytes it is given, once the request is in, then closes:
// on the fuzzer's own thread, inside the event loop of the client's request.
class LoopbackService
{
public:
    bool start()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
        return true;
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    void setAnswer(const QByteArray &bytes) { answer = bytes; }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        const int end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = request.left(end).toLower();
        const int at = head.indexOf("content-length:");
        const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt();
        if (request.size() < end + 4 + length || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QByteArray answer;
};

LoopbackService *service = nullptr;

QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The body in chunks whose sizes the input gives (1 to 64 bytes, in turn).
QByteArray chunked(const QByteArray &body, const QByteArray &sizes)
{
    QByteArray out;
    int at = 0;
    for (int i = 0; at < body.size(); ++i) {
        const int size = qMin(body.size() - at, 1 + (sizes.isEmpty() ? 63 : uchar(sizes.at(i % sizes.size())) % 64));
        out += QByteArray::number(size, 16) + "\r\n" + body.mid(at, size) + "\r\n";
        at += size;
    }
    return out + "0\r\n\r\n";
}

QString request(const QByteArray &answer)
{
    service->setAnswer(answer);
    return TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
}

void checkPayload(const QString &reply)
{
    if (!TemplateServiceReply::isSuccess(reply))
        return;
    const QString payload = TemplateServiceReply::payload(reply);

    QString listMessage;
    for (const TemplateInfo &info : TemplateServiceReply::readList(payload, &listMessage)) {
        if (!TemplateServiceReply::isUsableGuid(info.guid))
            __builtin_trap(); // a guid that could leave the templates folder
    }
    QString getMessage;
    const QList<TemplateServiceReply::Template> templates = TemplateServiceReply::readTemplates(payload, &getMessage);
    if (listMessage != getMessage)
        __builtin_trap(); // one payload, one verdict
    for (const TemplateServiceReply::Template &t : templates) {
        if (t.guid.isEmpty() || !TemplateServiceReply::isUsableGuid(t.guid) || !t.fileContent.startsWith("\xEF\xBB\xBF<?xml"))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // No proxy and no settings of the machine's user.
    static QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
    for (const char *name : { "http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                              "ALL_PROXY", "NO_PROXY" })
        unsetenv(name);
    startFuzzApplication(argc, argv);
    service = new LoopbackService;
    if (!service->start())
        abort();
    setenv(TemplateServiceEndpoint::environmentVariable, service->endpoint().toUtf8().constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    checkPayload(QString::fromUtf8(bytes));
    // A request costs a network thread of its own: a quarter of the inputs go over the wire, so
    // that the readers still see thousands of payloads.
    if (size % 4 != 0)
        return 0;

    // The first bytes cut the chunks; the whole input is the body.
    FuzzInput input(data, size);
    const QByteArray sizes = input.take(8);
    const QByteArray body = bytes;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    const QString whole = request(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QString inChunks = request(head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body, sizes));
    // The answer is the body's text, with the separator read as "+", whatever its framing.
    QString text = QString::fromUtf8(body);
    text.replace(QStringLiteral("UniqueKeySeparator"), QStringLiteral("+"));
    if (text.isEmpty())
        text = QStringLiteral("ERROR:Cannot get answer from server!");
    if (whole != text || inChunks != text)
        __builtin_trap();
    checkPayload(whole);

    const QByteArray compressed = gzip(body);
    const QString expected = QStringLiteral("ERROR:Error communicating with the server %1:Protocol errors")
                                 .arg(TemplateServiceEndpoint::value());
    if (request(head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(compressed.size())
                + "\r\n\r\n" + compressed)
            != expected
        || request(head + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(compressed, sizes))
            != expected)
        __builtin_trap(); // a compressed body taken for the answer
    return 0;
}
