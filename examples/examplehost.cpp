/*
 * Drives a Native API component from the host's side: open fetches the two entry points, creates
 * the component and hands it the allocator and the connection, then call turns a method name into
 * a number and runs it on an array of tVariant. open must succeed first, because call goes
 * straight through component. Strings passed in stay in the storage of Values, strings written
 * back come from the allocator, and the Values destructor tells the two apart by address. A Values
 * that was used in a call must therefore be destroyed before its ExampleHost, whose allocator it
 * points to.
 */
#include "examplehost.h"

#include <QTextStream>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

using GetClassObjectFn = long (*)(const WCHAR_T *, IComponentBase **);
using DestroyObjectFn = long (*)(IComponentBase **);

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The result has to stay in a named variable while the component reads its c_str(), as open and
// call do.
std::u16string hostString(const QString &text)
{
    return text.toStdU16String();
}

} // namespace

// The host's allocator: the component allocates the strings it hands back through it.
class ExampleHost::Allocator : public IMemoryManager
{
public:
    // malloc(0) may return null, which would read as a failure here, so a request for zero bytes
    // asks for one.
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
class ExampleHost::Connection : public IAddInDefBase
{
public:
    // Either text may be null and is then printed as empty; a std::u16string cannot be built from
    // a null pointer.
    bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description, long) override
    {
        err() << "message " << code << " from " << QString::fromStdU16String(source ? source : u"") << ": "
              << QString::fromStdU16String(description ? description : u"") << Qt::endl;
        return true;
    }
    // The component gets nothing else from this host: the remaining calls answer false or zero, or
    // do nothing.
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

ExampleHost::Values::Values(int count)
    : m_values(count)
{
    // Zero bytes leave the string pointers null, so text and release pass over a slot that nobody
    // filled.
    std::memset(m_values.data(), 0, sizeof(tVariant) * count);
}

ExampleHost::Values::~Values()
{
    for (tVariant &v : m_values)
        release(v);
}

void ExampleHost::Values::setString(int i, const QString &text)
{
    // The stored text keeps the buffer alive until these Values are destroyed, even if the slot is
    // set again. The length counts UTF-16 units without the terminator: "DPI" gives 3.
    m_storage.push_back(text);
    tVariant &v = m_values[i];
    v.type = HostType::WideString;
    // Host strings are zero-terminated; utf16() gives the text's own zero-terminated memory.
    v.wideString.data = const_cast<WCHAR_T *>(reinterpret_cast<const WCHAR_T *>(m_storage.back().utf16()));
    v.wideString.length = static_cast<std::uint32_t>(m_storage.back().size());
}

QString ExampleHost::Values::text(const tVariant &v)
{
    // The stated length decides where the text ends, not a terminator. Numbers, booleans and null
    // pointers give a null QString.
    if (v.type == HostType::WideString && v.wideString.data)
        return QString(reinterpret_cast<const QChar *>(v.wideString.data), static_cast<int>(v.wideString.length));
    if (v.type == HostType::NarrowString && v.narrowString.data)
        return QString::fromUtf8(v.narrowString.data, static_cast<int>(v.narrowString.length));
    return QString();
}

// Strings the component wrote into a value came from the host's allocator.
void ExampleHost::Values::release(tVariant &v)
{
    // Without a manager these values never went through call, so the component cannot have written
    // to them.
    if (!manager)
        return;
    bool owned = false;
    // The address decides, not the content: an input slot left alone still points into m_storage
    // and must not reach free(), while a string the component put in its place matches no stored
    // text and is freed below.
    for (const QString &s : m_storage)
        owned = owned || (v.type == HostType::WideString && v.wideString.data == reinterpret_cast<const WCHAR_T *>(s.utf16()));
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

ExampleHost::ExampleHost()
    : allocator(new Allocator), connection(new Connection)
{
}

ExampleHost::~ExampleHost()
{
    // component is null unless open created it, so a failed open leaves nothing to end here. The
    // allocator and the connection are members and go only after this body, so both still exist
    // during Done and DestroyObject.
    if (component) {
        component->Done();
        destroyObject(&component);
    }
}

bool ExampleHost::open(const QString &library, const QString &locale)
{
    void *handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err() << "cannot load " << library << ": " << dlerror() << Qt::endl;
        return false;
    }
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "GetClassObject"));
    destroyObject = reinterpret_cast<DestroyObjectFn>(dlsym(handle, "DestroyObject"));
    if (!getClassObject || !destroyObject) {
        err() << library << " has no Native API exports" << Qt::endl;
        return false;
    }
    // Success is judged by the pointer handed back, not by the returned number.
    getClassObject(u"OrvantaLabelPrinterDriver", &component);
    if (!component) {
        err() << "the library did not create the component OrvantaLabelPrinterDriver" << Qt::endl;
        return false;
    }
    component->setMemManager(allocator.get());
    component->Init(connection.get());
    const std::u16string hostLocale = hostString(locale);
    component->SetLocale(hostLocale.c_str());
    return true;
}

bool ExampleHost::call(const char *name, Values &parameters, tVariant *result)
{
    const std::u16string method = hostString(QLatin1String(name));
    const long number = component->FindMethod(method.c_str());
    if (number < 0) {
        err() << "the driver has no method " << name << Qt::endl;
        return false;
    }
    // Set before the call, so that strings the component writes are freed even when the method
    // fails.
    parameters.manager = allocator.get();
    tVariant returned;
    std::memset(&returned, 0, sizeof returned);
    if (!component->CallAsFunc(number, &returned, parameters.data(), parameters.count()))
        return false;
    if (result)
        *result = returned;
    // A Bool is the method's own verdict; a return value of another type, such as an error code,
    // counts as success. result is filled in both cases, so a caller can read it after false too.
    return returned.type == HostType::Bool ? returned.boolValue : true;
}

QString ExampleHost::lastError()
{
    Values parameters(1);
    tVariant code;
    call("GetLastError", parameters, &code);
    return QStringLiteral("%1 (code %2)").arg(Values::text(parameters[0])).arg(code.int32Value);
}

bool ExampleHost::setParameter(const QString &name, const QString &value)
{
    Values parameters(2);
    parameters.setString(0, name);
    parameters.setString(1, value);
    if (call("SetParameter", parameters))
        return true;
    err() << "SetParameter " << name << " = " << value << " failed: " << lastError() << Qt::endl;
    return false;
}

QString ExampleHost::whyNotListed(const QString &printer)
{
    Values parameters(2);
    parameters.setString(0, QStringLiteral("PrinterName"));
    parameters.setString(1, printer);
    if (call("SetParameter", parameters))
        return QString();
    Values error(1);
    tVariant code;
    // call leaves code untouched when the method is not found or CallAsFunc fails; it then reads
    // as 0.
    std::memset(&code, 0, sizeof code);
    call("GetLastError", error, &code);
    // Code 3: the value is not acceptable, which "not listed" already says.
    if (code.int32Value == 3)
        return QString();
    return QStringLiteral("%1 (code %2)").arg(Values::text(error[0])).arg(code.int32Value);
}
