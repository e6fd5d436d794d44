/*
 * Creates the font list editor and names "value" as the property that carries its FontName.
 */
#include "fontnameselectorcreator.h"

#include "fontnameselectoreditor.h"

QWidget *FontNameSelectorCreator::createWidget(QWidget *parent) const
{
    return new FontNameSelectorEditor(parent);
}

QByteArray FontNameSelectorCreator::valuePropertyName() const
{
    return QByteArrayLiteral("value");
}
