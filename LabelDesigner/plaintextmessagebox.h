#ifndef PLAINTEXTMESSAGEBOX_H
#define PLAINTEXTMESSAGEBOX_H

#include <QMessageBox>
#include <QString>

class QWidget;

// The message boxes of texts that come from outside the program: service replies and refusals,
// parser and template reader errors quoting template names and values, credential store errors.
// QMessageBox's own shortcuts guess the text format, so a refusal holding "<h1>" or a link would
// be drawn as a heading with a link that opens outside; these boxes show the text as it stands.
// Each runs modally, with one OK button unless show is given others, and returns the button
// that closed it (Cancel when none did).
class PlainTextMessageBox
{
public:
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text);
};

#endif // PLAINTEXTMESSAGEBOX_H
