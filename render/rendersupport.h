#ifndef RENDERSUPPORT_H
#define RENDERSUPPORT_H

// Helpers of every drawing routine of LabelRenderer: millimetres to dots, record images and
// turning the painter to a field's orientation.

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace rendering {

// Dot sizes stay far below the int range, so that products and sums of them cannot overflow;
// anything that large is far outside any image the renderer allocates.
constexpr double dotLimit = double(1 << 24);

// floor / ceil / trunc of a value, saturated to +-dotLimit (NaN gives 0).
int floorDots(double value);
int ceilDots(double value);
int truncDots(double value);

// floor(mm × d) with the product in single precision, as for whole-millimetre sizes.
inline int mmToDots(double mm, float d)
{
    return floorDots(static_cast<double>(static_cast<float>(mm) * d));
}

// floor(mm × d) with the product in double precision, as for the stored sizes of text fields.
inline int mmToDotsDouble(double mm, float d)
{
    return floorDots(mm * static_cast<double>(d));
}

// True for the orientations that exchange a field's width and height.
inline bool isAcross(int orientation)
{
    return orientation == 90 || orientation == 270;
}

// The printer's resolution in dots per metre, ceil(d × 1000), as images carry it.
int dotsPerMeter(float d);

// A transparent ARGB32 image carrying the printer's resolution, or a null image.
QImage newImage(int w, int h, float d);

// An image of w x h dots, its pixels not set. Big 32-bit and 1-bit images take their buffer from
// a pool that keeps the buffers of released images for the next ones; other formats and small
// images are Qt's own. Null when memory runs out.
QImage pooledImage(int w, int h, QImage::Format format);

// A font for the dot grid: antialiasing off, so that every dot is black or clear.
QFont printerFont(const QString &family, int pointSize);

// Turns the painter so that a field is drawn upright in a w by h space: 90 by -90 degrees,
// 180, 270 by 90; other orientations leave it as it is.
void turnPainter(QPainter &painter, int orientation, int w, int h);

} // namespace rendering

#endif
