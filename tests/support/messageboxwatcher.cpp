/*
 * Polls for modal widgets from a timer, which still fires while a dialog blocks its caller because
 * the dialog's own event loop delivers it.
 */
#include "messageboxwatcher.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QtTest>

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
    if (!box->isVisible())
        return;
    seen.append({ box->windowTitle(), box->text(), box->icon() });
    QAbstractButton *button = box->button(QMessageBox::Ok);
    if (!button)
        button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
        button = box->buttons().first();
    // The click may close or even delete the box, hence the QPointer. A box still visible
    // afterwards is closed directly, so the blocked caller can go on.
    const QPointer<QMessageBox> guard(box);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    if (guard && guard->isVisible())
        guard->done(QMessageBox::Ok);
}
