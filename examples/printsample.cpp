// Loads libOrvantaLabelPrinterDriver.so through its Native API exports, exactly as a 1C host
// does, and prints one print request on one printer.
//
//   printsample [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
//
// NAME is the printer's display name or its id as the driver lists them (a CUPS queue name, an
// entry of the INI store named by ORVANTA_REGISTRY); without it the first printer listed is used.

#include "nativeapi.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QStringList>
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

// The printer's id from the driver's settings description: the first printer, or the one
// whose display name or id is the given name.
QString findPrinter(const QString &settingsXml, const QString &name, QString *display)
{
    QDomDocument document;
    if (!document.setContent(settingsXml))
        return QString();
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
            if (display->isEmpty() && (name.isEmpty() || name == text || name == id || id.endsWith(QLatin1Char('\\') + name))) {
                *display = text;
                return id;
            }
        }
    }
    return QString();
}

int usage()
{
    err << "usage: printsample [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml"
        << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The host application is not a Qt program: the component brings up its own Qt objects.
    QString library = QStringLiteral(DEFAULT_DRIVER_LIBRARY);
    QString printer, language = QStringLiteral("AUTO"), dpi = QStringLiteral("203"), locale = QStringLiteral("en_US");
    QString requestPath;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto next = [&](QString &into) {
            if (i + 1 >= argc)
                return false;
            into = QString::fromLocal8Bit(argv[++i]);
            return true;
        };
        if (arg == QLatin1String("--library")) {
            if (!next(library))
                return usage();
        } else if (arg == QLatin1String("--printer")) {
            if (!next(printer))
                return usage();
        } else if (arg == QLatin1String("--language")) {
            if (!next(language))
                return usage();
        } else if (arg == QLatin1String("--dpi")) {
            if (!next(dpi))
                return usage();
        } else if (arg == QLatin1String("--locale")) {
            if (!next(locale))
                return usage();
        } else if (arg.startsWith(QLatin1String("--")) || !requestPath.isEmpty()) {
            return usage();
        } else {
            requestPath = arg;
        }
    }
    if (requestPath.isEmpty())
        return usage();

    QFile requestFile(requestPath);
    if (!requestFile.open(QIODevice::ReadOnly)) {
        err << "cannot read " << requestPath << ": " << requestFile.errorString() << Qt::endl;
        return 1;
    }
    const QString request = QString::fromUtf8(requestFile.readAll());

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
    const std::u16string hostLocale = hostString(locale);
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
                err << (printer.isEmpty() ? QStringLiteral("no printer is listed")
                                          : QStringLiteral("no printer named \"%1\" is listed").arg(printer))
                    << Qt::endl;
            } else if (driver.setParameter(QStringLiteral("PrinterName"), id)
                       && driver.setParameter(QStringLiteral("PrinterLanguage"), language)
                       && driver.setParameter(QStringLiteral("DPI"), dpi)) {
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
