#ifndef BARCODEVIEW_H
#define BARCODEVIEW_H

#include "abstractview.h"
#include "barcoderecord.h"

class LabelRenderer;

// A barcode field on the canvas; its preview shows a sample value of its type (a static
// field its own value), or the renderer's error text when the symbol cannot be drawn.
class BarcodeView : public AbstractView
{
    Q_OBJECT

public:
    BarcodeView(const labels::BarcodeRecord &record, LabelRenderer *renderer, QGraphicsItem *parent = nullptr);
    ~BarcodeView() override;

    void updateName() override;
    QVariant propertyValue(const ViewProperty *property, int role) const override;
    bool setPropertyValue(const ViewProperty *property, const QVariant &value) override;
    QList<ViewProperty *> properties() const override { return m_properties; }

    labels::BarcodeRecord record() const { return m_record; }
    void updatePreview();

    // The formula dialogs' accessors: they change the record only, with no new preview.
    void setFormulaString(const QString &formulaString) { m_record.setFormulaString(formulaString); }
    void setJsonValue(const QString &jsonValue) { m_record.setJsonValue(jsonValue); }
    void setFormula(bool formula) { m_record.setFormula(formula); }
    QString jsonValue() const { return m_record.jsonValue(); }

    // The value a preview of the type encodes; a null string for a type outside 0 to 15.
    static QString sampleValue(int type);

protected:
    labels::BaseRecord *placedRecord() override { return &m_record; }

private:
    labels::BarcodeRecord m_record;
    QList<ViewProperty *> m_properties;
};

#endif // BARCODEVIEW_H
