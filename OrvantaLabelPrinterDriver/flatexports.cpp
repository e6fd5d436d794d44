#include "flatexports.h"

#include "installtranslations.h"
#include "orvantalabelprinterdriver.h"
#include "translatorlist.h"
#include "widgetapplication.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>

namespace {

// The flat road's driver, from Init to Done.
OrvantaLabelPrinterDriver *flatDriver = nullptr;
// The application object Init makes when the process has none; it is never deleted, and
// QApplication keeps a reference to its argument count.
int flatArgumentCount = 0;
TranslatorList flatTranslators;

QString argument(const char16_t *text, int length)
{
    if (!text)
        return QString();
    if (length == -1)
        return QString::fromUtf16(text);
    if (length < 0)
        return QString();
    return QString::fromUtf16(text, length);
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

} // namespace

int Init(const char16_t *locale, int localeLength)
{
    // Starting over: the previous driver goes as Done would take it.
    if (flatDriver)
        Done();
    flatDriver = new OrvantaLabelPrinterDriver;
    if (!QCoreApplication::instance()) {
        createWidgetApplication(flatArgumentCount);
        flatTranslators = TranslatorList();
    }
    return flag(installTranslations(argument(locale, localeLength), flatTranslators));
}

int Done(void)
{
    // Nothing runs an event loop on this road; asked all the same, as a host may run one.
    if (QCoreApplication::instance())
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
    const int code = flatDriver->GetLastError(message);
    result(message, text, textLength);
    return code;
}

int Get_Version(char16_t *version, int *versionLength)
{
    if (!flatDriver) {
        result(QString(), version, versionLength);
        return 0;
    }
    result(flatDriver->GetVersion(), version, versionLength);
    return 1;
}

int GetParametrs(char16_t *xml, int *xmlLength)
{
    QString parameters;
    const bool done = flatDriver && flatDriver->GetParameters(parameters);
    result(parameters, xml, xmlLength);
    return flag(done);
}

int SetStringParameter(const char16_t *name, int nameLength, const char16_t *value,
                       int valueLength)
{
    return flag(flatDriver
                && flatDriver->SetParameter(argument(name, nameLength),
                                            argument(value, valueLength)));
}

int SetIntParameter(const char16_t *name, int nameLength, int value)
{
    const QString text = QString::number(value);
    return SetStringParameter(name, nameLength, reinterpret_cast<const char16_t *>(text.utf16()),
                              text.size());
}

int Open(char16_t *deviceId, int *deviceIdLength)
{
    QString id;
    const bool opened = flatDriver && flatDriver->Open(id);
    result(id, deviceId, deviceIdLength);
    return flag(opened);
}

int Close(const char16_t *deviceId, int deviceIdLength)
{
    return flag(flatDriver && flatDriver->Close(argument(deviceId, deviceIdLength)));
}

int DeviceTest(char16_t *description, int *descriptionLength, char16_t *demoModeDescription,
               int *demoModeDescriptionLength)
{
    QString text, demoText;
    const bool tested = flatDriver && flatDriver->DeviceTest(text, demoText);
    result(text, description, descriptionLength);
    result(demoText, demoModeDescription, demoModeDescriptionLength);
    return flag(tested);
}

int GetAdditionalActions(char16_t *xml, int *xmlLength)
{
    QString actions;
    const bool done = flatDriver && flatDriver->GetAdditionalActions(actions);
    result(actions, xml, xmlLength);
    return flag(done);
}

int DoAdditionalAction(const char16_t *name, int nameLength)
{
    return flag(flatDriver && flatDriver->DoAdditionalAction(argument(name, nameLength)));
}

int InitializePrinter(const char16_t *deviceId, int deviceIdLength)
{
    return flag(flatDriver && flatDriver->InitializePrinter(argument(deviceId, deviceIdLength)));
}

int PrintLabels(const char16_t *deviceId, int deviceIdLength, const char16_t *xml, int xmlLength)
{
    return flag(flatDriver
                && flatDriver->PrintLabels(argument(deviceId, deviceIdLength),
                                           argument(xml, xmlLength), QString()));
}

int OpenDesigner(const char16_t *xml, int xmlLength, const char16_t *imagesDpi,
                 int imagesDpiLength, char16_t *outXml, int *outXmlLength)
{
    QString edited;
    const bool accepted = flatDriver
                          && flatDriver->OpenDesigner(argument(xml, xmlLength),
                                                      argument(imagesDpi, imagesDpiLength), edited);
    result(edited, outXml, outXmlLength);
    return flag(accepted);
}

int GetTemplatesList(char16_t *outXml, int *outXmlLength)
{
    QString list;
    const bool done = flatDriver && flatDriver->GetTemplatesList(list);
    result(list, outXml, outXmlLength);
    return flag(done);
}

int GetTemplates(const char16_t *xml, int xmlLength, char16_t *outXml, int *outXmlLength)
{
    QString templates;
    const bool done = flatDriver && flatDriver->GetTemplates(argument(xml, xmlLength), templates);
    result(templates, outXml, outXmlLength);
    return flag(done);
}

int SaveTemplate(const char16_t *xml, int xmlLength, const char16_t *name, int nameLength,
                 const char16_t *email, int emailLength, char16_t *outXml, int *outXmlLength)
{
    QString reply;
    const bool saved = flatDriver
                       && flatDriver->SaveTemplate(argument(xml, xmlLength),
                                                   argument(name, nameLength),
                                                   argument(email, emailLength), reply);
    result(reply, outXml, outXmlLength);
    return flag(saved);
}
