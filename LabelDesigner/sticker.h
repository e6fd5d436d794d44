#ifndef STICKER_H
#define STICKER_H

#include <QGraphicsItem>

// The label itself on the canvas: a white area of the label's size in dots, in an orange
// rim 5 dots wide. It neither moves nor takes part in the selection.
class Sticker : public QGraphicsItem
{
public:
    Sticker(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int width);
    void setHeight(int height);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int m_width;
    int m_height;
};

#endif // STICKER_H
