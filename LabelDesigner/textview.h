#ifndef TEXTVIEW_H
#define TEXTVIEW_H

#include "abstractview.h"
#include "textrecord.h"

class LabelRenderer;

// A text field on the canvas; its preview shows the field's name (a static field its value).
class TextView : public AbstractView
{
    Q_OBJECT

public:
    TextView(const labels::TextRecord &record, LabelRenderer *renderer, QGraphicsItem *parent = nullptr);
    ~TextView() override;

    void updateName() override;
    QVariant propertyValue(const ViewProperty *property, int role) const override;
    bool setPropertyValue(const ViewProperty *property, const QVariant &value) override;
    QList<ViewProperty *> properties() const override { return m_properties; }

    labels::TextRecord record() const { return m_record; }
    void updatePreview();

    // The formula dialogs' accessors: they change the record only, with no new preview.
    void setFormulaString(const QString &formulaString) { m_record.setFormulaString(formulaString); }
    void setJsonValue(const QString &jsonValue) { m_record.setJsonValue(jsonValue); }
    void setFormula(bool formula) { m_record.setFormula(formula); }
    QString jsonValue() const { return m_record.jsonValue(); }

protected:
    labels::BaseRecord *placedRecord() override { return &m_record; }

private:
    labels::TextRecord m_record;
    QList<ViewProperty *> m_properties;
};

#endif // TEXTVIEW_H
