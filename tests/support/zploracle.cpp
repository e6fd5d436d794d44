/*
 * Cuts a ZPL stream into jobs and has a node script draw them, so tests can look at the resulting
 * pictures. render() writes one file per job plus a JSON list into the given folder, which must
 * exist, runs the script once for the whole list and loads the PNG files. Results keep the order
 * and number of the jobs.
 */
#include "zploracle.h"

#include "translatorfixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ZplOracle {

QList<QByteArray> splitJobs(const QByteArray &data)
{
    const QByteArray end = "^XZ\n";
    QList<QByteArray> jobs;
    int from = 0;
    while (from < data.size()) {
        const int at = data.indexOf(end, from);
        if (at < 0) {
            jobs.append(data.mid(from)); // a broken tail shows as a job that fails to draw
            break;
        }
        // The terminator stays with its job, so the pieces joined together give the input again.
        // Empty data give no jobs.
        jobs.append(data.mid(from, at + end.size() - from));
        from = at + end.size();
    }
    return jobs;
}

QList<QImage> render(const QList<QByteArray> &jobs, int widthMm, int heightMm, const QString &folder,
                     QString *error)
{
    *error = rendererMissing();
    if (!error->isEmpty())
        return {};
    static const QRegularExpression frame(QStringLiteral("\\^MUM\\^LH(-?\\d+),(-?\\d+)\\^PW(\\d+)\\^LL(\\d+)"));
    const QDir dir(folder);
    QJsonArray list;
    QList<bool> framed;
    for (int j = 0; j < jobs.size(); ++j) {
        QByteArray zpl = jobs.at(j);
        const QRegularExpressionMatch m = frame.match(QString::fromLatin1(zpl));
        framed.append(m.hasMatch());
        if (m.hasMatch()) {
            // At 8 dots per millimetre, ^MUM^LH0,2^PW58^LL40 becomes ^LH0,16^PW464^LL320. The
            // match includes ^MUM, so the replacement drops it.
            const QByteArray dots = "^LH" + QByteArray::number(m.captured(1).toInt() * 8) + ','
                + QByteArray::number(m.captured(2).toInt() * 8) + "^PW"
                + QByteArray::number(m.captured(3).toInt() * 8) + "^LL"
                + QByteArray::number(m.captured(4).toInt() * 8);
            zpl.replace(m.captured(0).toLatin1(), dots);
        }
        QFile file(dir.filePath(QStringLiteral("job%1.zpl").arg(j)));
        if (!file.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write %1").arg(file.fileName());
            return {};
        }
        file.write(zpl);
        list.append(QJsonObject{ { "zpl", file.fileName() },
                                 { "png", dir.filePath(QStringLiteral("job%1.png").arg(j)) },
                                 { "widthMm", widthMm }, { "heightMm", heightMm }, { "dotsPerMm", 8 } });
    }
    QFile listFile(dir.filePath(QStringLiteral("jobs.json")));
    if (!listFile.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(listFile.fileName());
        return {};
    }
    listFile.write(QJsonDocument(list).toJson());
    // The list is still in scope when node starts, so it is closed here to get its buffered text
    // onto disk. The job files close at the end of each loop pass.
    listFile.close();
    TranslatorFixtures::runTool(QStringLiteral("node"),
                                { QStringLiteral(TESTS_SOURCE_DIR "/zpl/render.js"), listFile.fileName() },
                                QByteArray(), error);
    if (!error->isEmpty())
        return {};
    QList<QImage> images;
    for (int j = 0; j < jobs.size(); ++j)
        images.append(framed.at(j) ? QImage(dir.filePath(QStringLiteral("job%1.png").arg(j))) : QImage());
    return images;
}

} // namespace ZplOracle
