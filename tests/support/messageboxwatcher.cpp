/*
 * A 20 ms timer drives the whole watch: each tick takes the active modal widget, notes a message
 * box in the seen list, saves its picture if one was asked for, and then ends it. A modal dialog
 * runs its own event loop, so the ticks go on while the code that opened it is blocked.
 */
#include "messageboxwatcher.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>
#include <QtTest>

namespace {

// The label of a message box that shows its main text (Qt names it "qt_msgbox_label").
const QLabel *textLabel(const QMessageBox *box)
{
    return box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

MessageBoxWatcher::MessageBoxWatcher(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &MessageBoxWatcher::look);
    timer.start();
}

void MessageBoxWatcher::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) {
        if (dialogHandler)
            dialogHandler(modal);
        return;
    }
    // A box that is not shown yet stays unrecorded and is met again on a later tick.
    if (!box->isVisible())
        return;
    Box seenBox{ box->windowTitle(), box->text(), box->icon() };
    if (const QLabel *label = textLabel(box)) {
        seenBox.labelFormat = label->textFormat();
        seenBox.rendersRichText = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    }
    seen.append(seenBox);
    if (!screenshotPath.isEmpty()) {
        QDir().mkpath(QFileInfo(screenshotPath).absolutePath());
        box->grab().save(screenshotPath);
        screenshotPath.clear();
    }
    QAbstractButton *button = box->button(QMessageBox::Ok);
    if (!button)
        button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    // The click may delete the box, and the guard then turns null. A box still visible afterwards
    // is closed directly, or the next tick would record it again.
    const QPointer<QMessageBox> guard(box);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    if (guard && guard->isVisible())
        guard->done(QMessageBox::Ok);
}
