#ifndef BARCODEREADER_H
#define BARCODEREADER_H

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The independent barcode readers, apart from the renderer-based tools, so that a test of the
// loaded shared library can use them without linking the renderer.
namespace barcodetest {

// The ink of an image, grey, scaled up by an integer factor (nearest neighbour) and padded
// with white: pad dots, or a fifth of the larger side (at least 40) when pad is negative.
QImage forDecoder(const QImage &image, int scale, int pad);

// Decodes image files with tests/decode_barcode.py, one line per image: "path<TAB>readers".
// Returns one JSON object per image, in order; empty when the script could not run.
QList<QJsonObject> decode(const QStringList &jobs, QString *error);

// The texts one reader found in a decoder result ("zxing", "zbar", "dmtx").
QStringList texts(const QJsonObject &result, const QString &reader);

} // namespace barcodetest

#endif // BARCODEREADER_H
