/*
 * Sends each value type to its own creators or to the fallback factory. Both lookups must choose
 * alike, or the property name would belong to a different editor.
 */
#include "itemeditorfactory.h"

QWidget *ItemEditorFactory::createEditor(int userType, QWidget *parent) const
{
    // The comparison with this prevents endless recursion if the factory is its own fallback.
    if (!ownTypes.contains(userType) && fallbackFactory && fallbackFactory != this)
        return fallbackFactory->createEditor(userType, parent);
    return QItemEditorFactory::createEditor(userType, parent);
}

QByteArray ItemEditorFactory::valuePropertyName(int userType) const
{
    if (ownTypes.contains(userType) || !fallbackFactory || fallbackFactory == this)
        return QItemEditorFactory::valuePropertyName(userType);
    return fallbackFactory->valuePropertyName(userType);
}

void ItemEditorFactory::registerEditor(int userType, QItemEditorCreatorBase *creator)
{
    ownTypes.insert(userType);
    QItemEditorFactory::registerEditor(userType, creator);
}
