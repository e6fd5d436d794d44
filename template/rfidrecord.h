#ifndef LABELS_RFIDRECORD_H
#define LABELS_RFIDRECORD_H

#include "baserecord.h"

namespace labels {

// An RFID field: positioned in memory, but its XML carries only the abstract attributes.
class RfidRecord final : public BaseRecord
{
public:
    RfidRecord() = default;
    RfidRecord(const RfidRecord &other) = default;
    RfidRecord &operator=(const RfidRecord &other) = default;
    ~RfidRecord() = default;

    void writeXml(QDomElement &element) const override;
    void readXml(const QDomElement &element) override;
};

} // namespace labels

#endif
