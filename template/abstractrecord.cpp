/*
 * Keeps the attributes shared by template fields and moves them to and from XML. readXml indexes
 * the element once and passes the index to readAttributes, which checks the required names and
 * fills the members; writeXml stores the same four attributes.
 */
#include "abstractrecord.h"

#include "attributeindex.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <QUuid>

namespace labels {

AbstractRecord::AbstractRecord()
    : m_isStatic(false)
{
}

// A copy is the same field, so the id is copied too.
AbstractRecord::AbstractRecord(const AbstractRecord &other) = default;

QString AbstractRecord::generateId()
{
    QString id;
    // Ten of the sixteen hex digits are refused as first character, so several draws may be
    // needed.
    do {
        id = QUuid::createUuid().toString();
        id.remove(QLatin1Char('{')).remove(QLatin1Char('-')).remove(QLatin1Char('}'));
    } while (id.isEmpty() || id.at(0).isDigit());
    return id;
}

void AbstractRecord::writeXml(QDomElement &element) const
{
    element.setAttribute(QStringLiteral("id"), m_id);
    element.setAttribute(QStringLiteral("fieldname"), m_fieldName);
    element.setAttribute(QStringLiteral("static"),
                         m_isStatic ? QStringLiteral("true") : QStringLiteral("false"));
    element.setAttribute(QStringLiteral("value"), m_value);
}

void AbstractRecord::readXml(const QDomElement &element)
{
    readAttributes(AttributeIndex(element));
}

void AbstractRecord::readAttributes(const AttributeIndex &attributes)
{
    // Tested before any member is set, so a failure here leaves the record as it was.
    if (!attributes.has(QStringLiteral("fieldname")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("fieldname"), attributes.tagName()));

    const QString id = attributes.value(QStringLiteral("id"));
    // An empty id counts as missing and is replaced by a new one.
    m_id = id.isEmpty() ? generateId() : id;
    m_fieldName = attributes.value(QStringLiteral("fieldname"));
    m_isStatic = attributes.boolValue(QStringLiteral("static"), false);
    // Only static fields must bring a value; for others a missing one reads as a null string.
    if (m_isStatic && !attributes.has(QStringLiteral("value")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("value"), m_fieldName));
    m_value = attributes.value(QStringLiteral("value"));
}

QDomElement AbstractRecord::toElement(QDomElement &element) const
{
    writeXml(element);
    // QDomElement is a shared handle, so the result refers to the same node as the argument.
    return element;
}

} // namespace labels
