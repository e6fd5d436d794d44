#ifndef LABELS_XMLHELPERS_H
#define LABELS_XMLHELPERS_H

#include <QDomElement>
#include <QList>
#include <QString>

// Attribute and element lookups of the template format: names are matched without regard to case.
// Each call reads the element's attributes once; for several names of one element,
// AttributeIndex reads them once for all.
bool hasAttributeNoCase(const QDomElement &element, const QString &name);
QString attributeNoCase(const QDomElement &element, const QString &name,
                        const QString &defaultValue = QString());
bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue);
int intAttribute(const QDomElement &element, const QString &name, int defaultValue);
double doubleAttribute(const QDomElement &element, const QString &name, double defaultValue);
// Writes a double in the shortest "%.16g" form (25.4, not the DOM's 25.399999999999999).
void setDoubleAttribute(QDomElement &element, const QString &name, double value);
// "No %1 attribute in %2", translated in the QObject context.
QString noAttributeMessage();
QList<QDomElement> childElementsByName(const QDomElement &element, const QString &name);
QDomElement firstChildElementByName(const QDomElement &element, const QString &name);

#endif
