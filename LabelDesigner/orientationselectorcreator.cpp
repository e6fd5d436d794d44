/*
 * Creates the rotation combo box for item delegates, which exchange the angle through its "value"
 * property.
 */
#include "orientationselectorcreator.h"

#include "orientationselectoreditor.h"

QWidget *OrientationSelectorCreator::createWidget(QWidget *parent) const
{
    return new OrientationSelectorEditor(parent);
}

QByteArray OrientationSelectorCreator::valuePropertyName() const
{
    return QByteArrayLiteral("value");
}
