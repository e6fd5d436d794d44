// Loads libOrvantaLabelPrinterDriver.so as a COM host loads an in-process add-in, and prints one
// print request on one printer through the 1C add-in interfaces.
//
//   comhost [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
//
// NAME is the printer's display name or its id as the driver lists them; without it the first
// printer listed is used. Messages the add-in enters in the host's error log are printed.
//
// The steps: DllGetClassObject for the class id of Com, IClassFactory::CreateInstance, the
// interfaces IInitDone, ILanguageExtender and ILocale, IInitDone::Init with a connection object
// that answers IErrorLog, then every call through ILanguageExtender::CallAsFunc with a SAFEARRAY
// of VARIANTs, IInitDone::Done and the release of every interface.

#include "platform/com.h"

#include "exampleoptions.h"

#include <QString>
#include <QTextStream>

#include <dlfcn.h>

#include <vector>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void **);
using DllCanUnloadNowFn = HRESULT (*)();

// The class id of Com, {86300837-844D-4C56-855D-0479984B0C2D}.
const CLSID comClassId = { 0x86300837, 0x844D, 0x4C56, { 0x85, 0x5D, 0x04, 0x79, 0x98, 0x4B, 0x0C, 0x2D } };

BSTR toBstr(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
}

QString fromBstr(BSTR text)
{
    // Unit for unit: fromUtf16 would take a leading U+FEFF or U+FFFE for a byte-order mark.
    return QString(reinterpret_cast<const QChar *>(text), int(SysStringLen(text)));
}

// The host's connection object: the add-in asks it for IErrorLog and enters its messages there.
// It lives on the stack of main, so its reference count only has to be right, not to free it.
class Connection final : public IDispatch, public IErrorLog
{
public:
    HRESULT QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            *object = static_cast<IDispatch *>(this);
        else if (iid == IID_IErrorLog)
            *object = static_cast<IErrorLog *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetTypeInfoCount(UINT *count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }
    HRESULT AddError(LPCOLESTR, EXCEPINFO *exception) override
    {
        if (exception)
            err << "message " << exception->wCode << " from " << fromBstr(exception->bstrSource) << ": "
                << fromBstr(exception->bstrDescription) << Qt::endl;
        return S_OK;
    }

private:
    ULONG references = 1;
};

// The add-in's methods by name, with their parameters in a SAFEARRAY of VARIANTs.
class AddIn
{
public:
    explicit AddIn(ILanguageExtender *extender) : extender(extender) {}

    // Calls a method with string parameters (a null QString passes an empty VARIANT, for a
    // result the method writes back); the parameters as the add-in left them. False when the
    // call or the method failed.
    bool call(const char *name, std::vector<QString> &parameters, VARIANT *result = nullptr)
    {
        BSTR methodName = toBstr(QLatin1String(name));
        LONG number = -1;
        extender->FindMethod(methodName, &number);
        SysFreeString(methodName);
        if (number < 0) {
            err << "the add-in has no method " << name << Qt::endl;
            return false;
        }
        SAFEARRAY *array = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(parameters.size()));
        for (LONG i = 0; i < LONG(parameters.size()); ++i) {
            VARIANT value;
            VariantInit(&value);
            if (!parameters[i].isNull()) {
                value.vt = VT_BSTR;
                value.bstrVal = toBstr(parameters[i]);
            }
            SafeArrayPutElement(array, &i, &value);
            VariantClear(&value);
        }
        VARIANT returned;
        VariantInit(&returned);
        const HRESULT called = extender->CallAsFunc(number, &returned, &array);
        for (LONG i = 0; i < LONG(parameters.size()); ++i) {
            VARIANT value;
            SafeArrayGetElement(array, &i, &value);
            parameters[i] = value.vt == VT_BSTR ? fromBstr(value.bstrVal) : QString();
            VariantClear(&value);
        }
        SafeArrayDestroy(array);
        const bool succeeded = called == S_OK && (returned.vt != VT_BOOL || returned.boolVal == VARIANT_TRUE);
        if (result)
            *result = returned;
        else
            VariantClear(&returned);
        return succeeded;
    }

    QString lastError()
    {
        std::vector<QString> parameters = { QString() };
        VARIANT code;
        call("GetLastError", parameters, &code);
        const QString text = QStringLiteral("%1 (code %2)").arg(parameters[0]).arg(code.vt == VT_I4 ? code.lVal : -1);
        VariantClear(&code);
        return text;
    }

    bool setParameter(const QString &name, const QString &value)
    {
        std::vector<QString> parameters = { name, value };
        if (call("SetParameter", parameters))
            return true;
        err << "SetParameter " << name << " = " << value << " failed: " << lastError() << Qt::endl;
        return false;
    }

    // Sets PrinterName to a printer the add-in does not list, to learn why: its reason as
    // "text (code N)" when it knows one (the print server could not be asked, ...); empty when
    // it only calls the value not acceptable.
    QString whyNotListed(const QString &printer)
    {
        std::vector<QString> parameters = { QStringLiteral("PrinterName"), printer };
        if (call("SetParameter", parameters))
            return QString();
        std::vector<QString> error = { QString() };
        VARIANT code;
        VariantInit(&code);
        call("GetLastError", error, &code);
        const int number = code.vt == VT_I4 ? int(code.lVal) : -1;
        VariantClear(&code);
        // Code 3: the value is not acceptable, which "not listed" already says.
        if (number == 3)
            return QString();
        return QStringLiteral("%1 (code %2)").arg(error[0]).arg(number);
    }

private:
    ILanguageExtender *extender;
};

template <typename Interface>
Interface *ask(IUnknown *object, REFIID iid)
{
    void *pointer = nullptr;
    return SUCCEEDED(object->QueryInterface(iid, &pointer)) ? static_cast<Interface *>(pointer) : nullptr;
}

// Logs in, prints the request and logs out; the exit status.
int print(const ExampleOptions &options, const QString &request, AddIn &addIn)
{
    QString display;
    std::vector<QString> settings = { QString() };
    if (!addIn.call("GetParameters", settings)) {
        err << "GetParameters failed: " << addIn.lastError() << Qt::endl;
        return 1;
    }
    out << "Printers the add-in lists:" << Qt::endl;
    const QString id = findPrinter(settings[0], options.printer, &display);
    if (id.isEmpty()) {
        err << noPrinterMessage(options.printer,
                                options.printer.isEmpty() ? QString() : addIn.whyNotListed(options.printer))
            << Qt::endl;
        return 1;
    }
    if (!addIn.setParameter(QStringLiteral("PrinterName"), id)
        || !addIn.setParameter(QStringLiteral("PrinterLanguage"), options.language)
        || !addIn.setParameter(QStringLiteral("DPI"), options.dpi))
        return 1;
    std::vector<QString> device = { QString() };
    if (!addIn.call("Open", device)) {
        err << "Open failed: " << addIn.lastError() << Qt::endl;
        return 1;
    }
    std::vector<QString> labels = { device[0], request, QString(QLatin1String("")) };
    const bool printed = addIn.call("PrintLabels", labels);
    if (printed)
        out << "Printed " << options.requestPath << " on " << display << Qt::endl;
    else
        err << "PrintLabels failed: " << addIn.lastError() << Qt::endl;
    std::vector<QString> close = { device[0] };
    addIn.call("Close", close);
    return printed ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    ExampleOptions options;
    options.library = QStringLiteral(DEFAULT_DRIVER_LIBRARY);
    if (!options.parse(argc, argv, QStringLiteral("comhost")))
        return 2;
    const QString request = options.readRequest();
    if (request.isEmpty())
        return 1;

    void *library = dlopen(options.library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        err << "cannot load " << options.library << ": " << dlerror() << Qt::endl;
        return 1;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(library, "DllCanUnloadNow"));
    if (!getClassObject || !canUnloadNow) {
        err << options.library << " is no in-process COM server" << Qt::endl;
        return 1;
    }
    void *pointer = nullptr;
    if (FAILED(getClassObject(comClassId, IID_IClassFactory, &pointer))) {
        err << "the library does not serve the class Com" << Qt::endl;
        return 1;
    }
    auto *factory = static_cast<IClassFactory *>(pointer);
    pointer = nullptr;
    const HRESULT created = factory->CreateInstance(nullptr, IID_IUnknown, &pointer);
    factory->Release();
    if (FAILED(created)) {
        err << "CreateInstance failed: " << Qt::hex << quint32(created) << Qt::endl;
        return 1;
    }
    auto *object = static_cast<IUnknown *>(pointer);
    IInitDone *initDone = ask<IInitDone>(object, IID_IInitDone);
    ILanguageExtender *extender = ask<ILanguageExtender>(object, IID_ILanguageExtender);
    ILocale *locale = ask<ILocale>(object, IID_ILocale);
    int status = 1;
    Connection connection;
    if (!initDone || !extender || !locale) {
        err << "the object lacks the 1C add-in interfaces" << Qt::endl;
    } else if (initDone->Init(static_cast<IDispatch *>(&connection)) != S_OK) {
        err << "IInitDone::Init failed" << Qt::endl;
    } else {
        // Init asks for Russian texts; the command line says which.
        BSTR localeName = toBstr(options.locale);
        locale->SetLocale(localeName);
        SysFreeString(localeName);
        AddIn addIn(extender);
        status = print(options, request, addIn);
        initDone->Done();
    }
    for (IUnknown *held : { static_cast<IUnknown *>(initDone), static_cast<IUnknown *>(extender),
                            static_cast<IUnknown *>(locale), object }) {
        if (held)
            held->Release();
    }
    if (canUnloadNow() != S_OK)
        err << "the add-in still holds objects" << Qt::endl;
    return status;
}
