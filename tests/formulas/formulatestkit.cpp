#include "formulatestkit.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

namespace FormulaTestKit {

bool choose(QComboBox *combo, const QString &text)
{
    if (!combo || !combo->isEnabled() || !combo->isVisible()) {
        qWarning("list %s cannot be used", combo ? qPrintable(combo->objectName()) : "(none)");
        return false;
    }
    combo->setFocus();
    if (combo->currentText() == text)
        return true;
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    if (combo->currentText() != text) {
        qWarning("list %s has no %s", qPrintable(combo->objectName()), qPrintable(text));
        return false;
    }
    return true;
}

bool click(QAbstractButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisible()) {
        qWarning("button %s cannot be clicked", button ? qPrintable(button->objectName()) : "(none)");
        return false;
    }
    // Radio buttons and check boxes take clicks on their indicator and text only.
    const bool indicator = qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button);
    const QPoint at = indicator ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    if (!bar->isTabEnabled(index))
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    return tabs->currentIndex() == index;
}

bool typeInto(QWidget *edit, const QString &text)
{
    if (!edit || !edit->isEnabled() || !edit->isVisible())
        return false;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    return true;
}

QStringList items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

void saveScreenshot(QWidget *dialog, const QString &name)
{
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!dialog->grab().save(path))
        qWarning("could not save %s", qPrintable(path));
}

} // namespace FormulaTestKit
