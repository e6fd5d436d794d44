#ifndef FORMULATESTKIT_H
#define FORMULATESTKIT_H

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

// What a person does with the formula dialogs' widgets, as synthetic events: pick a list
// entry with the keyboard, click a button or a tab, type into a field. Each returns false
// (and leaves a test failure) when the widget would not let a person do it.
namespace FormulaTestKit {

// A widget of a dialog by its object name; a test failure when there is none.
template<typename T>
T *widget(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no widget %s", name);
    return found;
}

QComboBox *list(QWidget *dialog, const char *name);
QPushButton *button(QWidget *dialog, const char *name);
QRadioButton *radio(QWidget *dialog, const char *name);

bool choose(QComboBox *combo, const QString &text);
bool click(QAbstractButton *button);
bool clickTab(QTabWidget *tabs, int index);
bool typeInto(QWidget *edit, const QString &text);
QStringList items(const QComboBox *combo);
// The dialog's picture, saved as build/screenshots/NAME.png for people to look at.
void saveScreenshot(QWidget *dialog, const QString &name);

// Whether a label looks as a plain-text label with the same text, frame, font and size does:
// no markup taken from the text. A failure leaves the two pictures in build/screenshots.
bool looksLikePlainText(QLabel *label, const QString &name);
// The pixels of exactly this colour in a picture.
int pixelsOf(const QImage &image, const QColor &colour);
// A small picture of one pure colour in a file, to see whether a text makes a widget load it.
bool writeColourPicture(const QString &path, const QColor &colour);
// Whether the dialog, laid out at its smallest, fits a screen of this width with these
// buttons inside it; a warning names what does not fit.
bool fitsScreenWidth(QWidget *dialog, const QList<QWidget *> &buttons, int screenWidth);

// The database-field dialog: the page shown and the OK button; adding an element (answering
// its kind and, for a static one, its text), a database field, a fixed value and an action.
QWidget *page(QWidget *dialog);
QAbstractButton *ok(QWidget *dialog);
bool addElement(QWidget *dialog, const QString &kind, const QString &text = QString());
bool addField(QWidget *dialog, const QString &table, const QString &field);
bool addFixed(QWidget *dialog, const QString &value);
bool addAction(QWidget *dialog, const QString &action);

} // namespace FormulaTestKit

#endif
