#ifndef LABELS_RECORDENTRY_H
#define LABELS_RECORDENTRY_H

#include "abstractrecord.h"

#include <QSharedPointer>

namespace labels {

class TextRecord;
class ImageRecord;
class BarcodeRecord;
class RfidRecord;

// One record of a template: a shared heap copy of the concrete record and its kind.
class RecordEntry
{
public:
    enum Type { Text = 0, Image = 1, Barcode = 2, Rfid = 3 };

    explicit RecordEntry(const TextRecord &record);
    explicit RecordEntry(const ImageRecord &record);
    explicit RecordEntry(const BarcodeRecord &record);
    explicit RecordEntry(const RfidRecord &record);

    QSharedPointer<AbstractRecord> record() const { return m_record; }
    int type() const { return m_type; }

    // The XML element name of a kind ("text", "image", "barcode", "rfid").
    static QString elementName(int type);

private:
    QSharedPointer<AbstractRecord> m_record;
    int m_type;
};

} // namespace labels

#endif
