#ifndef LABELS_LABELDATA_H
#define LABELS_LABELDATA_H

#include "fieldvalue.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>

class TemplateReader;

namespace labels {

// The data of one label of a print request.
class LabelData
{
public:
    LabelData() = default;

    int quantity() const { return m_quantity; }
    void setQuantity(int quantity) { m_quantity = quantity; }
    QList<FieldValue> values() const { return m_values; }
    void addFieldValue(const FieldValue &value) { m_values.append(value); }

    // Writes "Quantity" and one "Record" child per value into a "Label" element.
    void writeXml(QDomElement &label, QDomDocument &document) const;

private:
    friend class ::TemplateReader; // sets the quantity directly
    int m_quantity = 1;
    QList<FieldValue> m_values;
};

} // namespace labels

#endif
