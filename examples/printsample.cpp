// Loads libOrvantaLabelPrinterDriver.so through its Native API exports, exactly as a 1C host
// does, and prints one print request on one printer.
//
//   printsample [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
//
// NAME is the printer's display name or its id as the driver lists them (a CUPS queue name, an
// entry of the INI store named by ORVANTA_REGISTRY); without it the first printer listed is used.

#include "nativeapi.h"

#include "exampleoptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <list>
#include <vector>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

using GetClassObjectFn = long (*)(const WCHAR_T *, IComponentBase **);
using DestroyObjectFn = long (*)(IComponentBase **);

std::u16string hostString(const QString &text)
{
    return text.toStdU16String();
}

// The host's allocator: the component allocates the strings it hands back through it.
class MemoryManager : public IMemoryManager
{
public:
    bool AllocMemory(void **memory, unsigned long byteCount) override
    {
        *memory = std::malloc(byteCount ? byteCount : 1);
        return *memory != nullptr;
    }
    void FreeMemory(void **memory) override
    {
        std::free(*memory);
        *memory = nullptr;
    }
};

// The host connection: messages the driver sends to the host are printed.
class Connection : public IAddInDefBase
{
public:
    bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description, long) override
    {
        err << "message " << code << " from " << QString::fromStdU16String(source ? source : u"") << ": "
            << QString::fromStdU16String(description ? description : u"") << Qt::endl;
        return true;
    }
    bool Read(WCHAR_T *, tVariant *, long *, WCHAR_T **) override { return false; }
    bool Write(WCHAR_T *, tVariant *) override { return false; }
    bool RegisterProfileAs(WCHAR_T *) override { return false; }
    bool SetEventBufferDepth(long) override { return false; }
    long GetEventBufferDepth() override { return 0; }
    bool ExternalEvent(WCHAR_T *, WCHAR_T *, WCHAR_T *) override { return false; }
    void CleanEventBuffer() override {}
    bool SetStatusLine(WCHAR_T *) override { return false; }
    void ResetStatusLine() override {}
    long reservedSlot11(long) override { return 0; }
    bool reservedSlot12(long, long) override { return false; }
    bool reservedSlot13(long) override { return false; }
    long reservedSlot14() override { return 0; }
};

// Host values: strings in, and whatever the component wrote back.
class Values
{
public:
    explicit Values(int count) : m_values(count) { std::memset(m_values.data(), 0, sizeof(tVariant) * count); }
    ~Values()
    {
        for (tVariant &v : m_values)
            release(v);
    }
    void setString(int i, const QString &text)
    {
        m_storage.push_back(hostString(text));
        tVariant &v = m_values[i];
        v.type = HostType::WideString;
        v.wideString.data = const_cast<WCHAR_T *>(m_storage.back().c_str());
        v.wideString.length = static_cast<std::uint32_t>(m_storage.back().size());
    }
    tVariant *data() { return m_values.data(); }
    long count() const { return static_cast<long>(m_values.size()); }
    tVariant &operator[](int i) { return m_values[i]; }

    static QString text(const tVariant &v)
    {
        if (v.type == HostType::WideString && v.wideString.data)
            return QString::fromUtf16(v.wideString.data, static_cast<int>(v.wideString.length));
        if (v.type == HostType::NarrowString && v.narrowString.data)
            return QString::fromUtf8(v.narrowString.data, static_cast<int>(v.narrowString.length));
        return QString();
    }

    MemoryManager *manager = nullptr;

private:
    // Strings the component wrote into a value came from the host's allocator.
    void release(tVariant &v)
    {
        if (!manager)
            return;
        bool owned = false;
        for (const std::u16string &s : m_storage)
            owned = owned || (v.type == HostType::WideString && v.wideString.data == s.c_str());
        if (owned)
            return;
        if (v.type == HostType::WideString && v.wideString.data) {
            void *p = v.wideString.data;
            manager->FreeMemory(&p);
        } else if (v.type == HostType::NarrowString && v.narrowString.data) {
            void *p = v.narrowString.data;
            manager->FreeMemory(&p);
        }
    }

    std::vector<tVariant> m_values;
    std::list<std::u16string> m_storage; // stable addresses: the values point into them
};

class Driver
{
public:
    Driver(IComponentBase *component, MemoryManager *manager) : m_component(component), m_manager(manager) {}

    // Calls a published method by name; false when the call itself or the method fails.
    bool call(const char *name, Values &parameters, tVariant *result = nullptr)
    {
        const std::u16string method = hostString(QLatin1String(name));
        const long number = m_component->FindMethod(method.c_str());
        if (number < 0) {
            err << "the driver has no method " << name << Qt::endl;
            return false;
        }
        parameters.manager = m_manager;
        tVariant returned;
        std::memset(&returned, 0, sizeof returned);
        if (!m_component->CallAsFunc(number, &returned, parameters.data(), parameters.count()))
            return false;
        if (result)
            *result = returned;
        return returned.type == HostType::Bool ? returned.boolValue : true;
    }

    QString lastError()
    {
        Values parameters(1);
        tVariant code;
        call("GetLastError", parameters, &code);
        return QStringLiteral("%1 (code %2)").arg(Values::text(parameters[0])).arg(code.int32Value);
    }

    bool setParameter(const QString &name, const QString &value)
    {
        Values parameters(2);
        parameters.setString(0, name);
        parameters.setString(1, value);
        if (call("SetParameter", parameters))
            return true;
        err << "SetParameter " << name << " = " << value << " failed: " << lastError() << Qt::endl;
        return false;
    }

private:
    IComponentBase *m_component;
    MemoryManager *m_manager;
};

} // namespace

int main(int argc, char *argv[])
{
    // The host application is not a Qt program: the component brings up its own Qt objects.
    ExampleOptions options;
    options.library = QStringLiteral(DEFAULT_DRIVER_LIBRARY);
    if (!options.parse(argc, argv, QStringLiteral("printsample")))
        return 2;
    const QString request = options.readRequest();
    if (request.isEmpty())
        return 1;
    const QString &library = options.library;
    const QString &printer = options.printer;
    const QString &requestPath = options.requestPath;

    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err << "cannot load " << library << ": " << dlerror() << Qt::endl;
        return 1;
    }
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "GetClassObject"));
    auto destroyObject = reinterpret_cast<DestroyObjectFn>(dlsym(handle, "DestroyObject"));
    if (!getClassObject || !destroyObject) {
        err << library << " has no Native API exports" << Qt::endl;
        return 1;
    }

    IComponentBase *component = nullptr;
    getClassObject(u"OrvantaLabelPrinterDriver", &component);
    if (!component) {
        err << "the library did not create the component OrvantaLabelPrinterDriver" << Qt::endl;
        return 1;
    }
    MemoryManager manager;
    Connection connection;
    component->setMemManager(&manager);
    component->Init(&connection);
    const std::u16string hostLocale = hostString(options.locale);
    component->SetLocale(hostLocale.c_str());

    int status = 1;
    {
        Driver driver(component, &manager);
        Values settings(1);
        QString display;
        if (!driver.call("GetParameters", settings)) {
            err << "GetParameters failed: " << driver.lastError() << Qt::endl;
        } else {
            out << "Printers the driver lists:" << Qt::endl;
            const QString id = findPrinter(Values::text(settings[0]), printer, &display);
            if (id.isEmpty()) {
                err << noPrinterMessage(printer) << Qt::endl;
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
    }
    component->Done();
    destroyObject(&component);
    // The library keeps process-wide Qt state; like a host, leave it loaded until exit.
    return status;
}
