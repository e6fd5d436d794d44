/*
 * Hands its texts to each new editor and names the property through which an item view exchanges
 * the value.
 */
#include "enumeditorcreator.h"

#include "enumeditor.h"

EnumEditorCreator::EnumEditorCreator(const QMap<int, QString> &texts)
    : texts(texts)
{
}

QWidget *EnumEditorCreator::createWidget(QWidget *parent) const
{
    return new EnumEditor(texts, parent);
}

QByteArray EnumEditorCreator::valuePropertyName() const
{
    return QByteArrayLiteral("value");
}
