/*
 * Writes and reads through AbstractRecord directly, skipping whatever BaseRecord would add in
 * between.
 */
#include "rfidrecord.h"

namespace labels {

void RfidRecord::writeXml(QDomElement &element) const
{
    AbstractRecord::writeXml(element);
}

void RfidRecord::readXml(const QDomElement &element)
{
    AbstractRecord::readXml(element);
}

} // namespace labels
