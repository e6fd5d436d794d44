#include "rendersupport.h"

#include <QPainter>

#include <cmath>

namespace rendering {

namespace {

int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(qBound(-dotLimit, value, dotLimit));
}

} // namespace

int floorDots(double value)
{
    return saturate(std::floor(value));
}

int ceilDots(double value)
{
    return saturate(std::ceil(value));
}

int truncDots(double value)
{
    return saturate(std::trunc(value));
}

int dotsPerMeter(float d)
{
    return qMax(1, ceilDots(static_cast<double>(d) * 1000));
}

QImage newImage(int w, int h, float d)
{
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(dotsPerMeter(d));
    image.setDotsPerMeterY(dotsPerMeter(d));
    return image;
}

QFont printerFont(const QString &family, int pointSize)
{
    QFont font(family);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void turnPainter(QPainter &painter, int orientation, int w, int h)
{
    if (orientation == 90) {
        painter.translate(0, w);
        painter.rotate(-90);
    } else if (orientation == 180) {
        painter.translate(w, h);
        painter.rotate(180);
    } else if (orientation == 270) {
        painter.translate(h, 0);
        painter.rotate(90);
    }
}

} // namespace rendering
