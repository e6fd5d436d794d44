/*
 * Reads and writes PCX images through Qt's image handler interface. Reading takes the 128-byte
 * header, checks its sizes against the data that follow, then unpacks row by row into one of four
 * pixel layouts. Writing converts the image to a layout PCX can hold, builds the packed rows in
 * memory and sends the header, then the body. The header helpers and the line coders mirror each
 * other, so a change on one side needs its match on the other. The device must be set beforehand;
 * without one, reading and writing return false.
 */
#include "qtpcx.h"

#include "pcxheader.h"

#include <QColor>
#include <QDebug>
#include <QImage>
#include <QIODevice>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

const int headerSize = 128;

// Low byte first, whatever the host's byte order: 2C 01 gives 0x012C, that is 300.
quint16 readWord(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

void writeWord(uchar *p, quint16 value)
{
    p[0] = uchar(value & 0xFF);
    p[1] = uchar(value >> 8);
}

// Picks the fields by offset rather than casting to the struct, so padding and host byte order do
// not matter. It reads up to offset 73; read() makes sure that 128 bytes are there.
PcxHeader parseHeader(const uchar *p)
{
    PcxHeader h;
    h.manufacturer = p[0];
    h.version = p[1];
    h.encoding = p[2];
    h.bitsPerPixel = p[3];
    h.xMin = readWord(p + 4);
    h.yMin = readWord(p + 6);
    h.xMax = readWord(p + 8);
    h.yMax = readWord(p + 10);
    h.hDpi = readWord(p + 12);
    h.vDpi = readWord(p + 14);
    std::memcpy(h.colorMap, p + 16, 48);
    h.reserved = p[64];
    h.nPlanes = p[65];
    h.bytesPerLine = readWord(p + 66);
    h.paletteInfo = readWord(p + 68);
    h.hScreenSize = readWord(p + 70);
    h.vScreenSize = readWord(p + 72);
    return h;
}

QByteArray serializeHeader(const PcxHeader &h)
{
    // Starts zeroed, so the bytes from 74 on, which no field covers, go out as zeros.
    uchar p[headerSize] = {};
    p[0] = h.manufacturer;
    p[1] = h.version;
    p[2] = h.encoding;
    p[3] = h.bitsPerPixel;
    writeWord(p + 4, h.xMin);
    writeWord(p + 6, h.yMin);
    writeWord(p + 8, h.xMax);
    writeWord(p + 10, h.yMax);
    writeWord(p + 12, h.hDpi);
    writeWord(p + 14, h.vDpi);
    std::memcpy(p + 16, h.colorMap, 48);
    p[64] = h.reserved;
    p[65] = h.nPlanes;
    writeWord(p + 66, h.bytesPerLine);
    writeWord(p + 68, h.paletteInfo);
    writeWord(p + 70, h.hScreenSize);
    writeWord(p + 72, h.vScreenSize);
    return QByteArray(reinterpret_cast<const char *>(p), headerSize);
}

// Run-length encoding of one line: runs of up to 63, a count byte before runs and before
// single bytes that would read as a count.
void encodeLine(QByteArray &out, const uchar *line, int size)
{
    // Written in place: a line takes at most two bytes for each of its bytes.
    const int start = out.size();
    out.resize(start + 2 * size);
    char *const begin = out.data() + start;
    char *o = begin;
    int i = 0;
    while (i < size) {
        const uchar value = line[i];
        int count = 1;
        // The low six bits of a count byte hold the run, hence 63 at most: 100 bytes of FF become
        // FF FF, then E5 FF for the other 37.
        while (i + count < size && count < 63 && line[i + count] == value)
            ++count;
        // A lone C5 would read as a count, so it goes out as C1 C5; a lone 41 stays one byte.
        if (count > 1 || value >= 0xC0)
            *o++ = char(0xC0 | count);
        *o++ = char(value);
        i += count;
    }
    out.resize(start + int(o - begin));
}

// Fills line with size bytes from [p, end); false when the data end first.
bool decodeLine(const uchar *&p, const uchar *end, uchar *line, int size, bool compressed)
{
    int filled = 0;
    while (filled < size) {
        if (p == end)
            return false;
        const uchar b = *p++;
        // C0 would be a run of zero and is taken as a plain value; encodeLine() writes that value
        // as C1 C0, which decodes to the same byte.
        if (compressed && b > 0xC0) {
            if (p == end)
                return false;
            const uchar value = *p++;
            // Clipped so that a run longer than the space left cannot write past the line; the
            // surplus is dropped, not carried into the next line.
            const int count = std::min(int(b - 0xC0), size - filled);
            std::memset(line + filled, value, size_t(count));
            filled += count;
        } else {
            line[filled++] = b;
        }
    }
    return true;
}

// Bytes of one plane line: whole bytes for the width, rounded up to an even count as PCX
// requires (readers such as Pillow accept no other line length).
int evenLineBytes(int width, int bitsPerPixel)
{
    // At 1 bit, 200 dots give 25 bytes and become 26, while 203 dots give 26 and stay.
    const int bytes = (width * bitsPerPixel + 7) / 8;
    return bytes + bytes % 2;
}

} // namespace

PCXHandler::PCXHandler() = default;
PCXHandler::~PCXHandler() = default;

QByteArray PCXHandler::name() const
{
    return QByteArrayLiteral("pcx");
}

bool PCXHandler::canRead() const
{
    if (canRead(device())) {
        setFormat("pcx");
        return true;
    }
    return false;
}

bool PCXHandler::canRead(QIODevice *device)
{
    if (!device) {
        qWarning("PCXHandler::canRead() called with no device");
        return false;
    }
    // The byte is put back in the way the device allows, so that a following read() still starts
    // at the header's first byte.
    const qint64 pos = device->pos();
    char c = 0;
    const bool got = device->getChar(&c);
    if (got) {
        if (device->isSequential())
            device->ungetChar(c);
        else
            device->seek(pos);
    }
    return got && uchar(c) == 10;
}

// Decodes into a local image and assigns *image at the end, so a failed read leaves the caller's
// image as it was. Four layouts are accepted: 1 bit with one or four planes, and 8 bits with one
// or three.
bool PCXHandler::read(QImage *image)
{
    QIODevice *dev = device();
    if (!dev || !image)
        return false;
    const QByteArray headerBytes = dev->read(headerSize);
    if (headerBytes.size() < headerSize)
        return false;
    const PcxHeader h = parseHeader(reinterpret_cast<const uchar *>(headerBytes.constData()));
    if (h.manufacturer != 10)
        return false;
    const QByteArray data = dev->readAll();
    if (data.isEmpty())
        return false;

    const int width = h.width();
    const int height = h.height();
    const int bpl = h.bytesPerLine;
    const int planes = h.nPlanes;
    if (width <= 0 || height <= 0 || bpl <= 0 || planes <= 0)
        return false;
    // A line must hold the row's pixels, and the data must be able to fill every line: this
    // bounds what a few hostile header bytes can make us allocate.
    if (qint64(bpl) * 8 < qint64(width) * h.bitsPerPixel)
        return false;
    const qint64 needed = qint64(height) * bpl * planes;
    // At best two packed bytes yield 63, and an odd last byte yields one: 1001 bytes can fill at
    // most 31501.
    const qint64 available = h.isCompressed() ? qint64(data.size()) / 2 * 63 + 1 : data.size();
    if (needed > available)
        return false;

    const uchar *p = reinterpret_cast<const uchar *>(data.constData());
    const uchar *end = p + data.size();
    const bool compressed = h.isCompressed();
    QByteArray lineBuffer(bpl * planes, '\0');
    uchar *line = reinterpret_cast<uchar *>(lineBuffer.data());
    QImage out;

    if (h.bitsPerPixel == 1 && planes == 1) {
        out = QImage(width, height, QImage::Format_Mono);
        if (out.isNull())
            return false;
        out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        const int copy = std::min((width + 7) / 8, bpl);
        for (int y = 0; y < height; ++y) {
            if (!decodeLine(p, end, line, bpl, compressed))
                return false;
            std::memcpy(out.scanLine(y), line, size_t(copy));
        }
    } else if (h.bitsPerPixel == 1 && planes == 4) {
        out = QImage(width, height, QImage::Format_Indexed8);
        if (out.isNull())
            return false;
        QVector<QRgb> table;
        for (const auto &c : h.colorMap)
            table.append(qRgb(c[0], c[1], c[2]));
        out.setColorTable(table);
        for (int y = 0; y < height; ++y) {
            if (!decodeLine(p, end, line, bpl * 4, compressed))
                return false;
            uchar *dst = out.scanLine(y);
            for (int x = 0; x < width; ++x) {
                // Plane n supplies bit n of the index. Dot 10 sits in byte 1 under mask 0x20; set
                // in planes 0 and 2, it gets index 5.
                const int mask = 0x80 >> (x % 8);
                int index = 0;
                for (int plane = 0; plane < 4; ++plane) {
                    if (line[plane * bpl + x / 8] & mask)
                        index |= 1 << plane;
                }
                dst[x] = uchar(index);
            }
        }
    } else if (h.bitsPerPixel == 8 && planes == 1) {
        out = QImage(width, height, QImage::Format_Indexed8);
        if (out.isNull())
            return false;
        // A grey ramp serves files without a palette; the table is set after the rows because the
        // palette comes behind them.
        QVector<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, i));
        const int copy = std::min(bpl, width);
        for (int y = 0; y < height; ++y) {
            if (!decodeLine(p, end, line, bpl, compressed))
                return false;
            std::memcpy(out.scanLine(y), line, size_t(copy));
        }
        // 769 bytes are the marker 12 and 256 colours of three bytes. After the last row p stands
        // where the marker is expected.
        if ((h.version == 5 || h.version == 2) && end - p >= 769 && *p == 12) {
            ++p;
            for (int i = 0; i < 256; ++i, p += 3)
                table[i] = qRgb(p[0], p[1], p[2]);
        }
        out.setColorTable(table);
    } else if (h.bitsPerPixel == 8 && planes == 3) {
        out = QImage(width, height, QImage::Format_RGB32);
        if (out.isNull())
            return false;
        for (int y = 0; y < height; ++y) {
            // One call covers all three planes, so a run may cross from one plane into the next.
            if (!decodeLine(p, end, line, bpl * 3, compressed))
                return false;
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < width; ++x)
                dst[x] = qRgb(line[x], line[bpl + x], line[2 * bpl + x]);
        }
    } else {
        return false;
    }
    *image = out;
    return true;
}

bool PCXHandler::write(const QImage &image)
{
    return writeImage(image, 300);
}

bool PCXHandler::writeWithDpi(const QImage &image, const translators::PrintSettings &settings)
{
    return writeImage(image, settings.dpi);
}

// Shared by write() and writeWithDpi(), which differ in the dpi. The width limit keeps
// bytesPerLine within 16 bits even at one byte per dot, and a height of 65536 fits because the
// header stores the last row, 65535. False can also mean a short write, after which part of the
// file may be on the device.
bool PCXHandler::writeImage(const QImage &source, int dpi)
{
    QIODevice *dev = device();
    // An image PCX cannot describe is a failure, not an empty file reported as written.
    if (!dev || source.isNull() || source.width() > 65532 || source.height() > 65536)
        return false;

    // The loops below rely on this conversion: they read the scan lines directly as Mono bits,
    // Indexed8 bytes or 32-bit pixels.
    QImage image = source;
    if (image.depth() == 1) {
        if (image.format() != QImage::Format_Mono)
            image = image.convertToFormat(QImage::Format_Mono);
    } else if (image.depth() == 8) {
        // Only indexed images have a colour table to write; grey and alpha bytes go as colour.
        if (image.format() != QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_RGB32);
    } else if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        // Depths PCX has no layout for are written as 24-bit colour.
        image = image.convertToFormat(QImage::Format_ARGB32);
    }

    const int width = image.width();
    const int height = image.height();
    PcxHeader h;
    h.manufacturer = 10;
    h.version = 5;
    h.encoding = 1;
    // Inclusive last column: 800 dots store 799, and PcxHeader::width() adds the 1 back.
    h.xMax = quint16(width - 1);
    h.yMax = quint16(height - 1);
    // The header holds 16 bits: a resolution past them is saturated, not wrapped.
    h.hDpi = quint16(qBound(0, dpi, 0xFFFF));
    h.vDpi = h.hDpi;
    h.paletteInfo = 1;

    QByteArray body;
    if (image.depth() == 1) {
        h.bitsPerPixel = 1;
        h.nPlanes = 1;
        const int bpl = evenLineBytes(width, 1);
        h.bytesPerLine = quint16(bpl);
        // In the file a 1 bit is white: keep the bits when index 1 is the lighter colour.
        const bool oneIsWhite = image.colorCount() < 2
                || qGray(image.color(1)) >= qGray(image.color(0));
        QByteArray line(bpl, '\0');
        uchar *l = reinterpret_cast<uchar *>(line.data());
        const int full = width / 8;
        const int rest = width % 8;
        const int imageBytes = (width + 7) / 8;
        // For the one-dot white image of pcxBytes(), whose index 1 is black, source byte 00
        // inverts to FF, the byte added for even length is set to FF, and the packed row is C2 FF.
        for (int y = 0; y < height; ++y) {
            const uchar *src = image.constScanLine(y);
            for (int i = 0; i < imageBytes; ++i)
                l[i] = oneIsWhite ? src[i] : uchar(~src[i]);
            // Padding past the width is white.
            if (rest)
                l[full] |= uchar(0xFF >> rest);
            for (int i = full + (rest ? 1 : 0); i < line.size(); ++i)
                l[i] = 0xFF;
            encodeLine(body, l, line.size());
        }
    } else if (image.depth() == 8 && image.colorCount() <= 16) {
        // Up to 16 colours fit the header's own colour map, so no palette follows the rows; map
        // entries past the table stay black.
        h.bitsPerPixel = 1;
        h.nPlanes = 4;
        // Whole bytes, so that the last pixels are kept; not rounded to even, since readers
        // (Pillow) take plane lines of exactly the width's bytes.
        const int bpl = (width + 7) / 8;
        h.bytesPerLine = quint16(bpl);
        const QVector<QRgb> table = image.colorTable();
        for (int i = 0; i < table.size(); ++i) {
            h.colorMap[i][0] = quint8(qRed(table.at(i)));
            h.colorMap[i][1] = quint8(qGreen(table.at(i)));
            h.colorMap[i][2] = quint8(qBlue(table.at(i)));
        }
        QByteArray planes(4 * bpl, '\0');
        for (int y = 0; y < height; ++y) {
            // The loop below sets bits but clears none, so the previous row must be wiped first.
            planes.fill('\0');
            uchar *pl = reinterpret_cast<uchar *>(planes.data());
            const uchar *src = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                // Spreads the index over the planes: dot 10 with index 5 sets mask 0x20 in byte 1
                // of planes 0 and 2, from which read() gathers it again.
                for (int plane = 0; plane < 4; ++plane) {
                    if (src[x] & (1 << plane))
                        pl[plane * bpl + x / 8] |= uchar(0x80 >> (x % 8));
                }
            }
            for (int plane = 0; plane < 4; ++plane)
                encodeLine(body, pl + plane * bpl, bpl);
        }
    } else if (image.depth() == 8) {
        h.bitsPerPixel = 8;
        h.nPlanes = 1;
        const int bpl = evenLineBytes(width, 8);
        h.bytesPerLine = quint16(bpl);
        QByteArray line(bpl, '\0');
        for (int y = 0; y < height; ++y) {
            std::memcpy(line.data(), image.constScanLine(y), size_t(width));
            encodeLine(body, reinterpret_cast<const uchar *>(line.constData()), bpl);
        }
        // The palette marker that read() looks for right behind the rows; neither it nor the
        // colours are run-length packed.
        body.append(char(12));
        const QVector<QRgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table.at(i) : qRgb(0, 0, 0);
            body.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    } else {
        h.bitsPerPixel = 8;
        h.nPlanes = 3;
        const int bpl = evenLineBytes(width, 8);
        h.bytesPerLine = quint16(bpl);
        QByteArray line(3 * bpl, '\0');
        uchar *l = reinterpret_cast<uchar *>(line.data());
        for (int y = 0; y < height; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // Alpha is left out: a transparent pixel is written with its stored colour.
                l[x] = uchar(qRed(src[x]));
                l[bpl + x] = uchar(qGreen(src[x]));
                l[2 * bpl + x] = uchar(qBlue(src[x]));
            }
            for (int plane = 0; plane < 3; ++plane)
                encodeLine(body, l + plane * bpl, bpl);
        }
    }
    const QByteArray header = serializeHeader(h);
    // The && keeps the body from being written behind an incomplete header.
    return dev->write(header) == header.size() && dev->write(body) == body.size();
}
