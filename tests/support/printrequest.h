#ifndef PRINTREQUEST_H
#define PRINTREQUEST_H

#include "formatting.h"
#include "labeldata.h"

#include <QImage>
#include <QList>
#include <QString>

// Print requests for the driver tests and the images the driver must send for them.
namespace PrintRequest {

struct Label
{
    QString name;      // the text field's value; an empty one leaves the label without data
    int quantity = 1;
    QString code;      // the Code 128 field's value, when the template has one
};

// A "Data" document: a template of widthMm x heightMm with the given column count, one text
// field "Name" in a frame of its own size, and, with barcode, a Code 128 field "Code" below
// it; then the labels.
QString xml(int widthMm, int heightMm, int columns, const QList<Label> &labels, bool barcode = false);

// The labels of a request drawn one by one by the renderer at dotsPerMm; a label that cannot
// be drawn gives a null image.
QList<QImage> labelImages(const QString &request, float dotsPerMm);

// A row of columns label columnImages, as a 1-bit image with index 0 black: slot i holds image
// columnImages[i] of images, or stays white for -1.
QImage row(const QList<QImage> &images, const QList<int> &columnImages, int columns);

} // namespace PrintRequest

#endif // PRINTREQUEST_H
