#include "windowscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information: return QStringLiteral("information");
    case QMessageBox::Warning: return QStringLiteral("warning");
    case QMessageBox::Critical: return QStringLiteral("critical");
    case QMessageBox::Question: return QStringLiteral("question");
    default: return QStringLiteral("none");
    }
}

// A button of a dialog by its text, as a person finds it.
QAbstractButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

void WindowScript::typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // QTest knows key codes for ASCII only; other letters arrive as text, as from an input method.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

WindowScript::WindowScript(const QList<Step> &steps, QObject *parent)
    : QObject(parent), steps(steps)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &WindowScript::look);
    timer.start();
}

bool WindowScript::waitFinished(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return finished(); }, timeoutMs);
}

void WindowScript::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A window whose step has not returned is that step's to work: it shows again between two
    // windows the step opens (the designer between the upload's questions), and is no new one.
    if (!modal || !modal->isVisible() || busy.contains(modal)) {
        idle.invalidate();
        return;
    }
    if (modal == handled || finished()) {
        // A window that its step left open, or one no step expected: a test that went wrong
        // must fail, not wait for ever. Closed after a grace period, and said so in the log.
        if (!idle.isValid())
            idle.start();
        if (idle.elapsed() < (modal == handled ? stuckMs : unexpectedMs))
            return;
        idle.invalidate();
        entries << QStringLiteral("closed by the script: ") + describe(modal);
        handled = modal;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        return;
    }
    idle.invalidate();
    handled = modal;
    entries << describe(modal);
    const Step step = steps.at(next++);
    // A timer of its own: the one that found the window does not fire while its slot runs, and
    // the step may open the next window.
    const QPointer<QWidget> target(modal);
    busy.insert(modal);
    QTimer::singleShot(0, this, [this, step, target, modal] {
        if (target)
            step(target);
        busy.remove(modal);
    });
}

QString WindowScript::describe(QWidget *widget)
{
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        std::sort(buttons.begin(), buttons.end());
        return QStringList({ QStringLiteral("box"), box->windowTitle(), box->text(), iconName(box->icon()),
                             buttons.join(QLatin1Char(',')) })
            .join(QLatin1Char('|'));
    }
    if (auto *input = qobject_cast<QInputDialog *>(widget)) {
        return QStringList({ QStringLiteral("input"), input->windowTitle(), input->labelText(), input->textValue() })
            .join(QLatin1Char('|'));
    }
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('|') + widget->windowTitle();
}

WindowScript::Step WindowScript::typeAndAccept(const QString &text)
{
    return [text](QWidget *widget) {
        auto *edit = widget->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
        auto *buttons = widget->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
}

WindowScript::Step WindowScript::cancel()
{
    return [](QWidget *widget) {
        if (auto *buttons = widget->findChild<QDialogButtonBox *>()) {
            if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel)) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->reject();
    };
}

WindowScript::Step WindowScript::press(const QString &buttonText)
{
    return [buttonText](QWidget *widget) {
        QAbstractButton *button = buttonWithText(widget, buttonText);
        QVERIFY2(button, qPrintable(QStringLiteral("no button \"%1\" in %2").arg(buttonText, describe(widget))));
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

WindowScript::Step WindowScript::leave()
{
    return [](QWidget *) {};
}
