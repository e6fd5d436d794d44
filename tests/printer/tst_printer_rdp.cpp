/*
 * Checks how Printer deals with printers redirected over a Remote Desktop channel, with
 * ChannelPeer playing the far end. Tests load the peer with scripted replies, call Printer, and
 * compare the result, the error text or the raw request bytes the peer recorded. The peer and its
 * folder are shared by the whole class, so initTestCase has to set the environment and start
 * listening first, and a test that inspects requests clears the recorded ones before its own
 * calls. Helpers at the top build messages by hand, independently of the code that Printer uses to
 * encode them.
 */
#include "windowsprinter.h"

#include "channelpeer.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

namespace {

// Gives a peer script a type of its own, so that it can be declared as a metatype and used as a
// column of test data.
struct Reply
{
    ChannelPeer::Script steps;
};

// Integers travel as four bytes, most significant first: u32(2) gives 00 00 00 02.
QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

// A string on the wire: its byte count, then UTF-16 big-endian.
QByteArray str(const QString &text)
{
    // The count is in bytes, not characters, so "k1" becomes 00000004 006b0031.
    QByteArray bytes = u32(quint32(text.size() * 2));
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Wraps the message in a frame and makes it a script of one step. Replies that must break the
// framing, such as a null one, are built from ChannelPeer::send directly.
Reply answer(const QByteArray &message)
{
    return Reply{ { ChannelPeer::send(ChannelPeer::frame(message)) } };
}

// An id is the prefix RDP and three Base64 fields: brand, key and name. This one holds Zebra,
// key-1 and Label A, which is what the two-printers row of enumerate expects to be built from a
// reply.
const QString zebraKey1 = QStringLiteral("RDP:WmVicmE=:a2V5LTE=:TGFiZWwgQQ==");

} // namespace

Q_DECLARE_METATYPE(Reply)

class TestPrinterRdp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requestBytes_data();
    void requestBytes();
    void printRequest();
    void enumerate_data();
    void enumerate();
    void exists();
    void online_data();
    void online();
    void print_data();
    void print();
    void invalidIds_data();
    void invalidIds();
    void printerInfoOfRdpId_data();
    void printerInfoOfRdpId();

private:
    // Declared before the peer and so destroyed after it: the folder outlives the peer that
    // listens in it.
    QTemporaryDir dir;
    ChannelPeer peer;
};

void TestPrinterRdp::initTestCase()
{
    QVERIFY(dir.isValid());
    // No registry printers and no CUPS: only the peer's printers are listed.
    qunsetenv("ORVANTA_REGISTRY");
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    // Must name the folder the peer listens in, or Printer and the peer would not meet.
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path()));
    QVERIFY(peer.listen(dir.path()));
}

void TestPrinterRdp::requestBytes_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<Reply>("reply");
    // Frame length 5 covers the kind byte 00 and a four-byte payload length; ffffffff marks a null
    // payload, with no bytes after it.
    QTest::newRow("list") << "list" << hex("00000005" "00" "ffffffff") << answer(u32(0));
    // Frame length 0d is 13: one kind byte, four bytes of payload length and 8 of payload, the
    // latter being the string "k1" with its own count. In the reply the first byte reports success
    // and the second that the printer is online.
    QTest::newRow("status") << "status"
                            << hex("0000000d" "01" "00000008" "00000004" "006b0031") << answer(hex("0101"));
}

void TestPrinterRdp::requestBytes()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, wire);
    QFETCH(Reply, reply);
    // The peer outlives a data row, so requests of earlier rows would otherwise be compared too.
    peer.clearRequests();
    peer.setScripts(QList<ChannelPeer::Script>() << reply.steps);
    if (request == QLatin1String("list")) {
        QVERIFY(Printer::enumerate().isEmpty());
    } else {
        PrinterInfo info;
        // Only the middle field, the key k1, shows up in the expected request; brand and name stay
        // on this side.
        info.id = QStringLiteral("RDP:WmVicmE=:azE=:TGFiZWwgQQ==");
        Printer printer(info);
        bool online = false;
        QVERIFY(printer.isOnline(online));
        QVERIFY(online);
    }
    QCOMPARE(peer.requests(), QList<QByteArray>({ wire }));
}

void TestPrinterRdp::printRequest()
{
    peer.clearRequests();
    peer.setScripts(QList<ChannelPeer::Script>() << answer(hex("01")).steps);
    PrinterInfo info;
    info.id = QStringLiteral("RDP:WmVicmE=:azE=:TGFiZWwgQQ==");
    Printer printer(info);
    const QByteArray data = "^XA^FO10,10^GB100,100,100^FS^XZ";
    QVERIFY2(printer.print(data, 3), qPrintable(printer.lastError()));
    QCOMPARE(printer.lastError(), QString());

    const QList<QByteArray> requests = peer.requests();
    QCOMPARE(requests.size(), 1);
    const QByteArray wire = requests.first();
    // frame length, kind 2, payload length, key "k1", compressed data, copies.
    QCOMPARE(qFromBigEndian<quint32>(wire.constData()), quint32(wire.size() - 4));
    QCOMPARE(wire.mid(4, 1), hex("02"));
    // Nine bytes come before the payload: frame length (4), kind (1) and payload length (4).
    QCOMPARE(qFromBigEndian<quint32>(wire.constData() + 5), quint32(wire.size() - 9));
    QCOMPARE(wire.mid(9, 8), hex("00000004006b0031"));
    // The key string fills bytes 9 to 16, so the size of the compressed block sits at 17 and the
    // block itself starts at 21.
    const quint32 compressedSize = qFromBigEndian<quint32>(wire.constData() + 17);
    const QByteArray compressed = wire.mid(21, int(compressedSize));
    // The label is sent once with the number of copies behind it, rather than three times.
    QCOMPARE(wire.mid(21 + int(compressedSize)), hex("00000003"));
    QCOMPARE(wire.size(), 21 + int(compressedSize) + 4);
    // Uncompressed length, then a zlib stream at the best compression (header 78 DA).
    QCOMPARE(qFromBigEndian<quint32>(compressed.constData()), quint32(data.size()));
    QCOMPARE(compressed.mid(4, 2), hex("78da"));
    // Room for 16 bytes more than expected lets a stream that unpacks to too much show up in the
    // comparison below. plainSize goes in as the capacity and comes out as the real length, 31 for
    // this label.
    QByteArray plain(data.size() + 16, '\0');
    uLongf plainSize = uLongf(plain.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                        reinterpret_cast<const Bytef *>(compressed.constData() + 4), uLong(compressed.size() - 4)),
             Z_OK);
    QCOMPARE(plain.left(int(plainSize)), data);
}

void TestPrinterRdp::enumerate_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QStringList>("printers");

    // A printer record is brand, key, name. The driver's ZDesigner is expected back as Zebra, both
    // in the brand and inside the id.
    const QByteArray labelA = str("ZDesigner") + str("key-1") + str("Label A");
    const QByteArray store = str("TSC") + str("k2") + str(QStringLiteral("Склад"));
    const QString labelARow = QStringLiteral("Label A (RDP redirected)|Label A|Zebra|") + zebraKey1;
    const QString storeRow = QStringLiteral("Склад (RDP redirected)|Склад|TSC|RDP:VFND:azI=:0KHQutC70LDQtA==");

    QTest::newRow("two-printers") << answer(u32(2) + labelA + store) << QStringList({ labelARow, storeRow });
    QTest::newRow("none") << answer(u32(0)) << QStringList();
    // The count is not to be relied on: reading stops where the data ends and keeps the records
    // that were complete.
    QTest::newRow("count-beyond-data") << answer(u32(0xFFFFFFFF) + labelA) << QStringList({ labelARow });
    // The second record lacks its name, so it is dropped whole while the first one stays.
    QTest::newRow("truncated-second") << answer(u32(2) + labelA + str("TSC") + str("k2")) << QStringList({ labelARow });
    // The string claims 2147483632 bytes but three follow; the record is given up and nothing is
    // listed.
    QTest::newRow("absurd-string-length") << answer(u32(1) + u32(0x7FFFFFF0) + "abc") << QStringList();
    QTest::newRow("empty-reply") << answer(QByteArray()) << QStringList();
    // Sent without frame(), because ffffffff stands where the frame length would be.
    QTest::newRow("null-reply") << Reply{ { ChannelPeer::send(hex("ffffffff")) } } << QStringList();
    QTest::newRow("peer-closes") << Reply{ { ChannelPeer::close() } } << QStringList();
}

void TestPrinterRdp::enumerate()
{
    QFETCH(Reply, reply);
    QFETCH(QStringList, printers);
    peer.setScripts(QList<ChannelPeer::Script>() << reply.steps);
    QStringList listed;
    for (const PrinterInfo &info : Printer::enumerate())
        listed.append(QStringList({ info.displayName, info.name, info.brand, info.id }).join(QLatin1Char('|')));
    QCOMPARE(listed, printers);
}

void TestPrinterRdp::exists()
{
    // Takes the framed bytes out of the script so that both scripts below, one per lookup, can
    // send the same list.
    const QByteArray list = answer(u32(1) + str("Zebra") + str("key-1") + str("Label A")).steps.first().bytes;
    peer.setScripts({ { ChannelPeer::send(list) }, { ChannelPeer::send(list) } });
    QVERIFY(Printer::exists(zebraKey1));
    // Differs from zebraKey1 in the key alone, so equal brand and name are not enough for a match.
    QVERIFY(!Printer::exists(QStringLiteral("RDP:WmVicmE=:a2V5LTI=:TGFiZWwgQQ==")));
}

void TestPrinterRdp::online_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("error");
    QTest::newRow("online") << answer(hex("0101")) << true << true << QString();
    QTest::newRow("offline") << answer(hex("0100")) << true << false << QString();
    QTest::newRow("refused") << answer(hex("0000") + str("Paper out")) << false << false
                             << "Rdp client tells 'Paper out'";
    // Success without the second byte counts as a malformed reply, not as offline.
    QTest::newRow("online-flag-missing") << answer(hex("01")) << false << false << "Invalid reply from RDP client";
    QTest::newRow("null-reply") << Reply{ { ChannelPeer::send(hex("ffffffff")) } } << false << false
                                << "Invalid reply from RDP client";
    QTest::newRow("peer-closes") << Reply{ { ChannelPeer::close() } } << false << false
                                 << "Failed to read data from channel.";
}

void TestPrinterRdp::online()
{
    QFETCH(Reply, reply);
    QFETCH(bool, result);
    QFETCH(bool, online);
    QFETCH(QString, error);
    peer.setScripts(QList<ChannelPeer::Script>() << reply.steps);
    PrinterInfo info;
    info.id = zebraKey1;
    Printer printer(info);
    // Starts at the opposite of the expected value, so the call has to write the flag, even when
    // it fails.
    bool isOnline = !online;
    QCOMPARE(printer.isOnline(isOnline), result);
    QCOMPARE(isOnline, online);
    QCOMPARE(printer.lastError(), error);
}

void TestPrinterRdp::print_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("error");
    QTest::newRow("printed") << answer(hex("01")) << true << QString();
    QTest::newRow("refused") << answer(hex("00") + str("Printer jammed")) << false
                             << "Rdp client tells: \"Printer jammed\"";
    // A refusal needs no text: the message is then empty. A reply without even the status byte, as
    // in the next row, is invalid instead.
    QTest::newRow("refused-without-message") << answer(hex("00")) << false << "Rdp client tells: \"\"";
    QTest::newRow("empty-reply") << answer(QByteArray()) << false << "Invalid reply from RDP client";
    QTest::newRow("peer-closes") << Reply{ { ChannelPeer::close() } } << false << "Failed to read data from channel.";
}

void TestPrinterRdp::print()
{
    QFETCH(Reply, reply);
    QFETCH(bool, result);
    QFETCH(QString, error);
    peer.setScripts(QList<ChannelPeer::Script>() << reply.steps);
    PrinterInfo info;
    info.id = zebraKey1;
    Printer printer(info);
    QCOMPARE(printer.print("label", 1), result);
    QCOMPARE(printer.lastError(), error);
}

void TestPrinterRdp::invalidIds_data()
{
    QTest::addColumn<QString>("id");
    // A valid id splits at the colons into exactly four parts, the prefix included.
    QTest::newRow("three-parts") << "RDP:WmVicmE=:a2V5LTE=";
    QTest::newRow("five-parts") << "RDP:WmVicmE=:a2V5LTE=:TGFiZWwgQQ==:eA==";
    // QByteArray::fromBase64 skips foreign characters by default, so this row needs a stricter
    // check than a plain decode.
    QTest::newRow("damaged-base64") << "RDP:WmVi*mE=:a2V5LTE=:TGFiZWwgQQ==";
    QTest::newRow("not-latin") << QStringLiteral("RDP:WmVicmE=:ключ:TGFiZWwgQQ==");
}

void TestPrinterRdp::invalidIds()
{
    QFETCH(QString, id);
    peer.clearRequests();
    peer.setScripts({});
    QVERIFY(!Printer::printerInfo(id).isValid());
    PrinterInfo info;
    info.id = id;
    Printer printer(info);
    QVERIFY(!printer.print("label", 1));
    QCOMPARE(printer.lastError(), QStringLiteral("Invalid printer id"));
    // A new object, so the error read below can only come from isOnline and not from the print
    // before it.
    Printer tested(info);
    bool online = true;
    QVERIFY(!tested.isOnline(online));
    QCOMPARE(tested.lastError(), QStringLiteral("Invalid printer id"));
    // A bad id never reaches the peer.
    QCOMPARE(peer.requests(), QList<QByteArray>());
}

void TestPrinterRdp::printerInfoOfRdpId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("zdesigner-becomes-zebra") << "RDP:WkRlc2lnbmVy:a2V5:TGFiZWwgQQ==" << "Zebra" << "Label A";
    // The third field has more bytes after a zero byte; the display name stops at the zero.
    QTest::newRow("name-ends-at-zero-byte") << "RDP:VFND:a2V5:TGFiZWwAanVuaw==" << "TSC" << "Label";
    // Empty fields are still fields: there are four parts, so the id is valid.
    QTest::newRow("empty-fields") << "RDP:::" << "" << "";
}

void TestPrinterRdp::printerInfoOfRdpId()
{
    QFETCH(QString, id);
    QFETCH(QString, brand);
    QFETCH(QString, displayName);
    peer.clearRequests();
    const PrinterInfo info = Printer::printerInfo(id);
    QVERIFY(info.isValid());
    // The id is kept as given, even where the brand read from it is changed to Zebra.
    QCOMPARE(info.id, id);
    QCOMPARE(info.brand, brand);
    QCOMPARE(info.displayName, displayName);
    // The id's name field fills displayName only, without the "(RDP redirected)" suffix that
    // enumerate adds.
    QCOMPARE(info.name, QString());
    // Everything is read from the id itself, with no request to the peer.
    QCOMPARE(peer.requests(), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestPrinterRdp)
#include "tst_printer_rdp.moc"
