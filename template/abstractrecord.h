#ifndef LABELS_ABSTRACTRECORD_H
#define LABELS_ABSTRACTRECORD_H

#include <QDomElement>
#include <QString>

class AttributeIndex;

namespace labels {

// One field of a template. Records are owned by value or through a RecordEntry, whose
// deleter knows the concrete type, so nothing deletes a record through this base.
class AbstractRecord
{
public:
    AbstractRecord();
    AbstractRecord(const AbstractRecord &other);
    AbstractRecord &operator=(const AbstractRecord &other) = default;
    ~AbstractRecord() = default; // not virtual: see the class comment

    virtual void writeXml(QDomElement &element) const;
    // Throws labels::XmlFormatException on a missing required attribute.
    virtual void readXml(const QDomElement &element);

    QDomElement toElement(QDomElement &element) const;

    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &fieldName) { m_fieldName = fieldName; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    bool isStatic() const { return m_isStatic; }
    void setStatic(bool isStatic) { m_isStatic = isStatic; }

    // 32 lower-case hex digits from a fresh UUID, never starting with a digit.
    static QString generateId();

protected:
    // The steps of readXml on attributes read once, so that each class of the chain reads
    // from the same index.
    void readAttributes(const AttributeIndex &attributes);

private:
    QString m_id;
    QString m_fieldName;
    QString m_value;
    bool m_isStatic;
};

} // namespace labels

#endif
