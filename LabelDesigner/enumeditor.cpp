/*
 * Fills a combo box in ascending key order and keeps each key as item data, so value and row
 * number may differ.
 */
#include "enumeditor.h"

EnumEditor::EnumEditor(const QMap<int, QString> &texts, QWidget *parent)
    : QComboBox(parent), texts(texts)
{
    for (auto it = this->texts.constBegin(); it != this->texts.constEnd(); ++it)
        addItem(it.value(), it.key());
    // Connected after the filling, because the first item added becomes current and would already
    // emit valueChanged.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EnumEditor::valueChanged);
}

int EnumEditor::value() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void EnumEditor::setValue(int value)
{
    if (!texts.contains(value))
        return;
    const int index = findData(value);
    if (index >= 0)
        setCurrentIndex(index);
}
