/*
 * Edits byte arrays with a file button and leaves other values to the base delegate. A press marks
 * the editor busy; if the view asks to destroy it before the click is handled, it is only noted as
 * released. A chosen file ends in onFileSelectorEditor_Closed(), which writes the model, a
 * cancelled dialog in clickHandled(), which deletes the editor only if it was released.
 */
#include "itemdelegate.h"

#include "fileselectoreditor.h"
#include "fontnameselectoreditor.h"

#include <QAbstractItemModel>

ItemDelegate::ItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *ItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (value.userType() != QMetaType::QByteArray)
        return QItemDelegate::createEditor(parent, option, index);

    auto *editor = new FileSelectorEditor(parent);
    editor->setValue(value.toByteArray());
    fileEditors.insert(editor, QPersistentModelIndex(index));
    connect(editor, &FileSelectorEditor::closed, this, &ItemDelegate::onFileSelectorEditor_Closed);
    connect(editor, &QPushButton::pressed, this, [this, editor] { busy.insert(editor); });
    // Connected after the editor's own handler, so this runs once the dialog has finished.
    connect(editor, &QPushButton::clicked, this,
            [this, editor] { const_cast<ItemDelegate *>(this)->clickHandled(editor); });
    // Uses the pointer only as a key: the editor is already partly destroyed when this signal
    // arrives.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        fileEditors.remove(editor);
        busy.remove(editor);
        released.remove(editor);
    });
    return editor;
}

void ItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *fileEditor = qobject_cast<FileSelectorEditor *>(editor);
    if (fileEditor && fileEditor->wasClicked() && busy.contains(fileEditor) && fileEditors.contains(fileEditor)) {
        released.insert(fileEditor);
        return;
    }
    QItemDelegate::destroyEditor(editor, index);
}

void ItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *fonts = qobject_cast<FontNameSelectorEditor *>(editor);
    if (fonts && fonts->currentIndex() < 0)
        return;
    QItemDelegate::setModelData(editor, model, index);
}

void ItemDelegate::onFileSelectorEditor_Closed()
{
    auto *editor = qobject_cast<FileSelectorEditor *>(sender());
    if (!editor || !fileEditors.contains(editor))
        return;
    // Unlisted before setData(), so a destroy request set off by the model change goes straight to
    // the base class.
    const QPersistentModelIndex index = fileEditors.take(editor);
    busy.remove(editor);
    released.remove(editor);
    if (index.isValid())
        const_cast<QAbstractItemModel *>(index.model())->setData(index, editor->value(), Qt::EditRole);
    // Deferred, because the editor's own click handler is still running further up the stack.
    editor->deleteLater();
}

void ItemDelegate::clickHandled(FileSelectorEditor *editor)
{
    // From here on a destroy request is no longer held back, so an editor still open in the table
    // closes normally.
    busy.remove(editor);
    // A chosen file has closed the editor already; a cancelled one is still listed.
    if (!fileEditors.contains(editor) || !released.remove(editor))
        return;
    fileEditors.remove(editor);
    editor->deleteLater();
}
