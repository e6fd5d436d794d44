/*
 * Builds records and images for the designer tests, compares pictures, and plays the user's part
 * in dialogs. A modal dialog blocks the call that opens it, so answerModal() has to be called
 * beforehand: its timer then ticks inside the dialog's own event loop and passes the widget to the
 * handler. Pending timers share one parent object, through which cancelAnswers() reaches them.
 * Widgets of the designer are found by object name, so renaming one there breaks the helpers here.
 */
#include "designertest.h"

#include "labeldesignerdialog.h"
#include "labelview.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextOption>
#include <QTimer>

namespace designertest {

void setUpLikeCanvas(LabelRenderer &renderer, int dpi)
{
    renderer.setIgnoreBounds(true);
    renderer.setExactWidth(true);
    renderer.setDesignerFlag(true);
    renderer.setDpi(dpi);
}

labels::TextRecord text(const QString &name, int left, int top, double width, double height, const QString &value,
                        bool isStatic)
{
    labels::TextRecord r;
    r.setId(labels::AbstractRecord::generateId());
    r.setFieldName(name);
    r.setValue(value);
    r.setStatic(isStatic);
    r.setLeft(left);
    r.setTop(top);
    r.setWidth(width);
    r.setHeight(height);
    r.setFontName(QStringLiteral("DejaVu Sans"));
    r.setFontSize(10);
    r.setMultiline(true);
    r.setMultilineType(labels::TextRecord::Words);
    return r;
}

labels::BarcodeRecord barcode(const QString &name, int type, int left, int top, int width, double height,
                              int orientation)
{
    labels::BarcodeRecord r;
    r.setId(labels::AbstractRecord::generateId());
    r.setFieldName(name);
    r.setLeft(left);
    r.setTop(top);
    r.setType(type);
    r.setWidth(width);
    r.setHeight(height);
    r.setOrientation(orientation);
    r.setPrintHri(true);
    r.setFontSize(8);
    r.setCheckSymbol(true);
    return r;
}

labels::ImageRecord image(const QString &name, int left, int top, double width, double height, const QByteArray &file)
{
    labels::ImageRecord r;
    r.setId(labels::AbstractRecord::generateId());
    r.setFieldName(name);
    r.setLeft(left);
    r.setTop(top);
    r.setWidth(width);
    r.setHeight(height);
    // Tests for null, not for empty: without a file the record gets no value and is not marked
    // static, while a given file is stored as base64 text.
    if (!file.isNull()) {
        r.setStatic(true);
        r.setValue(QString::fromLatin1(file.toBase64()));
    }
    return r;
}

QByteArray pngFile(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 3));
    // For w = 64 the frame runs from x = 2 to 61, which keeps the 3 dot wide pen inside the
    // picture.
    painter.drawRect(2, 2, w - 5, h - 5);
    painter.drawLine(0, 0, w, h);
    painter.drawLine(w, 0, 0, h);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QString compareImages(const QImage &actual, const QImage &expected)
{
    // Sizes are compared first because the loop reads both images at the same coordinates.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    // One common format makes an RGB32 and an ARGB32 image of the same colours equal.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != e.pixel(x, y))
                return QStringLiteral("dot (%1, %2) is #%3, expected #%4")
                    .arg(x).arg(y).arg(a.pixel(x, y), 8, 16, QLatin1Char('0')).arg(e.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// Transparent dots come out white, so a transparent rendering can be compared with an opaque one.
// Whatever reaches beyond the canvas is cut off.
QImage onWhite(const QImage &image, const QSize &canvas)
{
    QImage result(canvas, QImage::Format_ARGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    painter.end();
    return result;
}

QImage messageImage(int w, int h, const QString &text)
{
    QImage result(w, h, QImage::Format_ARGB32);
    // A new QImage holds uninitialized dots, so it has to be filled before drawing.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(0, 0, w, h), text, option);
    painter.end();
    return result;
}

// Counts each dot whose alpha is above 0, so the half-transparent edges of smoothed text count as
// well.
int opaqueCount(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0;
    }
    return count;
}

namespace {

// Created on the first call as a child of qApp, so that call must come after the application
// object exists.
QObject *waitingAnswers()
{
    static QObject *parent = new QObject(qApp);
    return parent;
}

} // namespace

void answerModal(std::function<void(QWidget *)> handler, const char *className)
{
    auto *timer = new QTimer(waitingAnswers());
    timer->setInterval(10);
    // The name is copied because the lambda runs after this function has returned. A null name
    // gives an empty array, which accepts any modal widget.
    const QByteArray wanted = className;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handler, wanted] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (!wanted.isEmpty() && !modal->inherits(wanted.constData())))
            return;
        // Stopped, not deleted: the handler may run nested event loops; cancelAnswers() frees it.
        timer->stop();
        // The timer is already stopped here; otherwise a tick within a nested event loop would
        // call the handler a second time.
        handler(modal);
    });
    timer->start();
}

void cancelAnswers()
{
    qDeleteAll(waitingAnswers()->children());
}

void chooseFile(QFileDialog *dialog, const QString &path)
{
    // Typed into the file name box: QFileDialog::selectFile leaves the box alone while it has
    // the focus, which it may or may not have yet.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The box belongs to Qt's own file dialog; where no child has that name, selectFile() is the
    // way left.
    if (name)
        name->setText(path);
    else
        dialog->selectFile(path);
    // accept() is protected in QFileDialog, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
}

QString describeMessageBox(QWidget *widget)
{
    auto *box = qobject_cast<QMessageBox *>(widget);
    // Returns a text instead of failing, so the comparison in the test prints which class turned
    // up.
    if (!box)
        return QStringLiteral("not a message box: ") + QString::fromLatin1(widget->metaObject()->className());
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons << button->text();
    return box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') + buttons.join(QLatin1Char(','));
}

LabelView &canvasOf(LabelDesignerDialog &designer)
{
    // The designer must contain a LabelView with this object name.
    return *designer.findChild<LabelView *>(QStringLiteral("labelView"));
}

void setColumns(LabelDesignerDialog &designer, int columns)
{
    // Going through the spin box applies its range and sends its change signals, as an edit by
    // hand would.
    designer.findChild<QSpinBox *>(QStringLiteral("spinBox_Column"))->setValue(columns);
}

QPoint viewportPoint(QGraphicsView *view, const QPointF &scenePos)
{
    return view->mapFromScene(scenePos);
}

void clickCell(QAbstractItemView *view, const QModelIndex &index)
{
    // Scrolls first, since visualRect() gives the present position and a cell out of sight would
    // be missed by the click.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // Item views take mouse events on their viewport, and visualRect() uses its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

bool iconLoaded(const QIcon &icon)
{
    return !icon.availableSizes().isEmpty();
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    // Saving a picture does not create folders, so the path is made first.
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget->grab().save(path) ? path : QString();
}

TemporaryHome::TemporaryHome()
{
    // The folder lives as long as the dir member, which removes it on destruction, so this object
    // must outlive the application. DESIGNER_TEST_MAIN ensures that by declaring it first.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
}

} // namespace designertest
