/*
 * Runs request and reply exchanges through getRdpResponse() and the VirtualChannel singleton
 * against a scripted peer in this process. The two meet in a temporary directory that
 * ORVANTA_RDP_CHANNEL_DIR names, so initTestCase() has to set up the peer and the variable first.
 * A typical test hands the peer one script per expected request, makes the exchange, then checks
 * the answer, the flag, the error message and lastErrorText(). Since the channel is a singleton,
 * its state carries over from test to test, and several tests end with a second exchange to show
 * that it recovered.
 */
#include "virtualchannel.h"

#include "channelpeer.h"
#include "faultinjection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives a peer script a type of its own, so that a data row can carry it in a column.
struct Reply
{
    ChannelPeer::Script steps;
};

// Global because a Qt message handler is a plain function without a context pointer.
QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

// Passes messages on as well as recording them, so the test log stays complete while capturing.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    capturedMessages.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Spells out wire data in hex: "0000000470696e67" is a four-byte length of 4, high byte first, and
// then "ping".
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

// Has to stand outside any namespace and ahead of the addColumn<Reply>() and QFETCH that rely on
// it.
Q_DECLARE_METATYPE(Reply)

class TestVirtualChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noSession_data();
    // Slots run in the order declared. A good exchange leaves the channel open, as failedClose()
    // checks, while this test needs it closed, so it comes before the exchanges.
    void noSession();
    void exchange_data();
    void exchange();
    void lateReplyAfterTimeout();
    void tricklingReply();
    void chunkedWrite();
    void failedClose_data();
    void failedClose();
    void isFullResponseData_data();
    void isFullResponseData();

private:
    QByteArray exchange(const QByteArray &request, bool &ok, QString &error);

    // Members are destroyed in reverse order, so the peer goes before the directory it listens in
    // is removed. Keep the directory first.
    QTemporaryDir channelDir;
    ChannelPeer peer;
};

void TestVirtualChannel::initTestCase()
{
    QVERIFY(channelDir.isValid());
    QVERIFY(peer.listen(channelDir.path()));
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(channelDir.path()));
}

// Shares its name with the test slot but takes arguments and is no slot, so Qt Test does not run
// it. Clearing both outputs keeps an earlier message from being read as the result of this call.
QByteArray TestVirtualChannel::exchange(const QByteArray &request, bool &ok, QString &error)
{
    ok = false;
    error.clear();
    return getRdpResponse(request, ok, error);
}

void TestVirtualChannel::noSession_data()
{
    QTest::addColumn<bool>("setDir");
    QTest::addColumn<QString>("lastError");
    QTest::newRow("variable-unset") << false
        << "Win32 error (code 2): Not in a Remote Desktop session (ORVANTA_RDP_CHANNEL_DIR is not set)";
    // The %1 is filled in by noSession(), as the directory exists only once the test runs.
    QTest::newRow("nobody-listening") << true
        << "Win32 error (code 2): %1/ORVPRN: No such file or directory";
}

void TestVirtualChannel::noSession()
{
    QFETCH(bool, setDir);
    QFETCH(QString, lastError);
    QTemporaryDir emptyDir;
    if (setDir)
        qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(emptyDir.path()));
    else
        qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    bool ok = true;
    QString error;
    const QByteArray reply = exchange("ping", ok, error);
    QVERIFY(!ok);
    QVERIFY(reply.isEmpty());
    QCOMPARE(error, QStringLiteral("Failed to open channel."));
    QCOMPARE(VirtualChannel::instance().lastErrorText(), lastError.arg(emptyDir.path()));
    QVERIFY(!VirtualChannel::instance().isOpen());
    // Later tests reach the peer through this variable, so it has to point back to the shared
    // directory.
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(channelDir.path()));
}

void TestVirtualChannel::exchange_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("expectNull");
    QTest::addColumn<QString>("lastError");

    const QByteArray pong = ChannelPeer::frame("pong");
    QTest::newRow("whole") << Reply{ { ChannelPeer::send(pong) } } << true << QByteArray("pong") << false << QString();
    // The four length bytes arrive alone and the body 100 ms later: a read that ends after the
    // length must not end the exchange.
    QTest::newRow("length-first") << Reply{ { ChannelPeer::send(pong.left(4)), ChannelPeer::send(pong.mid(4), 100) } }
                                  << true << QByteArray("pong") << false << QString();
    const QByteArray piecewise = ChannelPeer::frame("in many small pieces");
    ChannelPeer::Script bytewise;
    // 4 length bytes and 20 of text make 24 sends 5 ms apart, which splits the length field too.
    for (char c : piecewise)
        bytewise.append(ChannelPeer::send(QByteArray(1, c), 5));
    QTest::newRow("byte-by-byte") << Reply{ bytewise } << true << QByteArray("in many small pieces") << false << QString();
    const QByteArray large(100000, 'x');
    QTest::newRow("larger-than-a-read") << Reply{ { ChannelPeer::send(ChannelPeer::frame(large)) } }
                                        << true << large << false << QString();
    // A length of ffffffff stands for a null answer and a length of 0 for an empty one. Both
    // succeed, and expectNull tells them apart.
    QTest::newRow("null-frame") << Reply{ { ChannelPeer::send(bytes("ffffffff")) } } << true << QByteArray() << true << QString();
    QTest::newRow("empty-frame") << Reply{ { ChannelPeer::send(bytes("00000000")) } } << true << QByteArray("") << false << QString();
    // The length announces 100 bytes, but only 6 of them follow the 4 length bytes before the peer
    // closes.
    QTest::newRow("broken-mid-reply") << Reply{ { ChannelPeer::send(ChannelPeer::frame(QByteArray(100, 'y')).left(10)), ChannelPeer::close() } }
                                      << false << QByteArray() << true
                                      << "Win32 error (code 104): The peer closed the virtual channel";
    QTest::newRow("closed-without-reply") << Reply{ { ChannelPeer::close() } } << false << QByteArray() << true
                                          << "Win32 error (code 104): The peer closed the virtual channel";
    // The length alone must cause the refusal: waiting for 2147483647 bytes would end in a
    // time-out with another message.
    QTest::newRow("absurd-length") << Reply{ { ChannelPeer::send(bytes("7fffffff616263")) } } << false << QByteArray() << true
                                   << "Reply of 2147483647 bytes exceeds the limit of 16777216 bytes";
    // 01000001 is 16777217, one more than the limit of 16777216.
    QTest::newRow("just-over-limit") << Reply{ { ChannelPeer::send(bytes("01000001")) } } << false << QByteArray() << true
                                     << "Reply of 16777217 bytes exceeds the limit of 16777216 bytes";
}

void TestVirtualChannel::exchange()
{
    QFETCH(Reply, reply);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    QFETCH(bool, expectNull);
    QFETCH(QString, lastError);

    peer.clearRequests();
    // The second script answers the follow-up exchange at the end of the test.
    peer.setScripts({ reply.steps, { ChannelPeer::send(ChannelPeer::frame("again")) } });
    bool exchanged = !ok;
    QString error;
    QElapsedTimer timer;
    timer.start();
    const QByteArray answer = exchange("ping", exchanged, error);
    QCOMPARE(exchanged, ok);
    QCOMPARE(answer, expected);
    // Needed besides the comparison above, because QByteArray treats null and empty as equal.
    QCOMPARE(answer.isNull(), expectNull);
    QCOMPARE(error, ok ? QString() : QStringLiteral("Failed to read data from channel."));
    if (!ok)
        QCOMPARE(VirtualChannel::instance().lastErrorText(), lastError);
    // Failures are told at once, not after the read time-out.
    QVERIFY(timer.elapsed() < 3000);

    // The next exchange gets its own reply, whatever happened to this one.
    QCOMPARE(exchange("ping", exchanged, error), QByteArray("again"));
    QVERIFY(exchanged);
    // The peer must have seen both requests whole and once each, so a resend after a failure would
    // show here.
    QCOMPARE(peer.requests(), QList<QByteArray>({ bytes("0000000470696e67"), bytes("0000000470696e67") }));
}

void TestVirtualChannel::lateReplyAfterTimeout()
{
    // 5500 ms lies beyond the read time-out of 5000 ms, so this answer is still on its way when
    // the first call gives up.
    peer.setScripts({ { ChannelPeer::send(ChannelPeer::frame("late"), 5500) },
                      { ChannelPeer::send(ChannelPeer::frame("fresh")) } });
    bool ok = true;
    QString error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(exchange("first", ok, error).isEmpty());
    QVERIFY(!ok);
    // The upper bound stays below 5500 ms, which shows that the call ended by its time-out and not
    // by the late answer.
    QVERIFY2(timer.elapsed() >= 4900 && timer.elapsed() < 5400, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(error, QStringLiteral("Failed to read data from channel."));
    QCOMPARE(VirtualChannel::instance().lastErrorText(),
             QStringLiteral("Win32 error (code 110): No answer on the virtual channel within 5000 ms"));
    // The late answer to the first request must not be taken for the answer to the second.
    QCOMPARE(exchange("second", ok, error), QByteArray("fresh"));
    QVERIFY(ok);
}

// A peer that sends one byte every 2.5 s never hits the read time-out; the reply as a whole
// still has to arrive within 20 s.
void TestVirtualChannel::tricklingReply()
{
    ChannelPeer::Script trickle;
    // 4 length bytes and 7 of text take 11 × 2.5 = 27.5 s, well past the 20 s limit, while each
    // gap stays under the 5 s read time-out.
    for (char c : ChannelPeer::frame("trickle"))
        trickle.append(ChannelPeer::send(QByteArray(1, c), 2500));
    peer.setScripts({ trickle, { ChannelPeer::send(ChannelPeer::frame("fresh")) } });
    bool ok = true;
    QString error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(exchange("first", ok, error).isEmpty());
    QVERIFY(!ok);
    QVERIFY2(timer.elapsed() >= 20000 && timer.elapsed() < 23000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(error, QStringLiteral("Failed to read data from channel."));
    QCOMPARE(VirtualChannel::instance().lastErrorText(),
             QStringLiteral("No complete reply on the virtual channel within 20000 ms"));
    QCOMPARE(exchange("second", ok, error), QByteArray("fresh"));
    QVERIFY(ok);
}

// The peer reports whole requests only, so the split into packets is read from the log messages.
// Their wording is therefore part of what this test depends on.
void TestVirtualChannel::chunkedWrite()
{
    // With the 4 length bytes the frame is 4000 bytes long: 1600 + 1600 + 800.
    const QByteArray message(3996, 'm');
    peer.clearRequests();
    peer.setScripts({ { ChannelPeer::send(ChannelPeer::frame("ok")) } });
    capturedMessages.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
    bool ok = false;
    QString error;
    const QByteArray reply = exchange(message, ok, error);
    // Restored before the first check, since a failing QVERIFY leaves the function at once and
    // would keep the capturing handler installed.
    qInstallMessageHandler(previousHandler);
    QVERIFY(ok);
    QCOMPARE(reply, QByteArray("ok"));
    QCOMPARE(peer.requests(), QList<QByteArray>({ ChannelPeer::frame(message) }));

    QStringList packets, progress;
    const QRegularExpression packet(QStringLiteral("Packet size:\\s+(\\d+)"));
    const QRegularExpression written(QStringLiteral("Already written\\s+(\\d+)\\s+bytes of\\s+(\\d+)"));
    for (const QString &line : capturedMessages) {
        const QRegularExpressionMatch p = packet.match(line);
        if (p.hasMatch())
            packets.append(p.captured(1));
        const QRegularExpressionMatch w = written.match(line);
        if (w.hasMatch())
            progress.append(w.captured(1) + QLatin1Char('/') + w.captured(2));
    }
    QCOMPARE(packets, QStringList({ "1600", "1600", "800" }));
    QCOMPARE(progress, QStringList({ "1600/4000", "3200/4000", "4000/4000" }));
}

void TestVirtualChannel::failedClose_data()
{
    QTest::addColumn<bool>("afterFailedRead"); // else closed by the caller
    QTest::newRow("closed-by-the-caller") << false;
    QTest::newRow("closed-after-a-broken-reply") << true;
}

// A close that fails still gives the channel up: the next exchange opens it again.
void TestVirtualChannel::failedClose()
{
    QFETCH(bool, afterFailedRead);
    VirtualChannel &channel = VirtualChannel::instance();
    // Six bytes are the length and the first two letters, so the read fails and the channel is
    // closed from within the exchange.
    const ChannelPeer::Script broken = { ChannelPeer::send(ChannelPeer::frame("cut short").left(6)), ChannelPeer::close() };
    peer.setScripts({ { ChannelPeer::send(ChannelPeer::frame("one")) }, broken,
                      { ChannelPeer::send(ChannelPeer::frame("two")) } });
    bool ok = false;
    QString error;
    QCOMPARE(exchange("first", ok, error), QByteArray("one"));
    QVERIFY(ok);
    QVERIFY(channel.isOpen());

    // The close reports EIO, which appears below as code 5. The fault is armed only after the
    // first exchange, so that one runs undisturbed.
    armFault(FaultPoint::ChannelClose, 0, 1, EIO);
    if (afterFailedRead) {
        QCOMPARE(exchange("second", ok, error), QByteArray());
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Failed to read data from channel."));
    } else {
        // The caller closes without a second request, so the broken script would be left for the
        // third exchange. The new list drops it.
        peer.setScripts({ { ChannelPeer::send(ChannelPeer::frame("two")) } });
        channel.close();
    }
    clearFaults();
    QVERIFY(!channel.isOpen());
    // In the row with the broken reply, the failed close is the later error and replaces the one
    // about the peer.
    QCOMPARE(channel.lastErrorText(), QStringLiteral("Win32 error (code 5): Input/output error"));

    QCOMPARE(exchange("third", ok, error), QByteArray("two"));
    QVERIFY(ok);
    QCOMPARE(error, QString());
}

void TestVirtualChannel::isFullResponseData_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("full");
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("part-of-length") << bytes("0000") << false;
    QTest::newRow("empty-message") << bytes("00000000") << true;
    QTest::newRow("body-missing-a-byte") << bytes("000000034142") << false;
    QTest::newRow("body-complete") << bytes("00000003414243") << true;
    // Surplus bytes do not make a reply incomplete: length 3 with 4 bytes of body is full.
    QTest::newRow("body-and-more") << bytes("0000000341424344") << true;
    QTest::newRow("null-frame") << bytes("ffffffff") << true;
    // The length is 4294967294. Adding the 4 length bytes in 32 bits would wrap to 2, and the 5
    // bytes received would pass for a full reply.
    QTest::newRow("largest-length-no-overflow") << bytes("fffffffe41") << false;
}

void TestVirtualChannel::isFullResponseData()
{
    QFETCH(QByteArray, received);
    QFETCH(bool, full);
    QCOMPARE(VirtualChannel::instance().isFullResponseData(received), full);
}

QTEST_GUILESS_MAIN(TestVirtualChannel)
#include "tst_virtualchannel.moc"
