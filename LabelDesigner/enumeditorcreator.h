#ifndef ENUMEDITORCREATOR_H
#define ENUMEDITORCREATOR_H

#include <QItemEditorCreatorBase>
#include <QMap>

// Makes an EnumEditor over one enumeration's display texts.
class EnumEditorCreator : public QItemEditorCreatorBase
{
public:
    explicit EnumEditorCreator(const QMap<int, QString> &texts);

    QWidget *createWidget(QWidget *parent) const override;
    QByteArray valuePropertyName() const override;

private:
    QMap<int, QString> texts;
};

#endif // ENUMEDITORCREATOR_H
