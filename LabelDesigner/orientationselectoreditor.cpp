/*
 * Maps an Orientation to the rows of a combo box with four fixed angles and back, and reports a
 * changed row as valueChanged().
 */
#include "orientationselectoreditor.h"

OrientationSelectorEditor::OrientationSelectorEditor(QWidget *parent)
    : QComboBox(parent)
{
    // setValue() picks these rows by number, so their order must stay: 270 is row 3.
    addItems({ QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270") });
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OrientationSelectorEditor::onCurrentIndexChanged);
}

Orientation OrientationSelectorEditor::value() const
{
    // An empty or unreadable text reads as 0.
    return Orientation(currentText().toInt(nullptr, 10));
}

void OrientationSelectorEditor::setValue(const Orientation &value)
{
    // Unhooked while the row changes, so that a value set by the program is not reported as an
    // edit.
    disconnect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &OrientationSelectorEditor::onCurrentIndexChanged);
    int index = 0;
    if (value.degrees == 270)
        index = 3;
    else if (value.degrees == 180)
        index = 2;
    else if (value.degrees == 90)
        index = 1;
    setCurrentIndex(index);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OrientationSelectorEditor::onCurrentIndexChanged);
}

void OrientationSelectorEditor::onCurrentIndexChanged(int)
{
    emit valueChanged();
}
