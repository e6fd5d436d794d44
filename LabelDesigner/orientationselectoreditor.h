#ifndef ORIENTATIONSELECTOREDITOR_H
#define ORIENTATIONSELECTOREDITOR_H

#include "orientation.h"

#include <QComboBox>

// Edits a rotation as one of "0", "90", "180" and "270".
class OrientationSelectorEditor : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(Orientation value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit OrientationSelectorEditor(QWidget *parent = nullptr);

    Orientation value() const;
    // Any angle but 90, 180 and 270 selects "0". Emits no valueChanged.
    void setValue(const Orientation &value);

signals:
    void valueChanged();

private slots:
    void onCurrentIndexChanged(int);
};

#endif // ORIENTATIONSELECTOREDITOR_H
