/*
 * Feeds one-bit label images and print settings to ZPL_Translator::translate and checks the
 * returned ZPL bytes at three levels. Exact comparisons pin the setup commands and the run-length
 * coding of the graphic. A strict parser and decoder then turn the stream back into an image
 * without outside help, and deliberately damaged streams show that this check can fail. Finally, a
 * Node script draws the jobs as PNG files, which are compared with the source labels. The image
 * list is extended in initTestCase before any data function reads it, and the render jobs prepared
 * in rendered_data are what rendered later looks up.
 */
#include "translatortestcase.h"
#include "zpl_translator.h"
#include "zploracle.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

namespace {

// An image from rows of ink given in hexadecimal (a 1 bit is a printed dot).
QImage fromInkHex(const QStringList &rows)
{
    // The width comes from the first row alone, so all rows need the same, even number of digits.
    const int bytes = rows.first().size() / 2;
    QImage image = blank(bytes * 8, rows.size());
    for (int y = 0; y < rows.size(); ++y) {
        // The bits are inverted on the way in, because ink is stored as a 0 bit in these images:
        // hex F0 becomes byte 0F, four printed dots followed by four white ones.
        const QByteArray raw = QByteArray::fromHex(rows.at(y).toLatin1());
        for (int i = 0; i < bytes; ++i)
            image.scanLine(y)[i] = uchar(~uchar(raw[i]));
    }
    return image;
}

// The label as the stream must carry it: rows padded to the 32-bit row length with white.
QImage padded(const QImage &label)
{
    return region(label, 0, 0, label.bytesPerLine() * 8, label.height());
}

// Builds settings whose page just holds the padded label at 8 dots per mm, with the offsets added
// so that a shifted label is not cut off. Sizes round up to whole millimetres: a label 13 dots
// wide and 9 high has rows of 4 bytes, so the width is (32 + 7) / 8 = 4 mm and the height (9 + 7)
// / 8 = 2 mm. Offsets of 1 and 4 mm make that 5 by 6 mm.
PrintSettings fitting(const QImage &label, int xOffset = 0, int yOffset = 0)
{
    PrintSettings s;
    s.dotsPerMm = 8.0f;
    s.widthMm = (label.bytesPerLine() * 8 + 7) / 8 + xOffset;
    s.heightMm = (label.height() + 7) / 8 + yOffset;
    s.xOffset = xOffset;
    s.yOffset = yOffset;
    return s;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot's _data partner once, in
// full, before the first row of that slot.
class TestTranslatorZpl : public TranslatorTestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls this by name ahead of the test slots, so images added here reach both
    // strictDecode and rendered.
    void initTestCase();
    void values_data();
    void values();
    void compression_data();
    void compression();
    void strictDecode_data();
    void strictDecode();
    void strictRejects_data();
    void strictRejects();
    void rendered_data();
    void rendered();
    void repeatCodes();

private:
    // Holds the ZPL files, the job list and the PNG files. As a member it outlives rendered_data,
    // so the images still exist when rendered opens them; the directory is removed with the test
    // object.
    QTemporaryDir m_dir;
    // Settings and source label by job name, filled in rendered_data and read in rendered.
    QHash<QString, QPair<PrintSettings, QImage>> m_renderJobs;
};

void TestTranslatorZpl::initTestCase()
{
    TranslatorTestCase::initTestCase();
    // Runs of exactly 1, 2, 3, 19, 20, 400 and 401 equal digits, inside rows and at their ends.
    QStringList rows;
    // These lengths sit on the edges of the repeat codes: short runs, the largest single-unit code
    // (19), the first code in steps of twenty (20), the largest code (400), and one that needs two
    // codes (401).
    for (int n : {1, 2, 3, 19, 20, 400, 401}) {
        for (const char c : {'F', '0', '1', '7'}) {
            // The neighbour must differ from the run's digit, or the run would be longer than
            // intended.
            const char other = c == 'F' ? 'A' : 'F';
            QByteArray inside = QByteArray(1, other) + QByteArray(n, c) + QByteArray(1, '5');
            // The filler starts after a '5', so it cannot lengthen the run under test. For n = 401
            // the row is 1 + 401 + 1 digits plus 29 of filler.
            inside += QByteArray(432 - inside.size(), other == 'A' ? '0' : 'E');
            QByteArray atEnd = QByteArray(432 - n - 1, '3') + QByteArray(1, other) + QByteArray(n, c);
            // The end-of-row variant is added twice so that the second copy exercises the
            // repeat-previous-row code.
            rows << QString::fromLatin1(inside) << QString::fromLatin1(atEnd) << QString::fromLatin1(atEnd);
        }
    }
    // 432 digits are 216 bytes or 1728 dots, and 7 lengths x 4 digits x 3 rows give the 84 lines.
    // The base class set-up has to run first, since this appends to its list.
    m_images.append({QStringLiteral("runs-1728x84"), fromInkHex(rows), 8.0f});
}

void TestTranslatorZpl::values_data()
{
    // Speed, density and offset values outside their range fall back to a default instead of being
    // clamped: speed 13 gives 10, not 12, and density 31 gives 20, not 30. Each offset axis is
    // judged separately, so 4001 with 3 yields ^LH0,3.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("density");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<int>("thermal");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");

    const QByteArray tail1 = "^PQ1,0,0,Y^XZ\n";
    QTest::newRow("defaults-unset") << -1 << -100 << 8.0f << -100000 << -100000 << 2 << 1
        << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("speed-1") << 1 << 20 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("speed-2") << 2 << 20 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR2,2,2~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("speed-12") << 12 << 20 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR12,12,12~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("speed-13") << 13 << 20 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("density-0") << 10 << 0 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD00^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("density-5") << 10 << 5 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD05^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("density-30") << 10 << 30 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD30^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("density-31") << 10 << 31 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("density--1") << 10 << -1 << 8.0f << 0 << 0 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("offset-limit-4000") << 10 << 20 << 8.0f << 4000 << 4000 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH4000,4000^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("offset-4001") << 10 << 20 << 8.0f << 4001 << 3 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,3^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("offset--1") << 10 << 20 << 8.0f << 5 << -1 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH5,0^PW58^LL40\n^MTD\n") << tail1;
    // The offset limit depends on resolution. The rows agree with 32000 dots: 4000 mm x 8 is
    // exactly 32000 and is kept, while at 300 dpi 2709 mm is about 31996 dots and is kept, but
    // 2710 mm is about 32008 and becomes 0.
    QTest::newRow("offset-limit-300dpi-2709") << 10 << 20 << 300 / 25.4f << 2709 << 2710 << 2 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH2709,0^PW58^LL40\n^MTD\n") << tail1;
    QTest::newRow("thermal-transfer") << 10 << 20 << 8.0f << 0 << 0 << 0 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTT\n") << tail1;
    QTest::newRow("direct-thermal") << 10 << 20 << 8.0f << 0 << 0 << 1 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << tail1;
    // An unknown thermal mode leaves out the ^MT line altogether.
    QTest::newRow("thermal-unknown-3") << 10 << 20 << 8.0f << 0 << 0 << 3 << 1 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n") << tail1;
    QTest::newRow("copies-not-clamped") << 10 << 20 << 8.0f << 0 << 0 << 2 << 123456 << QByteArray("^XA^PR10,10,10~SD20^MUM^LH0,0^PW58^LL40\n^MTD\n") << QByteArray("^PQ123456,0,0,Y^XZ\n");
}

void TestTranslatorZpl::values()
{
    QFETCH(float, dotsPerMm);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);

    PrintSettings s = rowSettings();
    s.dotsPerMm = dotsPerMm;
    const QByteArray out = ZPL_Translator().translate(blank(464, 320), s);
    // The stream is split at ^FO, so the two comparisons together cover all of its bytes. The
    // graphic size is 60 bytes x 320 rows = 19200.
    QCOMPARE(out.left(out.indexOf("^FO")), head);
    // 58 bytes per row padded to 60; every row white, 319 repeats.
    QCOMPARE(out.mid(out.indexOf("^FO")), QByteArray("^FO0,0^GFA,19200,19200,60,,") + QByteArray(319, ':') + tail);
}

void TestTranslatorZpl::compression_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("expected");

    // A count letter precedes its digit, with G = 1, H = 2 and so on, so four F digits become JF.
    // A comma fills the rest of the row with zeros, and a colon repeats the row before it.
    QTest::newRow("two-bytes-ff-then-zeros") << QStringList{"FFFF000000000000"} << QByteArray("JF,");
    QTest::newRow("same-row-three-times") << QStringList{"FFFF000000000000", "FFFF000000000000", "FFFF000000000000"} << QByteArray("JF,::");
    QTest::newRow("all-zero-row") << QStringList{"00000000"} << QByteArray(",");
    QTest::newRow("trailing-run-of-two-f") << QStringList{"000000FF"} << QByteArray("L0FF");
    QTest::newRow("trailing-run-of-five-f") << QStringList{"000FFFFF"} << QByteArray("I0KF");
    QTest::newRow("all-f-row") << QStringList{"FFFFFFFF"} << QByteArray("NF");
    // An exclamation mark fills the rest of the row with the digit 1. A tail of F digits gets no
    // such shortcut and is written as a counted run.
    QTest::newRow("trailing-run-of-ones") << QStringList{"00000111"} << QByteArray("K0!");
    QTest::newRow("single-trailing-one") << QStringList{"00000001"} << QByteArray("M0!");
    // A run of two stays literal, since a count letter plus the digit would be just as long;
    // coding starts at three.
    QTest::newRow("run-of-two-inside") << QStringList{"AA000000"} << QByteArray("AA,");
    QTest::newRow("run-of-three-inside") << QStringList{"AAA00000"} << QByteArray("IA,");
    QTest::newRow("single-digits") << QStringList{"A5A5A5A5"} << QByteArray("A5A5A5A5");
    QTest::newRow("changing-rows") << QStringList{"FF000000", "FF000000", "00FF0000", "00FF0000", "00FF0000", "FF000000"} << QByteArray("FF,:00FF,::FF,");
    QTest::newRow("run-19") << QStringList{QString("F") + QString(19, '0') + QString(12, 'F')} << QByteArray("FY0RF");
    QTest::newRow("run-20") << QStringList{QString("F") + QString(20, '0') + QString(11, 'F')} << QByteArray("Fg0QF");
    // Counts are built from the largest code downwards: 41 is h (40) plus G (1). In the same way
    // 1000 below is z + z + p, or 400 + 400 + 200.
    QTest::newRow("run-41") << QStringList{QString("F") + QString(41, '0') + QString(6, 'F')} << QByteArray("FhG0LF");
    QTest::newRow("run-400") << QStringList{QString("F") + QString(400, '0') + QString(7, 'F')} << QByteArray("Fz0MF");
    QTest::newRow("run-401") << QStringList{QString("F") + QString(401, '0') + QString(6, 'F')} << QByteArray("Fz0G0LF");
    QTest::newRow("run-1000") << QStringList{QString("F") + QString(1000, '0') + QString(7, 'F')} << QByteArray("Fz0z0p0MF");
    QTest::newRow("trailing-run-400-f") << QStringList{QString(8, '0') + QString(400, 'F')} << QByteArray("N0zF");
}

void TestTranslatorZpl::compression()
{
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, expected);

    PrintSettings s;
    const QByteArray out = ZPL_Translator().translate(fromInkHex(rows), s);
    // This equals the image's real row length only because each test row has a multiple of 8
    // digits, which is a multiple of 32 bits. Other lengths would be padded and no longer match
    // the header or the expected data.
    const int b = rows.first().size() / 2;
    const QByteArray header = "^GFA," + QByteArray::number(b * rows.size()) + ',' + QByteArray::number(b * rows.size())
            + ',' + QByteArray::number(b) + ',';
    const int from = out.indexOf(header);
    QVERIFY2(from > 0, out.constData());
    const int to = out.indexOf("^PQ");
    // Only the data between the graphic header and ^PQ is compared, so the print settings have no
    // influence on these rows.
    QCOMPARE(out.mid(from + header.size(), to - from - header.size()), expected);
}

void TestTranslatorZpl::strictDecode_data()
{
    addImageRows();
}

// The stream's own framing, counts and data decode back to the label, without the renderer.
void TestTranslatorZpl::strictDecode()
{
    QFETCH(QImage, label);
    const QByteArray out = ZPL_Translator().translate(label, fitting(label));
    ZplJob job;
    QString error;
    QVERIFY2(parseZpl(out, &job, &error), qPrintable(error));
    QCOMPARE(job.bytesPerRow, label.bytesPerLine());
    // The three counts are tied to each other and to the label height before the division below
    // relies on them.
    QCOMPARE(job.total, job.bytesPerRow * label.height());
    QCOMPARE(job.fieldCount, job.total);
    const QImage decoded = decodeGraphic(job.data, job.bytesPerRow, job.total / job.bytesPerRow, &error);
    QVERIFY2(!decoded.isNull(), qPrintable(error));
    // The decoded image has full-length rows, so a 13-dot label comes back 32 dots wide and must
    // be compared with its padded form.
    const QString diff = compareInk(decoded, padded(label));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestTranslatorZpl::strictRejects_data()
{
    // Each row is a text replacement on the stream of a 32x2 label whose two rows are both
    // FF000000, hence ^GFA,8,8,4, and FF,: as the data.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Faults the lenient renderer draws without complaint.
    QTest::newRow("total-off-by-one") << QByteArray("^GFA,8,8,4,") << QByteArray("^GFA,9,8,4,");
    QTest::newRow("row-missing") << QByteArray("FF,:") << QByteArray("FF,");
    QTest::newRow("row-too-long") << QByteArray("FF,:") << QByteArray("FF,:G0");
    // Two literal digits plus N (8) zeros make 10 digits in a row that holds 8.
    QTest::newRow("run-past-row-end") << QByteArray("FF,:") << QByteArray("FFN0:");
    QTest::newRow("no-line-end") << QByteArray("^XZ\n") << QByteArray("^XZ");
}

// The strict parser is no rubber stamp.
void TestTranslatorZpl::strictRejects()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QImage label = blank(32, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            ink(label, x, y);
    QByteArray out = ZPL_Translator().translate(label, fitting(label));
    ZplJob job;
    QString error;
    // The untouched stream must pass first, so that a later rejection can only come from the
    // damage.
    QVERIFY2(parseZpl(out, &job, &error), qPrintable(error));
    QVERIFY(!decodeGraphic(job.data, job.bytesPerRow, job.total / job.bytesPerRow, &error).isNull());
    // Without this check, a changed encoding would make the replacement do nothing.
    QVERIFY(out.contains(from));
    out.replace(from, to);
    // Rejection at any stage counts: parsing, the count comparison, decoding, or the final size
    // check. The job fields are read only after a successful parse.
    const bool parsed = parseZpl(out, &job, &error) && job.total == job.fieldCount;
    QVERIFY(!parsed || decodeGraphic(job.data, job.bytesPerRow, job.total / job.bytesPerRow, &error).isNull()
            || job.total != job.bytesPerRow * label.height());
}

void TestTranslatorZpl::rendered_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<int>("yOffset");

    QList<QPair<QString, QPair<int, int>>> rows;
    for (const NamedImage &n : m_images)
        rows.append({n.name, {0, 0}});
    // Zero offsets cannot show whether ^LH is honoured, so two images are also drawn shifted. Both
    // names must exist in the image list, because the lookup result below is used directly.
    rows.append({QStringLiteral("label-58x40-203dpi"), {3, 2}});
    rows.append({QStringLiteral("noise-13x9"), {1, 4}});

    QTemporaryDir &dir = m_dir;
    QJsonArray jobs;
    for (const auto &row : rows) {
        const NamedImage *found = nullptr;
        for (const NamedImage &n : m_images)
            if (n.name == row.first)
                found = &n;
        // This name ties together the files, the test row and the entry in the job map.
        const QString name = QStringLiteral("%1-at-%2-%3").arg(row.first).arg(row.second.first).arg(row.second.second);
        const PrintSettings s = fitting(found->image, row.second.first, row.second.second);
        QByteArray zpl = ZPL_Translator().translate(found->image, s);
        // zpl-renderer-js has no ^MU: hand it the millimetre values in dots (8 per mm).
        const QByteArray mm = "^MUM^LH" + QByteArray::number(s.xOffset) + ',' + QByteArray::number(s.yOffset)
                + "^PW" + QByteArray::number(s.widthMm) + "^LL" + QByteArray::number(s.heightMm);
        // Offsets of 3 and 2 mm turn ^LH3,2 into ^LH24,16.
        const QByteArray dots = "^LH" + QByteArray::number(s.xOffset * 8) + ',' + QByteArray::number(s.yOffset * 8)
                + "^PW" + QByteArray::number(s.widthMm * 8) + "^LL" + QByteArray::number(s.heightMm * 8);
        if (!zpl.contains(mm))
            continue; // strictDecode reports the broken framing
        zpl.replace(mm, dots);
        QFile f(dir.filePath(name + ".zpl"));
        f.open(QIODevice::WriteOnly);
        f.write(zpl);
        f.close();
        jobs.append(QJsonObject{{"zpl", f.fileName()}, {"png", dir.filePath(name + ".png")},
                                {"widthMm", s.widthMm}, {"heightMm", s.heightMm}, {"dotsPerMm", 8}});
        m_renderJobs.insert(name, {s, found->image});
        QTest::newRow(qPrintable(name)) << dir.filePath(name) << row.second.first << row.second.second;
    }
    QFile list(dir.filePath("jobs.json"));
    list.open(QIODevice::WriteOnly);
    list.write(QJsonDocument(jobs).toJson());
    // Closing flushes the list to disk before Node reads it.
    list.close();

    const QString script = QStringLiteral(TESTS_SOURCE_DIR "/zpl/render.js");
    if (!ZplOracle::rendererMissing().isEmpty())
        qWarning("%s", qPrintable(ZplOracle::rendererMissing()));
    QString error;
    // One Node run draws the whole batch. Trouble here only warns; the rows whose PNG is absent
    // then fail in rendered.
    runTool(QStringLiteral("node"), {script, list.fileName()}, QByteArray(), &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
}

// zpl-renderer-js draws every job pixel for pixel like the label, shifted by ^LH.
void TestTranslatorZpl::rendered()
{
    QFETCH(QString, job);
    QFETCH(int, xOffset);
    QFETCH(int, yOffset);

    // The column holds a full path without extension, while the map is keyed by the bare name.
    const QString name = QFileInfo(job).fileName();
    const PrintSettings s = m_renderJobs.value(name).first;
    const QImage label = m_renderJobs.value(name).second;
    QImage png(job + ".png");
    QVERIFY2(!png.isNull(), ZplOracle::rendererMissing().isEmpty() ? "the ZPL renderer produced no image"
                                                                    : qPrintable(ZplOracle::rendererMissing()));
    QCOMPARE(png.width(), s.widthMm * 8);
    QCOMPARE(png.height(), s.heightMm * 8);
    const int x0 = xOffset * 8, y0 = yOffset * 8;
    // Cutting the page at the offset checks the label's own dots, and only over its true width
    // without padding.
    const QString diff = compareInk(region(png, x0, y0, label.width(), label.height()), label);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Nothing outside the label: padding and margins stay white.
    const QImage expected = region(label, -x0, -y0, png.width(), png.height());
    // The negative origin above places the label at (x0, y0) on a page-sized white image, so this
    // comparison covers the whole page and catches stray ink in the margins.
    const QString outside = compareInk(png, expected);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestTranslatorZpl::repeatCodes()
{
    // 19 codes for 1 to 19 (G to Y) plus 20 codes for 20 to 400 in steps of 20 (g to z). Counts in
    // between, such as 21, have no entry and must be composed from several codes.
    QCOMPARE(zplRepeatCodes.size(), 39);
    QCOMPARE(zplRepeatCodes.value(1), 'G');
    QCOMPARE(zplRepeatCodes.value(19), 'Y');
    QCOMPARE(zplRepeatCodes.value(20), 'g');
    QCOMPARE(zplRepeatCodes.value(40), 'h');
    QCOMPARE(zplRepeatCodes.value(400), 'z');
    QVERIFY(!zplRepeatCodes.contains(21));
}

// Supplies main(). The moc output is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestTranslatorZpl)
#include "tst_translator_zpl.moc"
