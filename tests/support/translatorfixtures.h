#ifndef TRANSLATORFIXTURES_H
#define TRANSLATORFIXTURES_H

#include <QImage>
#include <QList>
#include <QString>

// Label images for the translator tests, in the form the driver hands them over: Format_Mono
// with Qt's default table (index 0 black, index 1 white), so a 0 bit is a printed dot.
namespace TranslatorFixtures {

struct NamedImage
{
    QString name;
    QImage image;
    float dotsPerMm;
};

// A label drawn by LabelRenderer (these two live in translatorlabels.cpp, which needs the
// renderer): text fields with borders (and a frame round the label).
QImage renderedLabel(int widthMm, int heightMm, float dotsPerMm, int columns = 1);
// A blank row image of width x height dots, all white.
QImage blank(int width, int height);
// Sets one dot black.
void ink(QImage &image, int x, int y);
// Fills with seeded noise.
QImage noise(int width, int height, quint32 seed);
// Rows whose bytes (as sent, in both polarities) equal CR, LF, STX, ETX and ESC.
QImage controlBytes(int width, int height);

// Real labels and edge patterns every translator must carry unchanged.
QList<NamedImage> standardImages();

// Empty when every image of the list is usable (rendered labels have ink).
QString checkImages(const QList<NamedImage> &images);

bool isInk(const QImage &image, int x, int y);
// Empty when equal; else where the first difference is.
QString compareInk(const QImage &actual, const QImage &expected);
// The part of image at (x, y, w, h); dots outside image are white.
QImage region(const QImage &image, int x, int y, int width, int height);
// True when every dot of the rectangle is white.
bool isWhite(const QImage &image, int x, int y, int width, int height);

// Text with control bytes spelled <STX>, <ETX>, <ESC>, <CR>, <LF> to the bytes themselves.
QByteArray spelledOut(const QByteArray &text);

// Binary PGM or PPM to an RGB32 image; null when the text is no such file.
QImage fromPnm(const QByteArray &pnm);
// The size of the run-length PCX file that starts at from, found by walking its rows; -1 and
// an error when the data do not hold a whole file.
int pcxLength(const QByteArray &data, int from, QString *error);
// The image Pillow reads from a PCX file, or null with an error.
QImage pillowDecode(const QByteArray &pcx, QString *error);

// Runs a program and returns its standard output; fails the test when it does not exit 0.
QByteArray runTool(const QString &program, const QStringList &arguments,
                   const QByteArray &input = QByteArray(), QString *error = nullptr);

} // namespace TranslatorFixtures

#endif
