/*
 * Builds a message box on the stack, fixes its text format to plain, runs it and reports the
 * button pressed; the three named variants go through show with their icon and its default
 * buttons.
 */
#include "plaintextmessagebox.h"

QMessageBox::StandardButton PlainTextMessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                      const QString &text, QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, QString(), buttons, parent);
    // The format first: the box lays its label out for the text it is given.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec gives -1 when the box closes without a button to report, and clickedButton would then
    // have none to look up. Cancel can thus come back even from a box that has just OK.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

QMessageBox::StandardButton PlainTextMessageBox::critical(QWidget *parent, const QString &title, const QString &text)
{
    return show(parent, QMessageBox::Critical, title, text);
}

QMessageBox::StandardButton PlainTextMessageBox::information(QWidget *parent, const QString &title,
                                                             const QString &text)
{
    return show(parent, QMessageBox::Information, title, text);
}

QMessageBox::StandardButton PlainTextMessageBox::warning(QWidget *parent, const QString &title, const QString &text)
{
    return show(parent, QMessageBox::Warning, title, text);
}
