#include "flatexports.h"

#include "hosttext.h"
#include "installtranslations.h"
#include "orvantalabelprinterdriver.h"
#include "widgetapplication.h"

#include <QApplication>
#include <QMetaMethod>
#include <QString>
#include <QStringList>

#include <cstring>

namespace {

// The code the 1C roads give the messages they send to the host's error list.
constexpr int hostMessageCode = 1002;

// The driver of the flat road. The road calls the published methods directly, so it makes the
// check the 1C roads make before a host call itself: a method that needs a kind of application
// object the process has not got (a Qt host with a core application prints, or opens the
// designer) is refused with the reason as the last error, instead of Qt aborting the host.
class FlatDriver : public OrvantaLabelPrinterDriver
{
public:
    bool mayRun(const char *method)
    {
        const QMetaObject *meta = metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            if (meta->method(i).name() == method)
                return canInvoke(meta->method(i));
        }
        return true;
    }

    // The messages the current call would have sent to a 1C host: the labels that failed in a
    // print that printed others. The flat road has no message list, so Get_Last_Error gives them.
    QStringList hostMessages;

protected:
    void addError(unsigned short code, const QString &source, const QString &description,
                  long statusCode) override
    {
        Q_UNUSED(code)
        Q_UNUSED(source)
        Q_UNUSED(statusCode)
        hostMessages.append(description);
    }
};

// The flat road's driver, from Init to Done.
FlatDriver *flatDriver = nullptr;
// The application object Init makes when the process has none; it is never deleted, and
// QApplication keeps a reference to its argument count.
QCoreApplication *flatApplication = nullptr;
int flatArgumentCount = 0;
TranslatorList flatTranslators;

QString argument(const char16_t *text, int length)
{
    if (!text)
        return QString();
    if (length == -1)
        return hostText(text);
    if (length < 0)
        return QString();
    return hostText(text, size_t(length));
}

void result(const QString &text, char16_t *buffer, int *length)
{
    if (buffer && !text.isEmpty())
        std::memcpy(buffer, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    if (length)
        *length = text.size();
}

int flag(bool success)
{
    return success ? 1 : 0;
}

// The driver, when there is one and it may run the published method now; otherwise null. Every
// function but Init, Done and Get_Last_Error starts here: a new call, whose messages are its own.
OrvantaLabelPrinterDriver *driverFor(const char *method)
{
    if (flatDriver)
        flatDriver->hostMessages.clear();
    return flatDriver && flatDriver->mayRun(method) ? flatDriver : nullptr;
}

// A driver method with one text result: the flag, and the text written whatever it returned.
template <typename Method>
int withText(const char *name, char16_t *buffer, int *length, Method method)
{
    QString text;
    OrvantaLabelPrinterDriver *driver = driverFor(name);
    const bool done = driver && method(*driver, text);
    result(text, buffer, length);
    return flag(done);
}

} // namespace

int Init(const char16_t *locale, int localeLength)
{
    // Starting over: the previous driver goes as Done would take it.
    if (flatDriver)
        Done();
    flatDriver = new FlatDriver;
    if (!QCoreApplication::instance()) {
        flatApplication = createWidgetApplication(flatArgumentCount);
        flatTranslators = TranslatorList();
    }
    return flag(installTranslations(argument(locale, localeLength), flatTranslators));
}

int Done(void)
{
    // Only the road's own application: a Qt host's running event loop is the host's business.
    if (flatApplication && QCoreApplication::instance() == flatApplication)
        QCoreApplication::exit(0);
    delete flatDriver;
    flatDriver = nullptr;
    return 1;
}

int Get_Last_Error(char16_t *text, int *textLength)
{
    if (!flatDriver) {
        result(QCoreApplication::translate("FlatExports",
                                           "The driver is not initialised: call Init first"),
               text, textLength);
        return -1;
    }
    QString message;
    int code = flatDriver->GetLastError(message);
    // A call that succeeded with messages for the host (a print in which some labels failed and
    // others printed): their lines, with their code, so that a caller can tell which labels are
    // missing. A call's own error always comes first; the 1C roads send no messages with one.
    if (code == 0 && message.isEmpty() && !flatDriver->hostMessages.isEmpty()) {
        code = hostMessageCode;
        message = flatDriver->hostMessages.join(QStringLiteral("\r\n"));
    }
    result(message, text, textLength);
    return code;
}

int Get_Version(char16_t *version, int *versionLength)
{
    return withText("GetVersion", version, versionLength, [](OrvantaLabelPrinterDriver &driver, QString &text) {
        text = driver.GetVersion();
        return true;
    });
}

int GetParametrs(char16_t *xml, int *xmlLength)
{
    return withText("GetParameters", xml, xmlLength, [](OrvantaLabelPrinterDriver &driver, QString &parameters) {
        return driver.GetParameters(parameters);
    });
}

int SetStringParameter(const char16_t *name, int nameLength, const char16_t *value,
                       int valueLength)
{
    OrvantaLabelPrinterDriver *driver = driverFor("SetParameter");
    return flag(driver && driver->SetParameter(argument(name, nameLength), argument(value, valueLength)));
}

int SetIntParameter(const char16_t *name, int nameLength, int value)
{
    const QString text = QString::number(value);
    return SetStringParameter(name, nameLength, reinterpret_cast<const char16_t *>(text.utf16()),
                              text.size());
}

int Open(char16_t *deviceId, int *deviceIdLength)
{
    return withText("Open", deviceId, deviceIdLength,
                    [](OrvantaLabelPrinterDriver &driver, QString &id) { return driver.Open(id); });
}

int Close(const char16_t *deviceId, int deviceIdLength)
{
    OrvantaLabelPrinterDriver *driver = driverFor("Close");
    return flag(driver && driver->Close(argument(deviceId, deviceIdLength)));
}

int DeviceTest(char16_t *description, int *descriptionLength, char16_t *demoModeDescription,
               int *demoModeDescriptionLength)
{
    QString text, demoText;
    OrvantaLabelPrinterDriver *driver = driverFor("DeviceTest");
    const bool tested = driver && driver->DeviceTest(text, demoText);
    result(text, description, descriptionLength);
    result(demoText, demoModeDescription, demoModeDescriptionLength);
    return flag(tested);
}

int GetAdditionalActions(char16_t *xml, int *xmlLength)
{
    return withText("GetAdditionalActions", xml, xmlLength, [](OrvantaLabelPrinterDriver &driver, QString &actions) {
        return driver.GetAdditionalActions(actions);
    });
}

int DoAdditionalAction(const char16_t *name, int nameLength)
{
    OrvantaLabelPrinterDriver *driver = driverFor("DoAdditionalAction");
    return flag(driver && driver->DoAdditionalAction(argument(name, nameLength)));
}

int InitializePrinter(const char16_t *deviceId, int deviceIdLength)
{
    OrvantaLabelPrinterDriver *driver = driverFor("InitializePrinter");
    return flag(driver && driver->InitializePrinter(argument(deviceId, deviceIdLength)));
}

int PrintLabels(const char16_t *deviceId, int deviceIdLength, const char16_t *xml, int xmlLength)
{
    OrvantaLabelPrinterDriver *driver = driverFor("PrintLabels");
    return flag(driver
                && driver->PrintLabels(argument(deviceId, deviceIdLength), argument(xml, xmlLength),
                                       QString()));
}

int OpenDesigner(const char16_t *xml, int xmlLength, const char16_t *imagesDpi,
                 int imagesDpiLength, char16_t *outXml, int *outXmlLength)
{
    return withText("OpenDesigner", outXml, outXmlLength, [&](OrvantaLabelPrinterDriver &driver, QString &edited) {
        return driver.OpenDesigner(argument(xml, xmlLength), argument(imagesDpi, imagesDpiLength),
                                   edited);
    });
}

int GetTemplatesList(char16_t *outXml, int *outXmlLength)
{
    return withText("GetTemplatesList", outXml, outXmlLength, [](OrvantaLabelPrinterDriver &driver, QString &list) {
        return driver.GetTemplatesList(list);
    });
}

int GetTemplates(const char16_t *xml, int xmlLength, char16_t *outXml, int *outXmlLength)
{
    return withText("GetTemplates", outXml, outXmlLength, [&](OrvantaLabelPrinterDriver &driver, QString &templates) {
        return driver.GetTemplates(argument(xml, xmlLength), templates);
    });
}

int SaveTemplate(const char16_t *xml, int xmlLength, const char16_t *name, int nameLength,
                 const char16_t *email, int emailLength, char16_t *outXml, int *outXmlLength)
{
    return withText("SaveTemplate", outXml, outXmlLength, [&](OrvantaLabelPrinterDriver &driver, QString &reply) {
        return driver.SaveTemplate(argument(xml, xmlLength), argument(name, nameLength),
                                   argument(email, emailLength), reply);
    });
}
