#ifndef BARCODETESTTOOLS_H
#define BARCODETESTTOOLS_H

#include "barcodereader.h"
#include "barcoderecord.h"
#include "fieldvalue.h"
#include "formatting.h"
#include "recordentry.h"
#include "labeldata.h"
#include "labelrenderer.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Shared by the barcode tests: records, whole labels around one barcode, and the decoders.
namespace barcodetest {

// A barcode record of a type with a static value, box width (-1 automatic) and height in mm.
labels::BarcodeRecord record(int type, const QString &value, int width, double height, bool hri = false,
                             int fontSize = 8, int orientation = 0, bool checkSymbol = false);

// A renderer as printing sets it up: 8 dots per millimetre at 203 dpi, dpi / 25.4 otherwise.
void setResolution(LabelRenderer &renderer, int dpi);

// The record alone on a label with a white margin of marginMm on every side, rendered with
// renderLabel. The record's position is set to the margin.
QImage renderOnLabel(LabelRenderer &renderer, labels::BarcodeRecord record, int marginMm, QString *error);

// zint's own module rows for some data ("zint --dump"), one string of '0' and '1' per row,
// padded with '0' to whole hexadecimal digits.
QStringList zintDump(int symbology, const QString &data, QString *error);

// A record image turned back to upright barcode coordinates.
QImage upright(const QImage &image, int orientation);

// True when the dot is black and opaque.
bool isDark(const QImage &image, int x, int y);

} // namespace barcodetest

#endif
