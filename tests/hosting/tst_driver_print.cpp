/*
 * Checks the label printer driver from the host's calls down to the bytes of its print jobs, with
 * a scripted peer standing in for the Remote Desktop client. A test loads the peer with replies in
 * the order the driver will ask for them, calls Open and then DeviceTest or PrintLabels, and
 * compares the result, the last error and the requests the peer recorded. Recorded jobs are
 * unpacked by parseJob and then read either as a picture (decodeDpl) or as command text
 * (commands). The peer is shared by the test functions, so they set its scripts before using it,
 * and those that look at requests clear the ones left by Open first.
 */
#include "orvantalabelprinterdriver.h"

#include "channelpeer.h"
#include "testconnection.h"
#include "printrequest.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"

#include <QDataStream>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace TranslatorFixtures;

namespace {

// Printers as the Remote Desktop peer reports them: maker, printer key and name in Base64.
const QString zebraLabelA = QStringLiteral("RDP:WmVicmE=:a2V5LTE=:TGFiZWwgQQ==");     // Zebra, key-1, Label A
const QString brotherLabelB = QStringLiteral("RDP:QnJvdGhlcg==:a2V5LTI=:TGFiZWwgQg=="); // Brother, key-2, Label B

const QString source = QStringLiteral("ORVANTA label printer driver");

// QDataStream writes a QString as a 32-bit byte count followed by UTF-16, big-endian by default,
// so "jam" becomes 00 00 00 06 and six bytes of text. The peer's refusals carry their reason in
// this form.
QByteArray wireString(const QString &text)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << text;
    return bytes;
}

// Wraps one message in the channel's frame and makes it a script of a single send. One such script
// answers one request, so the number and order of scripts must follow the requests the driver
// makes.
ChannelPeer::Script reply(const QByteArray &message)
{
    return { ChannelPeer::send(ChannelPeer::frame(message)) };
}

// In an online test answer the first byte tells whether the test was made and the second whether
// the printer is online: 0101 is online, 0100 offline, and 0000 is followed by the reason as a
// string. A print answer has only the first byte, with the reason after it when it is 00.
const QByteArray online = QByteArray::fromHex("0101");
const QByteArray printed = QByteArray::fromHex("01");
const QByteArray jammed = QByteArray::fromHex("00") + wireString(QStringLiteral("jam"));

// The error is put in last, so a percent sign inside it is not taken for a place marker.
QString notPrinted(int number, const QString &error)
{
    return QStringLiteral("The label is not printed number %1 error: %2").arg(number).arg(error);
}

// The error expected for a label with an empty name, which parseLabels makes from an item such as
// ":1".
const QString noData = QStringLiteral("No data for printing");
const QString jamText = QStringLiteral("Rdp client tells: \"jam\"");

// One print request as the peer received it: the printer key, the command bytes, the count.
struct Job
{
    QString printerKey;
    QByteArray data;
    // How often the peer is to send the data. It is separate from the label count written inside
    // the command stream, which DplJob holds as copies.
    qint32 sends = 0;
};

// Unpacks two nested streams: the frame holds a kind byte and a payload, and the payload holds the
// printer key, the compressed commands and the count. Returns false for a kind other than 2, a
// short message or data that does not decompress; job may already be partly filled by then.
bool parseJob(const QByteArray &wire, Job *job)
{
    // The kind byte stands after the first four bytes of the wire message. A message shorter than
    // that leaves an empty stream, and the status check below rejects it.
    QDataStream frame(wire.mid(4));
    qint8 kind = -1;
    QByteArray payload;
    frame >> kind >> payload;
    if (frame.status() != QDataStream::Ok || kind != 2)
        return false;
    QDataStream stream(payload);
    QByteArray compressed;
    stream >> job->printerKey >> compressed >> job->sends;
    // qUncompress returns an empty array for damaged input, so the emptiness test in the return
    // line also covers a failed decompression.
    job->data = qUncompress(compressed);
    return stream.status() == QDataStream::Ok && !job->data.isEmpty();
}

// A DPL job: the PCX image it stores, read by Pillow, and the label count it prints.
struct DplJob
{
    QImage image;
    int copies = 0;
    // Label width in tenths of a millimetre, taken from the KW command: a row of three 20 mm
    // columns gives 600.
    int widthTenthsMm = 0;
};

// Finds the image download, measures and decodes the PCX data after it, then reads the width and
// the label count from the text around it. On failure error says which part was missing, or holds
// what the PCX helpers put there.
bool decodeDpl(const QByteArray &stream, DplJob *job, QString *error)
{
    const QByteArray download = "\x02ICPLBL\r";
    const int at = stream.indexOf(download);
    if (at < 0) {
        *error = QStringLiteral("no image download");
        return false;
    }
    // The PCX length has to be known first: the image is binary and may contain any byte, so the
    // end cannot be found by searching for the next command.
    const int length = pcxLength(stream, at + download.size(), error);
    if (length < 0)
        return false;
    job->image = pillowDecode(stream.mid(at + download.size(), length), error);
    if (job->image.isNull())
        return false;
    // Both commands stand in the text before and after the image.
    const auto fourDigits = [&stream](const QByteArray &command, int from, int *value) {
        // Takes the first occurrence at or after from and accepts it only when a carriage return
        // follows exactly four characters: <STX>Q0002<CR> gives 2. If the stream ends early, mid
        // returns an empty array and the comparison fails as well.
        const int at = stream.indexOf(command, from);
        if (at < 0 || stream.mid(at + command.size() + 4, 1) != "\r")
            return false;
        bool ok = false;
        *value = stream.mid(at + command.size(), 4).toInt(&ok);
        return ok;
    };
    // The width is searched from the start of the stream, but the count only from the end of the
    // image, so image bytes that happen to look like <STX>Q are not read as the count.
    if (!fourDigits("\x02KW", 0, &job->widthTenthsMm)
        || !fourDigits("\x02Q", at + download.size() + length, &job->copies)) {
        *error = QStringLiteral("no label count or width");
        return false;
    }
    return true;
}

// "A:2,:1,C:1": labels by name and quantity; an empty name leaves a label without data.
QList<PrintRequest::Label> parseLabels(const QString &spec)
{
    QList<PrintRequest::Label> labels;
    for (const QString &item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Empty parts are kept here, unlike in the split at commas, so ":1" gives an empty name
        // and quantity 1. Each item needs its colon, since at(1) must not go past the end of the
        // list.
        const QStringList parts = item.split(QLatin1Char(':'));
        labels.append({ parts.at(0), parts.at(1).toInt(), QString() });
    }
    return labels;
}

// The bytes with the control characters spelled <STX>, <ETX>, <ESC>, <CR>, <LF>.
QByteArray spelled(QByteArray bytes)
{
    // The parameter is a copy, so the caller's bytes stay as they are. Every matching byte is
    // replaced, which is why binary graphic data has to be cut out before this runs.
    return bytes.replace('\x02', "<STX>").replace('\x03', "<ETX>").replace('\x1B', "<ESC>")
        .replace('\r', "<CR>").replace('\n', "<LF>");
}

// The stream with length bytes of graphic data after header cut out and replaced by <DATA>.
QByteArray withoutData(const QByteArray &stream, const QByteArray &header, int length)
{
    // An absent header gives an empty result, so the expected commands are then not found and the
    // test fails.
    const int at = stream.indexOf(header);
    if (at < 0)
        return QByteArray();
    const int from = at + header.size();
    // The header itself is kept, so a test can still check the position and size in it, as the
    // TPCL cases do with {SG;0030,0020,0160,0300,3,<DATA>|}.
    return stream.left(from) + "<DATA>" + stream.mid(from + length);
}

// A command stream checked by the strict decoder of its language, as its commands alone: the
// graphic data cut out, the control characters spelled out. Empty with an error when the
// stream does not follow the language's grammar.
QByteArray commands(const QString &language, const QByteArray &stream, QString *error)
{
    using namespace TranslatorDecoders;
    // The branches fill text only after their decoder accepts the stream; pcx merely receives the
    // image that splitDownload separates from the JSCRIPT commands.
    QByteArray text, pcx;
    // For formats with the graphic inline, the header is rebuilt from the numbers the decoder
    // parsed. It is found only if the stream writes those numbers in the same plain form.
    if (language == QLatin1String("ZPL")) {
        ZplJob job;
        if (parseZpl(stream, &job, error))
            text = withoutData(stream, "^GFA," + QByteArray::number(job.total) + ',' + QByteArray::number(job.fieldCount)
                                           + ',' + QByteArray::number(job.bytesPerRow) + ',', job.data.size());
    } else if (language == QLatin1String("TSPL")) {
        // The bitmap is raw binary, so its size comes from the parsed dimensions: 20 bytes a row
        // and 80 rows cut out 1600 bytes. EPL and EZPL below are handled in the same way.
        TsplJob job;
        if (parseTspl(stream, &job, error))
            text = withoutData(stream, "BITMAP 0,0," + QByteArray::number(job.rowBytes) + ',' + QByteArray::number(job.rows)
                                           + ",0,", job.rowBytes * job.rows);
    } else if (language == QLatin1String("EPL")) {
        EplJob job;
        if (parseEpl(stream, &job, error))
            text = withoutData(stream, "GW0,0," + QByteArray::number(job.rowBytes) + ',' + QByteArray::number(job.rows) + ',',
                               job.rowBytes * job.rows);
    } else if (language == QLatin1String("EZPL")) {
        EzplJob job;
        if (parseEzpl(stream, &job, error))
            text = withoutData(stream, "Q0,0," + QByteArray::number(job.rowBytes) + ',' + QByteArray::number(job.rows) + '\r',
                               job.rowBytes * job.rows);
    } else if (language == QLatin1String("DPL")) {
        // The qualification is needed: the bare name would find the DplJob declared above, which
        // has no text member.
        TranslatorDecoders::DplJob job;
        if (parseDpl(stream, &job, error))
            text = job.text;
    } else if (language == QLatin1String("JSCRIPT")) {
        // The return value is not used; a failure shows through error, which the last line of the
        // function tests.
        splitDownload(stream, &text, &pcx, error);
    } else if (language == QLatin1String("TPCL")) {
        // The graphic's place, which the decoder checks its rows against, from the stream.
        const QRegularExpressionMatch at = QRegularExpression(QStringLiteral("\\{SG;\\d{4},(\\d{4}),"))
                                               .match(QString::fromLatin1(stream));
        TpclJob job;
        // The captured number is the second position in the SG command, in tenths of a millimetre,
        // so 0020 is handed to the decoder as 2.
        if (at.hasMatch() && parseTpcl(stream, 8.0f, at.captured(1).toInt() / 10, &job, error)) {
            // The searched text is eight characters long, so header is the index of the first byte
            // after it, where the two-byte length of the graphic begins.
            const int header = stream.indexOf(",0300,3,") + 8;
            // The length is big-endian: bytes 06 and 40 (hex) make 1600. The uchar casts keep
            // bytes from 80 up from turning negative where char is signed.
            const int length = uchar(stream[header]) << 8 | uchar(stream[header + 1]);
            // The header is copied from the stream from {SG; up to the length bytes, and 2 +
            // length removes the length bytes together with the graphic.
            text = withoutData(stream, stream.mid(at.capturedStart(0), header - at.capturedStart(0)), 2 + length);
        }
    } else if (language == QLatin1String("SBPL")) {
        SbplJob job;
        if (parseSbpl(stream, &job, error))
            text = job.text;
    } else if (language == QLatin1String("DP")) {
        DpJob job;
        if (parseDp(stream, &job, error))
            text = job.text;
    }
    // The error text is the only sign of failure, so the caller must pass in an empty string: text
    // left from an earlier call would discard a good result.
    return error->isEmpty() ? spelled(text) : QByteArray();
}

} // namespace

// Qt Test runs initTestCase once before the tests, then calls each test function once for every
// row its _data function adds. Each call builds its own driver, so no driver settings carry over
// from row to row; the peer does carry over.
class TestDriverPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void device_data();
    void device();
    void failures_data();
    void failures();
    void rows_data();
    void rows();
    void settingsReachTranslator_data();
    void settingsReachTranslator();

private:
    // Declared before peer, so it is destroyed after it and the directory still exists while the
    // peer shuts down.
    QTemporaryDir dir;
    ChannelPeer peer;
};

void TestDriverPrint::initTestCase()
{
    QVERIFY(dir.isValid());
    // Printers only through the peer; nothing here lists printers.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    // Points at a file in the new temporary directory that nothing here creates, which keeps
    // settings stored on the machine from changing the results.
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("empty.ini"))));
    // The driver must look for the channel in the directory the peer listens in, so both use
    // dir.path(). The variables are set here, before a test constructs a driver.
    qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path()));
    QVERIFY(peer.listen(dir.path()));
}

// The three answers cover the states of the online test: online, offline, and not made. The last
// two share code 1, so only the text tells them apart.
void TestDriverPrint::device_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("online") << online << true << 0 << "";
    QTest::newRow("offline") << QByteArray::fromHex("0100") << false << 1 << "Printer Label A is offline";
    QTest::newRow("test-not-made") << QByteArray::fromHex("0000") + wireString("no paper") << false << 1
                                   << "Rdp client tells 'no paper'";
}

// The test of a Remote Desktop printer can fail to be made; Open and DeviceTest say why.
void TestDriverPrint::device()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, error);
    // Open and DeviceTest each make an online test of their own, so the same answer is queued
    // twice.
    peer.setScripts({ reply(answer), reply(answer) });
    OrvantaLabelPrinterDriver driver;
    driver.setProperty("PrinterName", zebraLabelA);
    QString deviceId, description, demo;
    QCOMPARE(driver.Open(deviceId), result);
    QString message;
    QCOMPARE(driver.GetLastError(message), code);
    QCOMPARE(message, error);
    QCOMPARE(driver.DeviceTest(description, demo), result);
    QCOMPARE(driver.GetLastError(message), code);
    QCOMPARE(message, error);
    // On failure the description must be empty. QString comparison treats null and empty as equal,
    // so either passes.
    QCOMPARE(description, result ? QStringLiteral("Printer Label A is online") : QString());
}

// The answer column is the peer's reply to the online test that PrintLabels makes, not the one
// made by Open. A row with knownDevice false passes an id that Open never returned.
void TestDriverPrint::failures_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("knownDevice");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");

    // The numbers are label width and height in millimetres and the column count; a label is given
    // as name, quantity and a third text left empty here.
    const QString good = PrintRequest::xml(20, 10, 1, { { QStringLiteral("A"), 1, QString() } });
    QTest::newRow("unknown-device") << zebraLabelA << "AUTO" << false << online << good << 1 << "Device not open";
    QTest::newRow("test-not-made") << zebraLabelA << "AUTO" << true << QByteArray::fromHex("0000") + wireString("busy")
                                   << good << 1 << "Rdp client tells 'busy'";
    QTest::newRow("offline") << zebraLabelA << "AUTO" << true << QByteArray::fromHex("0100") << good << 1
                             << "Printer Label A is offline";
    QTest::newRow("not-readable") << zebraLabelA << "AUTO" << true << online << "<Data/>" << 7
                                  << "Bad xml format. No \"Formatting\" element as child of \"Data\" element";
    QTest::newRow("no-labels") << zebraLabelA << "AUTO" << true << online
                               << PrintRequest::xml(20, 10, 1, {}) << 5 << "No Label Printer";
    // This failure has code 0, unlike the other rows: the false result and the text are what tell
    // the host that nothing was printed.
    QTest::newRow("no-translator") << brotherLabelB << "XYZ" << true << online << good << 0
        << "No translator for printer \"Label B\" select to configure the printer language, it is necessary value.";
    // 40 columns of a metre: the row canvas alone would take 40 MB and break the image limits.
    QTest::newRow("row-too-large") << zebraLabelA << "AUTO" << true << online
                                   << PrintRequest::xml(1000, 10, 40, { { QStringLiteral("A"), 1, QString() } })
                                   << 5 << "Label row 40000 x 10 mm is too large to print";
    // A label too large by itself fails in the renderer, label by label.
    QTest::newRow("label-too-large") << zebraLabelA << "AUTO" << true << online
                                     << PrintRequest::xml(5000, 10, 1, { { QStringLiteral("A"), 1, QString() } })
                                     << 5 << notPrinted(1, "Label size 5000 x 10 mm is too large to print");
    // Three columns of this width make 6000000000 mm, beyond a 32-bit int (2147483647). The
    // expected errors name the label size, one for each label and joined by CR LF, and not the
    // size of the row.
    QTest::newRow("absurd-width-in-columns") << zebraLabelA << "AUTO" << true << online
        << PrintRequest::xml(2000000000, 10, 3, { { QStringLiteral("A"), 1, QString() }, { QStringLiteral("B"), 1, QString() } })
        << 5 << notPrinted(1, "Label size 2000000000 x 10 mm is too large to print") + "\r\n"
                    + notPrinted(2, "Label size 2000000000 x 10 mm is too large to print");
}

// Each way the call fails before a label is sent: false, a code and a text, nothing printed.
void TestDriverPrint::failures()
{
    QFETCH(QString, printer);
    QFETCH(QString, language);
    QFETCH(bool, knownDevice);
    QFETCH(QByteArray, answer);
    QFETCH(QString, request);
    QFETCH(int, code);
    QFETCH(QString, error);

    OrvantaLabelPrinterDriver driver;
    driver.setProperty("PrinterName", printer);
    driver.setProperty("PrinterLanguage", language);
    // The first reply is for Open and is online in every row, so the failure under test arises in
    // PrintLabels, which gets the second.
    peer.setScripts({ reply(online), reply(answer) });
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    // Drops the test made by Open, so the count at the end covers PrintLabels alone.
    peer.clearRequests();
    QVERIFY(!driver.PrintLabels(knownDevice ? deviceId : QStringLiteral("{not-a-device}"), request, QString()));
    QString message;
    QCOMPARE(driver.GetLastError(message), code);
    QCOMPARE(message, error);
    // At most the online test went out; no job.
    QVERIFY(peer.requests().size() <= 1);
}

// The sends column has one entry for each job the driver is expected to send, in order: "ok" is
// answered with printed, another word with jammed. The error column is what GetLastError gives
// when nothing was printed; messages are what the host receives when some of the request was.
void TestDriverPrint::rows_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("sends");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("messages");

    // jobs: "|" between jobs, " " between the columns of a row, "-" a white column, "*n" the
    // label count of a single-column job.
    QTest::newRow("one-column-quantities-as-copies") << 203 << 1 << "A:2,B:2,C:2" << "ok,ok,ok" << "A*2|B*2|C*2"
                                                     << true << 0 << "" << QStringList();
    QTest::newRow("one-column-quantity-1") << 203 << 1 << "A:1,B:5" << "ok,ok" << "A*1|B*5" << true << 0 << "" << QStringList();
    // Three copies in two columns need two rows, and the free place in the second stays white.
    // With more than one column the copies are drawn side by side, so each job has a label count
    // of 1.
    QTest::newRow("two-columns-quantity-3") << 203 << 2 << "A:3" << "ok,ok" << "A A|A -" << true << 0 << "" << QStringList();
    QTest::newRow("three-columns-part-filled") << 203 << 3 << "A:1,B:1" << "ok" << "A B -" << true << 0 << "" << QStringList();
    // The five copies are laid out as one sequence, A B B C C, and cut into rows of two, so a row
    // may hold different labels.
    QTest::newRow("copies-run-across-rows") << 203 << 2 << "A:1,B:2,C:2" << "ok,ok,ok" << "A B|B C|C -"
                                            << true << 0 << "" << QStringList();
    // A column count of 0 is treated as one column, so the quantity goes out as the job's label
    // count again.
    QTest::newRow("unreadable-column-count-prints-one") << 203 << 0 << "A:2" << "ok" << "A*2" << true << 0 << "" << QStringList();
    // The number in the message is the label's place in the request, 2, although C takes the
    // second column.
    QTest::newRow("failed-label-takes-no-column") << 203 << 2 << "A:1,:1,C:1" << "ok" << "A C" << true << 0 << ""
                                                  << QStringList{ notPrinted(2, noData) };
    QTest::newRow("last-label-fails-row-still-sent") << 203 << 3 << "A:1,:1" << "ok" << "A - -" << true << 0 << ""
                                                     << QStringList{ notPrinted(2, noData) };
    // When the first row fails, A's third copy is dropped and B starts a fresh row: the second job
    // is "B -" and not "A B". Nothing of the failed row may remain in the next one.
    QTest::newRow("failed-row-next-row-white") << 203 << 2 << "A:3,B:1" << "fail,ok" << "A A|B -" << true << 0 << ""
                                               << QStringList{ notPrinted(1, jamText) };
    // One label whose copies fill two rows: the first row printed, so the call succeeds with
    // a message (the failures equal the label count, but a host told false would print all
    // three copies again).
    QTest::newRow("copies-in-columns-second-row-fails") << 203 << 2 << "A:3" << "ok,fail" << "A A|A -" << true << 0 << ""
                                                        << QStringList{ notPrinted(1, jamText) };
    // With nothing printed and no other label to try, the call stops after one job and returns
    // false. The error then comes through GetLastError and the host gets no message.
    QTest::newRow("copies-in-columns-first-row-fails") << 203 << 2 << "A:3" << "fail" << "A A" << false << 5
                                                       << notPrinted(1, jamText) << QStringList();
    QTest::newRow("one-of-two-fails") << 203 << 1 << "A:1,:1" << "ok" << "A*1" << true << 0 << ""
                                      << QStringList{ notPrinted(2, noData) };
    QTest::newRow("one-send-fails") << 203 << 1 << "A:1,B:3" << "fail,ok" << "A*1|B*3" << true << 0 << ""
                                    << QStringList{ notPrinted(1, jamText) };
    // Labels without data never reach the peer, so no job is expected and no print reply is
    // queued.
    QTest::newRow("every-label-fails") << 203 << 1 << ":1,:2,:1" << "" << "" << false << 5
        << QStringList{ notPrinted(1, noData), notPrinted(2, noData), notPrinted(3, noData) }.join("\r\n")
        << QStringList();
    QTest::newRow("every-send-fails") << 203 << 1 << "A:1,B:1" << "fail,fail" << "A*1|B*1" << false << 5
        << QStringList{ notPrinted(1, jamText), notPrinted(2, jamText) }.join("\r\n") << QStringList();
    // Fewer failures than labels, and still nothing printed: that is no success.
    // At 300 dpi a label is 236 dots wide: the second and third columns start inside a byte.
    QTest::newRow("300dpi-three-columns") << 300 << 3 << "A:2,B:2" << "ok,ok" << "A A B|B - -"
                                          << true << 0 << "" << QStringList();
    // The row after a failure is drawn again at 236 dots a column, so ink left over from the first
    // row would show in B's or C's place or in the white third column.
    QTest::newRow("300dpi-failed-row-next-row-white") << 300 << 3 << "A:3,B:1,C:1" << "fail,ok" << "A A A|B C -"
                                                      << true << 0 << "" << QStringList{ notPrinted(1, jamText) };
    // A failed row is reported once, under the label that filled it: "A B" counts against label 2
    // and "C -" against label 3. Label 1 gets no line of its own, yet the call must still return
    // false.
    QTest::newRow("every-row-fails") << 203 << 2 << "A:1,B:1,C:1" << "fail,fail" << "A B|C -" << false << 5
        << QStringList{ notPrinted(2, jamText), notPrinted(3, jamText) }.join("\r\n") << QStringList();
}

// What each print job carries, decoded from the DPL stream by Pillow, against the labels the
// renderer draws alone; partial failures reach the host as messages of code 1002.
void TestDriverPrint::rows()
{
    QFETCH(int, dpi);
    QFETCH(int, columns);
    QFETCH(QString, labels);
    QFETCH(QString, sends);
    QFETCH(QString, jobs);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, error);
    QFETCH(QStringList, messages);

    const QList<PrintRequest::Label> list = parseLabels(labels);
    const QString request = PrintRequest::xml(20, 10, columns, list);
    // The reference pictures come from the same request at the same resolution, one for each label
    // in the list, so an index into list is also an index into images.
    const QList<QImage> images = PrintRequest::labelImages(request, OrvantaLabelPrinterDriver::dotsPerMillimetre(dpi));
    // One online reply is for Open and one for the test PrintLabels makes; the replies to the
    // print jobs must come after both.
    QList<ChannelPeer::Script> scripts = { reply(online), reply(online) };
    for (const QString &send : sends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        scripts.append(reply(send == QLatin1String("ok") ? printed : jammed));
    peer.setScripts(scripts);

    // Declared before the driver, so the connection handed to Init outlives it.
    TestConnection host;
    OrvantaLabelPrinterDriver driver;
    driver.Init(&host);
    driver.setProperty("PrinterName", zebraLabelA);
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterLanguage"), QStringLiteral("DPL")));
    QVERIFY(driver.SetParameter(QStringLiteral("DPI"), QString::number(dpi)));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    peer.clearRequests();
    const bool ok = driver.PrintLabels(deviceId, request, QStringLiteral("packet status is not used"));
    // Done comes before the checks, so the last error must still be readable after it.
    driver.Done();

    QString message;
    const int lastCode = driver.GetLastError(message);
    QCOMPARE(ok, result);
    QCOMPARE(lastCode, code);
    QCOMPARE(message, error);
    QStringList received;
    for (const TestConnection::Message &m : qAsConst(host.messages)) {
        // QCOMPARE needs the same type on both sides, hence the cast here and the long literal for
        // statusCode.
        QCOMPARE(int(m.code), 1002);
        QCOMPARE(m.source, source);
        QCOMPARE(m.statusCode, 0L);
        received << m.description;
    }
    QCOMPARE(received, messages);

    QList<QByteArray> requests = peer.requests();
    // removeFirst must not be called on an empty list, so a missing online test ends the function
    // here.
    QVERIFY(!requests.isEmpty());
    requests.removeFirst(); // the online test
    const QStringList expectedJobs = jobs.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Makes the indexing by j below valid, and catches a job that is missing or extra.
    QCOMPARE(requests.size(), expectedJobs.size());
    const int slotCount = qMax(1, columns);
    for (int j = 0; j < expectedJobs.size(); ++j) {
        Job job;
        QVERIFY(parseJob(requests.at(j), &job));
        QCOMPARE(job.printerKey, QStringLiteral("key-1"));
        // Copies are left to the label count in the stream, so the peer is asked to send the data
        // once even for "A*2".
        QCOMPARE(job.sends, 1);
        DplJob dpl;
        QString decodeError;
        QVERIFY2(decodeDpl(job.data, &dpl, &decodeError), qPrintable(decodeError));
        QString spec = expectedJobs.at(j);
        int copies = 1;
        // "A*2" is split into the count 2 and the slot text "A"; a spec without a star expects a
        // count of 1.
        if (spec.contains(QLatin1Char('*'))) {
            copies = spec.section(QLatin1Char('*'), 1).toInt();
            spec = spec.section(QLatin1Char('*'), 0, 0);
        }
        // One entry for each column: the index of the label's picture, or -1 for a white column.
        // Names are matched to the first label that has them, so they must be unique within a
        // request.
        QList<int> slotImages;
        for (const QString &slot : spec.split(QLatin1Char(' '))) {
            int index = -1;
            for (int i = 0; i < list.size() && slot != QLatin1String("-"); ++i) {
                if (list.at(i).name == slot) {
                    index = i;
                    break;
                }
            }
            slotImages << index;
        }
        QCOMPARE(dpl.copies, copies);
        // The width covers the whole row, white columns included: 20 mm times three columns is 600
        // tenths.
        QCOMPARE(dpl.widthTenthsMm, 20 * slotCount * 10);
        const QImage expected = PrintRequest::row(images, slotImages, slotCount);
        // 20 mm is 159.8 dots at 203 dpi and 236.2 at 300, rounded to 160 and 236. At 300 dpi the
        // second column begins at dot 236, halfway through byte 29, and the third at dot 472, the
        // first dot of byte 59.
        QCOMPARE(expected.width(), (dpi == 203 ? 160 : 236) * slotCount);
        // The decoded image may be wider than the row, because PCX lines are filled up to whole
        // bytes: three columns at 300 dpi are 708 dots, or 88.5 bytes. Only the row's own area is
        // compared here.
        const QString diff = compareInk(region(dpl.image, 0, 0, expected.width(), expected.height()), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("job %1: %2").arg(j + 1).arg(diff)));
        // Whatever lies to the right of the row must be white, or the filling would print as a
        // black stripe at the edge.
        QVERIFY(isWhite(dpl.image, expected.width(), 0, dpl.image.width() - expected.width(), dpl.image.height()));
    }
}

void TestDriverPrint::settingsReachTranslator_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("xOffset");
    QTest::addColumn<QString>("yOffset");
    QTest::addColumn<QString>("thermal");
    // Commands of the stream, control characters spelled out: each of present must stand in
    // it, none of absent.
    QTest::addColumn<QList<QByteArray>>("present");
    QTest::addColumn<QList<QByteArray>>("absent");

    // Values inside each language's range reach its commands; the unset values (-1, -100,
    // -100000, Default) give the language's own defaults, or no command at all.
    const QString unset[] = { "-1", "-100", "-100000", "-100000", "Default" };
    // An empty values list stands for the unset values. The order is speed, density, x offset, y
    // offset, thermal transfer, and must agree with the columns added above.
    const auto add = [&](const char *name, const char *language, const QStringList &values,
                         const QList<QByteArray> &present, const QList<QByteArray> &absent) {
        const QStringList v = values.isEmpty() ? QStringList(std::begin(unset), std::end(unset)) : values;
        QTest::newRow(name) << language << v.at(0) << v.at(1) << v.at(2) << v.at(3) << v.at(4) << present << absent;
    };
    // Offsets and label size appear here as plain millimetres, 3,2 and 20 by 10, because ^MUM sets
    // the unit. The one speed value fills all three places of ^PR.
    add("ZPL-set", "ZPL", { "5", "7", "3", "2", "Yes" }, { "^XA^PR5,5,5~SD07^MUM^LH3,2^PW20^LL10<LF>^MTT<LF>" }, {});
    add("ZPL-unset", "ZPL", {}, { "^XA^PR10,10,10~SD20^MUM^LH0,0^PW20^LL10<LF>^MTD<LF>" }, {});
    // REFERENCE is in dots, so at 8 dots a millimetre the offsets 3 and 2 become 24 and 16. The y
    // offset appears a second time, in millimetres, in OFFSET.
    add("TSPL-set", "TSPL", { "5", "7", "3", "2", "Yes" },
        { "REFERENCE 24,16<LF>DENSITY 7<LF>SPEED 5<LF>OFFSET 2 mm<LF>SET RIBBON ON<LF>" }, {});
    add("TSPL-unset", "TSPL", {}, { "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>" }, {});
    add("DPL-set", "DPL", { "5", "7", "3", "2", "Yes" },
        { "<STX>KcMTT<CR>", "<STX>L<CR>D11<CR>H07<CR>PF<CR>C0003<CR>R0002<CR>1Y1100000000000LBL<CR>" }, {});
    // Without a thermal setting no Kc command may be sent at all, which only the absent list can
    // show.
    add("DPL-unset", "DPL", {}, { "<STX>L<CR>D11<CR>H10<CR>PD<CR>C0000<CR>R0000<CR>" }, { "<STX>Kc" });
    // The offsets move the graphic itself, in tenths of a millimetre: 3 and 2 become 0030 and
    // 0020, the field that commands reads back for the decoder.
    add("TPCL-set", "TPCL", { "5", "7", "3", "2", "Yes" },
        { "{AY;+07,0|}<LF>", "{SG;0030,0020,0160,0300,3,<DATA>|}<LF>", "{XS;I,0001,0002C5200|}<LF>" }, {});
    add("TPCL-unset", "TPCL", {},
        { "{AY;+00,1|}<LF>", "{SG;0000,0000,0160,0300,3,<DATA>|}<LF>", "{XS;I,0001,0002C3000|}<LF>" }, {});
    // Density is 4 here and not 7 as in the other rows. The offsets are in dots, 24 and 16, and
    // have to appear both in the A3 command and in the position of the graphic.
    add("SBPL-set", "SBPL", { "5", "4", "3", "2", "Yes" },
        { "<ESC>A3H0024V0016<ESC>Z", "<ESC>CS5<ESC>Z", "<ESC>#E4<ESC>Z", "<ESC>PH0<ESC>Z", "<ESC>V0016<ESC>H0024<LF>" }, {});
    add("SBPL-unset", "SBPL", {},
        { "<ESC>A3H0000V0000<ESC>Z", "<ESC>CS4<ESC>Z", "<ESC>#E3<ESC>Z", "<ESC>PH1<ESC>Z", "<ESC>V0000<ESC>H0000<LF>" }, {});
    add("JScript-set", "JSCRIPT", { "100", "7", "3", "2", "Yes" }, { "<CR>S3,2,10,15,20<CR>", "<CR>H100,7,T,R0<CR>" }, {});
    add("JScript-unset", "JSCRIPT", {}, { "<CR>S0,0,10,15,20<CR>", "<CR>H150,0,D,R0<CR>" }, {});
    // EPL carries only the media type; speed, density and offsets have no command there.
    add("EPL-set", "EPL", { "5", "7", "3", "2", "Yes" }, { "Q80,20<CR><LF>O<CR><LF>N<CR><LF>" }, {});
    // N must follow directly on the Q line, so an O line between them would break the match
    // without an entry in absent.
    add("EPL-unset", "EPL", {}, { "Q80,20<CR><LF>N<CR><LF>" }, {});
    add("DP-set", "DP", { "5", "7", "3", "2", "Yes" },
        { "Print Quality,Print Speed  5\"<CR><LF>", "Print Quality,Darkness  7\"<CR><LF>",
          "Print Method,Ribbon (TTR)\"<CR><LF>", "<LF>PP3,2:PRBUF " }, {});
    add("DP-unset", "DP", {}, { "<LF>PP0,0:PRBUF " }, { "Print Speed", "Darkness", "Print Method" });
    add("EZPL-set", "EZPL", { "5", "7", "3", "2", "Yes" },
        { "<CR>^S5<CR>^H07<CR>^P1<CR>^R03<CR>~Q+2<CR>^AT<CR>^L<CR>" }, {});
    add("EZPL-unset", "EZPL", {}, { "<CR>^S4<CR>^H10<CR>^P1<CR>^R00<CR>~Q+0<CR>^L<CR>" }, {});
}

// The printing parameters, set as the host sets them, travel through PrintLabels to each of the
// nine translators: the stream, decoded by the strict decoder of its language, carries them in
// its commands as the language writes them.
void TestDriverPrint::settingsReachTranslator()
{
    QFETCH(QString, language);
    QFETCH(QString, speed);
    QFETCH(QString, density);
    QFETCH(QString, xOffset);
    QFETCH(QString, yOffset);
    QFETCH(QString, thermal);
    QFETCH(QList<QByteArray>, present);
    QFETCH(QList<QByteArray>, absent);

    // In order: the test made by Open, the test made by PrintLabels, and the print job.
    peer.setScripts({ reply(online), reply(online), reply(printed) });
    OrvantaLabelPrinterDriver driver;
    driver.setProperty("PrinterName", zebraLabelA);
    const QList<QPair<QString, QString>> parameters = {
        { "PrinterLanguage", language }, { "PrintSpeed", speed }, { "Density", density },
        { "XOffset", xOffset }, { "YOffset", yOffset }, { "UseThermalTransferPrinting", thermal } };
    // Every value goes in as text through SetParameter, and a refused one ends the test before
    // anything is printed.
    for (const auto &parameter : parameters)
        QVERIFY(driver.SetParameter(parameter.first, parameter.second));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    peer.clearRequests();
    QVERIFY(driver.PrintLabels(deviceId, PrintRequest::xml(20, 10, 1, { { QStringLiteral("A"), 1, QString() } }),
                               QString()));

    const QList<QByteArray> requests = peer.requests();
    // Checked before at(1) is read, since a job that was never sent would put that index past the
    // end.
    QCOMPARE(requests.size(), 2); // the online test and the job
    Job job;
    QVERIFY(parseJob(requests.at(1), &job));
    QString error;
    const QByteArray text = commands(language, job.data, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // On failure the message shows the whole decoded stream, so the command that was written can
    // be compared with the expected one.
    for (const QByteArray &command : present)
        QVERIFY2(text.contains(command), qPrintable(QStringLiteral("no %1 in %2").arg(QString::fromLatin1(command),
                                                                                      QString::fromLatin1(text))));
    for (const QByteArray &command : absent)
        QVERIFY2(!text.contains(command), qPrintable(QString::fromLatin1(text)));
}

// The moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header; without it the class's meta-object would be missing at link time.
QTEST_MAIN(TestDriverPrint)
#include "tst_driver_print.moc"
