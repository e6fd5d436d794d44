/*
 * Supplies both ends of a print test: the request and printer that go in, and the reading of what
 * came out. request writes a fixed layout, and writeFilePrinter registers a printer whose port is
 * a file. After the print, readZpl turns that file's jobs into images, and scan cuts the two
 * barcodes out of them and has them decoded. The areas scan cuts depend on the layout in request,
 * so the two have to change together.
 */
#include "hostprint.h"

#include "barcodereader.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "zploracle.h"

#include <QDir>
#include <QJsonObject>
#include <QSettings>

namespace HostPrint {

namespace {

// Where each symbol lies at 8 dots per millimetre, apart from everything else on the label.
const QRect code128Area(0, 56, 320, 96);
// The QR code starts at 41 x 20 mm, which is dot 328 x 160, and is 18 mm or 144 dots wide, so this
// area leaves 8 dots around it.
const QRect qrArea(320, 152, 160, 160);

} // namespace

QString request(const QList<Label> &labels)
{
    // The fields are not static, so a label has to give a Value for each. TemplateVersion keeps
    // the template from being upgraded as an old one, which would add a checksymbol to the Code
    // 128.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Data><Formatting Width=\"60\" Height=\"40\" Orientation=\"0\" ColumnCount=\"1\" TemplateVersion=\"1.1\">"
        "<text fieldname=\"Name\" static=\"false\" value=\"\" left=\"1\" top=\"1\" width=\"58\" height=\"6\" "
        "orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"9\" align=\"left\" valign=\"center\" multiline=\"false\"/>"
        "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"code128\" left=\"2\" top=\"8\" "
        "height=\"9\" orientation=\"0\" printhri=\"false\" fontsize=\"8\"/>"
        "<barcode fieldname=\"Qr\" static=\"false\" value=\"\" type=\"qrcode\" left=\"41\" top=\"20\" "
        "width=\"18\" height=\"18\" orientation=\"0\" printhri=\"false\" fontsize=\"8\"/>"
        "</Formatting><Labels>");
    for (const Label &label : labels) {
        // The three texts go in with one arg call, so a "%3" inside a name is not taken for a
        // place to fill. Escaping keeps quotes, "<" and "&" from breaking the attributes.
        xml += QStringLiteral("<Label Quantity=\"%1\">"
                              "<Record FieldName=\"Name\" Value=\"%2\"/>"
                              "<Record FieldName=\"Code\" Value=\"%3\"/>"
                              "<Record FieldName=\"Qr\" Value=\"%4\"/></Label>")
                   .arg(label.quantity)
                   .arg(label.name.toHtmlEscaped(), label.code.toHtmlEscaped(), label.qr.toHtmlEscaped());
    }
    return xml + QStringLiteral("</Labels></Data>");
}

QString writeFilePrinter(const QString &registryPath, const QString &queue, const QString &output)
{
    const QString key = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\") + queue;
    QSettings registry(registryPath, QSettings::IniFormat);
    QString group = key;
    // QSettings parts its groups with '/', while the returned id keeps the backslashes.
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The path is made absolute, so the port does not depend on the working directory of whoever
    // opens it.
    const QString port = QStringLiteral("file:") + QDir(output).absolutePath();
    registry.setValue(group + QStringLiteral("/Printer Driver"), QStringLiteral("Zebra ZD420"));
    registry.setValue(group + QStringLiteral("/Port"), port);
    registry.setValue(group + QStringLiteral("/DsSpooler/printerName"), queue);
    registry.setValue(group + QStringLiteral("/DsSpooler/portName"), port);
    registry.setValue(group + QStringLiteral("/DsSpooler/uNCName"), queue);
    // Writes the file out now, so that the library finds the printer when it reads the registry.
    registry.sync();
    return key;
}

// error must not be null, as it is written without a test. A fault in a later job also drops the
// labels already read.
QList<ZplLabel> readZpl(const QByteArray &printFile, QString *error)
{
    QList<ZplLabel> labels;
    for (const QByteArray &stream : ZplOracle::splitJobs(printFile)) {
        TranslatorDecoders::ZplJob job;
        if (!TranslatorDecoders::parseZpl(stream, &job, error))
            return {};
        // The data must fill whole rows: 4800 bytes in rows of 60 make 80 rows, while 4801 is
        // refused. Testing for zero first keeps the division valid.
        if (job.bytesPerRow <= 0 || job.total % job.bytesPerRow != 0) {
            *error = QStringLiteral("^GFA announces %1 bytes in rows of %2").arg(job.total).arg(job.bytesPerRow);
            return {};
        }
        const QImage image = TranslatorDecoders::decodeGraphic(job.data, job.bytesPerRow,
                                                               job.total / job.bytesPerRow, error);
        if (image.isNull())
            return {};
        labels.append({ image, job.copies });
    }
    return labels;
}

QStringList scan(const QList<QImage> &labels, double dotsPerMm, const QString &folder, QString *error)
{
    // The areas are given for 8 dots per millimetre; at 12 the factor is 1.5 and the QR area
    // becomes 480, 228 with a size of 240 x 240.
    const double factor = dotsPerMm / 8.0;
    QStringList jobs;
    int count = 0;
    for (const QImage &label : labels) {
        // The Code 128 comes first, so label n, counted from 0, has its results at 2n and 2n + 1.
        // The files are numbered the same way.
        for (const QRect &at8 : { code128Area, qrArea }) {
            const QRect area(int(at8.x() * factor), int(at8.y() * factor), int(at8.width() * factor),
                             int(at8.height() * factor));
            const QString path = QDir(folder).filePath(QStringLiteral("scan%1.png").arg(count++));
            const QImage part = TranslatorFixtures::region(label, area.x(), area.y(), area.width(), area.height());
            if (!barcodetest::forDecoder(part, 2, -1).save(path)) {
                *error = QStringLiteral("cannot write %1").arg(path);
                return {};
            }
            jobs << path + QStringLiteral("\tzxing");
        }
    }
    QStringList found;
    // A symbol that was not read gives an empty string, which keeps the later texts in place. If
    // the decoder fails as a whole, the list is empty and error is set.
    for (const QJsonObject &result : barcodetest::decode(jobs, error))
        found << barcodetest::texts(result, QStringLiteral("zxing")).join(QLatin1Char('|'));
    return found;
}

} // namespace HostPrint
