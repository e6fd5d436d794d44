#ifndef ATTRIBUTEINDEX_H
#define ATTRIBUTEINDEX_H

#include <QDomElement>
#include <QHash>
#include <QPair>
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
    const QString *find(const QString &name) const;

    QString m_tagName;
    QVector<QPair<QString, QString>> m_attributes; // name and value, in attribute order
    QHash<QString, int> m_first;                   // lower-cased name: its first attribute
};

#endif
