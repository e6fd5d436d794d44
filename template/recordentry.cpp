/*
 * Wraps a concrete record in an entry that owns a heap copy and remembers its kind. The
 * constructor overload chosen sets both, so the number always matches the concrete type behind the
 * base pointer.
 */
#include "recordentry.h"

#include "barcoderecord.h"
#include "imagerecord.h"
#include "rfidrecord.h"
#include "textrecord.h"

namespace labels {

namespace {

// The deleter is bound to the concrete type, since records have no virtual destructor.
template <typename T>
QSharedPointer<AbstractRecord> makeShared(const T &record)
{
    // Later changes to the caller's record do not reach the entry, but copies of the entry share
    // this one object.
    T *copy = new T(record);
    return QSharedPointer<AbstractRecord>(copy, [](AbstractRecord *p) { delete static_cast<T *>(p); });
}

} // namespace

RecordEntry::RecordEntry(const TextRecord &record)
    : m_record(makeShared(record)), m_type(Text)
{
}

RecordEntry::RecordEntry(const ImageRecord &record)
    : m_record(makeShared(record)), m_type(Image)
{
}

RecordEntry::RecordEntry(const BarcodeRecord &record)
    : m_record(makeShared(record)), m_type(Barcode)
{
}

RecordEntry::RecordEntry(const RfidRecord &record)
    : m_record(makeShared(record)), m_type(Rfid)
{
}

QString RecordEntry::elementName(int type)
{
    switch (type) {
    case Text: return QStringLiteral("text");
    case Image: return QStringLiteral("image");
    case Barcode: return QStringLiteral("barcode");
    case Rfid: return QStringLiteral("rfid");
    // An unknown kind gives a null string.
    default: return QString();
    }
}

} // namespace labels
