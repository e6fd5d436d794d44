/*
 * Builds and checks one-bit label images and reads back what decoders and outside tools return.
 * blank() fixes the form the other image makers start from: a two-colour table where a 0 bit is
 * ink and fresh dots are white. compareInk() and region() work a byte at a time when an image has
 * exactly that form and fall back to isInk() dot by dot for any other format. pillowDecode()
 * chains runTool() and fromPnm(), so a PCX file goes through a Python process and returns as an
 * RGB32 image.
 */
#include "translatorfixtures.h"

#include <QColor>
#include <QProcess>
#include <QRandomGenerator>

#include <cctype>
#include <cstring>

namespace TranslatorFixtures {

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    return image;
}

void ink(QImage &image, int x, int y)
{
    image.setPixel(x, y, 0);
}

QImage noise(int width, int height, quint32 seed)
{
    QImage image = blank(width, height);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        // Each byte of the scan line is drawn, including the bits and alignment bytes past the
        // width, so those hold noise too and must not count as dots. The same size and seed give
        // the same image on every run.
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random.bounded(256));
    }
    return image;
}

QImage controlBytes(int width, int height)
{
    static const uchar values[] = {0x0D, 0x0A, 0x02, 0x03, 0x1B, 0x7C, 0x7D, 0xC0, 0xC1};
    QImage image = blank(width, height);
    int k = 0;
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i, ++k) {
            // k runs on across rows, so the nine values shift from row to row. Bytes 0 to 8 are
            // inverted (0x0D is stored as 0xF2), bytes 9 to 17 are stored as they stand, and the
            // pattern repeats every 18 bytes.
            const uchar v = values[k % int(sizeof values)];
            line[i] = (k / int(sizeof values)) % 2 ? v : uchar(~v);
        }
    }
    return image;
}

QString checkImages(const QList<NamedImage> &images)
{
    for (const NamedImage &n : images) {
        if (n.image.isNull())
            return n.name + QStringLiteral(" is null");
        // Only names starting with "label" must have ink, since an all-white image is a legitimate
        // edge case.
        if (n.name.startsWith(QLatin1String("label")) && isWhite(n.image, 0, 0, n.image.width(), n.image.height()))
            return n.name + QStringLiteral(" has no ink");
    }
    return QString();
}

bool isInk(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

namespace {

// A 1-bit image with blank()'s table, whose rows can be read a byte at a time (a 0 bit is ink).
bool isBlankForm(const QImage &image)
{
    return image.format() == QImage::Format_Mono && image.colorCount() == 2
        && image.color(0) == qRgb(0, 0, 0) && image.color(1) == qRgb(255, 255, 255);
}

// The bits of a row's byte that lie inside a width of dots.
uchar widthMask(int byteIndex, int width)
{
    // byteIndex must be a byte that holds at least one dot of the width. For width 13, byte 1 has
    // 5 dots left, and 0xFF << 3 cut to a byte is 0xF8, the five leftmost dots.
    const int dots = width - byteIndex * 8;
    return dots >= 8 ? 0xFF : uchar(0xFF << (8 - dots));
}

} // namespace

QString compareInk(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4").arg(actual.width()).arg(actual.height())
                .arg(expected.width()).arg(expected.height());
    const bool bytewise = isBlankForm(actual) && isBlankForm(expected);
    const int whole = expected.width() / 8;
    const int rest = expected.width() % 8;
    for (int y = 0; y < expected.height(); ++y) {
        if (bytewise) {
            const uchar *a = actual.constScanLine(y), *e = expected.constScanLine(y);
            // The unused bits of the last byte are masked out, because noise() and fill(0) leave
            // ink there. A row that differs is not reported here: it falls through to the dot
            // loop, which finds the x of the first difference.
            if (std::memcmp(a, e, size_t(whole)) == 0 && (!rest || !((a[whole] ^ e[whole]) & widthMask(whole, expected.width()))))
                continue;
        }
        for (int x = 0; x < expected.width(); ++x)
            if (isInk(actual, x, y) != isInk(expected, x, y))
                return QStringLiteral("dot %1,%2 differs").arg(x).arg(y);
    }
    return QString();
}

QImage region(const QImage &image, int x0, int y0, int width, int height)
{
    QImage out = blank(width, height);
    if (out.isNull())
        return out;
    if (x0 == 0 && y0 == 0 && isBlankForm(image)) {
        // Whole bytes from the top-left corner; dots past the image stay white.
        const int w = qMin(width, image.width());
        for (int y = 0; y < qMin(height, image.height()); ++y) {
            const uchar *src = image.constScanLine(y);
            uchar *dst = out.scanLine(y);
            std::memcpy(dst, src, size_t(w / 8));
            // The copied last byte may carry bits beyond w, so they are forced to 1, which is
            // white. With w = 13 the low three bits of byte 1 are set.
            if (w % 8)
                dst[w / 8] = uchar(src[w / 8] | ~widthMask(w / 8, w));
        }
        return out;
    }
    // Only where the region and the image overlap; the rest stays white.
    for (int y = qMax(0, -y0); y < qMin(height, image.height() - y0); ++y)
        for (int x = qMax(0, -x0); x < qMin(width, image.width() - x0); ++x)
            if (isInk(image, x0 + x, y0 + y))
                ink(out, x, y);
    return out;
}

bool isWhite(const QImage &image, int x0, int y0, int width, int height)
{
    // Nothing is clipped here, unlike in region(), so the rectangle must lie inside the image. An
    // empty rectangle counts as white.
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (isInk(image, x, y))
                return false;
    return true;
}

QImage fromPnm(const QByteArray &pnm)
{
    QList<QByteArray> fields;
    int pos = 0;
    while (fields.size() < 4 && pos < pnm.size()) {
        while (pos < pnm.size() && std::isspace(uchar(pnm[pos])))
            ++pos;
        if (pos < pnm.size() && pnm[pos] == '#') {
            pos = pnm.indexOf('\n', pos);
            continue;
        }
        const int start = pos;
        while (pos < pnm.size() && !std::isspace(uchar(pnm[pos])))
            ++pos;
        fields.append(pnm.mid(start, pos - start));
    }
    if (fields.size() < 4 || (fields[0] != "P5" && fields[0] != "P6") || fields[3] != "255")
        return QImage();
    // Exactly one whitespace byte separates the 255 from the pixels. Skipping more would swallow
    // pixel bytes that happen to equal a space or line feed.
    ++pos;
    const int w = fields[1].toInt(), h = fields[2].toInt();
    const int channels = fields[0] == "P6" ? 3 : 1;
    if (pnm.size() - pos < w * h * channels)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    const uchar *p = reinterpret_cast<const uchar *>(pnm.constData()) + pos;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += channels)
            image.setPixel(x, y, channels == 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]));
    return image;
}

QByteArray spelledOut(const QByteArray &text)
{
    QByteArray out = text;
    out.replace("<STX>", "\x02").replace("<ETX>", "\x03").replace("<ESC>", "\x1B")
       .replace("<CR>", "\r").replace("<LF>", "\n");
    return out;
}

int pcxLength(const QByteArray &data, int from, QString *error)
{
    // Header fields by their file offsets; the RLE walk below follows the ZSoft description.
    if (data.size() - from < 128 || uchar(data[from]) != 10 || data[from + 2] != 1) {
        *error = QStringLiteral("no run-length PCX header");
        return -1;
    }
    const auto word = [&](int offset) { return int(uchar(data[from + offset])) | int(uchar(data[from + offset + 1])) << 8; };
    // Both row numbers are inclusive, hence the + 1: first row 0 and last row 39 make 40 rows. A
    // row's length covers all its colour planes, so 3 planes of 26 bytes fill 78.
    const int height = word(10) - word(6) + 1;
    const int lineBytes = uchar(data[from + 65]) * word(66);
    int p = from + 128;
    for (int y = 0; y < height; ++y) {
        int filled = 0;
        while (filled < lineBytes) {
            if (p >= data.size()) {
                *error = QStringLiteral("PCX data end in row %1").arg(y);
                return -1;
            }
            // A byte of 0xC0 or more is a run count whose value follows in the next byte: 0xC5
            // 0xFF fills 5 bytes and moves p by 2. Smaller bytes stand for themselves. Only
            // lengths matter here, so the value is skipped unread.
            const uchar b = uchar(data[p++]);
            const int count = b >= 0xC0 ? b - 0xC0 : 1;
            if (b >= 0xC0)
                ++p;
            filled += count;
        }
        if (filled != lineBytes) {
            *error = QStringLiteral("a PCX run crosses the end of row %1").arg(y);
            return -1;
        }
    }
    // The loop checks only the count byte before reading it. When the data end right after a final
    // count, p has moved one past the end, and that is caught here.
    if (p > data.size()) {
        *error = QStringLiteral("PCX data cut");
        return -1;
    }
    // An image of 8 bits and one plane is followed by a palette: a marker byte and 256 x 3 colour
    // bytes, 769 in all.
    if (uchar(data[from + 3]) == 8 && uchar(data[from + 65]) == 1)
        p += 769;
    return p - from;
}

QImage pillowDecode(const QByteArray &pcx, QString *error)
{
    // In Python % binds tighter than +, so only the header is formatted and the pixel bytes are
    // appended untouched. The P6 header with 255 is the form fromPnm() accepts.
    static const char script[] =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.stdin.buffer).convert('RGB')\n"
        "sys.stdout.buffer.write(b'P6\\n%d %d\\n255\\n' % im.size + im.tobytes())\n";
    const QByteArray ppm = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script)}, pcx, error);
    if (!error->isEmpty())
        return QImage();
    return fromPnm(ppm);
}

QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input,
                   QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = program + QStringLiteral(" did not start");
        return QByteArray();
    }
    process.write(input);
    // The script in pillowDecode() reads its input to the end, so it would wait forever if the
    // channel stayed open. Data still buffered are written before the channel closes.
    process.closeWriteChannel();
    process.waitForFinished(300000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return QByteArray();
    }
    // Callers test for an empty error to recognise success, so text left from an earlier call has
    // to go.
    if (error)
        error->clear();
    return process.readAllStandardOutput();
}

} // namespace TranslatorFixtures
