/*
 * Lets an editor factory build font lists through Qt's creator interface.
 */
#ifndef FONTNAMESELECTORCREATOR_H
#define FONTNAMESELECTORCREATOR_H

#include <QItemEditorCreatorBase>

// Makes a FontNameSelectorEditor.
class FontNameSelectorCreator : public QItemEditorCreatorBase
{
public:
    QWidget *createWidget(QWidget *parent) const override;
    // Must name a property that the created editor declares.
    QByteArray valuePropertyName() const override;
};

#endif // FONTNAMESELECTORCREATOR_H
