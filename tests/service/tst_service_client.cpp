#include "templatedialog.h"
#include "templateserviceendpoint.h"
#include "templateservicereply.h"

#include "peakmemory.h"
#include "servicetesthome.h"
#include "templateservice.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <zlib.h>

#include <memory>

namespace {

using PeakMemory::peakGrowth;

// A gzip body of "OK:" and zeros, cut into the part that begins it and a block that, repeated,
// adds blockZeros zeros each time: a full flush leaves nothing of the history, so each block is
// the same bytes. zlib's inflate on the whole is the oracle that it holds what it says.
struct GzipBomb
{
    QByteArray start;
    QByteArray block;
    static constexpr qint64 blockZeros = 64 * 1024 * 1024;
};

QByteArray deflateFlushed(z_stream &stream, const QByteArray &input)
{
    QByteArray output;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    char buffer[65536];
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, Z_FULL_FLUSH);
        output.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    return output;
}

GzipBomb makeGzipBomb()
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    GzipBomb bomb;
    bomb.start = deflateFlushed(stream, QByteArray("OK:"));
    const QByteArray zeros(int(GzipBomb::blockZeros), '\0');
    bomb.block = deflateFlushed(stream, zeros);
    const QByteArray again = deflateFlushed(stream, zeros);
    deflateEnd(&stream);
    if (again != bomb.block)
        bomb.block.clear();
    return bomb;
}

// The bytes that zlib inflates from a gzip stream (which may lack its end); -1 on an error.
qint64 inflatedSize(const QByteArray &gzip)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzip.constData()));
    stream.avail_in = uInt(gzip.size());
    qint64 total = 0;
    static char buffer[1 << 20];
    int status = Z_OK;
    while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0)) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        total += qint64(sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_OK || status == Z_BUF_ERROR || status == Z_STREAM_END ? total : -1;
}

using Fields = QList<QPair<QString, QString>>;

// The body read by Python's form decoder, an oracle independent of Qt and of our helper.
Fields decodedByPython(const QByteArray &body)
{
    // The body goes in through standard input and comes back as JSON, whose default escapes keep
    // the output plain ASCII whatever the locale. Strict parsing is switched off for an empty
    // body, because strict mode can reject an empty string as a malformed field.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 { QStringLiteral("-c"),
                   QStringLiteral("import sys, json, urllib.parse\n"
                                  "body = sys.stdin.buffer.read().decode('ascii')\n"
                                  "pairs = urllib.parse.parse_qsl(body, keep_blank_values=True, "
                                  "strict_parsing=bool(body), encoding='utf-8', errors='strict')\n"
                                  "print(json.dumps(pairs))\n") });
    python.write(body);
    // The script reads to the end of its input, so without closing the channel it would never get
    // past read() and the wait below would run its full 30 seconds.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    Fields fields;
    // Each pair arrives as an array of two, so [["a","1"]] becomes one field with key a and value
    // 1. If the script fails it prints no JSON, and the list stays empty.
    const QJsonArray pairs = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &pair : pairs) {
        QString key = pair.toArray().at(0).toString();
        QString value = pair.toArray().at(1).toString();
        // Python knows nothing of the separator text, so it is turned back here:
        // aUniqueKeySeparatorb becomes a+b and can be compared with what the test passed in.
        key.replace(QStringLiteral("UniqueKeySeparator"), QStringLiteral("+"));
        value.replace(QStringLiteral("UniqueKeySeparator"), QStringLiteral("+"));
        fields.append({ key, value });
    }
    return fields;
}

// Changes the environment of the whole process. A test may call it freely without restoring the
// old value, because init() sets the variable again before the next one.
void useEndpoint(const QString &endpoint)
{
    qputenv(TemplateServiceEndpoint::environmentVariable, endpoint.toUtf8());
}

} // namespace

class TestServiceClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void body_data();
    void body();
    void addresses_data();
    void addresses();
    void replies_data();
    void replies();
    void success_data();
    void success();
    void notFound();
    void errorClasses_data();
    void errorClasses();
    void closedPort();
    void silentService();
    void answerInPieces();
    void answerTricklingPastTimeout();
    void hugeAnswer();
    void largestAnswer();
    void unboundedAnswers_data();
    void unboundedAnswers();
    void redirectFollowed_data();
    void redirectFollowed();
    void redirectNotFollowed_data();
    void redirectNotFollowed();
    void redirectLoop();
    void buildSetting();
    void noEndpoint_data();
    void noEndpoint();
    void eventsDuringRequest();
    void readmeTexts();

private:
    // Replaced by init() for every row, so recorded requests and a chosen behaviour do not carry
    // over to the next one.
    std::unique_ptr<TemplateService> service;
};

void TestServiceClient::init()
{
    service = std::make_unique<TemplateService>();
    // When this check fails, Qt Test leaves out the test function for the row, so the tests can
    // rely on a running service.
    QVERIFY(service->start());
    useEndpoint(service->endpoint());
}

// Keys and values are paired by index, so both lists in a row need the same length. The expected
// bytes are the complete body.
void TestServiceClient::body_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("list-no-fields") << QStringList() << QStringList() << QByteArray();
    // Spaces must come out as %20, not as the plus sign that form encoding also allows, and line
    // feeds as %0A, so the markup keeps its exact layout.
    QTest::newRow("get-list")
        << QStringList{ "List" }
        << QStringList{ "<!DOCTYPE Table>\n<Table>\n <Record Guid=\"{a-1}\"/>\n</Table>\n" }
        << QByteArray("List=%3C%21DOCTYPE%20Table%3E%0A%3CTable%3E%0A%20%3CRecord%20Guid%3D%22%7Ba-1%7D"
                      "%22%2F%3E%0A%3C%2FTable%3E%0A");
    // LabelWidth stands before LabelHeight, so a client that sorted its fields would fail here.
    // Non-ASCII text is escaped byte by byte as UTF-8: the first letter of the name becomes
    // %D0%A6.
    QTest::newRow("add-five-fields-in-order")
        << QStringList{ "Email", "LabelName", "LabelWidth", "LabelHeight", "LabelTemplate" }
        << QStringList{ "shop@example.org", "Цена", "58", "40", "<Data a=\"1&2=3\"/>" }
        << QByteArray("Email=shop%40example.org&LabelName=%D0%A6%D0%B5%D0%BD%D0%B0&LabelWidth=58"
                      "&LabelHeight=40&LabelTemplate=%3CData%20a%3D%221%262%3D3%22%2F%3E");
    // Form decoders read a bare plus as a space, so it is replaced by the separator text in both
    // key and value. The equals sign inside the value becomes %3D, which leaves only one real "="
    // in the field.
    QTest::newRow("plus-as-separator")
        << QStringList{ "a+b" } << QStringList{ "1+1=2" }
        << QByteArray("aUniqueKeySeparatorb=1UniqueKeySeparator1%3D2");
    // A percent sign followed by hex digits is text, not an escape.
    QTest::newRow("percent-stays-text")
        << QStringList{ "Value" } << QStringList{ "%41 100% ~_.-" }
        << QByteArray("Value=%2541%20100%25%20~_.-");
    // An empty value keeps its key and "=", so the field is still present for the receiver instead
    // of being dropped.
    QTest::newRow("empty-value")
        << QStringList{ "Email", "LabelName" } << QStringList{ "", "x" }
        << QByteArray("Email=&LabelName=x");
}

// The bytes on the wire: a POST of the fields in order, fully percent-encoded, "+" as the
// separator text, nothing more, with the network layer's default form content type.
void TestServiceClient::body()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, expected);
    // The lists are handed over as plain variables, so these copies show whether the call changed
    // them, for example by writing the separator text into the caller's strings.
    const QStringList keysBefore = keys;
    const QStringList valuesBefore = values;

    TemplateDialog::requestServer(TemplateServiceEndpoint::addAddress(), keys, values);
    QCOMPARE(keys, keysBefore);
    QCOMPARE(values, valuesBefore);

    const QList<TemplateService::Request> requests = service->requests();
    // One call makes one request. A failed comparison leaves the function, so first() below is not
    // reached with an empty list.
    QCOMPARE(requests.size(), 1);
    const TemplateService::Request &request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, TemplateService::addPath);
    QCOMPARE(request.body, expected);
    // No content type of our own: the network layer's default for a form, when there is a body.
    QCOMPARE(request.header("Content-Type"),
             expected.isEmpty() ? QByteArray() : QByteArray("application/x-www-form-urlencoded"));
    // An empty body still has to announce its length, as "0".
    QCOMPARE(request.header("Content-Length"), QByteArray::number(expected.size()));
    QVERIFY(!request.body.contains('+'));

    Fields sent;
    for (int i = 0; i < keys.size(); ++i)
        sent.append({ keys.at(i), values.at(i) });
    // The byte comparison above fixes the escapes, and this one their meaning: a sent %2541 must
    // decode to the text %41, not to the letter A.
    QCOMPARE(decodedByPython(request.body), sent);
}

void TestServiceClient::addresses_data()
{
    QTest::addColumn<QString>("endpointSuffix");
    // Selects the address function in addresses(): 0 is list, 1 is get, and any other number is
    // add.
    QTest::addColumn<int>("request");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("list") << "" << 0 << TemplateService::listPath;
    QTest::newRow("get") << "" << 1 << TemplateService::getPath;
    QTest::newRow("add") << "" << 2 << TemplateService::addPath;
    QTest::newRow("trailing-slash") << "/" << 0 << TemplateService::listPath;
    // The space has to be trimmed before the slashes are cut. In the other order the trailing
    // space would hide the slashes, and the joined address would contain them.
    QTest::newRow("trailing-slashes-spaces") << "// " << 1 << TemplateService::getPath;
}

void TestServiceClient::addresses()
{
    QFETCH(QString, endpointSuffix);
    QFETCH(int, request);
    QFETCH(QByteArray, path);
    useEndpoint(service->endpoint() + endpointSuffix);
    const QString address = request == 0 ? TemplateServiceEndpoint::listAddress()
        : request == 1                   ? TemplateServiceEndpoint::getAddress()
                                         : TemplateServiceEndpoint::addAddress();
    QCOMPARE(address, service->endpoint() + QString::fromLatin1(path));
    // Using the address for a real request also checks the target that the service receives, not
    // just the string that was built.
    TemplateDialog::requestServer(address, {}, {});
    QCOMPARE(service->requests().size(), 1);
    QCOMPARE(service->requests().first().target, path);
}

void TestServiceClient::replies_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reply");
    QTest::newRow("ok") << QByteArray("OK:<Templates/>") << "OK:<Templates/>";
    // The reverse of the replacement made when sending: every separator text in the answer becomes
    // a plus again, including one at the very end.
    QTest::newRow("separator-back-to-plus") << QByteArray("OK:1UniqueKeySeparator1 UniqueKeySeparator")
                                            << "OK:1+1 +";
    QTest::newRow("lower-case-ok") << QByteArray("ok:saved") << "ok:saved";
    // An answer without the "OK:" prefix is no transport error, so it is returned word for word.
    // Telling success from refusal is left to TemplateServiceReply.
    QTest::newRow("refusal-passed-on") << QByteArray("Template is too large") << "Template is too large";
    QTest::newRow("utf8") << QByteArray("OK:\xD0\xA6\xD0\xB5\xD0\xBD\xD0\xB0") << "OK:Цена";
    // An answer without content gives the same text as a time-out, so the caller cannot tell the
    // two apart.
    QTest::newRow("empty") << QByteArray("") << "ERROR:Cannot get answer from server!";
}

void TestServiceClient::replies()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, reply);
    service->setFixedAnswer(answer);
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}), reply);
}

void TestServiceClient::success_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("payload");
    QTest::newRow("upper") << "OK:<x/>" << true << "<x/>";
    QTest::newRow("lower") << "ok:<x/>" << true << "<x/>";
    // The prefix alone is a success with an empty payload; nothing needs to follow the colon.
    QTest::newRow("mixed") << "oK:" << true << "";
    QTest::newRow("error") << "ERROR:Cannot get answer from server!" << false << "";
    // The colon belongs to the prefix, so "OK" followed by a space does not count. The next row is
    // shorter than the three characters and must be handled without reading past its end.
    QTest::newRow("no-colon") << "OK <x/>" << false << "";
    QTest::newRow("short") << "OK" << false << "";
}

void TestServiceClient::success()
{
    QFETCH(QString, reply);
    QFETCH(bool, success);
    QFETCH(QString, payload);
    QCOMPARE(TemplateServiceReply::isSuccess(reply), success);
    // The payload has a meaning only after a successful reply; the other rows leave that column
    // empty and it is not looked at.
    if (success)
        QCOMPARE(TemplateServiceReply::payload(reply), payload);
}

void TestServiceClient::notFound()
{
    service->setBehaviour(TemplateService::Behaviour::NotFound);
    // The text names the endpoint alone, without the path that was requested.
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Error communicating with the server %1:Content errors").arg(service->endpoint()));
}

void TestServiceClient::errorClasses_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("errorClass");
    // Builds a complete answer whose four-byte body matches its Content-Length, so the error class
    // comes from the status line and not from a broken transfer.
    const auto status = [](const char *line) {
        return QByteArray("HTTP/1.1 ") + line + "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody";
    };
    QTest::newRow("500-server-side") << status("500 Internal Server Error") << "Server side errors";
    QTest::newRow("501-server-side") << status("501 Not Implemented") << "Server side errors";
    QTest::newRow("503-server-side") << status("503 Service Unavailable") << "Server side errors";
    // 400 falls in another class than the other 4xx rows, so the class cannot be worked out from
    // the first digit of the status.
    QTest::newRow("400-protocol") << status("400 Bad Request") << "Protocol errors";
    QTest::newRow("403-content") << status("403 Forbidden") << "Content errors";
    QTest::newRow("410-content") << status("410 Gone") << "Content errors";
    QTest::newRow("401-content") << status("401 Unauthorized") << "Content errors";
    // Compressed data that does not decompress.
    QTest::newRow("corrupt-gzip-protocol")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 5\r\n\r\nabcde")
        << "Protocol errors";
    // The connection ends before the announced length: not a short success.
    QTest::newRow("cut-off-not-available")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nOK:short")
        << "Server is not available";
    QTest::newRow("not-http-not-available") << QByteArray("NOT HTTP AT ALL\r\n\r\n") << "Server is not available";
}

// Each kind of network failure gives its class text after the endpoint.
void TestServiceClient::errorClasses()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, errorClass);
    // The bytes are a whole HTTP answer with status line and headers, whereas setFixedAnswer()
    // takes only the content.
    service->setRawAnswer(answer);
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Error communicating with the server %1:%2").arg(service->endpoint(), errorClass));
}

void TestServiceClient::closedPort()
{
    TemplateService closed;
    QVERIFY(closed.startClosed());
    useEndpoint(closed.endpoint());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Error communicating with the server %1:Server is not available")
                 .arg(closed.endpoint()));
    // The bound shows that a refused connection is reported when it happens and does not wait for
    // the time-out.
    QVERIFY2(timer.elapsed() < TemplateDialog::requestTimeoutMs, "a refused connection fails at once");
}

void TestServiceClient::silentService()
{
    service->setBehaviour(TemplateService::Behaviour::Silent);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Cannot get answer from server!"));
    // The 50 ms allow for a timer that fires slightly early. The upper bound below is loose, so a
    // busy machine does not fail the test.
    QVERIFY2(timer.elapsed() >= TemplateDialog::requestTimeoutMs - 50, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 3 * TemplateDialog::requestTimeoutMs, qPrintable(QString::number(timer.elapsed())));
}

void TestServiceClient::answerInPieces()
{
    QByteArray answer("OK:");
    // The answer has 1133 bytes: 3 for the prefix, 10 records of 18 and 50 of 19. In pieces of 7
    // that makes at least 162, so the client has to collect until the end instead of returning the
    // first arrival.
    for (int i = 0; i < 60; ++i)
        answer += "<Record Guid=\"" + QByteArray::number(i) + "\"/>";
    service->setFixedAnswer(answer);
    service->setPieces(7, 2);
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QString::fromLatin1(answer));
}

// The first part of an answer that is cut off by the time-out is not taken for the whole.
void TestServiceClient::answerTricklingPastTimeout()
{
    service->setFixedAnswer(QByteArray("OK:") + QByteArray(400, 'x'));
    // The 403 bytes need at least five pieces, and four pauses of 1500 ms take 6 seconds. The test
    // depends on requestTimeoutMs being shorter than that, so these numbers must grow if the
    // time-out does.
    service->setPieces(100, 1500);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Cannot get answer from server!"));
    QVERIFY(timer.elapsed() >= TemplateDialog::requestTimeoutMs - 50);
}

void TestServiceClient::hugeAnswer()
{
    // The prefix counts towards the limit, so this answer is 3 bytes too long. The expected text
    // spells out 32 MiB and has to change together with maxReplyBytes.
    service->setFixedAnswer(QByteArray("OK:") + QByteArray(TemplateDialog::maxReplyBytes, 'x'));
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Answer from server is larger than 32 MiB!"));
}

void TestServiceClient::largestAnswer()
{
    // With 3 bytes of prefix this is exactly maxReplyBytes, which is still accepted. Together with
    // hugeAnswer() it shows that the limit itself is allowed.
    const QByteArray answer = QByteArray("OK:") + QByteArray(TemplateDialog::maxReplyBytes - 3, 'x');
    service->setFixedAnswer(answer);
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    QCOMPARE(reply.size(), answer.size());
    // A plain truth check keeps the two very long strings out of a failure message.
    QVERIFY(reply == QString::fromLatin1(answer));
}

void TestServiceClient::unboundedAnswers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<qint64>("blocks");
    QTest::addColumn<QString>("reply");

    // 4 GiB of zeros after "OK:", a few megabytes on the wire; sent whatever the client asked for.
    const GzipBomb bomb = makeGzipBomb();
    QVERIFY(!bomb.block.isEmpty());
    QCOMPARE(inflatedSize(bomb.start + bomb.block + bomb.block), 3 + 2 * GzipBomb::blockZeros);
    const qint64 bombBlocks = (qint64(4) << 30) / GzipBomb::blockZeros;
    QTest::newRow("gzip-bomb")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
                      "Connection: close\r\n\r\n") + bomb.start
        << bomb.block << bombBlocks
        << QStringLiteral("ERROR:Error communicating with the server %1:Protocol errors");
    QTest::newRow("gzip-bomb-chunked")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n")
            + QByteArray::number(bomb.start.size(), 16) + "\r\n" + bomb.start + "\r\n"
        << QByteArray::number(bomb.block.size(), 16) + "\r\n" + bomb.block + "\r\n" << bombBlocks
        << QStringLiteral("ERROR:Error communicating with the server %1:Protocol errors");
    // 8 GiB in chunks of 1 MiB, and never the last chunk.
    QTest::newRow("endless-chunked")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "3\r\nOK:\r\n")
        << QByteArray("100000\r\n") + QByteArray(1 << 20, 'x') + "\r\n" << qint64(8192)
        << QStringLiteral("ERROR:Answer from server is larger than 32 MiB!");
    // Header lines of a kilobyte each, never the empty line that ends them.
    QTest::newRow("endless-headers")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n")
        << QByteArray("X-Filler: ") + QByteArray(1000, 'a') + "\r\n" << (qint64(8) << 20)
        << QStringLiteral("ERROR:Cannot get answer from server!");
}

// Answers that do not end are cut off within the request's bounds of time and size, with
// the memory of a call below twice the largest answer.
void TestServiceClient::unboundedAnswers()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, block);
    QFETCH(qint64, blocks);
    QFETCH(QString, reply);
    service->setEndlessAnswer(head, block, blocks);
    QString answer;
    qint64 elapsed = 0;
    const qint64 peak = peakGrowth([&] {
        QElapsedTimer timer;
        timer.start();
        answer = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
        elapsed = timer.elapsed();
    });
    qInfo("%s: %lld ms, peak memory +%lld MiB, %lld bytes sent", QTest::currentDataTag(), elapsed,
          peak / (1024 * 1024), service->endlessBytesSent());
    QCOMPARE(answer, reply.contains(QLatin1String("%1")) ? reply.arg(service->endpoint()) : reply);
    QVERIFY2(elapsed <= TemplateDialog::requestTimeoutMs + 300, qPrintable(QString::number(elapsed)));
    QVERIFY2(peak >= 0, "peak memory cannot be read");
#if !defined(__SANITIZE_ADDRESS__)
    // The answer taken so far, at most the largest one, and a read buffer beyond it.
    QVERIFY2(peak < 2 * qint64(TemplateDialog::maxReplyBytes), qPrintable(QString::number(peak)));
#endif
}

void TestServiceClient::redirectFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("reply");
    // 301, 302 and 303 are followed as GET, without a body: as for the list request.
    QTest::newRow("301-list") << 301 << 0 << "OK:<?xml version='1.0' encoding='UTF-8'?>\n<Templates>\n <Record Name=\"Moved\" Guid=\"{m-1}\"/>\n</Templates>\n";
    QTest::newRow("302-list") << 302 << 0 << "OK:<?xml version='1.0' encoding='UTF-8'?>\n<Templates>\n <Record Name=\"Moved\" Guid=\"{m-1}\"/>\n</Templates>\n";
    QTest::newRow("303-list") << 303 << 0 << "OK:<?xml version='1.0' encoding='UTF-8'?>\n<Templates>\n <Record Name=\"Moved\" Guid=\"{m-1}\"/>\n</Templates>\n";
    // 307 and 308 keep the POST and its body.
    QTest::newRow("307-add") << 307 << 2 << "OK:Template \"New 1+1\" is saved";
    QTest::newRow("308-add") << 308 << 2 << "OK:Template \"New 1+1\" is saved";
}

// A moved service is followed to its new address: the answer is that of the new address, and
// "OK:" in the body of the redirect counts for nothing.
void TestServiceClient::redirectFollowed()
{
    QFETCH(int, status);
    QFETCH(int, request);
    QFETCH(QString, reply);
    const QByteArray path = request == 0 ? TemplateService::listPath : TemplateService::addPath;
    TemplateService moved;
    QVERIFY(moved.start());
    moved.addTemplate(QStringLiteral("{m-1}"), QStringLiteral("Moved"), QStringLiteral("<Data/>"));
    service->setRawAnswer("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: "
                          + moved.endpoint().toUtf8() + path
                          + "\r\nContent-Length: 10\r\nConnection: close\r\n\r\nOK:<moved>");
    QStringList keys;
    QStringList values;
    if (request == 2) {
        keys = QStringList{ "Email", "LabelName", "LabelWidth", "LabelHeight", "LabelTemplate" };
        values = QStringList{ "a@example.org", "New 1+1", "58", "40", "<Data/>" };
    }
    const QString address = request == 0 ? TemplateServiceEndpoint::listAddress() : TemplateServiceEndpoint::addAddress();
    QString answer = TemplateDialog::requestServer(address, keys, values);
    if (request == 0) {
        // The DOM writes the attributes in an order of its own, which differs from run to run:
        // the records are compared by their values.
        const auto records = [](const QString &xml, bool *parsed) {
            QDomDocument document;
            *parsed = document.setContent(xml);
            QStringList list;
            const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("Record"));
            for (int i = 0; i < nodes.size(); ++i) {
                const QDomElement record = nodes.at(i).toElement();
                list << record.attribute(QStringLiteral("Guid")) + QLatin1Char('|') + record.attribute(QStringLiteral("Name"));
            }
            return list;
        };
        bool parsedGot = false;
        bool parsedWanted = false;
        const QStringList got = records(answer.mid(3), &parsedGot);
        const QStringList wanted = records(reply.mid(3), &parsedWanted);
        QVERIFY2(parsedGot, qPrintable(answer));
        QVERIFY(parsedWanted);
        QVERIFY(!wanted.isEmpty());
        QCOMPARE(answer.left(3), reply.left(3));
        QCOMPARE(got, wanted);
    } else {
        QCOMPARE(answer, reply);
    }
    QCOMPARE(service->requests().size(), 1);
    const QList<TemplateService::Request> arrived = moved.requests();
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(arrived.first().path, path);
    if (request == 2) {
        QCOMPARE(arrived.first().method, QByteArray("POST"));
        QCOMPARE(arrived.first().body, service->requests().first().body);
        QCOMPARE(arrived.first().field(QStringLiteral("LabelName")), QStringLiteral("New 1+1"));
    }
}

void TestServiceClient::redirectNotFollowed_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reply");
    const QByteArray okBody = "Content-Length: 3\r\nConnection: close\r\n\r\nOK:";
    QTest::newRow("302-without-location")
        << "HTTP/1.1 302 Found\r\n" + okBody << "ERROR:Error communicating with the server %1:Redirect (HTTP 302) not followed";
    QTest::newRow("301-empty-without-location")
        << QByteArray("HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        << "ERROR:Error communicating with the server %1:Redirect (HTTP 301) not followed";
    QTest::newRow("307-to-ftp")
        << "HTTP/1.1 307 Temporary Redirect\r\nLocation: ftp://127.0.0.1/templates\r\n" + okBody
        << "ERROR:Error communicating with the server %1:Redirect (HTTP 307) to ftp://127.0.0.1/templates not followed";
    QTest::newRow("300-multiple-choices")
        << "HTTP/1.1 300 Multiple Choices\r\nLocation: /elsewhere\r\n" + okBody
        << "ERROR:Error communicating with the server %1:Redirect (HTTP 300) to /elsewhere not followed";
    QTest::newRow("304-not-modified")
        << QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n")
        << "ERROR:Error communicating with the server %1:Redirect (HTTP 304) not followed";
}

// A 3xx is never the service's answer: a redirect that cannot be followed fails, named.
void TestServiceClient::redirectNotFollowed()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, reply);
    service->setRawAnswer(answer);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}), reply.arg(service->endpoint()));
    QVERIFY(timer.elapsed() < TemplateDialog::requestTimeoutMs);
}

// A service that sends the client round in a circle: followed a bounded number of times.
void TestServiceClient::redirectLoop()
{
    service->setRawAnswer("HTTP/1.1 302 Found\r\nLocation: " + service->endpoint().toUtf8() + TemplateService::listPath
                          + "\r\nContent-Length: 3\r\nConnection: close\r\n\r\nOK:");
    QElapsedTimer timer;
    timer.start();
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    QCOMPARE(reply, QStringLiteral("ERROR:Error communicating with the server %1:Redirect (HTTP 302) to %1%2 not followed")
                        .arg(service->endpoint(), QString::fromLatin1(TemplateService::listPath)));
    QVERIFY(timer.elapsed() <= TemplateDialog::requestTimeoutMs + 300);
    QVERIFY(service->requests().size() > 1);
    QVERIFY(service->requests().size() <= 51);
}

// Without the environment variable the build setting is the address.
void TestServiceClient::buildSetting()
{
    // The variable is removed, not emptied: noEndpoint() shows that an empty one counts as an
    // address that is not set.
    qunsetenv(TemplateServiceEndpoint::environmentVariable);
    // Repeats the clean-up expected of value(), trimming first and then cutting all slashes, so a
    // setting of "x// " gives "x".
    QString expected = QStringLiteral(ORVANTA_TEMPLATE_SERVICE_ENDPOINT).trimmed();
    while (expected.endsWith(QLatin1Char('/')))
        expected.chop(1);
    QCOMPARE(TemplateServiceEndpoint::value(), expected);
    // A request is made only when the setting is empty. Otherwise it would go to whatever address
    // the build names.
    if (expected.isEmpty())
        QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
                 QStringLiteral("ERROR:The template service address is not set, see ORVANTA_TEMPLATE_SERVICE"));
}

void TestServiceClient::noEndpoint_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("reply");
    QTest::newRow("empty") << "" << "ERROR:The template service address is not set, see ORVANTA_TEMPLATE_SERVICE";
    QTest::newRow("spaces") << "  " << "ERROR:The template service address is not set, see ORVANTA_TEMPLATE_SERVICE";
    QTest::newRow("no-scheme") << "127.0.0.1:1" << "ERROR:The template service address is not an http or https address";
    // Having a scheme is not enough: Qt's network classes can also open local files, so anything
    // but http and https must be refused before the request.
    QTest::newRow("file") << "file:///etc" << "ERROR:The template service address is not an http or https address";
}

// Without a usable address the request fails at once and nothing is sent.
void TestServiceClient::noEndpoint()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, reply);
    // Replaces the address set by init(), while that service keeps running so that the last check
    // can show it received nothing.
    useEndpoint(endpoint);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}), reply);
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(service->requests().size(), 0);
}

// The request waits in an event loop: timers of the caller's thread keep running.
void TestServiceClient::eventsDuringRequest()
{
    service->setFixedAnswer("OK:done");
    // About a second for the answer, so that the timer is due long before it is in.
    service->setPieces(20, 150);
    bool fired = false;
    // Nothing else in this function runs an event loop, so the flag can be set only while
    // requestServer() waits. A call that blocked the thread would leave it false.
    QTimer::singleShot(10, [&fired] { fired = true; });
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("OK:done"));
    QVERIFY(fired);
}

// The README quotes the texts of the failures the way the program gives them.
void TestServiceClient::readmeTexts()
{
    QFile file(QStringLiteral(README_PATH));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll()).simplified();
    QStringList replies;
    for (const QString &endpoint : { QString(), QStringLiteral("file:///etc") }) {
        useEndpoint(endpoint);
        replies.append(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}));
    }
    useEndpoint(service->endpoint());
    service->setFixedAnswer(QByteArray(""));
    replies.append(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}));
    service->setFixedAnswer(QByteArray("OK:") + QByteArray(TemplateDialog::maxReplyBytes, 'x'));
    replies.append(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}));
    for (const QString &reply : replies)
        QVERIFY2(readme.contains(QLatin1Char('"') + reply + QLatin1Char('"')), qPrintable(reply));
}

// A QCoreApplication cannot carry widgets, so requestServer() has to work without creating the
// dialog. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
SERVICE_TEST_MAIN(TestServiceClient, QCoreApplication)
#include "tst_service_client.moc"
