/*
 * Stores the name and value unchanged, so a null value stays null.
 */
#include "fieldvalue.h"

namespace labels {

FieldValue::FieldValue(const QString &fieldName, const QString &value)
    : m_fieldName(fieldName), m_value(value)
{
}

} // namespace labels
