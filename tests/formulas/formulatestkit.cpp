/*
 * Drives a formula dialog's widgets through Qt test events, so the dialog's own handlers run as
 * they do for a person. The lookups by object name pass their result, null included, to the input
 * helpers, which refuse a null, disabled or hidden widget before they send an event. The helpers
 * that add elements, fields, values and actions chain these steps and stop at the first refusal,
 * so a false leaves the dialog part way through. The picture helpers judge what was painted by
 * comparing grabbed images or counting pixels.
 */
#include "formulatestkit.h"

#include "modalscript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

namespace FormulaTestKit {

QComboBox *list(QWidget *dialog, const char *name)
{
    return widget<QComboBox>(dialog, name);
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return widget<QPushButton>(dialog, name);
}

QRadioButton *radio(QWidget *dialog, const char *name)
{
    return widget<QRadioButton>(dialog, name);
}

// Steps through the entries with the keyboard, so the dialog sees a selection change at each step
// and not just at the last. With Goods, Totals and Archive, picking Archive from the first entry
// takes two Down presses. Of two entries with the same text, the one reached first is taken.
bool choose(QComboBox *combo, const QString &text)
{
    if (!combo || !combo->isEnabled() || !combo->isVisible()) {
        qWarning("list %s cannot be used", combo ? qPrintable(combo->objectName()) : "(none)");
        return false;
    }
    combo->setFocus();
    // No key is sent when the text is already current, so such a call triggers nothing in the
    // dialog.
    if (combo->currentText() == text)
        return true;
    QTest::keyClick(combo, Qt::Key_Home);
    // The count bounds the loop, because Down on the last entry changes nothing and a missing text
    // would otherwise never end it.
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    if (combo->currentText() != text) {
        qWarning("list %s has no %s", qPrintable(combo->objectName()), qPrintable(text));
        return false;
    }
    return true;
}

// True means that the click was sent, not that the dialog acted on it; callers check the effect
// themselves.
bool click(QAbstractButton *button)
{
    if (!button || !button->isEnabled() || !button->isVisible()) {
        qWarning("button %s cannot be clicked", button ? qPrintable(button->objectName()) : "(none)");
        return false;
    }
    // Radio buttons and check boxes take clicks on their indicator and text only.
    const bool indicator = qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button);
    // A check box 130 px wide has its centre near x = 64, which can lie beyond a short text,
    // whereas x = 8 falls on the indicator.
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

// Select-all and Delete come first so that the text replaces the old content; an empty text just
// clears the widget. The characters arrive one at a time and a validator may drop some, yet the
// result is still true.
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

// A picture that cannot be written gives a warning and does not fail the test.
void saveScreenshot(QWidget *dialog, const QString &name)
{
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // The picture a person would see: layouts and scroll bars settled.
    QTest::qWait(20);
    if (!dialog->grab().save(path))
        qWarning("could not save %s", qPrintable(path));
}

// Copies everything that shapes the label's painting except its text format, so a difference
// between the two grabs comes from how the text was interpreted.
bool looksLikePlainText(QLabel *label, const QString &name)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label->font());
    plain.setFrameShape(label->frameShape());
    plain.setFrameShadow(label->frameShadow());
    plain.setWordWrap(label->wordWrap());
    plain.setAlignment(label->alignment());
    plain.setIndent(label->indent());
    plain.setMargin(label->margin());
    plain.setContentsMargins(label->contentsMargins());
    plain.setEnabled(label->isEnabled());
    plain.setText(label->text());
    plain.resize(label->size());
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown == expected)
        return true;
    saveScreenshot(label, name + QStringLiteral("_shown"));
    saveScreenshot(&plain, name + QStringLiteral("_plain"));
    return false;
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    // One 32-bit value per pixel lets the scan lines below be read as QRgb whatever format the
    // picture came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        // The pixel's alpha is forced to opaque before comparing, as colour.rgb() is opaque:
        // 0x80ff0000 becomes 0xffff0000 and counts as red.
        for (int x = 0; x < argb.width(); ++x)
            count += (line[x] | 0xff000000u) == wanted;
    }
    return count;
}

bool writeColourPicture(const QString &path, const QColor &colour)
{
    QImage picture(48, 24, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "PNG");
}

// Goes on after a fault, so one run warns of everything that does not fit.
bool fitsScreenWidth(QWidget *dialog, const QList<QWidget *> &buttons, int screenWidth)
{
    bool fits = true;
    if (dialog->minimumSizeHint().width() > screenWidth || dialog->minimumWidth() > screenWidth) {
        qWarning("the dialog needs %d px (minimum %d px)", dialog->minimumSizeHint().width(), dialog->minimumWidth());
        fits = false;
    }
    if (dialog->width() > screenWidth) {
        qWarning("the dialog is %d px wide", dialog->width());
        fits = false;
    }
    for (QWidget *button : buttons) {
        const QRect at(button->mapTo(dialog, QPoint(0, 0)), button->size());
        // QRect::right() is left + width - 1, so in a dialog 534 px wide a button may end at 533
        // but not at 534.
        if (!button->isVisible() || at.left() < 0 || at.right() >= qMin(dialog->width(), screenWidth)) {
            qWarning("%s lies at %d..%d px", qPrintable(button->property("text").toString()), at.left(), at.right());
            fits = false;
        }
    }
    return fits;
}

QWidget *page(QWidget *dialog)
{
    return widget<QStackedWidget>(dialog, "stackedWidget")->currentWidget();
}

QAbstractButton *ok(QWidget *dialog)
{
    return widget<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

bool addElement(QWidget *dialog, const QString &kind, const QString &text)
{
    // The script has to exist before the click below, since it answers the boxes which that click
    // opens.
    ModalScript script;
    script.then(ModalScript::chooseItem(kind));
    if (kind == QLatin1String("Static"))
        script.then(ModalScript::typeText(text));
    if (!click(button(dialog, "addElementButton")))
        return false;
    if (!QTest::qWaitFor([&] { return script.done(); }, 5000))
        return false;
    const QString expected = kind == QLatin1String("Static")
        ? QStringLiteral("Add new formula element | Select element type\nEnter text value | Value")
        : QStringLiteral("Add new formula element | Select element type");
    // Comparing the whole log also catches an extra, rejected or stuck box, not just a missing
    // one.
    const QString seen = script.log().join(QLatin1Char('\n'));
    if (seen != expected)
        qWarning("boxes seen: %s", qPrintable(seen));
    return seen == expected;
}

// The table is chosen before the field because the field list shows the fields of the chosen
// table.
bool addField(QWidget *dialog, const QString &table, const QString &field)
{
    return click(radio(dialog, "dbFieldRadioButton")) && choose(list(dialog, "dbTablesComboBox"), table)
        && choose(list(dialog, "dbTableFieldsComboBox"), field) && click(button(dialog, "addValueButton"));
}

// True even if the dialog adds nothing, as with an empty text; compare the formula afterwards.
bool addFixed(QWidget *dialog, const QString &value)
{
    return click(radio(dialog, "fixedValueRadioButton")) && typeInto(widget<QLineEdit>(dialog, "fixedValueEdit"), value)
        && click(button(dialog, "addValueButton"));
}

bool addAction(QWidget *dialog, const QString &action)
{
    return choose(list(dialog, "actionsComboBox"), action) && click(button(dialog, "addActionButton"));
}

} // namespace FormulaTestKit
