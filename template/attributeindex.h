#ifndef ATTRIBUTEINDEX_H
#define ATTRIBUTEINDEX_H

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The attributes of one element, read in one pass and looked up by name without regard to
// case: the records read some two dozen names from each element, and a walk over the
// attributes per name would cost the square of their number. Where names differ only in
// case, the first in the element's attribute order counts.
class AttributeIndex
{
public:
    explicit AttributeIndex(const QDomElement &element);

    QString tagName() const { return m_tagName; }
    int count() const { return m_attributes.size(); }

    bool has(const QString &name) const;
    // The value, or the default when the element has no such attribute.
    QString value(const QString &name, const QString &defaultValue = QString()) const;
    // "true" or "false" in any case; absent or any other text gives the default.
    bool boolValue(const QString &name, bool defaultValue) const;
    // A base-10 integer; absent or not a whole number gives the default.
    int intValue(const QString &name, int defaultValue) const;
    // A decimal number with a point, whatever the locale; absent or unparsable gives the default.
    double doubleValue(const QString &name, double defaultValue) const;
    // Every attribute name that equals the name without regard to case, in attribute order.
    QStringList spellings(const QString &name) const;

private:
    struct Attribute
    {
        QString lowerName;
        QString name;
        QString value;
    };

    const QString *find(const QString &name) const;

    QString m_tagName;
    QVector<Attribute> m_attributes; // in attribute order
    // Lower-cased name to its first attribute, only for elements of many attributes: for a
    // template's few dozen a search of the list is as quick and allocates nothing.
    QHash<QString, int> m_first;
};

#endif
