/*
 * Carries a finished message from a record reader to its catcher.
 */
#include "xmlformatexception.h"

namespace labels {

XmlFormatException::XmlFormatException(const QString &message)
    : m_message(message)
{
}

QString XmlFormatException::message() const
{
    return m_message;
}

} // namespace labels
