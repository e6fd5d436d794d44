/*
 * Prepares barcode pictures for outside readers and collects what those readers found. forDecoder
 * crops, enlarges and pads an image; once the caller has saved it, the file's path goes into a job
 * for decode, which feeds the jobs to a Python script on standard input and turns its output lines
 * into JSON objects. texts then pulls the strings of one reader out of such an object.
 */
#include "barcodereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>

namespace barcodetest {

QImage forDecoder(const QImage &image, int scale, int pad)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Only the ink and a quiet zone: some readers look for a symbol near the image's centre.
    int left = grey.width();
    int top = grey.height();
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
    // With no dark dot, right stays -1 and left stays at the width, so the crop is skipped and the
    // blank image goes on whole.
    if (right >= left)
        grey = grey.copy(left, top, right - left + 1, bottom - top + 1);
    const QImage big = grey.scaled(grey.width() * scale, grey.height() * scale, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
    // Ink of 150 x 60 at scale 2 becomes 300 x 120; the automatic margin is then 300 / 5 = 60 and
    // the result 420 x 240.
    const int margin = pad >= 0 ? pad : qMax(40, qMax(big.width(), big.height()) / 5);
    QImage out(big.width() + 2 * margin, big.height() + 2 * margin, QImage::Format_Grayscale8);
    out.fill(255);
    QPainter painter(&out);
    painter.drawImage(margin, margin, big);
    painter.end();
    return out;
}

QList<QJsonObject> decode(const QStringList &jobs, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TESTS_SOURCE_DIR "/support/decode_barcode.py")});
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("decoder did not start");
        return {};
    }
    process.write((jobs.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Closing the channel gives the script the end of its input, so it can tell that no more jobs
    // follow.
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("decoder failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    QList<QJsonObject> results;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // A line that is not a JSON object still adds an empty object, so the results after it
        // keep their places.
        if (!line.trimmed().isEmpty())
            results.append(QJsonDocument::fromJson(line).object());
    }
    return results;
}

QStringList texts(const QJsonObject &result, const QString &reader)
{
    QStringList out;
    for (const QJsonValue &entry : result.value(reader).toArray()) {
        // An entry is either a plain string or an array with the text at index 1. A reader missing
        // from the result gives an empty list.
        if (entry.isArray())
            out.append(entry.toArray().at(1).toString());
        else
            out.append(entry.toString());
    }
    return out;
}

} // namespace barcodetest
