/*
 * Writes one label as XML, with its values as child elements in the order they were added.
 */
#include "labeldata.h"

namespace labels {

void LabelData::writeXml(QDomElement &label, QDomDocument &document) const
{
    label.setAttribute(QStringLiteral("Quantity"), m_quantity);
    for (const FieldValue &value : m_values) {
        // Elements are created by their document, so the caller must pass the one that owns the
        // label.
        QDomElement record = document.createElement(QStringLiteral("Record"));
        record.setAttribute(QStringLiteral("FieldName"), value.fieldName());
        record.setAttribute(QStringLiteral("Value"), value.value());
        label.appendChild(record);
    }
}

} // namespace labels
