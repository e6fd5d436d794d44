#ifndef ZPLORACLE_H
#define ZPLORACLE_H

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// ZPL jobs drawn by zpl-renderer-js (tests/zpl), for the driver tests.
namespace ZplOracle {

// The jobs of a print file or a listener's data: each ends with "^XZ" and its line end.
QList<QByteArray> splitJobs(const QByteArray &data);

// Draws jobs that the driver wrote for rows of widthMm x heightMm at 8 dots per millimetre.
// The renderer knows no ^MU, so the millimetre frame "^MUM^LHx,y^PWw^LLh" is handed to it in
// dots; a job without that frame gives a null image. Empty list and an error when node fails.
QList<QImage> render(const QList<QByteArray> &jobs, int widthMm, int heightMm, const QString &folder,
                     QString *error);

} // namespace ZplOracle

#endif // ZPLORACLE_H
