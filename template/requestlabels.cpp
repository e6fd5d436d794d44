#include "requestlabels.h"

namespace {

int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Names beyond this are not shared: a request of ever new names must not grow a table.
constexpr int maxSharedNames = 4096;

} // namespace

void RequestLabels::addLabel(bool hasQuantity, const QString &quantity)
{
    if (!accepting())
        return;
    labels::LabelData label;
    label.setQuantity(hasQuantity ? toIntOrZero(quantity) : 1);
    m_labels.append(label);
    if (label.quantity() < 1)
        m_fault = BadQuantity;
}

void RequestLabels::addRecord(bool hasFieldName, const QString &fieldName, bool hasValue, const QString &value)
{
    if (!accepting() || m_labels.isEmpty())
        return;
    if (!hasFieldName) {
        m_fault = NoFieldName;
        return;
    }
    QString stored; // null when the request gives no "Value"
    if (hasValue) {
        stored = value;
        if (stored.isNull())
            stored = QLatin1String(""); // present but empty is not absent
    }
    m_labels.last().addFieldValue(labels::FieldValue(sharedName(fieldName), stored));
}

QString RequestLabels::sharedName(const QString &name)
{
    // An empty name keeps its own null-ness: null and empty are one key of the table.
    if (name.isEmpty())
        return name;
    const auto it = m_names.constFind(name);
    if (it != m_names.constEnd())
        return it.value();
    if (m_names.size() < maxSharedNames)
        m_names.insert(name, name);
    return name;
}
