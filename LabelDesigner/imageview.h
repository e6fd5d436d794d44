#ifndef IMAGEVIEW_H
#define IMAGEVIEW_H

#include "abstractview.h"
#include "imagerecord.h"

class LabelRenderer;

// An image field on the canvas. Only a static image with a picture is drawn; any other shows
// a placeholder with the field's name, since the picture would come with the label's data.
class ImageView : public AbstractView
{
    Q_OBJECT

public:
    ImageView(const labels::ImageRecord &record, LabelRenderer *renderer, QGraphicsItem *parent = nullptr);
    ~ImageView() override;

    void updateName() override;
    QVariant propertyValue(const ViewProperty *property, int role) const override;
    bool setPropertyValue(const ViewProperty *property, const QVariant &value) override;
    QList<ViewProperty *> properties() const override { return m_properties; }

    labels::ImageRecord record() const { return m_record; }
    void updatePreview();

protected:
    labels::BaseRecord *placedRecord() override { return &m_record; }

private:
    // A record without a width or height (0: the picture's own) takes the whole millimetres
    // the picture prints at on a printer of the designer's resolution; false when it had both.
    bool takeNaturalSize();

    labels::ImageRecord m_record;
    QList<ViewProperty *> m_properties;
};

#endif // IMAGEVIEW_H
