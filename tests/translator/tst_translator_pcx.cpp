/*
 * Checks a PCX image handler from several sides: exact header and run-length bytes for small
 * pictures, files it writes as decoded by outside programs, files those programs write as decoded
 * by it, and broken files it must refuse. writePcx and readPcx connect the handler to in-memory
 * buffers, so a test passes pictures in and gets bytes or pictures back. The pictures come from
 * formulas or shared fixtures, and compareColours turns the first difference between two of them
 * into a failure text. Tests with outside programs exchange files through one temporary directory,
 * which initTestCase checks first, and they need those programs installed.
 */
#include "qtpcx.h"
#include "translatorfixtures.h"

#include <QtTest>

#include <QBuffer>
#include <QTemporaryDir>

#include <climits>

using namespace TranslatorFixtures;

namespace {

// An empty array stands for a failed write, which no PCX file can be mistaken for because its
// header alone takes 128 bytes. Whatever the handler wrote before failing is dropped.
QByteArray writePcx(const QImage &image, int dpi)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    translators::PrintSettings settings;
    settings.dpi = dpi;
    if (!handler.writeWithDpi(image, settings))
        return QByteArray();
    return bytes;
}

bool readPcx(const QByteArray &bytes, QImage *image)
{
    QBuffer buffer;
    // The data has to be set before open(), as QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    return handler.read(image);
}

// Binary PPM: a text header with width, height and the top value 255, then three bytes per pixel
// without row padding, so 2 x 1 pixels take 6 data bytes. Alpha is dropped.
QByteArray toPpm(const QImage &image)
{
    QByteArray out = "P6\n" + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + "\n255\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    return out;
}

// Returns an empty string for a match. Alpha is left out of the comparison, though the message
// prints the whole pixel value. Two null images have equal sizes and no pixels and so count as a
// match, which is why readByOracles tests for null before calling this.
QString compareColours(const QImage &actual, const QImage &expected)
{
    // Sizes are compared first because pixel() needs coordinates that lie inside both pictures.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4").arg(actual.width()).arg(actual.height())
                .arg(expected.width()).arg(expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (qRgb(qRed(actual.pixel(x, y)), qGreen(actual.pixel(x, y)), qBlue(actual.pixel(x, y)))
                != qRgb(qRed(expected.pixel(x, y)), qGreen(expected.pixel(x, y)), qBlue(expected.pixel(x, y))))
                return QStringLiteral("pixel %1,%2 is %3, expected %4").arg(x).arg(y)
                        .arg(actual.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16);
    return QString();
}

// colours must be from 1 to 256, since the index is a remainder by it and is stored in 8 bits. As
// 37 is odd, i * 37 modulo 256 differs for all 256 possible entries, so no two table colours are
// equal and a wrong index shows up as a wrong colour. Entry 1 is (37, 104, 250). Pixel (2, 1) gets
// 14 + 3 + 2 = 19, which is index 3 with 16 colours.
QImage colourImage(int w, int h, int colours)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb((i * 37) & 0xFF, (i * 91 + 13) & 0xFF, (255 - i * 5) & 0xFF));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x * 7 + y * 3 + x * y) % colours));
    return image;
}

// Multiplication binds tighter than &, so each channel is a product cut to 8 bits: at x = 32 red
// is 288 & 255 = 32. The channels follow different formulas, so swapped ones are noticed.
QImage rgbImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 9 & 0xFF, y * 17 & 0xFF, (x ^ y) * 5 & 0xFF));
    return image;
}

// Builds the expected header independently of the handler. Two-byte fields have the low byte
// first, and the picture's extent is stored as its last column and row, hence the - 1: width 16
// becomes 0F 00. The resolution is written twice, across and down, with 300 as 2C 01. Bytes not
// set here, such as the first column and row, stay zero. readFailures_data also uses it to make
// headers with contradictory values.
QByteArray header(int bitsPerPixel, int width, int height, int dpi, int planes, int bytesPerLine)
{
    QByteArray h(128, '\0');
    h[0] = 10; h[1] = 5; h[2] = 1; h[3] = char(bitsPerPixel);
    h[8] = char((width - 1) & 0xFF); h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF); h[11] = char((height - 1) >> 8);
    h[12] = char(dpi & 0xFF); h[13] = char(dpi >> 8);
    h[14] = char(dpi & 0xFF); h[15] = char(dpi >> 8);
    h[65] = char(planes);
    h[66] = char(bytesPerLine & 0xFF); h[67] = char(bytesPerLine >> 8);
    h[68] = 1;
    return h;
}

// The double backslash hands Python its own \n escape, while a single one ends a line of the
// script. The picture's properties go to stderr so that stdout holds nothing but the PPM:
// readByOracles decodes stdout, pillowSeesHeader compares stderr.
const char *pillowScript =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1])\n"
    "sys.stderr.write('%s %s %s %s\\n' % (im.format, im.mode, im.size, im.info.get('dpi')))\n"
    "im = im.convert('RGB')\n"
    "sys.stdout.buffer.write(b'P6\\n%d %d\\n255\\n' % im.size + im.tobytes())\n";

} // namespace

// Qt Test calls initTestCase first and fills a test's table from the slot of the same name plus
// _data, so the two names must stay in step.
class TestTranslatorPcx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header_data();
    void header();
    void headerDpi_data();
    void headerDpi();
    void lineEncoding_data();
    void lineEncoding();
    void readByOracles_data();
    void readByOracles();
    void pillowSeesHeader();
    void readToolFiles_data();
    void readToolFiles();
    void ownRoundTrip_data();
    void ownRoundTrip();
    void readFailures_data();
    void readFailures();
    void canRead();

private:
    // Exists as long as the test object and is deleted with its contents afterwards. File names
    // come from the data tags, so a tag must be usable as a file name.
    QTemporaryDir m_dir;
};

void TestTranslatorPcx::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTranslatorPcx::header_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("rows");

    // 16 x 2, all bytes 0xFF: by colour, black dots with the renderer's table, white with Qt's.
    QImage ink(16, 2, QImage::Format_Mono);
    // Index 1 is black here, so image bytes FF must become 00 in the file, where a 1 bit is white.
    // C2 00 means two bytes of 00. The pair appears twice, not as one C4 00, because a run stops
    // at the end of its row.
    ink.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    ink.fill(1);
    QTest::newRow("ff-bytes-black-by-table") << ink << QByteArray::fromHex("C200C200");
    QImage white = blank(16, 2);
    QTest::newRow("ff-bytes-white-by-table") << white << QByteArray::fromHex("C2FFC2FF");
}

void TestTranslatorPcx::header()
{
    QFETCH(QImage, image);
    QFETCH(QByteArray, rows);
    // The leading :: is needed because the test slot header() hides the helper of the same name
    // inside the class.
    QCOMPARE(writePcx(image, 203).toHex(' '), (::header(1, 16, 2, 203, 1, 2) + rows).toHex(' '));
    // The plain write puts 300 dpi into the header.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    QVERIFY(handler.write(image));
    QCOMPARE(bytes.toHex(' '), (::header(1, 16, 2, 300, 1, 2) + rows).toHex(' '));
}

void TestTranslatorPcx::headerDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("expected");
    QTest::newRow("203") << 203 << 203;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("65535") << 65535 << 65535;
    QTest::newRow("65536-saturates") << 65536 << 65535;
    // Cut to its low 16 bits, 70000 would turn into 4464, a plausible but wrong resolution.
    QTest::newRow("70000-saturates-not-wraps") << 70000 << 65535;
    QTest::newRow("int-max") << INT_MAX << 65535;
    QTest::newRow("negative-is-0") << -5 << 0;
    QTest::newRow("int-min") << INT_MIN << 0;
}

// The resolution fields hold 16 bits each.
void TestTranslatorPcx::headerDpi()
{
    QFETCH(int, dpi);
    QFETCH(int, expected);
    const QByteArray pcx = writePcx(blank(16, 2), dpi);
    QCOMPARE(pcx.mid(12, 4).toHex(' '), (::header(1, 16, 2, expected, 1, 2)).mid(12, 4).toHex(' '));
}

void TestTranslatorPcx::lineEncoding_data()
{
    QTest::addColumn<QByteArray>("line"); // file bytes of one row (a 1 bit is white)
    QTest::addColumn<QByteArray>("encoded");

    // A byte with both top bits set would be read as a count, so even a single C5 is written as C1
    // C5. 3F is below C0 and stands alone, and the two zeros become C2 00.
    QTest::newRow("single-c5-gets-a-count") << QByteArray::fromHex("C53F0000") << QByteArray::fromHex("C1C53FC200");
    QTest::newRow("single-3f-alone") << QByteArray::fromHex("3F00C03F") << QByteArray::fromHex("3F00C1C03F");
    // A count has six bits and reaches 63 at most, so 100 equal bytes split into FF 5A for 63 and
    // E5 5A for the other 37. With 64 bytes one is left over, and as 07 is below C0 it needs no
    // count.
    QTest::newRow("run-of-100") << QByteArray(100, '\x5A') << QByteArray::fromHex("FF5AE55A");
    QTest::newRow("run-of-63") << QByteArray(63, '\x00') + QByteArray(1, '\x01') << QByteArray::fromHex("FF0001");
    QTest::newRow("run-of-64") << QByteArray(64, '\x07') << QByteArray::fromHex("FF0707");
    QTest::newRow("bytes-ff") << QByteArray::fromHex("FFFFFFFF") << QByteArray::fromHex("C4FF");
}

void TestTranslatorPcx::lineEncoding()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, encoded);
    // Qt's default table: the image bits are the file bits.
    QImage image = blank(line.size() * 8, 1);
    // The copy covers just the bytes of the row, as QImage may pad a scan line to a multiple of
    // four. The test lines have even lengths, as PCX wants; an odd one could bring a padding byte
    // into the result.
    memcpy(image.scanLine(0), line.constData(), size_t(line.size()));
    QCOMPARE(writePcx(image, 203).mid(128).toHex(' '), encoded.toHex(' '));
}

void TestTranslatorPcx::readByOracles_data()
{
    QTest::addColumn<QImage>("image");
    for (const NamedImage &n : standardImages())
        QTest::newRow(qPrintable(n.name)) << n.image;
    QImage rendererTable = renderedLabel(30, 20, 8.0f);
    // With this table ink is a 1 bit in the image but a 0 bit in the file, so a writer that copied
    // bits without looking at the colours would give a negative.
    rendererTable = rendererTable.convertToFormat(QImage::Format_Mono, {qRgb(255, 255, 255), qRgb(0, 0, 0)});
    QTest::newRow("label-with-renderer-table") << rendererTable;
    // Widths 40 and 13 cover rows that end on a byte boundary and rows that end inside a byte.
    QTest::newRow("16-colours-4-planes") << colourImage(40, 9, 16);
    QTest::newRow("16-colours-width-13") << colourImage(13, 5, 16);
    QTest::newRow("200-colours-8-bit") << colourImage(37, 11, 200);
    QTest::newRow("rgb-24-bit") << rgbImage(33, 17);
    QTest::newRow("rgb16-written-as-24-bit") << rgbImage(20, 6).convertToFormat(QImage::Format_RGB16);
}

// Four independent readers give back the source pixel for pixel.
void TestTranslatorPcx::readByOracles()
{
    QFETCH(QImage, image);
    const QByteArray pcx = writePcx(image, 203);
    QVERIFY(!pcx.isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("%1.pcx").arg(QTest::currentDataTag()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pcx);
    f.close();
    // Made from the very picture that was written, so the colour precision RGB16 has already lost
    // is missing on both sides and does not count as a difference.
    const QImage expected = image.convertToFormat(QImage::Format_RGB32);

    struct Oracle { QString name; QString program; QStringList arguments; };
    // After sh -c and its script, the next argument becomes $0 and the file $1, hence the extra
    // "sh". Each command sends its picture to stdout.
    const QList<Oracle> oracles = {
        {"pillow", "/usr/bin/python3", {"-c", pillowScript, file}},
        {"netpbm", "sh", {"-c", "pcxtoppm \"$1\"", "sh", file}},
        {"graphicsmagick", "gm", {"convert", file, "ppm:-"}},
        {"ffmpeg", "ffmpeg", {"-v", "error", "-i", file, "-f", "image2pipe", "-c:v", "ppm", "-pix_fmt", "rgb24", "-"}},
    };
    // A failed check leaves the test function at once, so programs later in the list are not run
    // for that picture. The name in the message tells which one disagreed.
    for (const Oracle &o : oracles) {
        QString error;
        const QByteArray pnm = runTool(o.program, o.arguments, QByteArray(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(o.name + ": " + error));
        const QImage decoded = fromPnm(pnm);
        QVERIFY2(!decoded.isNull(), qPrintable(o.name + ": no image"));
        const QString diff = compareColours(decoded, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(o.name + ": " + diff));
    }
}

void TestTranslatorPcx::pillowSeesHeader()
{
    const QString file = m_dir.filePath(QStringLiteral("header.pcx"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writePcx(renderedLabel(58, 40, 8.0f), 203));
    f.close();
    // Started directly because the result wanted here is the script's stderr text.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", pillowScript, file});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    // 58 x 40 mm at 8 dots per mm is 464 x 320; mode 1 is Pillow's one-bit format.
    QCOMPARE(python.readAllStandardError().trimmed(), QByteArray("PCX 1 (464, 320) (203, 203)"));
}

void TestTranslatorPcx::readToolFiles_data()
{
    QTest::addColumn<QString>("command"); // shell command: $1 source PPM, $2 the PCX to write
    QTest::addColumn<QImage>("source");

    // Each source holds only colours its target format can store, black and white for 1 bit or
    // equal channels for grey, so the comparison can demand exact pixels.
    const QImage label = renderedLabel(40, 20, 8.0f).convertToFormat(QImage::Format_RGB32);
    const QImage odd = noise(37, 11, 9).convertToFormat(QImage::Format_RGB32);
    const QImage colours = colourImage(29, 8, 16).convertToFormat(QImage::Format_RGB32);
    const QImage many = colourImage(29, 8, 200).convertToFormat(QImage::Format_RGB32);
    const QImage rgb = rgbImage(31, 9);
    QImage greys(35, 6, QImage::Format_RGB32);
    for (int y = 0; y < greys.height(); ++y)
        for (int x = 0; x < greys.width(); ++x)
            greys.setPixel(x, y, qRgb((x * 7 + y * 41) & 0xFF, (x * 7 + y * 41) & 0xFF, (x * 7 + y * 41) & 0xFF));
    // Ends with a space because each row appends the Pillow mode, which arrives as sys.argv[3]
    // after the two paths.
    const QString pil = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                        "im.convert(sys.argv[3]).save(sys.argv[2], 'PCX')\" \"$1\" \"$2\" ";
    QTest::newRow("pillow-1-bit-label") << pil + "1" << label;
    QTest::newRow("pillow-1-bit-width-37") << pil + "1" << odd;
    QTest::newRow("pillow-8-bit-grey") << pil + "L" << greys;
    QTest::newRow("pillow-rgb") << pil + "RGB" << rgb;
    QTest::newRow("gm-label") << "gm convert \"$1\" -monochrome \"pcx:$2\"" << label;
    QTest::newRow("gm-width-37") << "gm convert \"$1\" -monochrome \"pcx:$2\"" << odd;
    QTest::newRow("gm-16-colours") << "gm convert \"$1\" \"pcx:$2\"" << colours;
    QTest::newRow("gm-rgb") << "gm convert \"$1\" \"pcx:$2\"" << rgb;
    QTest::newRow("ffmpeg-monob") << "ffmpeg -v error -i \"$1\" -pix_fmt monob -c:v pcx -f image2 -y \"$2\"" << odd;
    QTest::newRow("ffmpeg-gray") << "ffmpeg -v error -i \"$1\" -pix_fmt gray -c:v pcx -f image2 -y \"$2\"" << greys;
    QTest::newRow("ffmpeg-rgb24") << "ffmpeg -v error -i \"$1\" -pix_fmt rgb24 -c:v pcx -f image2 -y \"$2\"" << rgb;
    QTest::newRow("netpbm-1-bit-label") << "ppmtopcx \"$1\" > \"$2\" 2>/dev/null" << label;
    QTest::newRow("netpbm-16-colours") << "ppmtopcx \"$1\" > \"$2\"" << colours;
    QTest::newRow("netpbm-rgb") << "ppmtopcx -24bit \"$1\" > \"$2\"" << rgb;
    QTest::newRow("netpbm-256-colours") << "ppmtopcx -8bit \"$1\" > \"$2\"" << many;
}

// The reader takes the files other programs write.
void TestTranslatorPcx::readToolFiles()
{
    QFETCH(QString, command);
    QFETCH(QImage, source);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString ppm = m_dir.filePath(tag + ".ppm");
    const QString pcx = m_dir.filePath(tag + ".pcx");
    QFile f(ppm);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(toPpm(source));
    f.close();
    QString error;
    // The tool's output goes to the file named by $2, so the returned bytes are not used.
    runTool("sh", {"-c", command, "sh", ppm, pcx}, QByteArray(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile in(pcx);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QImage image;
    QVERIFY(readPcx(in.readAll(), &image));
    const QString diff = compareColours(image.convertToFormat(QImage::Format_RGB32), source);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestTranslatorPcx::ownRoundTrip_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("label") << renderedLabel(20, 10, 8.0f);
    QTest::newRow("noise-width-13") << noise(13, 4, 5);
    QTest::newRow("16-colours") << colourImage(16, 3, 16);
    QTest::newRow("200-colours") << colourImage(17, 3, 200);
    QTest::newRow("rgb") << rgbImage(9, 4);
}

void TestTranslatorPcx::ownRoundTrip()
{
    QFETCH(QImage, image);
    QImage back;
    // If the write fails, the empty array either makes the read fail or leaves a null picture,
    // whose size compareColours reports. A mistake shared by writer and reader would pass here;
    // the tests with outside programs can show it.
    QVERIFY(readPcx(writePcx(image, 203), &back));
    const QString diff = compareColours(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestTranslatorPcx::readFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = writePcx(noise(16, 4, 7), 203);
    QByteArray wrongMaker = good;
    wrongMaker[0] = 11;
    QTest::newRow("first-byte-not-10") << wrongMaker;
    QTest::newRow("shorter-than-header") << good.left(127);
    QTest::newRow("header-only") << good.left(128);
    // A 1-bit file ends with its row data, so one byte less cuts into the last row.
    QTest::newRow("data-end-before-last-row") << good.left(good.size() - 1);
    // The header announces 8192 bytes for each of 65535 rows, about 512 MiB, but the data is a
    // single run of 63 zero bytes.
    QByteArray huge = ::header(1, 65535, 65535, 203, 1, 8192) + QByteArray::fromHex("FF00");
    QTest::newRow("huge-size-few-bytes") << huge;
    // 64 pixels at 1 bit need 8 bytes per row, while the header claims 2.
    QByteArray narrowLines = ::header(1, 64, 2, 203, 1, 2) + QByteArray(64, '\0');
    QTest::newRow("line-shorter-than-width") << narrowLines;
    // 8 pixels at 4 bits do fill 4 bytes, so the row length is consistent and the combination of 4
    // bits with one plane is what must be refused.
    QByteArray planes = ::header(4, 8, 1, 203, 1, 4) + QByteArray(8, '\0');
    QTest::newRow("unsupported-bits-per-pixel") << planes;
    QByteArray inverted = good;
    // First column 5 and last column 0 give a width of 0 - 5 + 1 = -4.
    inverted[8] = 0; inverted[9] = 0; inverted[4] = 5;
    QTest::newRow("xmax-below-xmin") << inverted;
}

void TestTranslatorPcx::readFailures()
{
    QFETCH(QByteArray, bytes);
    QImage image;
    QVERIFY(!readPcx(bytes, &image));
    // A refused file must not leave a partly filled picture behind.
    QVERIFY(image.isNull());
}

void TestTranslatorPcx::canRead()
{
    QBuffer buffer;
    buffer.setData(QByteArray::fromHex("0A0501"));
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(PCXHandler::canRead(&buffer));
    // The check may only peek: the handler set up next reads from the same buffer and needs the
    // signature still in front of it.
    QCOMPARE(buffer.pos(), qint64(0));
    PCXHandler handler;
    handler.setDevice(&buffer);
    QVERIFY(handler.canRead());
    QCOMPARE(handler.format(), QByteArray("pcx"));
    QBuffer other;
    other.setData(QByteArray::fromHex("0B0501"));
    other.open(QIODevice::ReadOnly);
    QVERIFY(!PCXHandler::canRead(&other));
    // Has to be announced before the call that prints it, and the test also fails if the warning
    // does not come.
    QTest::ignoreMessage(QtWarningMsg, "PCXHandler::canRead() called with no device");
    QVERIFY(!PCXHandler::canRead(nullptr));
}

QTEST_MAIN(TestTranslatorPcx)
#include "tst_translator_pcx.moc"
