/*
 * Draws the label's background as two nested rounded rectangles whose size follows the stored
 * width and height.
 */
#include "sticker.h"

#include <QPainter>

Sticker::Sticker(int width, int height)
    : m_width(width), m_height(height)
{
}

void Sticker::setWidth(int width)
{
    // Must come before the member changes, because the scene still needs the old bounds for its
    // index.
    prepareGeometryChange();
    m_width = width;
    update();
}

void Sticker::setHeight(int height)
{
    prepareGeometryChange();
    m_height = height;
    update();
}

QRectF Sticker::boundingRect() const
{
    // A 400 by 200 label gives 410 by 210 starting at (-5, -5).
    return QRectF(-5, -5, m_width + 10, m_height + 10);
}

void Sticker::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    painter->save();
    const QRectF rim = boundingRect();
    painter->setBrush(QBrush(QColor(245, 172, 66), Qt::SolidPattern));
    painter->drawRoundedRect(rim, 6, 6, Qt::AbsoluteSize);
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRoundedRect(rim.adjusted(5, 5, -5, -5), 6, 6, Qt::AbsoluteSize);
    painter->restore();
}
