#ifndef FONTNAMESELECTOREDITOR_H
#define FONTNAMESELECTOREDITOR_H

#include "fontname.h"

#include <QComboBox>
#include <QStringList>

// Edits a font family as a list of the installed families.
class FontNameSelectorEditor : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(FontName value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit FontNameSelectorEditor(QWidget *parent = nullptr);

    // The current family; an empty FontName when no item is current.
    FontName value() const;
    // A family that is not installed leaves no item current. Emits no valueChanged.
    void setValue(const FontName &value);

signals:
    void valueChanged();

private slots:
    void onCurrentIndexChanged(int idx);

private:
    QStringList families;
};

#endif // FONTNAMESELECTOREDITOR_H
