/*
 * Presents the field items of a label as a two-level tree that the list and the property table can
 * both show. A field row carries a null internal pointer and a property row the pointer to its
 * item, which is how the methods tell the two levels apart. Names and property values are read
 * from the items on request, so nothing is cached here. Loading swaps the whole list inside a
 * model reset and adding appends a single row; both build their items through createItem, which
 * also connects their position signals back to the model.
 */
#include "labelmodel.h"

#include "barcodeview.h"
#include "imageview.h"
#include "labelrenderer.h"
#include "rfidview.h"
#include "textview.h"
#include "viewproperty.h"

namespace {

constexpr int propertyColumns = 3; // name, value, declared type

// The number after a base name of an added field: "New text field7" gives 7, a name that is
// no base name gives its whole text as a number, a bare base name nothing (-1).
int nameNumber(const QString &name, const QStringList &prefixes)
{
    // With no matching prefix this stays empty and the whole name counts as the suffix, so "42"
    // gives 42.
    QString prefix;
    for (const QString &candidate : prefixes) {
        if (name.startsWith(candidate))
            prefix = candidate;
    }
    const QString suffix = name.right(name.length() - prefix.length());
    if (suffix.isEmpty())
        return -1;
    bool ok = false;
    const int number = suffix.toInt(&ok, 10);
    // Text that is no number, or one too large for an int, counts as 0: a field called "Logo"
    // makes the next added field number 1, while a bare base name leaves the next number at 0.
    return ok ? number : 0;
}

} // namespace

LabelModel::LabelModel(LabelRenderer *renderer)
    : QAbstractItemModel(nullptr), renderer(renderer)
{
}

// The items belong to the scene that shows them; only the list goes.
LabelModel::~LabelModel() = default;

// The pointer is only compared with the list and not followed, because an index may outlive the
// removal of its item. Field rows carry a null pointer and give null as well.
AbstractView *LabelModel::propertyItem(const QModelIndex &index) const
{
    auto *item = static_cast<AbstractView *>(index.internalPointer());
    return item && m_items.contains(item) ? item : nullptr;
}

QModelIndex LabelModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid()) {
        // Property rows have no children, so a parent that carries an item pointer yields nothing.
        if (parent.internalPointer() || parent.row() < 0 || parent.row() >= m_items.size())
            return QModelIndex();
        AbstractView *item = m_items.at(parent.row());
        if (row < 0 || row >= item->properties().size() || column < 0 || column >= propertyColumns)
            return QModelIndex();
        // The item travels in the index so that parent() and propertyItem() can find the field
        // again.
        return createIndex(row, column, item);
    }
    if (row < 0 || row >= m_items.size() || column != 0)
        return QModelIndex();
    return createIndex(row, 0, nullptr);
}

QModelIndex LabelModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || !index.internalPointer())
        return QModelIndex();
    // The row is looked up afresh because removing a field shifts the ones after it; an item no
    // longer listed has no parent index.
    const int row = m_items.indexOf(static_cast<AbstractView *>(index.internalPointer()));
    return row < 0 ? QModelIndex() : createIndex(row, 0, nullptr);
}

int LabelModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_items.size();
    if (parent.internalPointer() || parent.row() < 0 || parent.row() >= m_items.size())
        return 0;
    return m_items.at(parent.row())->properties().size();
}

int LabelModel::columnCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.internalPointer() || parent.row() < 0 || parent.row() >= m_items.size())
        return 0;
    // The views see two columns, although index() also hands out a third, through which data()
    // gives the declared type.
    return 2;
}

QVariant LabelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (!index.internalPointer()) {
        if (index.row() < 0 || index.row() >= m_items.size())
            return QVariant();
        AbstractView *item = m_items.at(index.row());
        // Editing a field row starts from the bare name, without the kind that the display text
        // appends in brackets.
        if (role == Qt::EditRole)
            return item->name();
        if (role != Qt::DisplayRole)
            return QVariant();
        QString kind;
        if (qobject_cast<TextView *>(item))
            kind = QObject::tr("Text");
        else if (qobject_cast<ImageView *>(item))
            kind = QObject::tr("Image");
        else if (qobject_cast<BarcodeView *>(item))
            kind = QObject::tr("Barcode");
        return QStringLiteral("%1 (%2)").arg(item->name(), kind);
    }

    AbstractView *item = propertyItem(index);
    // A stale item gives an empty list, so the row check below returns before the null item is
    // used.
    const QList<ViewProperty *> properties = item ? item->properties() : QList<ViewProperty *>();
    if (index.row() >= properties.size())
        return QVariant();
    const ViewProperty *property = properties.at(index.row());
    const QVariant value = item->propertyValue(property, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return property->name;
        if (index.column() == 2)
            return property->type;
        // A bool shows as its check box only.
        if (role == Qt::DisplayRole && value.userType() == QMetaType::Bool)
            return QVariant();
        return value;
    case Qt::CheckStateRole:
        if (index.column() == 1 && value.userType() == QMetaType::Bool)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

// A property row hands the value to its item, whose answer is returned, and accepts changes in the
// value column only. A field row takes the value as the field's new name. A toggled check box
// arrives with the check state role and goes the same way as an edited value.
bool LabelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    if (index.internalPointer()) {
        AbstractView *item = propertyItem(index);
        if (!item || index.column() != 1)
            return false;
        const QList<ViewProperty *> properties = item->properties();
        if (index.row() < 0 || index.row() >= properties.size())
            return false;
        return item->setPropertyValue(properties.at(index.row()), value);
    }
    if (index.column() != 0 || index.row() < 0 || index.row() >= m_items.size())
        return false;
    m_items.at(index.row())->setName(value.toString());
    return true;
}

QVariant LabelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QObject::tr("Property") : QObject::tr("Value");
}

Qt::ItemFlags LabelModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!index.isValid())
        return flags;
    if (!index.internalPointer())
        return flags | Qt::ItemIsEditable;
    if (index.column() != 1)
        return flags;
    AbstractView *item = propertyItem(index);
    const QList<ViewProperty *> properties = item ? item->properties() : QList<ViewProperty *>();
    if (index.row() >= properties.size())
        return flags;
    // A bool is toggled through its check box and gets no text editor; other values open one.
    if (item->propertyValue(properties.at(index.row()), Qt::DisplayRole).userType() == QMetaType::Bool)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool LabelModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_items.size())
        return false;
    // The last row is inclusive: removing 2 rows from row 1 announces 1 to 2, and the loop then
    // takes out position 1 twice, since the next item moves up into it.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_items.removeAt(row);
    endRemoveRows();
    return true;
}

// The casts rely on the entry's type matching the class of its record. An unknown type gives null,
// which setFormatting skips.
AbstractView *LabelModel::createItem(const labels::RecordEntry &entry)
{
    const labels::AbstractRecord *record = entry.record().data();
    AbstractView *item = nullptr;
    // Stays null for an RFID record, which is therefore given no position.
    const labels::BaseRecord *placed = nullptr;
    switch (entry.type()) {
    case labels::RecordEntry::Text: {
        const auto *text = static_cast<const labels::TextRecord *>(record);
        item = new TextView(*text, renderer);
        placed = text;
        break;
    }
    case labels::RecordEntry::Image: {
        const auto *image = static_cast<const labels::ImageRecord *>(record);
        item = new ImageView(*image, renderer);
        placed = image;
        break;
    }
    case labels::RecordEntry::Barcode: {
        const auto *barcode = static_cast<const labels::BarcodeRecord *>(record);
        item = new BarcodeView(*barcode, renderer);
        placed = barcode;
        break;
    }
    case labels::RecordEntry::Rfid:
        item = new RfidView(*static_cast<const labels::RfidRecord *>(record), renderer);
        break;
    default:
        return nullptr;
    }
    if (placed) {
        // Records hold millimetres and the scene holds dots: at 8 dots per millimetre a field with
        // left 10 gets x 80, counted from the label's corner.
        const float d = renderer->dotsPerMm();
        item->setPos(static_cast<float>(placed->left()) * d, static_cast<float>(placed->top()) * d);
    }
    connect(item, &QGraphicsObject::xChanged, this, &LabelModel::onItem_PosChanged);
    connect(item, &QGraphicsObject::yChanged, this, &LabelModel::onItem_PosChanged);
    return item;
}

void LabelModel::setFormatting(const labels::Formatting &formatting)
{
    // This signals the coming reset while the list still names the old items, so LabelView can
    // take them out of its scene before they are deleted.
    beginResetModel();
    const QList<AbstractView *> old = m_items;
    m_items.clear();
    qDeleteAll(old);
    for (const labels::RecordEntry &entry : formatting.records()) {
        if (!entry.record())
            continue;
        if (AbstractView *item = createItem(entry))
            m_items.append(item);
    }
    renderer->setFitStackedSegments(false);
    // The new items must all be in the list by now, because LabelView puts them into the scene in
    // answer to this signal.
    endResetModel();
}

// Numbers run across the kinds of field: beside "New text field7" and "Logo", a new barcode name
// gets 8 appended. The name is written into the entry's own record before the item is built from
// it.
QModelIndex LabelModel::addField(const labels::RecordEntry &entry, bool withRfidPrefix)
{
    QStringList prefixes = { QObject::tr("New barcode field"), QObject::tr("New image field"),
                             QObject::tr("New text field") };
    if (withRfidPrefix)
        prefixes.append(QObject::tr("New rfid field"));
    qint64 highest = -1; // wide: a field numbered INT_MAX still gets a successor
    for (const AbstractView *item : qAsConst(m_items))
        highest = qMax<qint64>(highest, nameNumber(item->name(), prefixes));
    labels::AbstractRecord *record = entry.record().data();
    if (!record)
        return QModelIndex();
    record->setFieldName(record->fieldName() + QString::number(highest + 1));

    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    AbstractView *item = createItem(entry);
    // The item has to be listed before endInsertRows, whose signal makes LabelView look it up by
    // row and show it.
    if (item)
        m_items.append(item);
    endInsertRows();
    return item ? index(row, 0) : QModelIndex();
}

QModelIndex LabelModel::addTextField(const labels::RecordEntry &entry)
{
    // An entry of another kind is refused before its record is renamed, and the caller gets an
    // invalid index.
    return entry.type() == labels::RecordEntry::Text ? addField(entry, false) : QModelIndex();
}

QModelIndex LabelModel::addBarcodeField(const labels::RecordEntry &entry)
{
    return entry.type() == labels::RecordEntry::Barcode ? addField(entry, false) : QModelIndex();
}

QModelIndex LabelModel::addImageField(const labels::RecordEntry &entry)
{
    return entry.type() == labels::RecordEntry::Image ? addField(entry, false) : QModelIndex();
}

QModelIndex LabelModel::addRfidField(const labels::RecordEntry &entry)
{
    return entry.type() == labels::RecordEntry::Rfid ? addField(entry, true) : QModelIndex();
}

// Works out the field from the signal's sender, so it has to run as a slot of an item. The change
// is announced for the field's whole property block, from the first row and column to the last, so
// a table showing left and top follows a dragged item.
void LabelModel::onItem_PosChanged()
{
    auto *item = qobject_cast<AbstractView *>(sender());
    const int row = item ? m_items.indexOf(item) : -1;
    if (row < 0)
        return;
    const QModelIndex field = index(row, 0);
    const int lastRow = qMax(0, rowCount(field) - 1);
    const int lastColumn = qMax(0, columnCount(field) - 1);
    emit dataChanged(index(0, 0, field), index(lastRow, lastColumn, field));
}
