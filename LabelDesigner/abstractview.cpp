/*
 * Gives the fields on the canvas their shared behaviour: an item paints a ready-made preview
 * image, keeps its record in step with its position, and answers for the property rows that placed
 * kinds have in common. A derived item renders the image and hands it to setPreview, which thereby
 * also sets the item's size. commonValue and setCommonValue take a row index and return an empty
 * optional for rows they don't handle, which the derived item then resolves itself. Writes to Left
 * and Top only move the item; itemChange carries the new position into the record.
 */
#include "abstractview.h"

#include "baserecord.h"

#include "enumtexts.h"
#include "fontname.h"
#include "labelrenderer.h"
#include "orientation.h"
#include "viewproperty.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextOption>

#include <cmath>

namespace {

// Indices into the list built by placedRows, so the two must change together. Rows 1, 4 and 5
// (value, width, height) are left out because each kind handles them itself.
enum SharedRow { StaticRow = 0, LeftRow = 2, TopRow = 3, OrientationRow = 6 };

// The selection frame's width in dots, and in screen pixels at the least.
constexpr qreal frameWidth = 2;

} // namespace

AbstractView::AbstractView(LabelRenderer *renderer, QGraphicsItem *parent)
    : QGraphicsObject(parent), renderer(renderer)
{
}

QRectF AbstractView::boundingRect() const
{
    // The origin is the preview's top left corner, so the item's position is that corner. A null
    // preview gives an empty rectangle.
    return QRectF(0, 0, m_preview.width(), m_preview.height());
}

void AbstractView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget);
    painter->save();
    painter->drawImage(boundingRect(), m_preview);
    if (option->state & QStyle::State_Selected) {
        // Two dots wide, and never thinner than two screen pixels, so that it shows zoomed out.
        const qreal scale = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
        // At a zoom of 0.25 the pen is max(2, 8) = 8 dots, which is 2 pixels on screen; at a zoom
        // of 4 it stays 2 dots, or 8 pixels. A scale of 0 would divide by zero and takes the plain
        // width.
        const qreal width = scale > 0 ? qMax<qreal>(frameWidth, frameWidth / scale) : frameWidth;
        painter->setPen(QPen(QBrush(QColor(0, 0, 255)), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(boundingRect());
    }
    painter->restore();
}

void AbstractView::updateName()
{
}

void AbstractView::setName(const QString &name)
{
    m_name = name;
    updateName();
}

void AbstractView::setPreview(QImage preview)
{
    // The bounding rectangle is the preview's: the scene's index must hear of a new size first.
    if (preview.size() != m_preview.size())
        prepareGeometryChange();
    m_preview = std::move(preview);
    // Needed for a new image of the same size, which changes no geometry and so would not cause a
    // repaint.
    update();
}

void AbstractView::setFieldFlags()
{
    // Without ItemSendsGeometryChanges, Qt would not report position changes to itemChange, and
    // the record would keep its old Left and Top.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setEnabled(true);
}

// The list holds raw pointers without a parent: the calling item owns them and must delete them,
// as ImageView does in its destructor.
QList<ViewProperty *> AbstractView::makeProperties(const QList<QPair<QString, int>> &rows)
{
    QList<ViewProperty *> properties;
    for (const auto &row : rows)
        properties.append(new ViewProperty(row.first, row.second));
    return properties;
}

QList<QPair<QString, int>> AbstractView::placedRows(int valueType, int sideType)
{
    return {
        { QObject::tr("Static"), QMetaType::Bool },
        { QObject::tr("Value"), valueType },
        { QObject::tr("Left"), QMetaType::Double },
        { QObject::tr("Top"), QMetaType::Double },
        { QObject::tr("Width"), sideType },
        { QObject::tr("Height"), sideType },
        { QObject::tr("Orientation"), qMetaTypeId<Orientation>() },
    };
}

// The order must match BorderPart, because borderPart turns a row into a part by subtracting the
// first frame row.
QList<QPair<QString, int>> AbstractView::frameRows()
{
    return {
        { QObject::tr("Border Style"), qMetaTypeId<labels::BorderAttrs::BorderStyle>() },
        { QObject::tr("Border Left"), QMetaType::Bool },
        { QObject::tr("Border Right"), QMetaType::Bool },
        { QObject::tr("Border Top"), QMetaType::Bool },
        { QObject::tr("Border Bottom"), QMetaType::Bool },
        { QObject::tr("Border Width"), QMetaType::Int },
    };
}

QString AbstractView::unnamed()
{
    return QObject::tr("<unnamed>");
}

int AbstractView::propertyRow(const ViewProperty *property) const
{
    // Compares pointers, not names. The resulting -1 matches no shared or frame row, so a foreign
    // descriptor falls through to the caller's default.
    return property ? properties().indexOf(const_cast<ViewProperty *>(property)) : -1;
}

int AbstractView::dotsToMm(qreal dots, float dotsPerMm)
{
    // Written as a negation so that NaN is caught along with zero and negative resolutions.
    if (!(dotsPerMm > 0))
        return 0;
    const double mm = dots / static_cast<double>(dotsPerMm);
    // Items are placed at float(mm) × dotsPerMm; divided back, about half of all whole
    // millimetres land a hair below themselves and would be truncated to the one before.
    const double nearest = std::round(mm);
    // The tolerance grows with the value, as single precision error does: near 100 mm it is
    // 0.0002, so 99.9999 counts as 100 while 99.9 gives 99. At 8 dots per millimetre, 20 dots are
    // 2.5 mm and give 2.
    if (std::fabs(mm - nearest) <= 1e-4 + 1e-6 * std::fabs(mm))
        return labels::truncToInt(nearest);
    return labels::truncToInt(mm);
}

qreal AbstractView::mmToDots(double mm, float dotsPerMm)
{
    return static_cast<qreal>(static_cast<float>(mm) * dotsPerMm);
}

QVariant AbstractView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Sent after the move, so x() and y() already hold the new position. Dragging and property
    // writes both arrive here, and both coordinates are written whichever one changed.
    if (change == ItemPositionHasChanged) {
        if (labels::BaseRecord *record = placedRecord()) {
            record->setLeft(dotsToMm(x(), renderer->dotsPerMm()));
            record->setTop(dotsToMm(y(), renderer->dotsPerMm()));
        }
    }
    return QGraphicsObject::itemChange(change, value);
}

bool AbstractView::isSharedRow(int row)
{
    return row == StaticRow || row == LeftRow || row == TopRow || row == OrientationRow;
}

std::optional<QVariant> AbstractView::commonValue(int row, int role, const labels::BorderAttrs *border,
                                                 int firstBorderRow) const
{
    // Frame rows are tested first and need no placed record. A filled optional may still hold an
    // invalid variant, as for a border style without a display text; only an empty one means that
    // the row is not handled here.
    const int part = border ? borderPart(row, firstBorderRow) : -1;
    if (part >= 0)
        return borderValue(*border, BorderPart(part), role);
    const labels::BaseRecord *record = placedRecord();
    if (!record || !isSharedRow(row))
        return std::nullopt;
    switch (row) {
    case StaticRow: return record->isStatic();
    case LeftRow: return record->left();
    case TopRow: return record->top();
    case OrientationRow:
        // The table shows plain degrees, while the edit form keeps the Orientation type, which
        // toDegrees unwraps when the value is written back.
        return role == Qt::DisplayRole ? QVariant(record->orientation())
                                       : QVariant::fromValue(Orientation(record->orientation()));
    default: return std::nullopt;
    }
}

// False means that the row is known but the value was refused; an empty optional sends the caller
// on to its own rows. The preview is not redrawn here, so the caller does that after true.
std::optional<bool> AbstractView::setCommonValue(int row, const QVariant &value, labels::BorderAttrs *border,
                                                 int firstBorderRow)
{
    const int part = border ? borderPart(row, firstBorderRow) : -1;
    if (part >= 0) {
        prepareGeometryChange();
        return setBorderValue(*border, BorderPart(part), value);
    }
    labels::BaseRecord *record = placedRecord();
    if (!record || !isSharedRow(row))
        return std::nullopt;
    switch (row) {
    case StaticRow:
        prepareGeometryChange();
        record->setStatic(value.toBool());
        return true;
    case LeftRow:
    case TopRow: {
        // The item moves; the record follows through the position write-back.
        double mm = 0;
        if (!toDouble(value, &mm))
            return false;
        const qreal dots = mmToDots(mm, renderer->dotsPerMm());
        if (!std::isfinite(dots))
            return false;
        if (row == LeftRow)
            setX(dots);
        else
            setY(dots);
        return true;
    }
    case OrientationRow:
        prepareGeometryChange();
        record->setOrientation(toDegrees(value));
        return true;
    default:
        return std::nullopt;
    }
}

void AbstractView::nameRecord(labels::AbstractRecord &record) const
{
    // Only the record receives the substitute; m_name itself stays empty.
    record.setFieldName(m_name.isEmpty() ? unnamed() : m_name);
}

QImage AbstractView::messageImage(int w, int h, const QString &text)
{
    // Checked before allocating. The null image, passed on to setPreview, leaves the item with an
    // empty rectangle.
    if (!LabelRenderer::fitsImageLimits(w, h))
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the background must be filled before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(image.rect()), text, option);
    painter.end();
    return image;
}

QVariant AbstractView::borderValue(const labels::BorderAttrs &border, BorderPart part, int role)
{
    switch (part) {
    case BorderStyle:
        return enumValue<labels::BorderAttrs::BorderStyle>(static_cast<int>(border.style()),
                                                           EnumTexts::borderStyle(), role);
    case BorderLeft:
        return bool(border.sides() & labels::BorderAttrs::Left);
    case BorderRight:
        return bool(border.sides() & labels::BorderAttrs::Right);
    case BorderTop:
        return bool(border.sides() & labels::BorderAttrs::Top);
    case BorderBottom:
        return bool(border.sides() & labels::BorderAttrs::Bottom);
    case BorderWidth:
        return border.width();
    }
    return QVariant();
}

bool AbstractView::setBorderValue(labels::BorderAttrs &border, BorderPart part, const QVariant &value)
{
    // Reads the sides, changes one flag and writes them back, so the others survive: switching
    // Right on with Left and Top set gives all three.
    const auto setSide = [&border, &value](labels::BorderAttrs::Side side) {
        labels::BorderAttrs::Sides sides = border.sides();
        sides.setFlag(side, value.toBool());
        border.setSides(sides);
    };
    int number = 0;
    switch (part) {
    case BorderStyle:
        if (!toInt(value, &number))
            return false;
        border.setStyle(static_cast<labels::BorderAttrs::BorderStyle>(number));
        return true;
    case BorderLeft:
        setSide(labels::BorderAttrs::Left);
        return true;
    case BorderRight:
        setSide(labels::BorderAttrs::Right);
        return true;
    case BorderTop:
        setSide(labels::BorderAttrs::Top);
        return true;
    case BorderBottom:
        setSide(labels::BorderAttrs::Bottom);
        return true;
    case BorderWidth:
        if (!toInt(value, &number))
            return false;
        // Out of range numbers are accepted and clamped, not refused: -3 is stored as 0 and 250 as
        // 200, both returning true.
        border.setWidth(qBound(0, number, 200));
        return true;
    }
    return false;
}

bool AbstractView::toInt(const QVariant &value, int *result)
{
    bool ok = false;
    *result = value.toInt(&ok);
    return ok;
}

bool AbstractView::toDouble(const QVariant &value, double *result)
{
    bool ok = false;
    *result = value.toDouble(&ok);
    // Text such as "inf" or "nan" converts successfully, so finiteness is tested separately. The
    // result is overwritten even on failure, so callers must check the return value first.
    return ok && std::isfinite(*result);
}

int AbstractView::toDegrees(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Orientation>())
        return value.value<Orientation>().degrees;
    // Plain numbers and numeric text are taken too, so "90" gives 90; a value that does not
    // convert gives 0.
    return value.toInt();
}

QString AbstractView::toFamily(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<FontName>())
        return value.value<FontName>().family;
    return value.toString();
}
