#ifndef REQUESTLABELS_H
#define REQUESTLABELS_H

#include "labeldata.h"

#include <QHash>
#include <QList>
#include <QString>

// The labels of a print request as they are read, before the template says which fields must
// have a value. Reading stops at the first label that is wrong whatever the template (a
// quantity below one, a record without a field name): the request fails there at the latest,
// and nothing after it is kept. Field names repeat from label to label and are stored once.
class RequestLabels
{
public:
    enum Fault { NoFault, BadQuantity, NoFieldName };

    // A "Label" element and its "Quantity", if it has one.
    void addLabel(bool hasQuantity, const QString &quantity);
    // A "Record" element of the last label, with its "FieldName" and "Value" if it has them.
    void addRecord(bool hasFieldName, const QString &fieldName, bool hasValue, const QString &value);

    // Whether more labels can change the outcome (no fault seen yet).
    bool accepting() const { return m_fault == NoFault; }
    // The labels read; the last one is the faulty one when there is a fault, holding the
    // records before the fault.
    QList<labels::LabelData> &labels() { return m_labels; }
    Fault fault() const { return m_fault; }

private:
    QString sharedName(const QString &name);

    QList<labels::LabelData> m_labels;
    QHash<QString, QString> m_names;
    Fault m_fault = NoFault;
};

#endif
