#ifndef ENUMEDITOR_H
#define ENUMEDITOR_H

#include <QComboBox>
#include <QMap>

// Edits a record enumeration as a list of its display texts; the value is the integer.
class EnumEditor : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    EnumEditor(const QMap<int, QString> &texts, QWidget *parent = nullptr);

    // The current item's value; 0 when no item is current.
    int value() const;
    // A value outside the map leaves the current item as it is.
    void setValue(int value);

signals:
    void valueChanged();

private:
    QMap<int, QString> texts;
};

#endif // ENUMEDITOR_H
