#ifndef EXAMPLEOPTIONS_H
#define EXAMPLEOPTIONS_H

#include <QString>

// What the example host programs share: their command line and the choice of the printer from
// the driver's settings description.
//
//   PROGRAM [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
struct ExampleOptions
{
    QString library;
    QString printer;
    QString language = QStringLiteral("AUTO");
    QString dpi = QStringLiteral("203");
    QString locale = QStringLiteral("en_US");
    QString requestPath;

    // False, after printing the usage line, when the command line is not one of the above.
    bool parse(int argc, char *argv[], const QString &program);
    // The request file's text; empty, after saying why, when it cannot be read.
    QString readRequest() const;
};

// The id of the printer named name (its display name, its id, or the last part of its id) among
// the printers of the settings description, or of the first printer when name is empty; its
// display name into display. Every printer listed is shown first, in the driver's order, the
// chosen one or not. Empty when none fits.
QString findPrinter(const QString &settingsXml, const QString &name, QString *display);

// The message of a printer that is not listed, or of no printer at all; with the driver's reason
// when it knows one (the print server could not be asked, ...).
QString noPrinterMessage(const QString &name, const QString &reason = QString());

#endif // EXAMPLEOPTIONS_H
