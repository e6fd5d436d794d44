#ifndef WINDOWSPRINTER_H
#define WINDOWSPRINTER_H

#include "printerinfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

class RegistrySnapshot;

extern const QString clientSideRenderingServersKey;
extern const QString localPrintersKey;
extern const QStringList supportedBrands;

// An open printer: online test and raw output, with the text of its last failure.
class Printer
{
    Q_DECLARE_TR_FUNCTIONS(Printer)

public:
    explicit Printer(const PrinterInfo &info);
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    PrinterInfo info() const { return printer; }
    QString lastError() const { return error; }

    // Each of these reads the registry store once, from a snapshot taken for the call. The
    // forms with a RegistrySnapshot read it from that one instead, so that a caller can read
    // the store once for several calls (see registrysnapshot.h).
    bool isOnline(bool &online);
    bool isOnline(bool &online, const RegistrySnapshot &registry);
    bool print(const QByteArray &data, int copies);
    bool print(const QByteArray &data, int copies, const RegistrySnapshot &registry);
    bool openSpooler();
    bool openSpooler(const RegistrySnapshot &registry);

    static QList<PrinterInfo> enumerate();
    static QList<PrinterInfo> enumerate(const RegistrySnapshot &registry);
    static PrinterInfo printerInfo(const QString &id);
    static PrinterInfo printerInfo(const QString &id, const RegistrySnapshot &registry);
    static bool exists(const QString &id);
    static bool exists(const QString &id, const RegistrySnapshot &registry);

private:
    // Sends a request about this Remote Desktop printer (its key, then the request's own
    // fields); false with the error set when the id is damaged or the exchange fails.
    bool rdpExchange(qint8 kind, const QByteArray &fields, QByteArray &reply);

    PrinterInfo printer;
    QString error;
};

PrinterInfo printerInfoFromRegistry(QSettings &key);
bool isSupportedBrand(QString manufacturer);
bool isRdpPrinterId(QString id);
bool parseRdpPrinterId(QString id, QString &manufacturer, QString &printerKey, QString &printerName);
QString win32ErrorText();
bool pingHost(QString host);

#endif // WINDOWSPRINTER_H
