/*
 * Lets a Qt item editor factory build the rotation editor, by way of the two
 * QItemEditorCreatorBase overrides.
 */
#ifndef ORIENTATIONSELECTORCREATOR_H
#define ORIENTATIONSELECTORCREATOR_H

#include <QItemEditorCreatorBase>

// Makes an OrientationSelectorEditor.
class OrientationSelectorCreator : public QItemEditorCreatorBase
{
public:
    QWidget *createWidget(QWidget *parent) const override;
    QByteArray valuePropertyName() const override;
};

#endif // ORIENTATIONSELECTORCREATOR_H
