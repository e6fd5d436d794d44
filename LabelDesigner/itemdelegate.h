#ifndef ITEMDELEGATE_H
#define ITEMDELEGATE_H

#include <QHash>
#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QSet>

class FileSelectorEditor;

// The property table's delegate: the factory's editors, and for an image (byte array value)
// a FileSelectorEditor that outlives the table's close request while its file dialog is open
// and writes the chosen file into the model itself when it is done.
class ItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ItemDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // A font list showing no entry (the field's family is not installed here) writes nothing:
    // left without a choice, it keeps the template's font instead of emptying it.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

public slots:
    void onFileSelectorEditor_Closed();

private:
    // After a click was handled: a cancelled dialog's editor that the table has let go is
    // deleted, rather than staying hidden until the table goes.
    void clickHandled(FileSelectorEditor *editor);

    // Live file editors and the index each edits. Persistent, so that a field deleted or a
    // template replaced meanwhile leaves an invalid index rather than a dangling one.
    mutable QHash<FileSelectorEditor *, QPersistentModelIndex> fileEditors;
    // File editors between press and handled click (their dialog may be open), and those the
    // table asked to destroy meanwhile.
    mutable QSet<FileSelectorEditor *> busy;
    mutable QSet<FileSelectorEditor *> released;
};

#endif // ITEMDELEGATE_H
