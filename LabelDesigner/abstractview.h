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

#include <optional>

class LabelRenderer;
class ViewProperty;
namespace labels {
class AbstractRecord;
class BaseRecord;
}

// A field on the designer's canvas: a movable, selectable item showing a preview of its
// record drawn by the printing renderer, and offering the record's settings as properties.
class AbstractView : public QGraphicsObject
{
    Q_OBJECT

public:
    // The renderer is shared by all items of one canvas; not owned.
    AbstractView(LabelRenderer *renderer, QGraphicsItem *parent = nullptr);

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
    // A placed item writes its new position back into its record.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    // The record of a kind placed on the label (text, barcode, image); null for RFID.
    virtual labels::BaseRecord *placedRecord() { return nullptr; }
    const labels::BaseRecord *placedRecord() const { return const_cast<AbstractView *>(this)->placedRecord(); }

    // The rows the placed kinds share, at the same place in each table: 0 "Static", 2 "Left",
    // 3 "Top" and 6 "Orientation"; and, given a frame, its six rows from firstBorderRow on.
    // Nothing for any other row; else the value, or whether the write was taken (Static and
    // Orientation set, Left and Top moved to, the frame changed).
    static bool isSharedRow(int row);
    std::optional<QVariant> commonValue(int row, int role, const labels::BorderAttrs *border = nullptr,
                                        int firstBorderRow = -1) const;
    std::optional<bool> setCommonValue(int row, const QVariant &value, labels::BorderAttrs *border = nullptr,
                                       int firstBorderRow = -1);
    // The "Width" or "Height" of a text or image box: refused below 1 mm.
    template <typename Record>
    bool setBoxSide(Record &record, bool width, const QVariant &value)
    {
        double size = 0;
        if (!toDouble(value, &size) || size < 1.0)
            return false;
        prepareGeometryChange();
        if (width)
            record.setWidth(size);
        else
            record.setHeight(size);
        return true;
    }
    // The record takes the item's name ("<unnamed>" for none).
    void nameRecord(labels::AbstractRecord &record) const;

    // Movable, selectable, telling of its moves, enabled: what every field item is.
    void setFieldFlags();
    // Creates one owned descriptor per (name, type) pair, in row order.
    static QList<ViewProperty *> makeProperties(const QList<QPair<QString, int>> &rows);
    // The first seven rows of every placed kind: "Static", "Value", "Left", "Top", "Width",
    // "Height", "Orientation", with the value's and the sides' declared types.
    static QList<QPair<QString, int>> placedRows(int valueType, int sideType);
    // The six rows of a text or image field's frame, "Border Style" to "Border Width".
    static QList<QPair<QString, int>> frameRows();
    // The translated name of a field without one.
    static QString unnamed();
    // The row of one of this item's descriptors, -1 for any other.
    int propertyRow(const ViewProperty *property) const;

    // Whole millimetres of a scene coordinate, truncated toward zero; a coordinate that is a
    // whole number of millimetres up to rounding in single precision counts as that number.
    static int dotsToMm(qreal dots, float dotsPerMm);
    // Millimetres to dots in single precision, as the property model places items.
    static qreal mmToDots(double mm, float dotsPerMm);

    // A transparent w by h image showing a message centred, wrapping at word boundaries or
    // anywhere; a side of 0 or less, or an image beyond the renderer's limits, gives null.
    static QImage messageImage(int w, int h, const QString &text);

    // The parts of a text or image field's frame, in the order of its rows.
    enum BorderPart { BorderStyle, BorderLeft, BorderRight, BorderTop, BorderBottom, BorderWidth };
    // The part of the frame of one of the six frame rows that start at first; -1 for any other row.
    static int borderPart(int row, int first) { return row >= first && row <= first + BorderWidth ? row - first : -1; }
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

    LabelRenderer *renderer;

private:
    QImage m_preview;
    QString m_name;
};

#endif // ABSTRACTVIEW_H
