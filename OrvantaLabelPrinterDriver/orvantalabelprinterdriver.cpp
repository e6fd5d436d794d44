/*
 * Gives a 1C host one component that holds printing parameters, opens printers as devices under
 * generated ids, and turns a request XML into printed label rows. Parameters stay in the object
 * between calls, and PrintLabels reads their current values, while the printer it uses is the one
 * fixed when Open ran. Open therefore has to come before PrintLabels, and Close needs the id that
 * Open returned. Methods share one last-error code and text, which GetLastError reads without
 * clearing, so the host must ask before another method resets them. The designer and template
 * service methods need no open device.
 */
#include "orvantalabelprinterdriver.h"

#include "designerdialog.h"
#include "extendedprintersettings.h"
#include "formatting.h"
#include "labeldata.h"
#include "labelrenderer.h"
#include "labelrowprinter.h"
#include "modalwindows.h"
#include "plaintextmessagebox.h"
#include "printerinfo.h"
#include "printsettings.h"
#include "registrysnapshot.h"
#include "templatedialog.h"
#include "templatereader.h"
#include "templateserviceendpoint.h"
#include "templateservicereply.h"
#include "templatexmlcheck.h"
#include "thermaltransfermode.h"
#include "windowsprinter.h"
#include "translatorlist.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDomDocument>
#include <QIcon>
#include <QPainter>
#include <QStringList>
#include <QUuid>
#include <QtDebug>

#include <climits>
#include <cmath>

namespace {

// Where the host's equipment form sends the user for a newer driver.
const QString downloadPageUrl = QStringLiteral(ORVANTA_DOWNLOAD_URL); // a build setting

struct LanguageItem
{
    // Serves twice: as the Value of the choice offered by GetParameters and as the text
    // SetParameter compares against without regard to case.
    const char *key;
    // Only shown to the user, appended directly to the key: "TSPL" and "(Tolvar, TSC)" give
    // "TSPL(Tolvar, TSC)". SetParameter does not accept the combined text.
    const char *brandSuffix;
};

// The language keys SetParameter accepts, in the order of the settings description.
const LanguageItem languageItems[] = {
    { "AUTO", "" },
    { "TSPL", "(Tolvar, TSC)" },
    { "DPL", "(Datamax-O'neil)" },
    { "ZPL", "(Zebra, Citizen)" },
    { "EPL", "(Zebra, Citizen)" },
    { "TPCL", "(Toshiba)" },
    { "DP", "(Honeywell)" },
    { "EZPL", "(Godex)" },
    { "SBPL", "(Sato)" },
    { "JScript", "(cab)" },
};

// One list feeds both the DPI choices in GetParameters and the check in SetParameter, so a
// resolution added here is offered and accepted together. The setDpi property setter does not
// consult it.
const QList<int> &resolutions()
{
    static const QList<int> list = { 203, 300, 600 };
    return list;
}

// floor(mm x dotsPerMm) with the product in single precision, as the renderer sizes labels;
// a product beyond int reads as the nearest int (the renderer refuses such labels anyway).
int floorToDots(int mm, float dotsPerMm)
{
    // A 58 mm label at 300 dpi is 58 x 11.811 = 685.04, so 685 dots; at 203 dpi it is 58 x 8 =
    // 464. The bounds are applied while the value is still a double, because converting an
    // out-of-range double to int is undefined.
    const double dots = std::floor(double(float(mm) * dotsPerMm));
    return int(qBound(double(INT_MIN), dots, double(INT_MAX)));
}

// The mode a UseThermalTransferPrinting text names, in any case: "yes", "no", otherwise
// Default. named tells whether the text was one of "yes", "no" and "default".
ThermalTransferMode thermalTransferMode(const QString &text, bool *named = nullptr)
{
    // Lowering the text first makes "YES", "Yes" and "yes" equal. An unknown text such as "on"
    // gives Default with named false, which is how SetParameter tells it from a real "default".
    const QString lower = text.toLower();
    const ThermalTransferMode mode = lower == QLatin1String("yes") ? ThermalTransferMode::Yes
                                     : lower == QLatin1String("no") ? ThermalTransferMode::No
                                                                    : ThermalTransferMode::Default;
    if (named)
        *named = mode != ThermalTransferMode::Default || lower == QLatin1String("default");
    return mode;
}

// The published methods that cannot run without a Qt application object, and the class it
// must have: drawing needs fonts (a GUI application), dialogs and message boxes need widgets,
// the template service an event loop. Without it Qt aborts the host process.
struct ApplicationNeed
{
    // Compared as text with what methodName returns, so the spelling must match the published
    // method exactly. A name that does not match lets the method run without the check.
    const char *method;
    // Passed to QObject::inherits, which compares class names as strings. The compiler does not
    // catch a misspelling here; the method would simply be refused in every process.
    const char *applicationClass;
};

const ApplicationNeed applicationNeeds[] = {
    { "PrintLabels", "QGuiApplication" },
    { "OpenDesigner", "QApplication" },
    { "GetTemplatesList", "QCoreApplication" },
    { "GetTemplates", "QCoreApplication" },
    { "SaveTemplate", "QApplication" },
};

// One reading of the printer store for the operations on one printer; a Remote Desktop printer
// is described by its id alone and needs none.
RegistrySnapshot printerStore(const QString &id)
{
    return isRdpPrinterId(id) ? RegistrySnapshot() : RegistrySnapshot::take();
}

// Base 10 only: "-3" gives -3, while "12.5", "0x10", an empty text and "3000000000", which does
// not fit an int, all give 0. The caller cannot tell a written "0" from a text that failed to
// convert.
int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The returned QDomElement is a handle to the node already in the tree, not a detached copy.
// Callers can therefore set attributes and append children after this call and still find them in
// the document.
QDomElement appendElement(QDomDocument &document, QDomNode &parent, const QString &name)
{
    QDomElement element = document.createElement(name);
    parent.appendChild(element);
    return element;
}

// The returned element is needed only by parameters that get a ChoiceList; the numeric ones drop
// it.
QDomElement appendParameter(QDomDocument &document, QDomNode &page, const QString &name,
                            const QString &caption, const QString &typeValue)
{
    QDomElement parameter = appendElement(document, page, QStringLiteral("Parameter"));
    parameter.setAttribute(QStringLiteral("Name"), name);
    parameter.setAttribute(QStringLiteral("Caption"), caption);
    parameter.setAttribute(QStringLiteral("TypeValue"), typeValue);
    return parameter;
}

// Value is what the host is expected to hand back, text is what a person reads. The text goes in
// as a text node, so characters such as "&" or "<" in a printer's name are escaped when the
// document is written out.
QDomElement appendItem(QDomDocument &document, QDomNode &choiceList, const QString &value,
                       const QString &text)
{
    QDomElement item = appendElement(document, choiceList, QStringLiteral("Item"));
    item.setAttribute(QStringLiteral("Value"), value);
    item.appendChild(document.createTextNode(text));
    return item;
}

} // namespace

OrvantaLabelPrinterDriver::OrvantaLabelPrinterDriver(QObject *parent)
    : OneCSupport(tr("ORVANTA label printer driver"), parent),
      printerLanguage(QStringLiteral("AUTO")),
      lastErrorCode(0),
      dpi(203),
      thermalTransfer(int(ThermalTransferMode::Default)),
      printSpeed(-1),
      density(-100),
      xOffset(-100000),
      yOffset(-100000)
{
    clearLastError();
    // Static, so the registration is made for the first object in the process and skipped for
    // later ones.
    static bool metaTypeRegistered = false;
    if (!metaTypeRegistered) {
        registerPrinterInfoMetaType();
        metaTypeRegistered = true;
    }

    // Keyed by the method name as declared in C++, with the Russian name as the value. A renamed
    // method must be renamed here too, or methodAlias stops finding its second name.
    methodAliases = {
        { QStringLiteral("GetVersion"), QStringLiteral("ПолучитьНомерВерсии") },
        { QStringLiteral("GetDescription"), QStringLiteral("ПолучитьОписание") },
        { QStringLiteral("GetLastError"), QStringLiteral("ПолучитьОшибку") },
        { QStringLiteral("GetParameters"), QStringLiteral("ПолучитьПараметры") },
        { QStringLiteral("SetParameter"), QStringLiteral("УстановитьПараметр") },
        { QStringLiteral("Open"), QStringLiteral("Подключить") },
        { QStringLiteral("Close"), QStringLiteral("Отключить") },
        { QStringLiteral("DeviceTest"), QStringLiteral("ТестУстройства") },
        { QStringLiteral("GetAdditionalActions"), QStringLiteral("ПолучитьДополнительныеДействия") },
        { QStringLiteral("DoAdditionalAction"), QStringLiteral("ВыполнитьДополнительноеДействие") },
        { QStringLiteral("InitializePrinter"), QStringLiteral("ИнициализацияПринтера") },
        { QStringLiteral("PrintLabels"), QStringLiteral("ПечатьЭтикеток") },
        { QStringLiteral("OpenDesigner"), QStringLiteral("ОткрытьДизайнер") },
        { QStringLiteral("GetTemplatesList"), QStringLiteral("ПолучитьСписокШаблонов") },
        { QStringLiteral("GetTemplates"), QStringLiteral("ПолучитьШаблоны") },
        { QStringLiteral("SaveTemplate"), QStringLiteral("СохранитьШаблон") },
    };
    // DPI has no entry, so propertyAlias returns it unchanged with found set to false.
    propertyAliases = {
        { QStringLiteral("PrinterName"), QStringLiteral("Принтер") },
        { QStringLiteral("PrinterLanguage"), QStringLiteral("ЯзыкПринтера") },
        { QStringLiteral("UseThermalTransferPrinting"),
          QStringLiteral("ИспользоватьТермотрансфернуюПечать") },
        { QStringLiteral("PrintSpeed"), QStringLiteral("СкоростьПечати") },
        { QStringLiteral("Density"), QStringLiteral("Интенсивность") },
        { QStringLiteral("XOffset"), QStringLiteral("ОтступПоГоризонтали") },
        { QStringLiteral("YOffset"), QStringLiteral("ОтступПоВертикали") },
    };
}

OrvantaLabelPrinterDriver::~OrvantaLabelPrinterDriver() = default;

// Index 1 asks for the Russian name: "Open" with index 1 gives "Подключить" and found true. Any
// other index, or a name without an entry, gives the name back with found false, so the result is
// usable either way.
QString OrvantaLabelPrinterDriver::methodAlias(const QString &name, int aliasIndex, bool &found)
{
    found = false;
    if (aliasIndex == 1 && methodAliases.contains(name)) {
        found = true;
        return methodAliases.value(name);
    }
    return name;
}

// Follows the same rule as methodAlias, on the property table: "Density" with index 1 gives
// "Интенсивность", with any other index "Density" and found false.
QString OrvantaLabelPrinterDriver::propertyAlias(const QString &name, int aliasIndex, bool &found)
{
    found = false;
    if (aliasIndex == 1 && propertyAliases.contains(name)) {
        found = true;
        return propertyAliases.value(name);
    }
    return name;
}

float OrvantaLabelPrinterDriver::dotsPerMillimetre(int dpi)
{
    // The exact 8 changes sizes after rounding down: a 100 mm label is 800 dots, while 203 / 25.4
    // = 7.992 would give 799.
    if (dpi == 203)
        return 8.0f;
    // Gives about 11.811 for 300 dpi and 23.622 for 600. The float type matters, since floorToDots
    // multiplies in single precision and a double could round down to a different dot.
    return float(dpi) / 25.4f;
}

void OrvantaLabelPrinterDriver::clearLastError()
{
    lastErrorText = QString();
    lastErrorCode = 0;
}

// Returns false in every case so that a method can record the error and leave in one statement, as
// in "return fail(1, text)". It overwrites whatever error was there before.
bool OrvantaLabelPrinterDriver::fail(int code, const QString &text)
{
    lastErrorCode = code;
    lastErrorText = text;
    return false;
}

QString OrvantaLabelPrinterDriver::getThermalTransfer() const
{
    // The field is a plain int, so any value outside the enumeration also reads as "Default".
    switch (thermalTransfer) {
    case int(ThermalTransferMode::Yes):
        return QStringLiteral("Yes");
    case int(ThermalTransferMode::No):
        return QStringLiteral("No");
    default:
        return QStringLiteral("Default");
    }
}

// Unlike SetParameter, an unknown text is taken silently as Default and no error is recorded.
void OrvantaLabelPrinterDriver::setThermalTransfer(const QString &value)
{
    thermalTransfer = int(thermalTransferMode(value));
}

QString OrvantaLabelPrinterDriver::GetVersion()
{
    clearLastError();
    return QStringLiteral("3.0.2");
}

bool OrvantaLabelPrinterDriver::GetDescription(QString &name, QString &description,
                                               QString &equipmentType, qint32 &interfaceRevision,
                                               bool &integrationLibrary, bool &mainDriverInstalled,
                                               QString &getDownloadURL)
{
    clearLastError();
    name = tr("ORVANTA label printer driver");
    description = tr("Driver connects Zebra, Tolvar, Toshiba-TEC, Datamax-O Neil, Honeywell, TCS, "
                     "Citizen, Godex, Sato, Cab printers to 1C.");
    equipmentType = tr("LabelPrinter");
    interfaceRevision = 1002;
    integrationLibrary = true;
    mainDriverInstalled = true;
    getDownloadURL = downloadPageUrl;
    return true;
}

// Does not clear the error, so repeated calls give the same answer until another method resets it.
// The code alone does not show a failure: a refused template service reply leaves it at 0 with
// only the text filled.
int OrvantaLabelPrinterDriver::GetLastError(QString &errorMessage)
{
    errorMessage = lastErrorText;
    return lastErrorCode;
}

// Builds a Settings element with one Page of parameters, each either a list of choices or a plain
// number. The names written here come back through SetParameter, which ignores case, so
// "Printspeed" and "PrintSpeed" reach the same field.
bool OrvantaLabelPrinterDriver::GetParameters(QString &xmlParameters)
{
    clearLastError();
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement settings = appendElement(document, document, QStringLiteral("Settings"));
    QDomElement page = appendElement(document, settings, QStringLiteral("Page"));
    page.setAttribute(QStringLiteral("Caption"), tr("Parameters"));

    QDomElement printer = appendParameter(document, page, QStringLiteral("PrinterName"),
                                          tr("Printer"), QStringLiteral("String"));
    QDomElement printers = appendElement(document, printer, QStringLiteral("ChoiceList"));
    for (const PrinterInfo &info : Printer::enumerate()) {
        // The Value is the printer's id and the visible text its display name. SetParameter and
        // onlinePrinter look a printer up by the id, so the two must not be swapped.
        QDomElement item = appendItem(document, printers, info.id, info.displayName);
        item.setAttribute(QStringLiteral("Brand"), info.brand);
    }

    QDomElement resolution = appendParameter(document, page, QStringLiteral("DPI"),
                                             QStringLiteral("DPI"), QStringLiteral("String"));
    QDomElement resolutionList = appendElement(document, resolution, QStringLiteral("ChoiceList"));
    for (int value : resolutions())
        appendItem(document, resolutionList, QString::number(value), QString::number(value));

    QDomElement language = appendParameter(document, page, QStringLiteral("Printerlanguage"),
                                           tr("Printerlanguage"), QStringLiteral("String"));
    QDomElement languageList = appendElement(document, language, QStringLiteral("ChoiceList"));
    for (const LanguageItem &item : languageItems) {
        const QString key = QString::fromLatin1(item.key);
        appendItem(document, languageList, key, key + QString::fromLatin1(item.brandSuffix));
    }

    QDomElement thermal = appendParameter(document, page, QStringLiteral("UseThermalTransferPrinting"),
                                          tr("UseThermalTransferPrinting"), QStringLiteral("String"));
    QDomElement thermalList = appendElement(document, thermal, QStringLiteral("ChoiceList"));
    appendItem(document, thermalList, QStringLiteral("Default"), tr("Default"));
    appendItem(document, thermalList, QStringLiteral("Yes"), QStringLiteral("Yes"));
    appendItem(document, thermalList, QStringLiteral("No"), QStringLiteral("No"));

    appendParameter(document, page, QStringLiteral("Printspeed"), tr("Printerspeed"),
                    QStringLiteral("Number"));
    appendParameter(document, page, QStringLiteral("Density"), tr("Density"),
                    QStringLiteral("Number"));
    appendParameter(document, page, QStringLiteral("XOffset"), tr("XOffset"),
                    QStringLiteral("Number"));
    appendParameter(document, page, QStringLiteral("YOffset"), tr("YOffset"),
                    QStringLiteral("Number"));

    // The extra section is optional: if its XML does not parse, or its root has another name, it
    // is left out and the call still succeeds.
    QDomDocument extended;
    if (extended.setContent(ExtendedPrinterSettings::instance().xml)) {
        const QDomElement element =
            extended.firstChildElement(QStringLiteral("ExtendedPrinterSettings"));
        // The element belongs to another document, so importNode makes a copy owned by this one;
        // true takes its children along. It becomes a sibling of Page, not part of it.
        if (!element.isNull())
            settings.appendChild(document.importNode(element, true));
    }

    xmlParameters = document.toString(4);
    return true;
}

// The name is matched in upper case against each parameter in turn, and the first match decides
// the result. Error 3 means a known parameter with a value that is refused, error 4 an unknown
// name, and error 1 a printer store that could not be read.
bool OrvantaLabelPrinterDriver::SetParameter(const QString &name, const QString &value)
{
    clearLastError();
    const QString key = name.toUpper();
    // Each message holds one %1 that takes the rejected value. The reference to value is good only
    // during this call, so the lambda must not be stored.
    const auto notAcceptable = [this, &value](const QString &message) {
        return fail(3, message.arg(value));
    };

    if (key == QLatin1String("PRINTERNAME")) {
        const RegistrySnapshot registry = printerStore(value);
        if (!Printer::exists(value, registry)) {
            // A printer that is in no store while the store could not be read (the print server
            // is down) may well exist: the user learns why it cannot be told, as from Open.
            if (registry.open(value)->allKeys().isEmpty() && registry.restoreReadError())
                return fail(1, win32ErrorText());
            return notAcceptable(
                tr("paramValue \"%1\" is not acceptable for \"PrinterName\" property"));
        }
        // Only the id is kept. Open and DeviceTest look it up again, so a printer removed in the
        // meantime is noticed there, and devices already open keep their own printer.
        printerName = value;
        return true;
    }
    if (key == QLatin1String("DPI")) {
        // A text that is not a number becomes 0, which is not in the list, so "abc" is refused in
        // the same way as "250".
        const int number = toIntOrZero(value);
        if (!resolutions().contains(number))
            return notAcceptable(
                tr("paramValue \"%1\" is not acceptable for \"DPI\" property"));
        dpi = number;
        return true;
    }
    if (key == QLatin1String("PRINTERLANGUAGE")) {
        for (const LanguageItem &item : languageItems) {
            if (value.compare(QLatin1String(item.key), Qt::CaseInsensitive) == 0) {
                // Stored as the caller spelled it: "zpl" is accepted and stays "zpl". Code that
                // reads printerLanguage must not expect upper case.
                printerLanguage = value;
                return true;
            }
        }
        return notAcceptable(
            tr("paramValue \"%1\" is not acceptable for \"PrinterLanguage\" property"));
    }
    if (key == QLatin1String("USETHERMALTRANSFERPRINTING")) {
        bool named = false;
        thermalTransfer = int(thermalTransferMode(value, &named));
        if (!named)
            return notAcceptable(
                tr("paramValue \"%1\" is not acceptable for \"UseThermalTransferPrinting\" property"));
        return true;
    }

    // Numbers are taken as they come (0 when not a number): each translator clamps to its range.
    const struct {
        const char *key;
        // A pointer to member lets one loop serve four fields; a further numeric parameter needs
        // only another row with its name in upper case.
        int OrvantaLabelPrinterDriver::*member;
    } numbers[] = {
        { "PRINTSPEED", &OrvantaLabelPrinterDriver::printSpeed },
        { "DENSITY", &OrvantaLabelPrinterDriver::density },
        { "XOFFSET", &OrvantaLabelPrinterDriver::xOffset },
        { "YOFFSET", &OrvantaLabelPrinterDriver::yOffset },
    };
    for (const auto &number : numbers) {
        if (key == QLatin1String(number.key)) {
            // The sign is kept, so "-3" for XOffset stores -3. A text such as "fast" for
            // PrintSpeed stores 0, which differs from the unset value -1.
            this->*number.member = toIntOrZero(value);
            return true;
        }
    }
    return fail(4, tr("No such paramter %1").arg(name));
}

// Two different outcomes end in false: isOnline itself returning false means the test failed and
// the printer's own error is passed on, while online staying false means the printer answered as
// offline.
bool OrvantaLabelPrinterDriver::testOnline(Printer &printer, const RegistrySnapshot &registry)
{
    bool online = false;
    if (!printer.isOnline(online, registry))
        return fail(1, printer.lastError());
    return online || fail(1, tr("Printer %1 is offline").arg(printer.info().displayName));
}

// Shared by Open and DeviceTest, so both accept the same printers with the same errors. The caller
// owns the result: Open keeps it as a device, DeviceTest drops it on return.
std::unique_ptr<Printer> OrvantaLabelPrinterDriver::onlinePrinter()
{
    const RegistrySnapshot registry = printerStore(printerName);
    const PrinterInfo info = Printer::printerInfo(printerName, registry);
    if (!info.isValid()) {
        // A printer that is in no store while the store could not be read (the print server
        // is down) may well exist: the test could not be made, and the user learns why.
        if (!printerName.isEmpty() && registry.open(printerName)->allKeys().isEmpty()
            && registry.restoreReadError())
            fail(1, win32ErrorText());
        else
            fail(4, tr("Parameter \"Printer\" is not valid"));
        return nullptr;
    }
    // Built from the info found above and tested on the same snapshot, so the lookup and the
    // online test cannot see two different states of the store.
    auto printer = std::make_unique<Printer>(info);
    if (!testOnline(*printer, registry))
        return nullptr;
    return printer;
}

bool OrvantaLabelPrinterDriver::Open(QString &deviceId)
{
    clearLastError();
    std::unique_ptr<Printer> printer = onlinePrinter();
    if (!printer)
        return false;
    // A new id is made on each call, so opening the same printer twice gives two independent
    // devices, each needing its own Close. On failure deviceId keeps what the caller passed in.
    deviceId = QUuid::createUuid().toString();
    devices[deviceId] = std::move(printer);
    return true;
}

bool OrvantaLabelPrinterDriver::Close(const QString &deviceId)
{
    clearLastError();
    // erase returns how many entries it removed: 1 for an open device, whose Printer is destroyed
    // with the entry, and 0 for an unknown id or one already closed.
    if (devices.erase(deviceId) == 0)
        return fail(1, tr("Device not open"));
    return true;
}

// Tests the printer currently named by printerName, not an opened device, and leaves devices
// untouched.
bool OrvantaLabelPrinterDriver::DeviceTest(QString &description, QString &demoModeDescription)
{
    clearLastError();
    const std::unique_ptr<Printer> printer = onlinePrinter();
    if (!printer)
        return false;
    description = tr("Printer %1 is online").arg(printer->info().displayName);
    demoModeDescription = QString();
    return true;
}

// The empty table matches DoAdditionalAction, which refuses every action name.
bool OrvantaLabelPrinterDriver::GetAdditionalActions(QString &xmlActionsTable)
{
    clearLastError();
    xmlActionsTable = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Actions/>\n");
    return true;
}

bool OrvantaLabelPrinterDriver::DoAdditionalAction(const QString &additionalActionName)
{
    Q_UNUSED(additionalActionName);
    clearLastError();
    return fail(1, tr("Not supported"));
}

bool OrvantaLabelPrinterDriver::InitializePrinter(const QString &deviceId)
{
    Q_UNUSED(deviceId);
    clearLastError();
    return true;
}

// Checks run from the device to the request: open id, printer online, readable XML, at least one
// label, a translator for the language. Nothing is rendered before all of them pass. Language,
// resolution, speed, density and offsets come from the object as it is now, so changing them after
// Open affects devices already open.
bool OrvantaLabelPrinterDriver::PrintLabels(const QString &deviceId, const QString &xml,
                                            const QString &packetStatus)
{
    Q_UNUSED(packetStatus);
    clearLastError();
    qDebug() << Q_FUNC_INFO << "Printing labels";

    const auto device = devices.find(deviceId);
    if (device == devices.end())
        return fail(1, tr("Device not open"));
    Printer &printer = *device->second;
    // One reading of the printer store serves the online test and every job of the call.
    const RegistrySnapshot registry = printerStore(printer.info().id);
    // The test is repeated on each call because the printer may have gone offline since Open.
    if (!testOnline(printer, registry))
        return false;

    labels::Formatting tmpl;
    QList<labels::LabelData> labelList;
    TemplateReader reader;
    // Fills the shared label format and the list of labels in one pass; the format then applies to
    // every label of the request.
    if (!reader.read(xml, tmpl, labelList))
        return fail(7, reader.errorString());
    if (labelList.isEmpty())
        return fail(5, tr("No Label Printer"));

    const translators::AbstractTranslator *translator =
        translators::createTranslator(printerLanguage, printer.info().brand);
    if (!translator)
        return fail(0, tr("No translator for printer \"%1\" select to configure the printer "
                          "language, it is necessary value.")
                           .arg(printer.info().displayName));

    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMillimetre(dpi));
    renderer.setWidth(tmpl.width());
    renderer.setHeight(tmpl.height());
    // A column count the reader could not make sense of (0, or negative) prints one column:
    // a row of no columns would be an empty image and a zero print width.
    const int columnCount = qMax(1, tmpl.columnCount());
    // The scale is taken back from the renderer, so the sizes in the print settings rest on the
    // same dots per millimetre as the images.
    LabelRowPrinter rows(printer, *translator,
                         printSettings(tmpl, columnCount, renderer.dotsPerMm()), columnCount, registry);
    // The width in the message is multiplied in 64 bits and is therefore not cut to the int range,
    // unlike the one in printSettings.
    if (!rows.prepare())
        return fail(5, tr("Label row %1 x %2 mm is too large to print")
                           .arg(qint64(tmpl.width()) * columnCount)
                           .arg(tmpl.height()));

    // A label that cannot be drawn is recorded and the loop goes on, so one bad label does not
    // stop the rest. Labels are numbered from 1 for the messages, hence index + 1.
    for (int index = 0; index < labelList.size(); ++index) {
        const labels::LabelData &label = labelList.at(index);
        // Only one label image exists at a time, whatever the size of the request.
        const QImage image = renderer.renderLabel(tmpl, label);
        if (image.isNull())
            rows.addFailure(index + 1, renderer.errorString());
        else
            rows.print(index + 1, image, label.quantity());
    }
    // Has to run before reportPrinting, which reads the failures and the printed state from the
    // same object.
    rows.finish(labelList.size());
    return reportPrinting(rows);
}

translators::PrintSettings OrvantaLabelPrinterDriver::printSettings(const labels::Formatting &tmpl,
                                                                     int columnCount,
                                                                     float dotsPerMm) const
{
    translators::PrintSettings settings;
    // Fixed at 1 because each label's own quantity is handed to rows.print instead.
    settings.copies = 1;
    // The product is made in 64 bits and then bounded, since a large width times a large column
    // count could overflow an int. Two columns of 58 x 40 mm give 116 mm here.
    settings.widthMm = int(qBound(qint64(INT_MIN), qint64(tmpl.width()) * columnCount,
                                  qint64(INT_MAX)));
    settings.heightMm = tmpl.height();
    // Unlike widthMm this covers a single label: in the same example at 203 dpi it is 464 dots
    // wide and 320 high, not 928.
    settings.widthDots = floorToDots(tmpl.width(), dotsPerMm);
    settings.heightDots = floorToDots(tmpl.height(), dotsPerMm);
    settings.dotsPerMm = dotsPerMm;
    settings.peelOff = false;
    settings.cut = false;
    settings.reserved = false;
    settings.thermalTransfer = thermalTransfer;
    settings.speed = printSpeed;
    settings.density = density;
    settings.xOffset = xOffset;
    settings.yOffset = yOffset;
    settings.dpi = dpi;
    return settings;
}

// If some labels of a request fail and others print, the result is true and each failure goes to
// the host through addError. If nothing prints, the messages are joined, one to a line, into a
// single last error with code 5.
bool OrvantaLabelPrinterDriver::reportPrinting(const LabelRowPrinter &rows)
{
    QStringList messages;
    for (const LabelRowPrinter::Failure &failure : rows.failures()) {
        messages.append(tr("The label is not printed number ") + QString::number(failure.labelNumber)
                        + tr(" error: ") + failure.error);
    }
    // Only a call after which nothing at all reached the printer fails: a host told false
    // may well send the whole request again, and print twice what did come out.
    if (!rows.anyPrinted())
        return fail(5, messages.join(QStringLiteral("\r\n")));
    const QString source = tr("ORVANTA label printer driver");
    // qAsConst keeps the range loop from detaching, and so copying, the shared list.
    for (const QString &message : qAsConst(messages))
        addError(1002, source, message, 0);
    return true;
}

// A method without an entry in applicationNeeds passes at once, and passing leaves the last error
// alone, so GetLastError can still report the previous call.
bool OrvantaLabelPrinterDriver::canInvoke(const QMetaMethod &method)
{
    const QString name = methodName(method);
    const QCoreApplication *application = QCoreApplication::instance();
    for (const ApplicationNeed &need : applicationNeeds) {
        if (name != QLatin1String(need.method))
            continue;
        // inherits also accepts derived classes. QApplication derives from QGuiApplication, which
        // derives from QCoreApplication, so a host with a QApplication passes every entry, while
        // one with only a QCoreApplication can list templates but not print.
        if (application && application->inherits(need.applicationClass))
            return true;
        // A refused method does not reach its own clearLastError, so the reset is made here.
        clearLastError();
        return fail(1, tr("%1 needs a %2 object, which exists only between the component's Init "
                          "and its last Done")
                           .arg(name, QLatin1String(need.applicationClass)));
    }
    return true;
}

bool OrvantaLabelPrinterDriver::borrowsHostStrings(const QMetaMethod &method) const
{
    return methodName(method) == QLatin1String("PrintLabels");
}

// Blocks the host until the user closes the window. Every failure uses code 6, cancelling
// included, and only the text tells them apart; outXml is written only when the dialog is
// accepted.
bool OrvantaLabelPrinterDriver::OpenDesigner(const QString &xml, const QString &imagesDpi,
                                             QString &outXml)
{
    clearLastError();
    DesignerDialog dialog(nullptr);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    dialog.setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A text that is not a whole number is passed on as 0.
    dialog.setDpi(toIntOrZero(imagesDpi));
    QString error;
    // Loading comes before the display check, so a template that cannot be loaded is reported as
    // such even where no window could be shown.
    if (!dialog.loadTemplate(xml, &error))
        return fail(6, error);
    // A modal window that no one can see would hold the host's call for ever.
    if (!ModalWindows::canBeAnswered())
        return fail(6, tr("The designer needs a desktop session: there is no display to show it on"));
    if (dialog.exec() != QDialog::Accepted)
        return fail(6, tr("Canceled"));
    outXml = dialog.templateXml();
    return true;
}

// Common end of the three service calls. outXml is left as it was when the service refuses, so the
// caller must look at the result before using it.
bool OrvantaLabelPrinterDriver::takeServiceReply(const QString &reply, QString &outXml)
{
    if (!TemplateServiceReply::isSuccess(reply)) {
        // The client's "ERROR:" text or the service's own answer, as it came; the code stays 0.
        lastErrorText = reply;
        return false;
    }
    outXml = TemplateServiceReply::payload(reply);
    return true;
}

bool OrvantaLabelPrinterDriver::GetTemplatesList(QString &outXml)
{
    clearLastError();
    // The empty lists mean that no named values go with the request; the other service calls pass
    // names and values as two lists.
    return takeServiceReply(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
                            outXml);
}

bool OrvantaLabelPrinterDriver::GetTemplates(const QString &xml, QString &outXml)
{
    clearLastError();
    return takeServiceReply(TemplateDialog::requestServer(TemplateServiceEndpoint::getAddress(),
                                                          { QStringLiteral("List") }, { xml }),
                            outXml);
}

// Checks the template locally first and contacts the service only if its Formatting part has no
// problem.
bool OrvantaLabelPrinterDriver::SaveTemplate(const QString &xml, const QString &name,
                                             const QString &email, QString &outXml)
{
    clearLastError();
    QDomDocument document;
    QString parserMessage;
    QString parserError;
    // A parse failure does not end the method. The check of the formatting below still runs, and
    // its text is what goes into outXml.
    if (!TemplateXmlCheck::parse(xml, document, &parserMessage)) {
        const QString text = QObject::tr("XML parser error %1").arg(parserMessage);
        if (ModalWindows::canBeAnswered()) {
            PlainTextMessageBox::critical(nullptr, QStringLiteral("Error"), text);
        } else {
            // No one to read a box: the host's GetLastError tells what it would have said.
            qWarning() << Q_FUNC_INFO << text;
            // Filled only when no message box could be shown. It then takes precedence over the
            // formatting problem in GetLastError, while outXml carries the formatting problem in
            // both cases.
            parserError = text;
        }
    }
    QDomElement formatting;
    const QString problem = TemplateXmlCheck::formattingProblem(document, &formatting);
    if (!problem.isEmpty()) {
        // Callers read the reason from outXml; GetLastError tells it too.
        outXml = problem;
        lastErrorText = parserError.isEmpty() ? problem : parserError;
        return false;
    }
    // Names and values pair up by position, so the order here must match the order of values
    // below: the third name, LabelWidth, goes with the Width attribute.
    const QStringList keys = { QStringLiteral("Email"), QStringLiteral("LabelName"),
                               QStringLiteral("LabelWidth"), QStringLiteral("LabelHeight"),
                               QStringLiteral("LabelTemplate") };
    // The size exactly as spelled "Width" and "Height": another case sends an empty text.
    const QStringList values = { email, name, formatting.attribute(QStringLiteral("Width")),
                                 formatting.attribute(QStringLiteral("Height")), xml };
    return takeServiceReply(TemplateDialog::requestServer(TemplateServiceEndpoint::addAddress(), keys, values),
                            outXml);
}
