// Loads libOrvantaLabelPrinterDriver.so through its Native API exports, exactly as a 1C host
// does, and opens the label designer on a template file. When the designer is left with OK, the
// edited template is written to a file; Cancel writes nothing.
//
//   opendesigner [--library PATH] [--dpi N] [--locale L] [--output FILE] [TEMPLATE.xml]
//
// TEMPLATE defaults to the bundled sample, FILE to edited-template.xml in the current folder.
// The window needs a desktop session (an X11 or Wayland display); without one the driver
// refuses to open it.

#include "examplehost.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

struct Options
{
    QString library = QStringLiteral(DEFAULT_DRIVER_LIBRARY);
    QString dpi = QStringLiteral("203");
    QString locale = QStringLiteral("en_US");
    QString output = QStringLiteral("edited-template.xml");
    QString templatePath = QStringLiteral(DEFAULT_TEMPLATE);
};

bool parse(int argc, char *argv[], Options *options)
{
    const QStringList valued = { "--library", "--dpi", "--locale", "--output" };
    QString *const into[] = { &options->library, &options->dpi, &options->locale, &options->output };
    bool templateGiven = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int option = valued.indexOf(arg);
        if (option >= 0 && i + 1 < argc) {
            *into[option] = QString::fromLocal8Bit(argv[++i]);
        } else if (option < 0 && !arg.startsWith(QLatin1String("--")) && !templateGiven) {
            options->templatePath = arg;
            templateGiven = true;
        } else {
            err << "usage: opendesigner [--library PATH] [--dpi N] [--locale L] [--output FILE] [TEMPLATE.xml]"
                << Qt::endl;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parse(argc, argv, &options))
        return 2;
    QFile file(options.templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << options.templatePath << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    const QString xml = QString::fromUtf8(file.readAll());

    ExampleHost driver;
    if (!driver.open(options.library, options.locale))
        return 1;
    ExampleHost::Values designer(3);
    designer.setString(0, xml);
    designer.setString(1, options.dpi);
    designer.setString(2, QString());
    // Said before the call, which returns only when the window is left.
    out << "Opening the designer on " << options.templatePath << Qt::endl;
    if (!driver.call("OpenDesigner", designer)) {
        err << "OpenDesigner: " << driver.lastError() << Qt::endl;
        return 1;
    }
    QSaveFile edited(options.output);
    if (!edited.open(QIODevice::WriteOnly) || edited.write(ExampleHost::Values::text(designer[2]).toUtf8()) < 0
        || !edited.commit()) {
        err << "cannot write " << options.output << ": " << edited.errorString() << Qt::endl;
        return 1;
    }
    out << "The edited template is in " << options.output << Qt::endl;
    return 0;
}
