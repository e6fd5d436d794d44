/*
 * Reduces images to ink and blank dots and makes the images to test with. isInk is the one
 * threshold behind the measuring, comparing and GIF writing, so changing it shifts them all
 * together. A drawn image becomes file bytes through encode or encodeGif, and withDeclaredSize can
 * then overwrite the size those bytes state. expectedBorder builds a mask that can serve as the
 * expected side of compareInk.
 */
#include "inkprobe.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QVector>

using labels::BorderAttrs;

namespace inkprobe {

// The point must lie inside the image. qGray weights the channels, so pure green gives 255 * 16 /
// 32 = 127 and still counts as ink, while a grey of 128 is blank.
bool isInk(const QImage &image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return qAlpha(rgb) >= 128 && qGray(rgb) < 128;
}

QRect inkBounds(const QImage &image, const QRect &region)
{
    // A region that misses the image intersects to an empty rectangle, so the loops do not run and
    // the result is null.
    const QRect area = region.isNull() ? image.rect() : region.intersected(image.rect());
    // Starting at the opposite extremes lets the first ink dot set all four edges. Ink at (3,5)
    // and (7,2) gives the inclusive corners (3,2) and (7,5).
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(image, x, y))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (left == INT_MAX)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int inkCount(const QImage &image, const QRect &region)
{
    const QRect area = region.isNull() ? image.rect() : region.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image, x, y) ? 1 : 0;
    return count;
}

QString picture(const QImage &image, const QRect &region)
{
    const QRect area = region.isNull() ? image.rect() : region.intersected(image.rect());
    QString text;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        text += QLatin1Char('\n');
        for (int x = area.left(); x <= area.right(); ++x)
            text += isInk(image, x, y) ? QLatin1Char('#') : QLatin1Char('.');
    }
    return text;
}

// Walks the dots of expected and looks each up in actual, moved by offset: with (10,0), expected
// dot (2,3) is compared with (12,3). Ink of actual outside that window does not affect the result.
QString compareInk(const QImage &actual, const QImage &expected, const QPoint &offset)
{
    if (actual.isNull())
        return QStringLiteral("no image");
    QStringList wrong;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const int ax = x + offset.x(), ay = y + offset.y();
            // A dot beyond actual counts as blank; testing contains first keeps isInk inside the
            // image.
            const bool got = actual.rect().contains(ax, ay) && isInk(actual, ax, ay);
            if (got != isInk(expected, x, y) && wrong.size() < 8)
                wrong << QStringLiteral("(%1,%2) %3").arg(ax).arg(ay).arg(got ? "ink" : "blank");
        }
    }
    if (wrong.isEmpty())
        return QString();
    return wrong.join(QStringLiteral(", ")) + QStringLiteral("\nactual:") + picture(actual)
           + QStringLiteral("\nexpected:") + picture(expected);
}

// Edges are inclusive, so QRect(1, 1, 2, 1) blackens (1,1) and (2,1). setPixel does not clip, so
// rectangles must lie within the canvas.
QImage blackAndWhite(int w, int h, const QList<QRect> &black)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QRect &rect : black) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

namespace {

void appendLe16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

} // namespace

QByteArray encodeGif(const QImage &image)
{
    QByteArray gif("GIF89a");
    appendLe16(gif, image.width());
    appendLe16(gif, image.height());
    gif.append(char(0x80)); // global colour table of two entries
    gif.append(char(0));
    gif.append(char(0));
    // The length is passed because the colours contain zero bytes, at which a plain C string would
    // end.
    gif.append("\xff\xff\xff\x00\x00\x00", 6);
    gif.append(char(0x2c));
    appendLe16(gif, 0);
    appendLe16(gif, 0);
    appendLe16(gif, image.width());
    appendLe16(gif, image.height());
    gif.append(char(0));

    // LZW with a minimum code size of 2: clear 4, end 5. A clear code after every two
    // literals keeps the table below eight entries, so every code stays 3 bits wide.
    const int clearCode = 4, endCode = 5;
    QByteArray data;
    quint32 accumulator = 0;
    int bits = 0;
    // Packs codes from the low bits up and emits each full byte: 4, 1, 0 make 4 + 8 = 12 in nine
    // bits, so 0x0c goes out and one bit stays.
    auto put = [&](int code) {
        accumulator |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(accumulator & 0xff));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    // Starting at two makes the first dot emit a clear code; dots a, b, c become clear, a, b,
    // clear, c, end.
    int sinceClear = 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == 2) {
                put(clearCode);
                sinceClear = 0;
            }
            put(isInk(image, x, y) ? 1 : 0);
            ++sinceClear;
        }
    }
    put(endCode);
    if (bits > 0)
        data.append(char(accumulator & 0xff));

    gif.append(char(2));
    // A block's length is one byte, so data is cut at 255: 600 bytes become blocks of 255, 255 and
    // 90.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3b));
    return gif;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

namespace {

void putBigEndian(QByteArray &bytes, int at, quint32 value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes[at + k] = char((value >> (8 * (size - 1 - k))) & 0xff);
}

void putLittleEndian(QByteArray &bytes, int at, quint32 value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes[at + k] = char((value >> (8 * k)) & 0xff);
}

} // namespace

// Only size fields change (and the PNG checksum over them), never the pixel data. A format name
// not listed here, "jpeg" included, returns the file unchanged.
QByteArray withDeclaredSize(const QByteArray &file, const char *format, int w, int h)
{
    QByteArray bytes = file;
    const QByteArray kind(format);
    if (kind == "png") {
        // IHDR is the first chunk: length at 8, type at 12, data at 16, CRC at 29.
        putBigEndian(bytes, 16, quint32(w), 4);
        putBigEndian(bytes, 20, quint32(h), 4);
        // The CRC covers 4 type bytes and 13 data bytes, so it must be computed after both sizes
        // are written.
        putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)), 4);
    } else if (kind == "bmp") {
        putLittleEndian(bytes, 18, quint32(w), 4);
        putLittleEndian(bytes, 22, quint32(h), 4);
    } else if (kind == "gif") {
        // The screen size follows the 6-byte signature. In the layout of encodeGif the descriptor
        // starts at 6 + 7 + 6 = 19, and its size comes after one marker byte and four position
        // bytes.
        putLittleEndian(bytes, 6, quint32(w), 2);
        putLittleEndian(bytes, 8, quint32(h), 2);
        // The image descriptor follows the header and the two-entry colour table.
        putLittleEndian(bytes, 19 + 5, quint32(w), 2);
        putLittleEndian(bytes, 19 + 7, quint32(h), 2);
    } else if (kind == "jpg") {
        // Finds the baseline frame header. After its marker come two length bytes and one
        // precision byte, then height before width. The loop bound keeps the last byte written, i
        // + 8, inside the array.
        for (int i = 2; i + 9 < bytes.size(); ++i) {
            if (quint8(bytes[i]) == 0xff && quint8(bytes[i + 1]) == 0xc0) {
                putBigEndian(bytes, i + 5, quint32(h), 2);
                putBigEndian(bytes, i + 7, quint32(w), 2);
                break;
            }
        }
    }
    return bytes;
}

// Works along the line and across it, so one body serves both directions; setDot turns the pair
// back into x and y and drops dots outside the mask.
static void strokeLine(QImage &mask, double d, const QVector<int> &pattern, double x1, double y1, double x2, double y2)
{
    const bool horizontal = y1 == y2;
    // A line drawn backwards (a border wider than its box) covers the same dots when solid.
    const double from = qMin(horizontal ? x1 : y1, horizontal ? x2 : y2);
    const double to = qMax(horizontal ? x1 : y1, horizontal ? x2 : y2);
    const double across = horizontal ? y1 : x1;
    auto setDot = [&](double a, double c) {
        const double x = horizontal ? a : c, y = horizontal ? c : a;
        if (x >= 0 && y >= 0 && x < mask.width() && y < mask.height())
            mask.setPixel(int(x), int(y), qRgb(0, 0, 0));
    };
    // The centre rule below would paint nothing here: a one-dot line at 1 spans 0.5 to 1.5 across,
    // and the nearest centres fall exactly on those edges.
    if (d == 1) {
        // A one-dot pen draws the dots of the line's end points and those between.
        for (int a = int(from); a <= int(to); ++a)
            setDot(a, int(across));
        return;
    }
    // Blackens dots whose centres lie strictly inside the stroke: d = 2 at 2 spans 1 to 3 and
    // takes dots 1 and 2. Looping over the mask keeps the cost independent of d.
    auto paint = [&](double a0, double a1) {
        const double c0 = across - d / 2.0, c1 = across + d / 2.0;
        const int limit = qMax(mask.width(), mask.height());
        for (int a = 0; a < limit; ++a) {
            if (a + 0.5 <= a0 || a + 0.5 >= a1)
                continue;
            for (int c = 0; c < limit; ++c) {
                if (c + 0.5 > c0 && c + 0.5 < c1)
                    setDot(a, c);
            }
        }
    };
    if (pattern.isEmpty()) {
        paint(from - d / 2.0, to + d / 2.0);
        return;
    }
    // Dashes run from the line's start; one cut by the line's end ends there, an empty one vanishes.
    double at = from;
    // Even entries are strokes, odd ones gaps. With d = 2 and {1, 2}, a line from 2 to 18 has
    // dashes 2-4, 8-10 and 14-16, which the caps widen to 1-5, 7-11 and 13-17.
    for (int k = 0; at < to; k = (k + 1) % pattern.size()) {
        const double length = pattern[k] * d;
        if (k % 2 == 0) {
            const double end = qMin<double>(at + length, to);
            if (end > at)
                paint(at - d / 2.0, end + d / 2.0);
        }
        at += length;
    }
}

QImage expectedBorder(int w, int h, int width, BorderAttrs::BorderStyle style, BorderAttrs::Sides sides)
{
    const double d = width; // 3d of a huge width does not fit an int
    QImage mask(w, h, QImage::Format_RGB32);
    mask.fill(Qt::white);
    if (d <= 0)
        return mask;
    QVector<int> pattern;
    if (style == BorderAttrs::Dotted)
        pattern = {1, 2};
    else if (style == BorderAttrs::Dashed)
        pattern = {4, 2};
    const bool twice = style == BorderAttrs::Double;
    // Lines run d inside the edge, the second line of a double border 3d inside. With d = 2 the
    // strokes span 1-3 and 5-7, a gap as wide as the pen.
    if (sides & BorderAttrs::Top) {
        strokeLine(mask, d, pattern, d, d, w - d, d);
        if (twice)
            strokeLine(mask, d, pattern, 3 * d, 3 * d, w - 3 * d, 3 * d);
    }
    if (sides & BorderAttrs::Left) {
        strokeLine(mask, d, pattern, d, d, d, h - d);
        if (twice)
            strokeLine(mask, d, pattern, 3 * d, 3 * d, 3 * d, h - 3 * d);
    }
    if (sides & BorderAttrs::Bottom) {
        strokeLine(mask, d, pattern, d, h - d, w - d, h - d);
        if (twice)
            strokeLine(mask, d, pattern, 3 * d, h - 3 * d, w - 3 * d, h - 3 * d);
    }
    // Starting at 2d lets the cap meet the top stroke without overlap: with d = 4 it reaches back
    // to 6, where the top stroke, spanning 2 to 6, ends.
    if (sides & BorderAttrs::Right) {
        strokeLine(mask, d, pattern, w - d, 2 * d, w - d, h - d);
        if (twice)
            strokeLine(mask, d, pattern, w - 3 * d, 3 * d, w - 3 * d, h - 3 * d);
    }
    return mask;
}

} // namespace inkprobe
