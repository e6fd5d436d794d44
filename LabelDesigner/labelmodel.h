#ifndef LABELMODEL_H
#define LABELMODEL_H

#include "formatting.h"

#include <QAbstractItemModel>
#include <QList>

class AbstractView;
class LabelRenderer;

// The fields of the edited template as a two-level tree: one top-level row per field item,
// and under each one row per property of the item, with the columns "Property" and "Value"
// (a third, unshown column holds the declared type). Owns the items until they are removed.
class LabelModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit LabelModel(LabelRenderer *renderer);
    ~LabelModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes the items out of the list without deleting them (their scene does).
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Replaces every field by those of the template (a model reset; the old items are deleted).
    void setFormatting(const labels::Formatting &formatting);
    // Numbers the entry's record's name after the highest number in use, appends an item for
    // it and returns the new field row.
    QModelIndex addTextField(const labels::RecordEntry &entry);
    QModelIndex addBarcodeField(const labels::RecordEntry &entry);
    QModelIndex addImageField(const labels::RecordEntry &entry);
    QModelIndex addRfidField(const labels::RecordEntry &entry);

    QList<AbstractView *> items() const { return m_items; }

public slots:
    void onItem_PosChanged();

private:
    // The item of a property row, when it is still one of this model's.
    AbstractView *propertyItem(const QModelIndex &index) const;
    // A new item for a copy of the entry's record, placed at its position.
    AbstractView *createItem(const labels::RecordEntry &entry);
    QModelIndex addField(const labels::RecordEntry &entry, bool withRfidPrefix);

    QList<AbstractView *> m_items;
    LabelRenderer *renderer;
};

#endif // LABELMODEL_H
