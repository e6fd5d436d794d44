/*
 * Builds barcode records, renders them on labels of a fitting size and helps to examine the
 * picture. A record from record goes to renderOnLabel together with a renderer whose resolution is
 * already set, because the label's size is worked out from it. The dots of an image turned by
 * upright can then be read with isDark and held against the module rows that zintDump gets from
 * the zint program.
 */
#include "barcodetesttools.h"

#include "formatting.h"
#include "recordentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTransform>

#include <cmath>

namespace barcodetest {

labels::BarcodeRecord record(int type, const QString &value, int width, double height, bool hri, int fontSize,
                             int orientation, bool checkSymbol)
{
    // The record is static and sits at the origin; renderOnLabel moves its own copy to the margin.
    labels::BarcodeRecord r;
    r.setId(QStringLiteral("a0"));
    r.setFieldName(QStringLiteral("Code"));
    r.setValue(value);
    r.setStatic(true);
    r.setLeft(0);
    r.setTop(0);
    r.setOrientation(orientation);
    r.setType(type);
    r.setWidth(width);
    r.setHeight(height);
    r.setPrintHri(hri);
    r.setFontSize(fontSize);
    r.setCheckSymbol(checkSymbol);
    return r;
}

void setResolution(LabelRenderer &renderer, int dpi)
{
    // 203 / 25.4 would give about 7.99 dots per millimetre, which would shift sizes slightly
    // against a head of exactly 8.
    if (dpi == 203)
        renderer.setDotsPerMm(8.0f);
    else
        renderer.setDpi(dpi);
}

QImage renderOnLabel(LabelRenderer &renderer, labels::BarcodeRecord record, int marginMm, QString *error)
{
    // The record's own size decides the label's; a probe with the same resolution measures it.
    LabelRenderer probe;
    probe.setDotsPerMm(renderer.dotsPerMm());
    probe.setIgnoreBounds(true);
    const QImage alone = probe.renderBarcode(labels::LabelData(), record);
    if (alone.isNull()) {
        if (error)
            *error = probe.errorString();
        return QImage();
    }
    // The bounds test uses the record's box, which may be larger than the symbol drawn in it.
    const float d = renderer.dotsPerMm();
    // Dots are rounded up to whole millimetres: 161 dots at 8 per millimetre are 20.125 mm, so 21.
    // An automatic width of -1 loses to the measured one.
    const int boxW = qMax(int(std::ceil(alone.width() / d)), record.width());
    const int boxH = qMax(int(std::ceil(alone.height() / d)), int(record.height()));
    labels::Formatting tmpl;
    // A box of 21 mm with a margin of 2 gives a label 26 mm wide; the odd millimetre is spare room
    // at the right and bottom.
    tmpl.setWidth(boxW + 2 * marginMm + 1);
    tmpl.setHeight(boxH + 2 * marginMm + 1);
    record.setLeft(marginMm);
    record.setTop(marginMm);
    tmpl.records().append(labels::RecordEntry(record));
    const QImage label = renderer.renderLabel(tmpl, labels::LabelData());
    if (label.isNull() && error)
        *error = renderer.errorString();
    return label;
}

QStringList zintDump(int symbology, const QString &data, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("zint"), {QStringLiteral("--dump"), QStringLiteral("-b"), QString::number(symbology),
                                           QStringLiteral("-d"), data});
    // A zint that could not be started ends up here too, because waiting for it fails.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("zint failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QStringList rows;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        QString bits;
        for (char c : line) {
            bool ok = false;
            // Characters that are not hexadecimal digits, such as spaces, are skipped, so "A5"
            // becomes "10100101". A line without digits gives no row.
            const int nibble = QString(QLatin1Char(c)).toInt(&ok, 16);
            if (ok)
                bits += QStringLiteral("%1").arg(nibble, 4, 2, QLatin1Char('0'));
        }
        if (!bits.isEmpty())
            rows.append(bits);
    }
    return rows;
}

QImage upright(const QImage &image, int orientation)
{
    int angle = 0;
    if (orientation == 90)
        angle = 90;
    else if (orientation == 180)
        angle = 180;
    else if (orientation == 270)
        angle = -90;
    // Orientations other than 90, 180 and 270 come back unturned.
    if (angle == 0)
        return image;
    QTransform turn;
    turn.rotate(angle);
    // Nearest-dot sampling keeps the modules' own colours; smoothing would add greys at their
    // edges.
    return image.transformed(turn, Qt::FastTransformation);
}

bool isDark(const QImage &image, int x, int y)
{
    // Dots outside the image count as light, so a caller may probe past the edge, where
    // QImage::pixel has no valid result.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    const QRgb p = image.pixel(x, y);
    // qGray ignores alpha, so transparent black would pass as dark without the first test.
    return qAlpha(p) > 128 && qGray(p) < 128;
}

} // namespace barcodetest
