#ifndef HOSTPRINT_H
#define HOSTPRINT_H

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A whole print for the tests of the host roads that load the built library: a request, a
// printer whose port is a file, the strict reading of the ZPL jobs written to that file, and the
// barcodes of the labels read back by zxing-cpp.
namespace HostPrint {

struct Label
{
    int quantity;
    QString name;   // a text field
    QString code;   // a Code 128 field
    QString qr;     // a QR code field
};

// 60 x 40 mm in one column: the text at the top, the Code 128 below it on the left, the QR code
// at the bottom right.
QString request(const QList<Label> &labels);

// Writes a registry file (for ORVANTA_REGISTRY) with one Zebra printer, named queue, whose port
// is the file output; returns the printer's id.
QString writeFilePrinter(const QString &registryPath, const QString &queue, const QString &output);

struct ZplLabel
{
    QImage image;   // ink black, as the ^GFA graphic holds it
    int copies = 0;
};
// Every job of a ZPL print file through the strict parser and graphic decoder; empty with an
// error at the first fault.
QList<ZplLabel> readZpl(const QByteArray &printFile, QString *error);

// The Code 128 and the QR code of each label of request's layout, drawn at dotsPerMm: two texts
// per label, in order, as zxing-cpp reads them (several finds joined by '|'). PNGs go to folder.
QStringList scan(const QList<QImage> &labels, double dotsPerMm, const QString &folder,
                 QString *error);

} // namespace HostPrint

#endif // HOSTPRINT_H
