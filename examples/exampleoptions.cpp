/*
 * Turns the command line into options, reads the request file and picks a printer id out of the
 * driver's settings XML. A host program parses first, since readRequest opens the path that parse
 * stored, and passes the chosen printer name to findPrinter once the driver has returned its
 * settings. When that gives an empty id, noPrinterMessage words the failure.
 */
#include "exampleoptions.h"

#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTextStream>

bool ExampleOptions::parse(int argc, char *argv[], const QString &program)
{
    const auto usage = [&program]() {
        QTextStream(stderr) << "usage: " << program
                            << " [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml"
                            << Qt::endl;
        return false;
    };
    const QStringList valued = { "--library", "--printer", "--language", "--dpi", "--locale" };
    // Parallel to valued: the index of an option there selects its target here, so both lists must
    // keep the same order.
    QString *const into[] = { &library, &printer, &language, &dpi, &locale };
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int option = valued.indexOf(arg);
        if (option >= 0) {
            // The next argument is taken whatever it looks like, and a repeated option overwrites
            // the earlier value. With "--dpi 300 job.xml" the index is 3, dpi becomes "300" and
            // job.xml is left for requestPath.
            if (i + 1 >= argc)
                return usage();
            *into[option] = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith(QLatin1String("--")) || !requestPath.isEmpty()) {
            return usage();
        } else {
            requestPath = arg;
        }
    }
    return requestPath.isEmpty() ? usage() : true;
}

QString ExampleOptions::readRequest() const
{
    QFile file(requestPath);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read " << requestPath << ": " << file.errorString() << Qt::endl;
        return QString();
    }
    // Decoded as UTF-8 whatever encoding an XML declaration in the file names.
    return QString::fromUtf8(file.readAll());
}

QString findPrinter(const QString &settingsXml, const QString &name, QString *display)
{
    QTextStream out(stdout);
    QDomDocument document;
    if (!document.setContent(settingsXml))
        return QString();
    QString found;
    // Missing elements come back as null elements, so settings without a Page or Parameter just
    // end the loop.
    for (QDomElement p = document.documentElement().firstChildElement(QStringLiteral("Page"))
                             .firstChildElement(QStringLiteral("Parameter"));
         !p.isNull(); p = p.nextSiblingElement(QStringLiteral("Parameter"))) {
        if (p.attribute(QStringLiteral("Name")) != QLatin1String("PrinterName"))
            continue;
        for (QDomElement item = p.firstChildElement(QStringLiteral("ChoiceList")).firstChildElement(QStringLiteral("Item"));
             !item.isNull(); item = item.nextSiblingElement(QStringLiteral("Item"))) {
            const QString id = item.attribute(QStringLiteral("Value"));
            const QString text = item.text();
            out << "  printer: " << text << "  [" << item.attribute(QStringLiteral("Brand")) << "]" << Qt::endl;
            // The first fit in list order wins, and the loop goes on only to show the rest. The
            // backslash makes the last part match whole: "Front" fits the id "\\server\Front",
            // "ont" does not.
            if (found.isEmpty() && (name.isEmpty() || name == text || name == id || id.endsWith(QLatin1Char('\\') + name))) {
                *display = text;
                found = id;
            }
        }
    }
    return found;
}

QString noPrinterMessage(const QString &name, const QString &reason)
{
    const QString message = name.isEmpty() ? QStringLiteral("no printer is listed")
                                           : QStringLiteral("no printer named \"%1\" is listed").arg(name);
    // The reason is appended rather than passed to arg, so a percent sign in it stays as it is.
    return reason.isEmpty() ? message : message + QStringLiteral(": ") + reason;
}
