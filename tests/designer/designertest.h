#ifndef DESIGNERTEST_H
#define DESIGNERTEST_H

#include "barcoderecord.h"
#include "imagerecord.h"
#include "labelrenderer.h"
#include "textrecord.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class LabelDesignerDialog;
class LabelView;
class QGraphicsItem;
class QGraphicsView;
class QAbstractItemView;
class QFileDialog;

// Shared by the designer tests: records, a renderer set up as the canvas sets up its own,
// image comparison, modal dialogs answered as a person would, and screenshots.
namespace designertest {

// The renderer the label view gives its items: bounds ignored, at dpi / 25.4.
void setUpLikeCanvas(LabelRenderer &renderer, int dpi = 203);

labels::TextRecord text(const QString &name, int left, int top, double width, double height,
                        const QString &value = QString(), bool isStatic = false);
labels::BarcodeRecord barcode(const QString &name, int type, int left, int top, int width, double height,
                              int orientation = 0);
labels::ImageRecord image(const QString &name, int left, int top, double width, double height,
                          const QByteArray &file = QByteArray());

// A small PNG file (a black frame and a cross on white), for static image fields.
QByteArray pngFile(int w = 64, int h = 48);

// Empty when both images hold the same colours dot for dot (compared as ARGB32); else
// the sizes or the first differing dot.
QString compareImages(const QImage &actual, const QImage &expected);
// image drawn at the top-left corner of a white ARGB32 canvas of the given size.
QImage onWhite(const QImage &image, const QSize &canvas);
// A transparent image with a text drawn centred and wrapped as the designer's messages are.
QImage messageImage(int w, int h, const QString &text);
// Opaque dots of an ARGB image.
int opaqueCount(const QImage &image);

// Runs handler on the modal widget that the next call opens (retried until one appears); with
// a class name, only on a modal widget of that class.
void answerModal(std::function<void(QWidget *)> handler, const char *className = nullptr);
// Stops every answer still waiting (a test's init(), so that none outlives its case).
void cancelAnswers();
// Answers an open-file dialog with a path, as a person typing it and pressing Open.
void chooseFile(QFileDialog *dialog, const QString &path);
// The message box's title, text and the texts of its buttons, "title|text|button,button".
QString describeMessageBox(QWidget *widget);

// The canvas of the designer widget.
LabelView &canvasOf(LabelDesignerDialog &designer);
// Sets the designer widget's column count as its spin box takes it (1 to 10).
void setColumns(LabelDesignerDialog &designer, int columns);

// The viewport point of a scene point, for mouse events on the graphics view.
QPoint viewportPoint(QGraphicsView *view, const QPointF &scenePos);
// Clicks the cell of a row and column of an item view.
void clickCell(QAbstractItemView *view, const QModelIndex &index);

// Whether the icon's picture was found: an icon made from a path that names no file is not
// null, it merely has no sizes.
bool iconLoaded(const QIcon &icon);

// Saves a grab of the widget as build/screenshots/<name>.png; the path, or empty.
QString saveScreenshot(QWidget *widget, const QString &name);

// Settings and data of the run go to a temporary home, set before the application exists.
struct TemporaryHome
{
    TemporaryHome();
    QTemporaryDir dir;
};

} // namespace designertest

// QTEST_MAIN with a temporary home made before the application object.
#define DESIGNER_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        designertest::TemporaryHome home;                                                                              \
        QApplication app(argc, argv);                                                                                  \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#endif // DESIGNERTEST_H
