/*
 * Shows an RFID record as two editable rows and keeps the record as the only place their values
 * live. Reads and edits both find the row through propertyRow, and updatePreview is empty here, so
 * an edit changes just the record.
 */
#include "rfidview.h"

#include "viewproperty.h"

namespace {

// The order must match the rows given to makeProperties in the constructor.
enum Row { Static, Value };

} // namespace

RfidView::RfidView(const labels::RfidRecord &record, LabelRenderer *renderer, QGraphicsItem *parent)
    : AbstractView(renderer, parent), m_record(record)
{
    setFieldFlags();
    // Unlike the other kinds the item keeps an empty name; only the record is named.
    setName(m_record.fieldName());
    m_properties = makeProperties({
        { QObject::tr("Static"), QMetaType::Bool },
        { QObject::tr("Value"), QMetaType::QString },
    });
}

RfidView::~RfidView()
{
    // properties() hands out these same pointers, so none may be used after this.
    qDeleteAll(m_properties);
}

void RfidView::updateName()
{
    nameRecord(m_record);
    updatePreview();
}

QVariant RfidView::propertyValue(const ViewProperty *property, int role) const
{
    Q_UNUSED(role);
    switch (propertyRow(property)) {
    case Static: return m_record.isStatic();
    case Value: return m_record.value();
    }
    return QVariant();
}

bool RfidView::setPropertyValue(const ViewProperty *property, const QVariant &value)
{
    switch (propertyRow(property)) {
    case Static:
        m_record.setStatic(value.toBool());
        break;
    case Value:
        m_record.setValue(value.toString());
        break;
    default:
        return false;
    }
    updatePreview();
    return true;
}
