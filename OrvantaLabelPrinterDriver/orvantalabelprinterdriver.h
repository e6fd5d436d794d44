#ifndef ORVANTALABELPRINTERDRIVER_H
#define ORVANTALABELPRINTERDRIVER_H

#include "onecsupport.h"

#include <QMap>
#include <QString>

#include <map>
#include <memory>

class LabelRowPrinter;
class Printer;
class RegistrySnapshot;
namespace labels {
class Formatting;
}
namespace translators {
struct PrintSettings;
}

// The component a 1C application works with: printing parameters as properties, printers
// opened as devices, and the print road from one request XML to the printer. Its published
// interface is its meta-object, in this order; the host numbers methods and properties after
// QObject's own. Every published method except GetLastError starts by clearing the last error;
// a failing one returns false and leaves a code and a text for GetLastError.
class OrvantaLabelPrinterDriver : public OneCSupport
{
    Q_OBJECT
    Q_PROPERTY(QString PrinterName READ getPrinterName WRITE setPrinterName)
    Q_PROPERTY(int DPI READ getDpi WRITE setDpi)
    Q_PROPERTY(QString PrinterLanguage READ getPrinterLanguage WRITE setPrinterLanguage)
    Q_PROPERTY(QString UseThermalTransferPrinting READ getThermalTransfer WRITE setThermalTransfer)
    Q_PROPERTY(int PrintSpeed READ getPrintSpeed WRITE setPrintSpeed)
    Q_PROPERTY(int Density READ getDensity WRITE setDensity)
    Q_PROPERTY(int XOffset READ getXOffset WRITE setXOffset)
    Q_PROPERTY(int YOffset READ getYOffset WRITE setYOffset)

public:
    explicit OrvantaLabelPrinterDriver(QObject *parent = nullptr);
    ~OrvantaLabelPrinterDriver() override;

    QString methodAlias(const QString &name, int aliasIndex, bool &found) override;
    QString propertyAlias(const QString &name, int aliasIndex, bool &found) override;

    Q_INVOKABLE QString GetVersion();
    Q_INVOKABLE bool GetDescription(QString &name, QString &description, QString &equipmentType,
                                    qint32 &interfaceRevision, bool &integrationLibrary,
                                    bool &mainDriverInstalled, QString &getDownloadURL);
    Q_INVOKABLE int GetLastError(QString &errorMessage);
    Q_INVOKABLE bool GetParameters(QString &xmlParameters);
    Q_INVOKABLE bool SetParameter(const QString &name, const QString &value);
    Q_INVOKABLE bool Open(QString &deviceId);
    Q_INVOKABLE bool Close(const QString &deviceId);
    Q_INVOKABLE bool DeviceTest(QString &description, QString &demoModeDescription);
    Q_INVOKABLE bool GetAdditionalActions(QString &xmlActionsTable);
    Q_INVOKABLE bool DoAdditionalAction(const QString &additionalActionName);
    Q_INVOKABLE bool InitializePrinter(const QString &deviceId);
    Q_INVOKABLE bool PrintLabels(const QString &deviceId, const QString &xml,
                                 const QString &packetStatus);
    Q_INVOKABLE bool OpenDesigner(const QString &xml, const QString &imagesDpi, QString &outXml);
    Q_INVOKABLE bool GetTemplatesList(QString &outXml);
    Q_INVOKABLE bool GetTemplates(const QString &xml, QString &outXml);
    Q_INVOKABLE bool SaveTemplate(const QString &xml, const QString &name, const QString &email,
                                  QString &outXml);

    // The property accessors store without checks; SetParameter is the checked road.
    QString getPrinterName() const { return printerName; }
    void setPrinterName(const QString &value) { printerName = value; }
    int getDpi() const { return dpi; }
    void setDpi(int value) { dpi = value; }
    QString getPrinterLanguage() const { return printerLanguage; }
    void setPrinterLanguage(const QString &value) { printerLanguage = value; }
    QString getThermalTransfer() const;
    void setThermalTransfer(const QString &value);
    int getPrintSpeed() const { return printSpeed; }
    void setPrintSpeed(int value) { printSpeed = value; }
    int getDensity() const { return density; }
    void setDensity(int value) { density = value; }
    int getXOffset() const { return xOffset; }
    void setXOffset(int value) { xOffset = value; }
    int getYOffset() const { return yOffset; }
    void setYOffset(int value) { yOffset = value; }

    // Exactly 8 at 203 dpi, where label printers really print 8 dots per millimetre;
    // dpi / 25.4 in single precision otherwise.
    static float dotsPerMillimetre(int dpi);

protected:
    // Refuses, with the reason as the last error, a host call of a method that needs a kind of
    // Qt application object the process has not got (after the last Done, or in a host whose
    // own application object cannot draw).
    bool canInvoke(const QMetaMethod &method) override;
    // PrintLabels reads its request in place: what it keeps of it is copied out by the reader.
    bool borrowsHostStrings(const QMetaMethod &method) const override;

private:
    void clearLastError();
    bool fail(int code, const QString &text);
    // Whether the printer answers as online; false with the last error set when it is offline
    // or the test cannot be made; the printer store is read from the snapshot.
    bool testOnline(Printer &printer, const RegistrySnapshot &registry);
    // A template-service reply: true with its payload in outXml, or false with the reply as the
    // last-error text.
    bool takeServiceReply(const QString &reply, QString &outXml);
    // The printer of printerName, looked up and tested on one reading of the printer store;
    // null with the last error set when it is not usable.
    std::unique_ptr<Printer> onlinePrinter();
    // The print settings of a request: one label's size in dots, the row's width in
    // millimetres and the driver's printing parameters as they are (unset ones included).
    translators::PrintSettings printSettings(const labels::Formatting &tmpl, int columnCount,
                                             float dotsPerMm) const;
    // The end of a print: false with the failures as the last error when nothing reached the
    // printer, otherwise true with each failure sent to the host as a message.
    bool reportPrinting(const LabelRowPrinter &rows);

    QMap<QString, QString> methodAliases;
    QMap<QString, QString> propertyAliases;
    QString printerName;
    QString printerLanguage;
    QString lastErrorText;
    int lastErrorCode;
    int dpi;
    int thermalTransfer;   // ThermalTransferMode
    int printSpeed;        // -1: not set
    int density;           // -100: not set
    int xOffset;           // -100000: not set
    int yOffset;           // -100000: not set
    std::map<QString, std::unique_ptr<Printer>> devices;
};

#endif // ORVANTALABELPRINTERDRIVER_H
