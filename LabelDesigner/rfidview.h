#ifndef RFIDVIEW_H
#define RFIDVIEW_H

#include "abstractview.h"
#include "rfidrecord.h"

class LabelRenderer;

// An RFID field: listed and edited like the others, but it has nothing to draw on the label.
class RfidView : public AbstractView
{
    Q_OBJECT

public:
    RfidView(const labels::RfidRecord &record, LabelRenderer *renderer, QGraphicsItem *parent = nullptr);
    ~RfidView() override;

    void updateName() override;
    QVariant propertyValue(const ViewProperty *property, int role) const override;
    bool setPropertyValue(const ViewProperty *property, const QVariant &value) override;
    QList<ViewProperty *> properties() const override { return m_properties; }

    labels::RfidRecord record() const { return m_record; }
    void updatePreview() {}

private:
    labels::RfidRecord m_record;
    QList<ViewProperty *> m_properties;
};

#endif // RFIDVIEW_H
