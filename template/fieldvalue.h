#ifndef LABELS_FIELDVALUE_H
#define LABELS_FIELDVALUE_H

#include <QString>

namespace labels {

// One field-name/value pair of a label; the value is null when the request gave none.
class FieldValue
{
public:
    FieldValue() = default;
    FieldValue(const QString &fieldName, const QString &value);

    QString fieldName() const { return m_fieldName; }
    QString value() const { return m_value; }

private:
    QString m_fieldName;
    QString m_value;
};

} // namespace labels

#endif
