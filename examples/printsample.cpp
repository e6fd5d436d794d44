// Loads libOrvantaLabelPrinterDriver.so through its Native API exports, exactly as a 1C host
// does, and prints one print request on one printer.
//
//   printsample [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
//
// NAME is the printer's display name or its id as the driver lists them (a CUPS queue name, an
// entry of the INI store named by ORVANTA_REGISTRY); without it the first printer listed is used.

#include "examplehost.h"
#include "exampleoptions.h"

#include <QString>
#include <QTextStream>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

} // namespace

int main(int argc, char *argv[])
{
    ExampleOptions options;
    options.library = QStringLiteral(DEFAULT_DRIVER_LIBRARY);
    if (!options.parse(argc, argv, QStringLiteral("printsample")))
        return 2;
    const QString request = options.readRequest();
    if (request.isEmpty())
        return 1;
    const QString &printer = options.printer;
    const QString &requestPath = options.requestPath;

    ExampleHost driver;
    if (!driver.open(options.library, options.locale))
        return 1;
    using Values = ExampleHost::Values;
    int status = 1;
    Values settings(1);
    QString display;
    if (!driver.call("GetParameters", settings)) {
        err << "GetParameters failed: " << driver.lastError() << Qt::endl;
    } else {
        out << "Printers the driver lists:" << Qt::endl;
        const QString id = findPrinter(Values::text(settings[0]), printer, &display);
        if (id.isEmpty()) {
            err << noPrinterMessage(printer, printer.isEmpty() ? QString() : driver.whyNotListed(printer))
                << Qt::endl;
        } else if (driver.setParameter(QStringLiteral("PrinterName"), id)
                   && driver.setParameter(QStringLiteral("PrinterLanguage"), options.language)
                   && driver.setParameter(QStringLiteral("DPI"), options.dpi)) {
            Values open(1);
            if (!driver.call("Open", open)) {
                err << "Open failed: " << driver.lastError() << Qt::endl;
            } else {
                const QString deviceId = Values::text(open[0]);
                Values print(3);
                print.setString(0, deviceId);
                print.setString(1, request);
                print.setString(2, QString());
                if (driver.call("PrintLabels", print)) {
                    out << "Printed " << requestPath << " on " << display << Qt::endl;
                    status = 0;
                } else {
                    err << "PrintLabels failed: " << driver.lastError() << Qt::endl;
                }
                Values close(1);
                close.setString(0, deviceId);
                driver.call("Close", close);
            }
        }
    }
    return status;
}
