/*
 * Brings label images to a single form, one bit per dot with 1 as ink, whatever colour table they
 * arrive with. inkImage converts and settles the polarity; inkCanvas builds on it and copies the
 * result onto a blank image of the requested size. Both clear the bits beyond the last dot, since
 * whole bytes are sent to the printer and a stray 1 would print.
 */
#include "inkimage.h"

#include <QColor>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace translators {

namespace {

QVector<QRgb> inkTable()
{
    return {qRgb(255, 255, 255), qRgb(0, 0, 0)};
}

// Clears the bits of row after the first width dots, up to the end of its bytes.
void clearTail(uchar *row, int width, int bytesPerLine)
{
    // The leftmost dot is the high bit. For a width of 13, full is 1 and rest is 5, so the mask
    // 0xF8 keeps five bits of byte 1 and clearing goes on from byte 2.
    const int full = width / 8;
    const int rest = width % 8;
    int from = full;
    if (rest) {
        row[full] &= uchar(0xFF << (8 - rest));
        from = full + 1;
    }
    if (from < bytesPerLine)
        std::memset(row + from, 0, size_t(bytesPerLine - from));
}

// dst = ~src over n bytes, eight at a time.
void invertBytes(uchar *dst, const uchar *src, int n)
{
    // memcpy avoids unaligned access, and byte order does not matter to a plain inversion. Of 12
    // bytes, one word covers eight and the second loop the other four.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, src + i, sizeof word);
        word = ~word;
        std::memcpy(dst + i, &word, sizeof word);
    }
    for (; i < n; ++i)
        dst[i] = uchar(~src[i]);
}

} // namespace

QImage inkImage(const QImage &label)
{
    if (label.isNull() || label.width() <= 0 || label.height() <= 0)
        return QImage();
    const QImage mono = label.format() == QImage::Format_Mono
            ? label : label.convertToFormat(QImage::Format_Mono);
    // A 1 bit must be ink: keep the bits when index 1 is the darker colour, else invert.
    const bool oneIsInk = mono.colorCount() >= 2 && qGray(mono.color(1)) < qGray(mono.color(0));
    QImage out(mono.width(), mono.height(), QImage::Format_Mono);
    if (out.isNull())
        return out;
    out.setColorTable(inkTable());
    const int bpl = out.bytesPerLine();
    const int sourceBpl = mono.bytesPerLine();
    const uchar *src = mono.constBits();
    uchar *dst = out.bits();
    for (int y = 0; y < out.height(); ++y, src += sourceBpl, dst += bpl) {
        // With fewer than two colours, or two equally dark ones, the bits are inverted, so a 0
        // counts as ink.
        if (oneIsInk) {
            std::memcpy(dst, src, size_t(bpl));
        } else {
            invertBytes(dst, src, bpl);
        }
        // Needed after either branch: inversion turns zero padding into ones, and a copy keeps
        // whatever the source held there.
        clearTail(dst, out.width(), bpl);
    }
    return out;
}

QImage inkCanvas(const QImage &label, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage out(width, height, QImage::Format_Mono);
    if (out.isNull())
        return out;
    out.setColorTable(inkTable());
    // A new QImage has uninitialised pixels.
    out.fill(0);
    const QImage ink = inkImage(label);
    // A label without dots leaves a blank canvas, not a null image.
    if (ink.isNull())
        return out;
    const int w = std::min(width, ink.width());
    const int rowBytes = (w + 7) / 8;
    for (int y = 0; y < std::min(height, ink.height()); ++y) {
        uchar *dst = out.scanLine(y);
        std::memcpy(dst, ink.constScanLine(y), size_t(rowBytes));
        clearTail(dst, w, out.bytesPerLine());
    }
    return out;
}

} // namespace translators
