/*
 * Produces print requests and the images expected for them. The text from xml can be fed to
 * labelImages, which reads it back with TemplateReader and renders each label; row then places
 * chosen images side by side.
 */
#include "printrequest.h"

#include "labelrenderer.h"
#include "templatereader.h"

#include <QPainter>

#include <cmath>

namespace PrintRequest {

QString xml(int widthMm, int heightMm, int columns, const QList<Label> &labels, bool barcode)
{
    // With a barcode on a 30 mm label the text gets 10 mm, and the barcode starts at 12 and is 30
    // - 10 - 4 = 16 high, so it ends 2 mm above the bottom edge.
    const int textHeight = barcode ? heightMm / 3 : heightMm - 2;
    QString text = QStringLiteral(
        "<Data><Formatting Width=\"%1\" Height=\"%2\" ColumnCount=\"%3\" TemplateVersion=\"1.1\">"
        "<text fieldname=\"Name\" static=\"false\" value=\"\" left=\"1\" top=\"1\" width=\"%4\" "
        "height=\"%5\" orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"8\" align=\"center\" "
        "valign=\"center\" multiline=\"false\"/>")
        .arg(widthMm).arg(heightMm).arg(columns).arg(widthMm - 2).arg(textHeight);
    if (barcode) {
        text += QStringLiteral(
            "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"code128\" left=\"4\" "
            "top=\"%1\" width=\"-1\" height=\"%2\" orientation=\"0\" printhri=\"false\" "
            "fontsize=\"8\"/>")
            .arg(textHeight + 2).arg(heightMm - textHeight - 4);
    }
    text += QStringLiteral("</Formatting><Labels>");
    for (const Label &label : labels) {
        // Escaping turns quotes, ampersands and angle brackets into entities; unescaped, such a
        // name would break the attribute.
        text += QStringLiteral("<Label Quantity=\"%1\"><Record FieldName=\"Name\" Value=\"%2\"/>")
                    .arg(label.quantity).arg(label.name.toHtmlEscaped());
        if (barcode)
            text += QStringLiteral("<Record FieldName=\"Code\" Value=\"%1\"/>").arg(label.code.toHtmlEscaped());
        text += QStringLiteral("</Label>");
    }
    return text + QStringLiteral("</Labels></Data>");
}

// Gives one image per label entry, whatever its quantity. A request that cannot be read gives an
// empty list.
QList<QImage> labelImages(const QString &request, float dotsPerMm)
{
    labels::Formatting tmpl;
    QList<labels::LabelData> data;
    TemplateReader reader;
    QList<QImage> images;
    if (!reader.read(request, tmpl, data))
        return images;
    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMm);
    for (const labels::LabelData &label : data) {
        images.append(renderer.renderLabel(tmpl, label));
    }
    return images;
}

QImage row(const QList<QImage> &images, const QList<int> &columnImages, int columns)
{
    // Null images have no size, so the slot size comes from the last image that has one; the
    // images are taken to be equally large.
    QSize size;
    for (const QImage &image : images) {
        if (!image.isNull())
            size = image.size();
    }
    QImage out(size.width() * columns, size.height(), QImage::Format_Mono);
    out.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    // Index 1 is white in the table above, so slots that get no image stay blank.
    out.fill(1);
    QPainter painter(&out);
    for (int i = 0; i < columnImages.size(); ++i) {
        if (columnImages.at(i) >= 0)
            painter.drawImage(i * size.width(), 0, images.at(columnImages.at(i)));
    }
    return out;
}

} // namespace PrintRequest
