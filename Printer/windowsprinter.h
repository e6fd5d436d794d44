#ifndef WINDOWSPRINTER_H
#define WINDOWSPRINTER_H

#include "printerinfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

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
    ~Printer();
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

    // The prints of one call: until endPrinting, print looks the printer and its port up once,
    // in this snapshot, and keeps the spooler handle open from one document to the next (a
    // print that fails gives it up; the next one opens it again). Without a call in progress
    // each print opens and closes the handle itself.
    void beginPrinting(const RegistrySnapshot &registry);
    // Ends the call and closes the handle, which puts what a file: port wrote on disk. False
    // with lastError set when that fails: the documents printed may not have reached the disk.
    bool endPrinting();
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
    // Closes the spooler handle; false when ClosePrinter reports a failure.
    bool closeSpooler();
    // Closes it after a failed document, so that a connection the document broke does not
    // fail the next one (which opens the handle again).
    void giveUpSpooler();

    PrinterInfo printer;
    QString error;
    // The snapshot of the call in progress (beginPrinting); null between calls.
    std::unique_ptr<const RegistrySnapshot> printing;
    // Why a handle given up within the call could not put its data on disk; for endPrinting.
    QString unsyncedError;
};

PrinterInfo printerInfoFromRegistry(QSettings &key);
bool isSupportedBrand(QString manufacturer);
bool isRdpPrinterId(QString id);
bool parseRdpPrinterId(QString id, QString &manufacturer, QString &printerKey, QString &printerName);
QString win32ErrorText();
bool pingHost(QString host);

#endif // WINDOWSPRINTER_H
