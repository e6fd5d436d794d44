#ifndef ZPLORACLE_H
#define ZPLORACLE_H

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QStandardPaths>
#include <QString>

// ZPL jobs drawn by zpl-renderer-js (tests/zpl), for the driver tests.
namespace ZplOracle {

// Empty when node and zpl-renderer-js are there; otherwise what is missing and how to install it.
// Header-only, for the tests that run the renderer without the rest of this helper.
inline QString rendererMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("the ZPL renderer needs node: install nodejs and npm (apt-get install nodejs npm), "
                              "then build again or run `npm ci` in tests/zpl");
    if (!QFile::exists(QStringLiteral(TESTS_SOURCE_DIR "/zpl/node_modules/zpl-renderer-js/package.json")))
        return QStringLiteral("the ZPL renderer zpl-renderer-js is not installed: run `npm ci` in tests/zpl "
                              "(or `cmake --build build --target zpl_renderer`, or ./test.sh)");
    return QString();
}

// The jobs of a print file or a listener's data: each ends with "^XZ" and its line end.
QList<QByteArray> splitJobs(const QByteArray &data);

// Draws jobs that the driver wrote for rows of widthMm x heightMm at 8 dots per millimetre.
// The renderer knows no ^MU, so the millimetre frame "^MUM^LHx,y^PWw^LLh" is handed to it in
// dots; a job without that frame gives a null image. Empty list and an error when node fails.
QList<QImage> render(const QList<QByteArray> &jobs, int widthMm, int heightMm, const QString &folder,
                     QString *error);

} // namespace ZplOracle

#endif // ZPLORACLE_H
