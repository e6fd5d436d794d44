#ifndef PICTUREREQUEST_H
#define PICTUREREQUEST_H

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// 100 x 100 mm with one picture over most of the label, one label per entry: a label of noise
// makes a job larger than a scheduler with a small request limit takes, a black one a small job.
// Header only, for tests that load the built library as well as for those that link its code.
inline QString pictureRequest(const QList<bool> &noisy)
{
    QString xml = QStringLiteral(
        "<Data><Formatting Width=\"100\" Height=\"100\" ColumnCount=\"1\" TemplateVersion=\"1.1\">"
        "<image fieldname=\"Logo\" static=\"false\" left=\"2\" top=\"2\" width=\"90\" height=\"90\" "
        "orientation=\"0\"/></Formatting><Labels>");
    for (bool noise : noisy) {
        QImage picture(720, 720, QImage::Format_Mono);
        picture.fill(0);
        if (noise) {
            QRandomGenerator random(7);
            for (int y = 0; y < picture.height(); ++y) {
                uchar *line = picture.scanLine(y);
                for (int i = 0; i < picture.bytesPerLine(); ++i)
                    line[i] = uchar(random.bounded(256));
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        xml += QStringLiteral("<Label Quantity=\"1\"><Record FieldName=\"Logo\" Value=\"%1\"/></Label>")
                   .arg(QString::fromLatin1(png.toBase64()));
    }
    return xml + QStringLiteral("</Labels></Data>");
}

#endif // PICTUREREQUEST_H
