/*
 * Lists the installed families in a combo box whose rows match the positions in the stored list,
 * so an index converts to a family and back.
 */
#include "fontnameselectoreditor.h"

#include <QFontDatabase>

FontNameSelectorEditor::FontNameSelectorEditor(QWidget *parent)
    : QComboBox(parent), families(QFontDatabase().families())
{
    addItems(families);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FontNameSelectorEditor::onCurrentIndexChanged);
}

FontName FontNameSelectorEditor::value() const
{
    const int index = currentIndex();
    return index < 0 ? FontName() : FontName(families.value(index));
}

void FontNameSelectorEditor::setValue(const FontName &value)
{
    // An unknown family gives -1, which clears the current item and makes value() return an empty
    // FontName.
    const int index = families.indexOf(value.family);
    // Detached while the index is set, so that loading a value is not reported as an edit.
    disconnect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &FontNameSelectorEditor::onCurrentIndexChanged);
    setCurrentIndex(index);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FontNameSelectorEditor::onCurrentIndexChanged);
}

void FontNameSelectorEditor::onCurrentIndexChanged(int idx)
{
    Q_UNUSED(idx);
    emit valueChanged();
}
