#ifndef ABSTRACTVIEW_H
#define ABSTRACTVIEW_H

#include "borderattrs.h"

#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

class ViewProperty;

// A field on the designer's canvas: a movable, selectable item showing a preview of its
// record drawn by the printing renderer, and offering the record's settings as properties.
class AbstractView : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit AbstractView(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Called by setName; the items copy the name into their record and re-render.
    virtual void updateName();
    // Role 0 asks for the display form, any other role for the edit form; an unknown
    // descriptor gives an invalid variant.
    virtual QVariant propertyValue(const ViewProperty *property, int role) const = 0;
    // True when the value was taken (the preview is then re-rendered).
    virtual bool setPropertyValue(const ViewProperty *property, const QVariant &value) = 0;
    // Row 0 is "Static", row 1 "Value".
    virtual QList<ViewProperty *> properties() const = 0;

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setPreview(QImage preview);
    QImage preview() const { return m_preview; }

protected:
    // Movable, selectable, telling of its moves, enabled: what every field item is.
    void setFieldFlags();
    // Creates one owned descriptor per (name, type) pair, in row order.
    static QList<ViewProperty *> makeProperties(const QList<QPair<QString, int>> &rows);
    // The translated name of a field without one.
    static QString unnamed();
    // The row of one of this item's descriptors, -1 for any other.
    int propertyRow(const ViewProperty *property) const;

    // Whole millimetres of a scene coordinate, truncated toward zero; a coordinate that is a
    // whole number of millimetres up to rounding in single precision counts as that number.
    static int dotsToMm(qreal dots, float dotsPerMm);
    // Millimetres to dots in single precision, as the property model places items.
    static qreal mmToDots(double mm, float dotsPerMm);
    // The "Left" or "Top" property's write: moves the item, the record follows.
    bool moveTo(bool horizontal, const QVariant &value, float dotsPerMm);
    // Writes back the position after a move (the item's itemChange).
    template <typename Record>
    void writeBackPosition(Record &record, float dotsPerMm)
    {
        record.setLeft(dotsToMm(x(), dotsPerMm));
        record.setTop(dotsToMm(y(), dotsPerMm));
    }

    // A transparent w by h image showing a message centred, wrapping at word boundaries or
    // anywhere; a side of 0 or less, or an image beyond the renderer's limits, gives null.
    static QImage messageImage(int w, int h, const QString &text);

    // The rows every placed kind shares: the frame of text and image fields.
    enum BorderPart { BorderStyle, BorderLeft, BorderRight, BorderTop, BorderBottom, BorderWidth };
    static QVariant borderValue(const labels::BorderAttrs &border, BorderPart part, int role);
    static bool setBorderValue(labels::BorderAttrs &border, BorderPart part, const QVariant &value);

    // Enumeration values in their two forms: the display text from texts (invalid for a value
    // without one) and the edit form as the registered enumeration type.
    template <typename Enum>
    static QVariant enumValue(int value, const QMap<int, QString> &texts, int role)
    {
        if (role == Qt::DisplayRole)
            return texts.contains(value) ? QVariant(texts.value(value)) : QVariant();
        return QVariant::fromValue(static_cast<Enum>(value));
    }

    // Conversions of written values; false when the variant holds no such value.
    static bool toInt(const QVariant &value, int *result);
    static bool toDouble(const QVariant &value, double *result);
    static int toDegrees(const QVariant &value);
    static QString toFamily(const QVariant &value);

private:
    QImage m_preview;
    QString m_name;
};

#endif // ABSTRACTVIEW_H
