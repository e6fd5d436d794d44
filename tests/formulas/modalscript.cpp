/*
 * Answers modal boxes while the code that opened them waits. Answers are queued with then() in the
 * order the boxes are expected; a timer polls for the active modal widget, logs its title and text
 * and hands it to the next answer. The static functions only build answers, which run later from
 * poll(). An event loop must be running for this, such as the one a box's exec() starts.
 */
#include "modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QtTest>

namespace {

QString describe(QWidget *widget)
{
    if (auto *input = qobject_cast<QInputDialog *>(widget))
        return input->windowTitle() + QStringLiteral(" | ") + input->labelText();
    if (auto *box = qobject_cast<QMessageBox *>(widget))
        return box->windowTitle() + QStringLiteral(" | ") + box->text();
    return widget->windowTitle();
}

void typeInto(QWidget *dialog, const QString &text)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

ModalScript::ModalScript()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

ModalScript &ModalScript::then(const Answer &answer)
{
    m_answers.enqueue(answer);
    return *this;
}

void ModalScript::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A box still open more than 2 seconds after its turn did not close on its answer. It is
    // logged as STUCK and rejected, so the waiting code can go on, and the restarted clock allows
    // another 2 seconds before the next try.
    if (modal && modal == m_last && modal->isVisible() && m_sinceAnswer.elapsed() > 2000) {
        m_log << QStringLiteral("STUCK ") + describe(modal);
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        m_sinceAnswer.restart();
        return;
    }
    // A box stays active for several 5 ms polls while it closes; m_last keeps it from using up a
    // second answer.
    if (!modal || !modal->isVisible() || modal == m_last)
        return;
    // Only the boxes of a step; the dialog under test runs without exec().
    if (!qobject_cast<QInputDialog *>(modal) && !qobject_cast<QMessageBox *>(modal))
        return;
    // Set before the answer runs, so a poll reached from inside the answer already sees this box
    // as handled.
    m_last = modal;
    m_sinceAnswer.start();
    if (m_answers.isEmpty()) {
        m_log << QStringLiteral("UNEXPECTED ") + describe(modal);
        // Queued, so the box closes from the event loop after poll() has returned.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return;
    }
    // Logged and dequeued before answering, since the answer may close this box or open another,
    // which must get the next answer.
    m_log << describe(modal);
    const Answer answer = m_answers.dequeue();
    answer(modal);
}

ModalScript::Answer ModalScript::typeText(const QString &text)
{
    // The text is captured by value because the answer runs after typeText() has returned.
    return [text](QWidget *dialog) { typeInto(dialog, text); };
}

ModalScript::Answer ModalScript::typeNumber(const QString &number)
{
    // The spin box's own line edit takes the digits as a person types them.
    return [number](QWidget *dialog) { typeInto(dialog, number); };
}

ModalScript::Answer ModalScript::chooseItem(const QString &item)
{
    return [item](QWidget *dialog) {
        QComboBox *combo = dialog->findChild<QComboBox *>();
        QVERIFY(combo);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != item; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        // On a mismatch this returns before Return is pressed; the box stays open until poll()
        // rejects it as stuck.
        QCOMPARE(combo->currentText(), item);
        QTest::keyClick(combo, Qt::Key_Return);
    };
}

ModalScript::Answer ModalScript::cancel()
{
    return [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
}

ModalScript::Answer ModalScript::press(const QString &buttonText)
{
    return [buttonText](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
            // The mnemonic mark is dropped before comparing, so "&Yes" matches "Yes"; text()
            // returns a copy, so the button keeps its label.
            if (button->text().remove(QLatin1Char('&')) == buttonText) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + buttonText + QStringLiteral(" in ") + describe(dialog)));
    };
}
