/*
 * Builds barcode records, draws them through LabelRenderer, and turns the pictures into something
 * outside programs or pixel checks can judge. A record goes to renderOnLabel, which sizes a label
 * around it; forDecoder crops, enlarges and pads the picture, and once the caller has saved it,
 * decode passes the file paths to a Python script and texts picks one reader's answers from each
 * result. zintDump, upright and isDark serve comparison by module instead. Failures come back as a
 * null image or an empty list, with the reason in the optional error pointer.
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

// The fixed field name matters: expected failure texts quote it as "Code".
labels::BarcodeRecord record(int type, const QString &value, int width, double height, bool hri, int fontSize,
                             int orientation, bool checkSymbol)
{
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
    // 203 dpi is taken as exactly 8 dots per millimetre, so whole millimetres are whole dots;
    // setDpi(203) would give 203 / 25.4 = 7.992.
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
    // The probe has no label size of its own, so the bounds test must be off while it measures.
    probe.setIgnoreBounds(true);
    const QImage alone = probe.renderBarcode(labels::LabelData(), record);
    if (alone.isNull()) {
        if (error)
            *error = probe.errorString();
        return QImage();
    }
    // The bounds test uses the record's box, which may be larger than the symbol drawn in it.
    const float d = renderer.dotsPerMm();
    // An automatic width of -1 loses to the measured one: 84 dots at 8 per mm are 10.5, rounded up
    // to 11 mm. With a 10 mm margin the label becomes 11 + 20 + 1 = 32 mm wide.
    const int boxW = qMax(int(std::ceil(alone.width() / d)), record.width());
    const int boxH = qMax(int(std::ceil(alone.height() / d)), int(record.height()));
    labels::Formatting tmpl;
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

QImage forDecoder(const QImage &image, int scale, int pad)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Only the ink and a quiet zone: some readers look for a symbol near the image's centre.
    int left = grey.width();
    int top = grey.height();
    // On a blank image right stays -1, below left, and the crop further down is skipped.
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right >= left)
        grey = grey.copy(left, top, right - left + 1, bottom - top + 1);
    // Nearest-neighbour scaling by a whole factor keeps module edges sharp and all modules in
    // proportion.
    const QImage big = grey.scaled(grey.width() * scale, grey.height() * scale, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
    // A negative pad asks for a fifth of the longer side, at least 40: 300 by 160 pixels get 60,
    // 150 by 150 get 40.
    const int margin = pad >= 0 ? pad : qMax(40, qMax(big.width(), big.height()) / 5);
    QImage out(big.width() + 2 * margin, big.height() + 2 * margin, QImage::Format_Grayscale8);
    out.fill(255);
    QPainter painter(&out);
    painter.drawImage(margin, margin, big);
    painter.end();
    return out;
}

// Each job is one line, and callers pair results with jobs by position.
QList<QJsonObject> decode(const QStringList &jobs, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TESTS_SOURCE_DIR "/decode_barcode.py")});
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("decoder did not start");
        return {};
    }
    process.write((jobs.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Closing the channel gives the script its end of input.
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("decoder failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QList<QJsonObject> results;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // The piece after the last newline is empty and would otherwise count as a result.
        if (!line.trimmed().isEmpty())
            results.append(QJsonDocument::fromJson(line).object());
    }
    return results;
}

// An entry is either a plain string or an array with the text at index 1. A reader absent from the
// result gives an empty list.
QStringList texts(const QJsonObject &result, const QString &reader)
{
    QStringList out;
    for (const QJsonValue &entry : result.value(reader).toArray()) {
        if (entry.isArray())
            out.append(entry.toArray().at(1).toString());
        else
            out.append(entry.toString());
    }
    return out;
}

QStringList zintDump(int symbology, const QString &data, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("zint"), {QStringLiteral("--dump"), QStringLiteral("-b"), QString::number(symbology),
                                           QStringLiteral("-d"), data});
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
            const int nibble = QString(QLatin1Char(c)).toInt(&ok, 16);
            // Padding to four bits keeps columns aligned: hex 3 becomes 0011, so A3 gives
            // 10100011. Characters that are not hex digits are skipped.
            if (ok)
                bits += QStringLiteral("%1").arg(nibble, 4, 2, QLatin1Char('0'));
        }
        if (!bits.isEmpty())
            rows.append(bits);
    }
    return rows;
}

// Positive angles turn clockwise in image coordinates, so 270 is undone by a quarter turn the
// other way.
QImage upright(const QImage &image, int orientation)
{
    int angle = 0;
    if (orientation == 90)
        angle = 90;
    else if (orientation == 180)
        angle = 180;
    else if (orientation == 270)
        angle = -90;
    if (angle == 0)
        return image;
    QTransform turn;
    turn.rotate(angle);
    return image.transformed(turn, Qt::FastTransformation);
}

// Points outside the image and transparent pixels count as light, even where the colour beneath is
// black.
bool isDark(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    const QRgb p = image.pixel(x, y);
    return qAlpha(p) > 128 && qGray(p) < 128;
}

} // namespace barcodetest
