#ifndef INKPROBE_H
#define INKPROBE_H

#include "borderattrs.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

// Helpers of the renderer tests: where black dots are, and source images made by hand.
namespace inkprobe {

// A dot counts as ink when it is opaque and dark (works for ARGB and 1-bit images).
bool isInk(const QImage &image, int x, int y);
// Bounding box of the ink inside region (the whole image when region is null); null when none.
QRect inkBounds(const QImage &image, const QRect &region = QRect());
int inkCount(const QImage &image, const QRect &region = QRect());
// The ink of an image as rows of '#' and '.', for failure messages.
QString picture(const QImage &image, const QRect &region = QRect());
// An empty description when the ink of actual equals expected (an image of the same size whose
// ink dots are the expected ones); else the size or the first differing dots.
QString compareInk(const QImage &actual, const QImage &expected, const QPoint &offset = QPoint());

// A white RGB32 canvas with black rectangles on it.
QImage blackAndWhite(int w, int h, const QList<QRect> &black);
// The image file bytes in a format Qt can write ("png", "jpg", "bmp").
QByteArray encode(const QImage &image, const char *format);
// A two-colour GIF (white 0, black 1) written without Qt: Qt has no GIF writer.
QByteArray encodeGif(const QImage &image);
QString base64(const QByteArray &bytes);

// CRC-32 of PNG chunks.
quint32 crc32(const QByteArray &bytes);
// Rewrites the declared size of a PNG, BMP, JPEG or GIF file, keeping the rest.
QByteArray withDeclaredSize(const QByteArray &file, const char *format, int w, int h);

// The border a field of w by h dots should get: the line table of field borders, drawn as a
// non-antialiased pen of width d with square caps (dash patterns in pen widths: dotted 1 on
// 2 off, dashed 4 on 2 off); a dot is covered when its centre lies inside a stroke.
QImage expectedBorder(int w, int h, int d, labels::BorderAttrs::BorderStyle style, labels::BorderAttrs::Sides sides);

} // namespace inkprobe

#endif
