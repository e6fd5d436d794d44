// The built shared library driven as a COM host drives an in-process add-in: loaded with dlopen,
// the object made through DllGetClassObject and the class factory, the 1C add-in interfaces
// asked for, IInitDone::Init given a connection object of the test's own, and every call made
// through ILanguageExtender with SAFEARRAYs of VARIANTs. A print goes to a printer whose port is
// a file; the strict ZPL parser and zpl-renderer-js read it and zxing-cpp scans the labels. Only
// test helpers, the COM value helpers and Qt are linked: the add-in comes from the library.
#include "platform/com.h"

#include "hostprint.h"
#include "markedstrings.h"
#include "testcomconnection.h"
#include "zploracle.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

#include <vector>

namespace {

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void **);
using DllFunction = HRESULT (*)();
using DumpIdlFunction = HRESULT (*)(const OLECHAR *, const OLECHAR *);

const GUID classId = { 0x86300837, 0x844D, 0x4C56, { 0x85, 0x5D, 0x04, 0x79, 0x98, 0x4B, 0x0C, 0x2D } };
const GUID interfaceId = { 0x97AD40F8, 0x96F1, 0x4909, { 0x89, 0x1B, 0x8C, 0x1E, 0xDD, 0xFE, 0x47, 0x8A } };
const GUID otherId = { 0x12345678, 0x1234, 0x1234, { 0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC } };
const QString classes = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Classes/");

// Unit for unit: QString::fromUtf16 would take a first U+FEFF or U+FFFE for a byte-order mark.
QString text(BSTR value)
{
    return QString(reinterpret_cast<const QChar *>(value), int(SysStringLen(value)));
}

// A VARIANT the test owns; cleared when it goes.
class Variant
{
public:
    Variant() { VariantInit(&value); }
    Variant(const Variant &other) { VariantInit(&value); VariantCopy(&value, &other.value); }
    Variant &operator=(const Variant &other) { VariantCopy(&value, &other.value); return *this; }
    ~Variant() { VariantClear(&value); }

    static Variant string(const QString &s)
    {
        Variant v;
        v.value.vt = VT_BSTR;
        v.value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(s.utf16()), UINT(s.size()));
        return v;
    }
    static Variant of(VARTYPE type, qint64 number)
    {
        Variant v;
        v.value.vt = type;
        switch (type) {
        case VT_I2: v.value.iVal = SHORT(number); break;
        case VT_UI1: v.value.bVal = BYTE(number); break;
        case VT_BOOL: v.value.boolVal = VARIANT_BOOL(number); break;
        default: v.value.lVal = LONG(number); break;
        }
        return v;
    }
    static Variant real(VARTYPE type, double number)
    {
        Variant v;
        v.value.vt = type;
        if (type == VT_R4)
            v.value.fltVal = float(number);
        else
            v.value.dblVal = number;
        return v;
    }

    // "VT_BSTR:text", "VT_I4:5", "VT_BOOL:-1", "VT_R8:1.5", "VT_EMPTY" or "vt N".
    QString describe() const
    {
        switch (value.vt) {
        case VT_EMPTY: return QStringLiteral("VT_EMPTY");
        case VT_BSTR: return QStringLiteral("VT_BSTR:") + text(value.bstrVal);
        case VT_I4: return QStringLiteral("VT_I4:%1").arg(value.lVal);
        case VT_BOOL: return QStringLiteral("VT_BOOL:%1").arg(value.boolVal);
        case VT_R8: return QStringLiteral("VT_R8:%1").arg(value.dblVal);
        default: return QStringLiteral("vt %1").arg(value.vt);
        }
    }

    VARIANT value;
};

// One COM object with the three add-in interfaces, as a host keeps them.
struct AddIn
{
    IUnknown *object = nullptr;
    IInitDone *initDone = nullptr;
    ILanguageExtender *extender = nullptr;
    ILocale *locale = nullptr;
};

template <typename Interface>
Interface *ask(IUnknown *object, REFIID iid)
{
    void *pointer = reinterpret_cast<void *>(1);
    if (FAILED(object->QueryInterface(iid, &pointer)))
        return nullptr;
    return static_cast<Interface *>(pointer);
}

} // namespace

Q_DECLARE_METATYPE(Variant)

class TestComHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void classObject();
    void interfaces();
    void initAndInfo_data();
    void initAndInfo();
    void names();
    void properties_data();
    void properties();
    void calls();
    void markedParameters_data();
    void markedParameters();
    void parameterArrays();
    void errorLog();
    void print();
    void registration();
    void registrationUnderAnotherName_data();
    void registrationUnderAnotherName();
    void registrationWithoutStore();
    void idl();
    void idlVersions_data();
    void idlVersions();

private:
    IClassFactory *factory();
    // A new object with its interfaces, initialised with the connection.
    bool open(AddIn &addIn, TestComConnection &connection);
    // Done and every reference released; true when the last release destroyed the object.
    bool close(AddIn &addIn);
    LONG method(const QString &name);
    LONG property(const QString &name);
    // CallAsFunc with the parameters in a SAFEARRAY starting at lowerBound; the parameters are
    // read back from the array afterwards.
    HRESULT call(const QString &name, QList<Variant> &parameters, Variant &result, LONG lowerBound = 0);
    Variant callResult(const QString &name, QList<Variant> parameters);
    int lastError(QString *message);

    void *library = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllFunction canUnloadNow = nullptr;
    DllFunction registerServer = nullptr;
    DllFunction unregisterServer = nullptr;
    DumpIdlFunction dumpIdl = nullptr;
    QTemporaryDir dir;
    QString registryPath;
    QString outputPath;
    QString printerId;
    TestComConnection keeperConnection { false };
    AddIn keeper;  // the host's first object, from initTestCase to cleanupTestCase
    TestComConnection connection { true };
    AddIn addIn;   // made by init() for each test
    AddIn *active = &addIn;   // the object the call helpers use
};

void TestComHost::initTestCase()
{
    QVERIFY(dir.isValid());
    // No Qt application yet: the COM server brings one up, as for a host that is no Qt program.
    QVERIFY(!QCoreApplication::instance());
    registryPath = dir.filePath(QStringLiteral("registry.ini"));
    outputPath = dir.filePath(QStringLiteral("printed.zpl"));
    printerId = HostPrint::writeFilePrinter(registryPath, QStringLiteral("ComZebra"), outputPath);
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(registryPath));
    // Only the file printer: no scheduler, no Remote Desktop session.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");

    library = dlopen(DRIVER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<DllFunction>(dlsym(library, "DllCanUnloadNow"));
    registerServer = reinterpret_cast<DllFunction>(dlsym(library, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<DllFunction>(dlsym(library, "DllUnregisterServer"));
    dumpIdl = reinterpret_cast<DumpIdlFunction>(dlsym(library, "DumpIDL"));
    QVERIFY(getClassObject && canUnloadNow && registerServer && unregisterServer && dumpIdl);
    QCOMPARE(canUnloadNow(), S_OK);
    // The host's first object lives for the whole run, as a 1C session keeps its add-in; the
    // objects of the tests come and go beside it.
    QVERIFY(open(keeper, keeperConnection));
    // The application object came with the first object: a widget application.
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestComHost::init()
{
    connection.entries.clear();
    QVERIFY(open(addIn, connection));
    // Init asked for Russian; the tests read the English texts unless they ask again.
    BSTR english = SysAllocString(u"en_US");
    QCOMPARE(addIn.locale->SetLocale(english), S_OK);
    SysFreeString(english);
}

void TestComHost::cleanup()
{
    if (addIn.object)
        QVERIFY(close(addIn));
    QCOMPARE(connection.heldByAddIn(), 0);
    QCOMPARE(canUnloadNow(), S_FALSE);
}

// When the last object goes the library may be unloaded, unless the host locks the server.
void TestComHost::cleanupTestCase()
{
    QCOMPARE(canUnloadNow(), S_FALSE);
    QVERIFY(close(keeper));
    QCOMPARE(keeperConnection.heldByAddIn(), 0);
    QCOMPARE(canUnloadNow(), S_OK);
    IClassFactory *classObject = factory();
    QVERIFY(classObject);
    // Holding the class object alone keeps nothing loaded; a lock does.
    QCOMPARE(canUnloadNow(), S_OK);
    QCOMPARE(classObject->LockServer(1), S_OK);
    QCOMPARE(canUnloadNow(), S_FALSE);
    QCOMPARE(classObject->LockServer(0), S_OK);
    QCOMPARE(classObject->Release(), ULONG(0));
    QCOMPARE(canUnloadNow(), S_OK);
    // A host may unload the library now; it stays mapped, since Qt keeps pointers into it.
    QCOMPARE(dlclose(library), 0);
    void *again = dlopen(DRIVER_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(again);
    dlclose(again);
}

IClassFactory *TestComHost::factory()
{
    void *pointer = nullptr;
    if (FAILED(getClassObject(classId, IID_IClassFactory, &pointer)))
        return nullptr;
    return static_cast<IClassFactory *>(pointer);
}

bool TestComHost::open(AddIn &target, TestComConnection &with)
{
    IClassFactory *classObject = factory();
    if (!classObject)
        return false;
    void *pointer = nullptr;
    const HRESULT created = classObject->CreateInstance(nullptr, IID_IUnknown, &pointer);
    classObject->Release();
    if (FAILED(created) || !pointer)
        return false;
    target.object = static_cast<IUnknown *>(pointer);
    target.initDone = ask<IInitDone>(target.object, IID_IInitDone);
    target.extender = ask<ILanguageExtender>(target.object, IID_ILanguageExtender);
    target.locale = ask<ILocale>(target.object, IID_ILocale);
    return target.initDone && target.extender && target.locale
           && target.initDone->Init(static_cast<IDispatch *>(&with)) == S_OK;
}

bool TestComHost::close(AddIn &target)
{
    const HRESULT done = target.initDone->Done();
    target.initDone->Release();
    target.extender->Release();
    target.locale->Release();
    const ULONG left = target.object->Release();
    target = AddIn();
    return done == S_OK && left == 0;
}

LONG TestComHost::method(const QString &name)
{
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(name.utf16()), UINT(name.size()));
    LONG number = -2;
    const HRESULT found = active->extender->FindMethod(text, &number);
    SysFreeString(text);
    return found == S_OK ? number : -2;
}

LONG TestComHost::property(const QString &name)
{
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(name.utf16()), UINT(name.size()));
    LONG number = -2;
    active->extender->FindProp(text, &number);
    SysFreeString(text);
    return number;
}

HRESULT TestComHost::call(const QString &name, QList<Variant> &parameters, Variant &result, LONG lowerBound)
{
    SAFEARRAY *array = SafeArrayCreateVector(VT_VARIANT, lowerBound, ULONG(parameters.size()));
    for (int i = 0; i < parameters.size(); ++i) {
        const LONG index = lowerBound + i;
        SafeArrayPutElement(array, &index, &parameters[i].value);
    }
    VariantClear(&result.value);
    const HRESULT called = active->extender->CallAsFunc(method(name), &result.value, &array);
    for (int i = 0; i < parameters.size(); ++i) {
        const LONG index = lowerBound + i;
        VariantClear(&parameters[i].value);
        SafeArrayGetElement(array, &index, &parameters[i].value);
    }
    SafeArrayDestroy(array);
    return called;
}

Variant TestComHost::callResult(const QString &name, QList<Variant> parameters)
{
    Variant result;
    if (call(name, parameters, result) != S_OK)
        qWarning("%s did not succeed", qPrintable(name));
    return result;
}

int TestComHost::lastError(QString *message)
{
    QList<Variant> parameters = { Variant::string(QStringLiteral("old text")) };
    Variant code;
    call(QStringLiteral("GetLastError"), parameters, code);
    *message = parameters.at(0).describe();
    return code.value.vt == VT_I4 ? code.value.lVal : -1000;
}

// The class object: only Com's class id, only IUnknown and IClassFactory, no aggregation; locks
// keep the library from unloading.
void TestComHost::classObject()
{
    void *pointer = reinterpret_cast<void *>(1);
    QCOMPARE(getClassObject(otherId, IID_IClassFactory, &pointer), CLASS_E_CLASSNOTAVAILABLE);
    QCOMPARE(pointer, nullptr);
    pointer = reinterpret_cast<void *>(1);
    QCOMPARE(getClassObject(classId, IID_IDispatch, &pointer), E_NOINTERFACE);
    QCOMPARE(pointer, nullptr);
    QCOMPARE(getClassObject(classId, IID_IClassFactory, nullptr), E_POINTER);

    IClassFactory *classObject = factory();
    QVERIFY(classObject);
    TestComConnection outer(false);
    pointer = reinterpret_cast<void *>(1);
    QCOMPARE(classObject->CreateInstance(static_cast<IDispatch *>(&outer), IID_IUnknown, &pointer),
             CLASS_E_NOAGGREGATION);
    QCOMPARE(pointer, nullptr);
    QCOMPARE(outer.heldByAddIn(), 0);
    // An interface the object has not: the object goes again at once.
    pointer = reinterpret_cast<void *>(1);
    QCOMPARE(classObject->CreateInstance(nullptr, IID_IClassFactory, &pointer), E_NOINTERFACE);
    QCOMPARE(pointer, nullptr);
    QCOMPARE(classObject->Release(), ULONG(0));
}

// The three add-in interfaces and nothing else, one identity, and reference counts that end at
// the last release.
void TestComHost::interfaces()
{
    IUnknown *object = addIn.object;
    void *pointer = reinterpret_cast<void *>(1);
    QCOMPARE(object->QueryInterface(otherId, &pointer), E_NOINTERFACE);
    QCOMPARE(pointer, nullptr);
    pointer = reinterpret_cast<void *>(1);
    QCOMPARE(addIn.initDone->QueryInterface(IID_IClassFactory, &pointer), E_NOINTERFACE);
    QCOMPARE(pointer, nullptr);
    QCOMPARE(object->QueryInterface(IID_IInitDone, nullptr), E_POINTER);

    // Every interface answers for the one object.
    IUnknown *viaLocale = ask<IUnknown>(addIn.locale, IID_IUnknown);
    QCOMPARE(viaLocale, object);
    ILanguageExtender *viaInitDone = ask<ILanguageExtender>(addIn.initDone, IID_ILanguageExtender);
    QCOMPARE(viaInitDone, addIn.extender);
    // Five references now: init()'s four and viaLocale's, then viaInitDone's.
    QCOMPARE(viaInitDone->Release(), ULONG(5));
    QCOMPARE(viaLocale->Release(), ULONG(4));

    // ICom: an empty dispatch interface.
    IDispatch *dispatch = ask<IDispatch>(object, interfaceId);
    QVERIFY(dispatch);
    QCOMPARE(ask<IDispatch>(object, IID_IDispatch), dispatch);
    UINT count = 7;
    QCOMPARE(dispatch->GetTypeInfoCount(&count), S_OK);
    QCOMPARE(count, UINT(0));
    LPOLESTR name = const_cast<LPOLESTR>(u"GetVersion");
    DISPID id = 0;
    QCOMPARE(dispatch->GetIDsOfNames(IID_IUnknown, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
    QCOMPARE(id, DISPID_UNKNOWN);
    dispatch->Release();
    QCOMPARE(dispatch->Release(), ULONG(4));

    // The locale interface reaches the driver: Russian texts, then English again.
    BSTR russian = SysAllocString(u"rus");
    QCOMPARE(addIn.locale->SetLocale(russian), S_OK);
    SysFreeString(russian);
    QList<Variant> none = { Variant::string(QStringLiteral("anything")) };
    QCOMPARE(callResult(QStringLiteral("DoAdditionalAction"), none).describe(), QStringLiteral("VT_BOOL:0"));
    QString message;
    QCOMPARE(lastError(&message), 1);
    QCOMPARE(message, QStringLiteral("VT_BSTR:Не поддерживается"));
    BSTR english = SysAllocString(u"en_US");
    QCOMPARE(addIn.locale->SetLocale(english), S_OK);
    SysFreeString(english);
    QCOMPARE(callResult(QStringLiteral("DoAdditionalAction"), none).describe(), QStringLiteral("VT_BOOL:0"));
    QCOMPARE(lastError(&message), 1);
    QCOMPARE(message, QStringLiteral("VT_BSTR:Not supported"));

    // The last release destroys the object (cleanup() checks the count of the last release;
    // cleanupTestCase() the server's count of live objects).
}

void TestComHost::initAndInfo_data()
{
    QTest::addColumn<bool>("withErrorLog");
    QTest::newRow("connection with an error log") << true;
    QTest::newRow("connection without an error log") << false;
}

// Init keeps the error log while the driver is initialised and gives it back in Done; a
// connection without one works the same. GetInfo writes "2000" over element 0.
void TestComHost::initAndInfo()
{
    QFETCH(bool, withErrorLog);
    TestComConnection own(withErrorLog);
    AddIn second;
    QVERIFY(open(second, own));
    QCOMPARE(own.heldByAddIn(), withErrorLog ? 1 : 0);

    SAFEARRAY *info = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    Variant before = Variant::of(VT_I4, 7);
    for (LONG i = 0; i < 2; ++i)
        SafeArrayPutElement(info, &i, &before.value);
    QCOMPARE(second.initDone->GetInfo(&info), S_OK);
    Variant element0, element1;
    const LONG first = 0, next = 1;
    QCOMPARE(SafeArrayGetElement(info, &first, &element0.value), S_OK);
    QCOMPARE(SafeArrayGetElement(info, &next, &element1.value), S_OK);
    SafeArrayDestroy(info);
    QCOMPARE(element0.describe(), QStringLiteral("VT_BSTR:2000"));
    QCOMPARE(element1.describe(), QStringLiteral("VT_I4:7"));
    QCOMPARE(second.initDone->GetInfo(nullptr), E_POINTER);
    // Arrays that are no vector of VARIANTs are refused before anything is written.
    const SAFEARRAYBOUND bounds[2] = { { 1, 0 }, { 1, 0 } };
    SAFEARRAY *square = SafeArrayCreate(VT_VARIANT, 2, bounds);
    QCOMPARE(second.initDone->GetInfo(&square), E_INVALIDARG);
    SafeArrayDestroy(square);
    SAFEARRAY *strings = SafeArrayCreateVector(VT_BSTR, 0, 1);
    QCOMPARE(second.initDone->GetInfo(&strings), E_INVALIDARG);
    SafeArrayDestroy(strings);

    // A call that reports to the host: logged, or dropped without a log.
    active = &second;
    QList<Variant> parameters = { Variant(), Variant(), Variant(), Variant::string(QStringLiteral("abc")),
                                  Variant(), Variant(), Variant() };
    Variant result;
    const HRESULT called = call(QStringLiteral("GetDescription"), parameters, result);
    active = &addIn;
    QCOMPARE(called, S_OK);
    QCOMPARE(result.describe(), QStringLiteral("VT_BOOL:0"));
    QCOMPARE(own.entries.size(), withErrorLog ? 1 : 0);

    QVERIFY(close(second));
    QCOMPARE(own.heldByAddIn(), 0);
}

// Names, counts and flags, with the S_FALSE answers that mean success.
void TestComHost::names()
{
    BSTR name = nullptr;
    QCOMPARE(addIn.extender->RegisterExtensionAs(&name), S_OK);
    QCOMPARE(text(name), QStringLiteral("OrvantaLabelPrinterDriver"));
    SysFreeString(name);

    LONG count = 0;
    QCOMPARE(addIn.extender->GetNProps(&count), S_OK);
    QCOMPARE(count, LONG(9));
    QCOMPARE(addIn.extender->GetNMethods(&count), S_OK);
    QCOMPARE(count, LONG(21));

    QCOMPARE(property(QStringLiteral("Принтер")), LONG(1));
    QCOMPARE(property(QStringLiteral("DPI")), LONG(2));
    BSTR unknown = SysAllocString(u"NoSuchName");
    LONG number = 0;
    QCOMPARE(addIn.extender->FindProp(unknown, &number), S_FALSE);
    QCOMPARE(number, LONG(-1));
    QCOMPARE(addIn.extender->FindMethod(unknown, &number), S_OK);
    QCOMPARE(number, LONG(-1));
    SysFreeString(unknown);
    QCOMPARE(method(QStringLiteral("GetVersion")), LONG(5));
    QCOMPARE(method(QStringLiteral("ПолучитьНомерВерсии")), LONG(5));
    QCOMPARE(method(QStringLiteral("getversion")), LONG(-1));

    QCOMPARE(addIn.extender->GetPropName(1, 1, &name), S_FALSE);
    QCOMPARE(text(name), QStringLiteral("Принтер"));
    SysFreeString(name);
    QCOMPARE(addIn.extender->GetPropName(2, 1, &name), S_FALSE);
    QCOMPARE(text(name), QStringLiteral("DPI"));
    SysFreeString(name);
    QCOMPARE(addIn.extender->GetMethodName(5, 1, &name), S_OK);
    QCOMPARE(text(name), QStringLiteral("ПолучитьНомерВерсии"));
    SysFreeString(name);
    QCOMPARE(addIn.extender->GetMethodName(5, 0, &name), S_OK);
    QCOMPARE(text(name), QStringLiteral("GetVersion"));
    SysFreeString(name);

    QCOMPARE(addIn.extender->GetNParams(method(QStringLiteral("PrintLabels")), &count), S_OK);
    QCOMPARE(count, LONG(3));
    BOOL flag = 0;
    QCOMPARE(addIn.extender->HasRetVal(method(QStringLiteral("Close")), &flag), S_FALSE);
    QCOMPARE(flag, 1);
    flag = 0;
    QCOMPARE(addIn.extender->IsPropReadable(1, &flag), S_OK);
    QCOMPARE(flag, 1);
    flag = 0;
    QCOMPARE(addIn.extender->IsPropWritable(1, &flag), S_OK);
    QCOMPARE(flag, 1);
    Variant defaultValue = Variant::of(VT_I4, 3);
    QCOMPARE(addIn.extender->GetParamDefValue(method(QStringLiteral("Close")), 0, &defaultValue.value), S_FALSE);
    QCOMPARE(defaultValue.describe(), QStringLiteral("VT_EMPTY"));
    QCOMPARE(addIn.extender->GetNProps(nullptr), E_POINTER);
}

void TestComHost::properties_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("VT_BOOL -1 into a text") << "PrinterName" << Variant::of(VT_BOOL, -1) << "VT_BSTR:true";
    QTest::newRow("VT_BOOL 0 into a text") << "PrinterName" << Variant::of(VT_BOOL, 0) << "VT_BSTR:false";
    QTest::newRow("VT_BOOL with only the high byte set") << "PrinterName" << Variant::of(VT_BOOL, 0x0100)
                                                         << "VT_BSTR:false";
    QTest::newRow("VT_R4 1.5 into a text") << "PrinterName" << Variant::real(VT_R4, 1.5) << "VT_BSTR:1.5";
    QTest::newRow("VT_BSTR") << "Принтер" << Variant::string(QStringLiteral("Лента")) << "VT_BSTR:Лента";
    QTest::newRow("VT_I2 -5 into an int") << "XOffset" << Variant::of(VT_I2, -5) << "VT_I4:-5";
    QTest::newRow("VT_UI1 200 into an int") << "DPI" << Variant::of(VT_UI1, 200) << "VT_I4:200";
    QTest::newRow("VT_ERROR into an int") << "Density" << Variant::of(VT_ERROR, 12) << "VT_I4:12";
    QTest::newRow("VT_R8 2.0 into an int") << "PrintSpeed" << Variant::real(VT_R8, 2.0) << "VT_I4:2";
    QTest::newRow("VT_BSTR 300 into an int") << "DPI" << Variant::string(QStringLiteral("300")) << "VT_I4:300";
    // Types the add-in does not take arrive empty: an int property then holds 0.
    QTest::newRow("VT_DATE into an int") << "YOffset" << Variant::real(VT_DATE, 45000.5) << "VT_I4:0";
    QTest::newRow("mode yes") << "UseThermalTransferPrinting" << Variant::string(QStringLiteral("yes"))
                              << "VT_BSTR:Yes";
    // A BSTR is its units: a first U+FEFF or U+FFFE stays, as the host passed it.
    for (const QChar mark : { QChar(0xFEFF), QChar(0xFFFE) }) {
        QTest::addRow("VT_BSTR with U+%04X first", mark.unicode())
            << "PrinterName" << Variant::string(mark + QStringLiteral("abc"))
            << QStringLiteral("VT_BSTR:") + mark + QStringLiteral("abc");
    }
}

// SetPropVal answers S_FALSE, having set the value; GetPropVal reads it back.
void TestComHost::properties()
{
    QFETCH(QString, property);
    QFETCH(Variant, value);
    QFETCH(QString, read);
    const LONG number = this->property(property);
    QVERIFY(number > 0);
    QCOMPARE(addIn.extender->SetPropVal(number, &value.value), S_FALSE);
    Variant back;
    QCOMPARE(addIn.extender->GetPropVal(number, &back.value), S_OK);
    QCOMPARE(back.describe(), read);
    // What the host passed is still its own.
    QVERIFY(value.value.vt != VT_EMPTY);
    // An out value: the caller clears what it held before.
    Variant none = Variant::of(VT_I4, 5);
    QCOMPARE(addIn.extender->GetPropVal(99, &none.value), S_FALSE);
    QCOMPARE(none.describe(), QStringLiteral("VT_EMPTY"));
}

// Methods through CallAsFunc and CallAsProc: results and parameters converted both ways.
void TestComHost::calls()
{
    QCOMPARE(callResult(QStringLiteral("GetVersion"), {}).describe(), QStringLiteral("VT_BSTR:3.0.2"));
    // No array at all counts as no parameters.
    Variant result;
    SAFEARRAY *none = nullptr;
    QCOMPARE(addIn.extender->CallAsFunc(method(QStringLiteral("GetVersion")), &result.value, &none), S_OK);
    QCOMPARE(result.describe(), QStringLiteral("VT_BSTR:3.0.2"));

    // A successful call: bool true as VT_BOOL -1, and GetLastError writes its parameter back.
    QCOMPARE(callResult(QStringLiteral("SetParameter"), { Variant::string(QStringLiteral("XOffset")), Variant::of(VT_I2, -5) })
                 .describe(),
             QStringLiteral("VT_BOOL:-1"));
    Variant offset;
    QCOMPARE(addIn.extender->GetPropVal(property(QStringLiteral("XOffset")), &offset.value), S_OK);
    QCOMPARE(offset.describe(), QStringLiteral("VT_I4:-5"));
    QString message;
    QCOMPARE(lastError(&message), 0);
    QCOMPARE(message, QStringLiteral("VT_BSTR:"));

    // A VT_R4 and a VT_BOOL into text parameters, quoted back by the driver's error text.
    QCOMPARE(callResult(QStringLiteral("УстановитьПараметр"), { Variant::string(QStringLiteral("PrinterLanguage")), Variant::real(VT_R4, 1.5) })
                 .describe(),
             QStringLiteral("VT_BOOL:0"));
    QList<Variant> parameters = { Variant::string(QStringLiteral("old text")) };
    QCOMPARE(call(QStringLiteral("GetLastError"), parameters, result), S_OK);
    QCOMPARE(result.describe(), QStringLiteral("VT_I4:3"));
    QCOMPARE(parameters.at(0).describe(),
             QStringLiteral("VT_BSTR:paramValue \"1.5\" is not acceptable for \"PrinterLanguage\" property"));
    QCOMPARE(callResult(QStringLiteral("SetParameter"), { Variant::string(QStringLiteral("PrinterLanguage")), Variant::of(VT_BOOL, -1) })
                 .describe(),
             QStringLiteral("VT_BOOL:0"));
    QCOMPARE(lastError(&message), 3);
    QCOMPARE(message, QStringLiteral("VT_BSTR:paramValue \"true\" is not acceptable for \"PrinterLanguage\" property"));

    // Every parameter comes back, the ones only read too: VT_I2 as VT_I4.
    parameters = { Variant::string(QStringLiteral("Density")), Variant::of(VT_I2, 7) };
    QCOMPARE(call(QStringLiteral("SetParameter"), parameters, result), S_OK);
    QCOMPARE(parameters.at(0).describe(), QStringLiteral("VT_BSTR:Density"));
    QCOMPARE(parameters.at(1).describe(), QStringLiteral("VT_BSTR:7"));

    // CallAsProc: the driver's call is made, its result not delivered.
    SAFEARRAY *array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    Variant name = Variant::string(QStringLiteral("Cleaning"));
    const LONG first = 0;
    SafeArrayPutElement(array, &first, &name.value);
    QCOMPARE(addIn.extender->CallAsProc(method(QStringLiteral("DoAdditionalAction")), &array), S_OK);
    SafeArrayDestroy(array);
    QCOMPARE(lastError(&message), 1);
    QCOMPARE(message, QStringLiteral("VT_BSTR:Not supported"));

    // Calls the driver refuses: S_FALSE.
    parameters = { Variant::string(QStringLiteral("extra")) };
    QCOMPARE(call(QStringLiteral("GetVersion"), parameters, result), S_FALSE);
    QCOMPARE(parameters.at(0).describe(), QStringLiteral("VT_BSTR:extra"));
    parameters.clear();
    QCOMPARE(call(QStringLiteral("deleteLater"), parameters, result), S_FALSE);
    QCOMPARE(result.describe(), QStringLiteral("VT_EMPTY"));
    QCOMPARE(connection.entries.size(), 1);
    QCOMPARE(connection.entries.at(0).description, QStringLiteral("Cannot convert return argument type 43"));
    QCOMPARE(addIn.extender->CallAsFunc(method(QStringLiteral("GetVersion")), nullptr, &none), E_POINTER);
}

void TestComHost::markedParameters_data()
{
    MarkedStrings::addSetParameterRows();
}

// SetParameter's two BSTRs reach the driver unit for unit, and GetLastError's text comes back
// the same.
void TestComHost::markedParameters()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, code);
    QFETCH(QString, text);

    QCOMPARE(callResult(QStringLiteral("SetParameter"), { Variant::string(name), Variant::string(value) }).describe(),
             QStringLiteral("VT_BOOL:%1").arg(code == 0 ? -1 : 0));
    QString message;
    QCOMPARE(lastError(&message), code);
    QCOMPARE(message, QStringLiteral("VT_BSTR:") + text);
    QCOMPARE(method(QChar(0xFEFF) + QStringLiteral("SetParameter")), LONG(-1));
}

// Arrays as hosts may build them: counted from their own lower bound, and refused when they are
// no vector of VARIANTs.
void TestComHost::parameterArrays()
{
    QList<Variant> parameters = { Variant::string(QStringLiteral("Density")), Variant::string(QStringLiteral("9")) };
    Variant result;
    QCOMPARE(call(QStringLiteral("SetParameter"), parameters, result, 1), S_OK);
    QCOMPARE(result.describe(), QStringLiteral("VT_BOOL:-1"));
    Variant density;
    QCOMPARE(addIn.extender->GetPropVal(property(QStringLiteral("Density")), &density.value), S_OK);
    QCOMPARE(density.describe(), QStringLiteral("VT_I4:9"));

    SAFEARRAY *strings = SafeArrayCreateVector(VT_BSTR, 0, 1);
    QCOMPARE(addIn.extender->CallAsFunc(method(QStringLiteral("GetLastError")), &result.value, &strings), E_INVALIDARG);
    SafeArrayDestroy(strings);
    const SAFEARRAYBOUND bounds[2] = { { 1, 0 }, { 1, 0 } };
    SAFEARRAY *square = SafeArrayCreate(VT_VARIANT, 2, bounds);
    QCOMPARE(addIn.extender->CallAsFunc(method(QStringLiteral("GetLastError")), &result.value, &square), E_INVALIDARG);
    SafeArrayDestroy(square);
    // More parameters than any method takes.
    parameters.clear();
    for (int i = 0; i < 12; ++i)
        parameters << Variant::of(VT_I4, 1);
    QCOMPARE(call(QStringLiteral("GetVersion"), parameters, result), S_FALSE);
}

// A driver message during a call becomes an entry of the host's error log: code 1002, the class
// name as source, every other field 0. Init installed Russian; ILocale brings English back.
void TestComHost::errorLog()
{
    QVERIFY(close(addIn));
    QVERIFY(open(addIn, connection));
    QCOMPARE(connection.heldByAddIn(), 1); // the error log
    const auto mismatch = [this]() {
        QList<Variant> parameters = { Variant(), Variant(), Variant(), Variant::string(QStringLiteral("abc")),
                                      Variant(), Variant(), Variant() };
        Variant result;
        const HRESULT called = call(QStringLiteral("ПолучитьОписание"), parameters, result);
        return QStringLiteral("%1 %2").arg(called).arg(result.describe());
    };
    QCOMPARE(mismatch(), QStringLiteral("0 VT_BOOL:0"));
    BSTR english = SysAllocString(u"en_US");
    QCOMPARE(addIn.locale->SetLocale(english), S_OK);
    SysFreeString(english);
    QCOMPARE(mismatch(), QStringLiteral("0 VT_BOOL:0"));

    QCOMPARE(connection.entries.size(), 2);
    QCOMPARE(connection.entries.at(0).description, QStringLiteral("Несовпадение типов. Метод \"GetDescription\" параметр 4"));
    QCOMPARE(connection.entries.at(1).description, QStringLiteral("Type mismatch. Method \"GetDescription\" parameter 4"));
    for (const TestComConnection::Entry &entry : qAsConst(connection.entries)) {
        QCOMPARE(entry.propertyName, QString());
        QCOMPARE(entry.code, 1002);
        QCOMPARE(entry.reserved, 0);
        QCOMPARE(entry.source, QStringLiteral("OrvantaLabelPrinterDriver"));
        QVERIFY(entry.helpFileNull);
        QCOMPARE(entry.helpContext, quint32(0));
        QVERIFY(entry.reservedNull);
        QVERIFY(entry.deferredFillInNull);
        QCOMPARE(entry.scode, 0);
    }
    // After Done the log is given back: later messages are dropped.
    QCOMPARE(addIn.initDone->Done(), S_OK);
    QCOMPARE(connection.heldByAddIn(), 0);
    QCOMPARE(mismatch(), QStringLiteral("0 VT_BOOL:0"));
    QCOMPARE(connection.entries.size(), 2);
    QCOMPARE(addIn.initDone->Init(static_cast<IDispatch *>(&connection)), S_OK);
}

// Two labels, the first twice, through the whole road into the file printer: two ZPL jobs with
// their copy counts, drawn by zpl-renderer-js, every barcode read by zxing-cpp.
void TestComHost::print()
{
    QFile::remove(outputPath);
    QCOMPARE(callResult(QStringLiteral("SetParameter"), { Variant::string(QStringLiteral("PrinterName")), Variant::string(printerId) })
                 .describe(),
             QStringLiteral("VT_BOOL:-1"));
    QCOMPARE(callResult(QStringLiteral("SetParameter"), { Variant::string(QStringLiteral("PrinterLanguage")), Variant::string(QStringLiteral("ZPL")) })
                 .describe(),
             QStringLiteral("VT_BOOL:-1"));
    QList<Variant> device = { Variant() };
    Variant opened;
    QCOMPARE(call(QStringLiteral("Подключить"), device, opened), S_OK);
    QCOMPARE(opened.describe(), QStringLiteral("VT_BOOL:-1"));
    QCOMPARE(device.at(0).value.vt, VARTYPE(VT_BSTR));
    const QString deviceId = text(device.at(0).value.bstrVal);
    QCOMPARE(deviceId.size(), 38);

    const QList<HostPrint::Label> labels = {
        { 2, QStringLiteral("Коробка 1"), QStringLiteral("ORV-1001"), QStringLiteral("https://example.com/p/1") },
        { 1, QStringLiteral("Коробка 2"), QStringLiteral("ORV-1002"), QStringLiteral("Молоко 3,2%, партия 2") },
    };
    QCOMPARE(callResult(QStringLiteral("PrintLabels"), { Variant::string(deviceId), Variant::string(HostPrint::request(labels)), Variant::string(QString()) })
                 .describe(),
             QStringLiteral("VT_BOOL:-1"));
    QString message;
    QCOMPARE(lastError(&message), 0);
    QCOMPARE(message, QStringLiteral("VT_BSTR:"));
    QCOMPARE(callResult(QStringLiteral("Close"), { Variant::string(deviceId) }).describe(), QStringLiteral("VT_BOOL:-1"));
    QCOMPARE(connection.entries.size(), 0);

    QFile file(outputPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    QString error;
    const QList<HostPrint::ZplLabel> jobs = HostPrint::readZpl(printed, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).copies, 2);
    QCOMPARE(jobs.at(1).copies, 1);
    const QList<QImage> drawn = ZplOracle::render(ZplOracle::splitJobs(printed), 60, 40, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(drawn.size(), 2);
    const QStringList found = HostPrint::scan(drawn, 8.0, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(found, QStringList({ labels.at(0).code, labels.at(0).qr, labels.at(1).code, labels.at(1).qr }));
}

// Registration writes the class, its ProgIDs, the interface, the type library and the
// application id into the registry file, with this library as the in-process server, and keeps
// the printers there; unregistration removes exactly those values.
void TestComHost::registration()
{
    QSettings before(registryPath, QSettings::IniFormat);
    QMap<QString, QVariant> original;
    for (const QString &key : before.allKeys())
        original.insert(key, before.value(key));
    QVERIFY(!original.isEmpty());

    QCOMPARE(registerServer(), S_OK);
    QSettings registry(registryPath, QSettings::IniFormat);
    const QString library = QFileInfo(QStringLiteral(DRIVER_LIBRARY_PATH)).absoluteFilePath();
    const QString clsid = QStringLiteral("{86300837-844D-4C56-855D-0479984B0C2D}");
    const QString typeLibrary = QStringLiteral("{8A3069B3-3E80-4E92-92AB-36F807330CD3}");
    const QString appId = QStringLiteral("{EFBCD12F-C94D-4C72-A376-B28038E68B7A}");
    const QString iid = QStringLiteral("{97AD40F8-96F1-4909-891B-8C1EDDFE478A}");
    const QList<QPair<QString, QString>> expected = {
        { "CLSID/" + clsid + "/Default", "Com Class" },
        { "CLSID/" + clsid + "/AppID", appId },
        { "CLSID/" + clsid + "/InprocServer32/Default", library },
        { "CLSID/" + clsid + "/InprocServer32/ThreadingModel", "Apartment" },
        { "CLSID/" + clsid + "/ProgID/Default", "OrvantaLabelPrinterDriver.Com.1" },
        { "CLSID/" + clsid + "/VersionIndependentProgID/Default", "OrvantaLabelPrinterDriver.Com" },
        { "CLSID/" + clsid + "/TypeLib/Default", typeLibrary },
        { "OrvantaLabelPrinterDriver.Com/Default", "Com Class" },
        { "OrvantaLabelPrinterDriver.Com/CLSID/Default", clsid },
        { "OrvantaLabelPrinterDriver.Com/CurVer/Default", "OrvantaLabelPrinterDriver.Com.1" },
        { "OrvantaLabelPrinterDriver.Com.1/Default", "Com Class" },
        { "OrvantaLabelPrinterDriver.Com.1/CLSID/Default", clsid },
        { "Interface/" + iid + "/Default", "ICom" },
        { "Interface/" + iid + "/ProxyStubClsid32/Default", "{00020420-0000-0000-C000-000000000046}" },
        { "Interface/" + iid + "/TypeLib/Default", typeLibrary },
        { "Interface/" + iid + "/TypeLib/Version", "3.2" },
        { "TypeLib/" + typeLibrary + "/3.2/Default", "OrvantaLabelPrinterDriver 3.02 Type Library" },
        { "TypeLib/" + typeLibrary + "/3.2/0/win64/Default", library },
        { "TypeLib/" + typeLibrary + "/3.2/FLAGS/Default", "0" },
        { "TypeLib/" + typeLibrary + "/3.2/HELPDIR/Default", QFileInfo(library).absolutePath() },
        { "AppID/" + appId + "/Default", "OrvantaLabelPrinterDriver" },
        { "AppID/" + QFileInfo(library).fileName() + "/AppID", appId },
    };
    for (const auto &value : expected)
        QCOMPARE(registry.value(classes + value.first).toString(), value.second);
    QCOMPARE(registry.allKeys().size(), original.size() + expected.size());
    // The printer is still there for the driver.
    QList<Variant> settings = { Variant() };
    Variant listed;
    QCOMPARE(call(QStringLiteral("GetParameters"), settings, listed), S_OK);
    QVERIFY(text(settings.at(0).value.bstrVal).contains(QStringLiteral("Value=\"%1\"").arg(printerId.toHtmlEscaped())));
    // Registering again changes nothing.
    QCOMPARE(registerServer(), S_OK);
    registry.sync();
    QCOMPARE(registry.allKeys().size(), original.size() + expected.size());

    QCOMPARE(unregisterServer(), S_OK);
    QSettings after(registryPath, QSettings::IniFormat);
    QMap<QString, QVariant> left;
    for (const QString &key : after.allKeys())
        left.insert(key, after.value(key));
    QCOMPARE(left, original);
}

void TestComHost::registrationUnderAnotherName_data()
{
    // "link" or "file": the names the library is registered through, in order, then the one it
    // is unregistered through.
    QTest::addColumn<QStringList>("registeredThrough");
    QTest::addColumn<QString>("unregisteredThrough");
    QTest::newRow("registered through a link, unregistered through the file") << QStringList{ "link" } << "file";
    QTest::newRow("registered through the file, unregistered through a link") << QStringList{ "file" } << "link";
    QTest::newRow("registered through both, unregistered through the file") << QStringList{ "link", "file" } << "file";
}

// A library registered under one name and unregistered under another, each by a registration
// tool of its own (a process keeps the name it first loaded a library by): unregistration
// still removes everything registration wrote.
void TestComHost::registrationUnderAnotherName()
{
    QFETCH(QStringList, registeredThrough);
    QFETCH(QString, unregisteredThrough);

    QSettings before(registryPath, QSettings::IniFormat);
    QMap<QString, QVariant> original;
    for (const QString &key : before.allKeys())
        original.insert(key, before.value(key));
    const QString file = QFileInfo(QStringLiteral(DRIVER_LIBRARY_PATH)).absoluteFilePath();
    const QString link = dir.filePath(QStringLiteral("liborvanta-label-link.so"));
    QFile::remove(link);
    QVERIFY(QFile::link(file, link));
    const auto path = [&](const QString &name) { return name == QLatin1String("link") ? link : file; };
    const auto registrar = [](const QString &library, const QString &action) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(COM_REGISTRAR_PATH), { library, action });
        const bool finished = tool.waitForFinished(60000);
        const QString output = QString::fromLocal8Bit(tool.readAll());
        if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return QStringLiteral("%1 %2 failed: %3").arg(action, library, output);
        return QString();
    };

    const QString appId = QStringLiteral("{EFBCD12F-C94D-4C72-A376-B28038E68B7A}");
    for (const QString &name : registeredThrough) {
        QCOMPARE(registrar(path(name), QStringLiteral("register")), QString());
        // The server is the library under the name it was loaded by, and AppID names its file.
        QSettings registered(registryPath, QSettings::IniFormat);
        QCOMPARE(registered.value(classes + "CLSID/{86300837-844D-4C56-855D-0479984B0C2D}/InprocServer32/Default")
                     .toString(),
                 path(name));
        QCOMPARE(registered.value(classes + "AppID/" + QFileInfo(path(name)).fileName() + "/AppID").toString(), appId);
    }

    QCOMPARE(registrar(path(unregisteredThrough), QStringLiteral("unregister")), QString());
    QSettings after(registryPath, QSettings::IniFormat);
    QMap<QString, QVariant> left;
    for (const QString &key : after.allKeys())
        left.insert(key, after.value(key));
    QStringList stayed;
    for (auto value = left.cbegin(); value != left.cend(); ++value) {
        if (!original.contains(value.key()))
            stayed << value.key();
    }
    QCOMPARE(stayed, QStringList());
    QCOMPARE(left, original);
}

// Without a registry file there is nowhere to register.
void TestComHost::registrationWithoutStore()
{
    qunsetenv("ORVANTA_REGISTRY");
    QTest::ignoreMessage(QtWarningMsg, "Cannot register the COM class: ORVANTA_REGISTRY names no registry file");
    const HRESULT registered = registerServer();
    QTest::ignoreMessage(QtWarningMsg, "Cannot unregister the COM class: ORVANTA_REGISTRY names no registry file");
    const HRESULT unregistered = unregisterServer();
    // Beneath a file: no folder can be made there.
    const QString missing = registryPath + QStringLiteral("/nested.ini");
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(missing));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot register the COM class: cannot write ")));
    const HRESULT unwritable = registerServer();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(registryPath));
    QCOMPARE(registered, SELFREG_E_CLASS);
    QCOMPARE(unregistered, SELFREG_E_CLASS);
    QCOMPARE(unwritable, SELFREG_E_CLASS);
    QVERIFY(!QFile::exists(missing));
}

// The IDL of the type library: library, dispatch interface and coclass with their identifiers
// and help texts.
void TestComHost::idl()
{
    const QString path = dir.filePath(QStringLiteral("driver.idl"));
    const QString expected = QStringLiteral(
        "// The type library of OrvantaLabelPrinterDriver's COM add-in.\n"
        "import \"ocidl.idl\";\n"
        "\n"
        "[\n"
        "    uuid(8A3069B3-3E80-4E92-92AB-36F807330CD3),\n"
        "    version(%1),\n"
        "    helpstring(\"OrvantaLabelPrinterDriver 3.02 Type Library\")\n"
        "]\n"
        "library OrvantaLabelPrinterDriverLib\n"
        "{\n"
        "    importlib(\"stdole32.tlb\");\n"
        "    importlib(\"stdole2.tlb\");\n"
        "\n"
        "    [\n"
        "        uuid(97AD40F8-96F1-4909-891B-8C1EDDFE478A),\n"
        "        helpstring(\"Com Interface\")\n"
        "    ]\n"
        "    dispinterface ICom\n"
        "    {\n"
        "    properties:\n"
        "    methods:\n"
        "    };\n"
        "\n"
        "    [\n"
        "        uuid(86300837-844D-4C56-855D-0479984B0C2D),\n"
        "        helpstring(\"Com Class\")\n"
        "    ]\n"
        "    coclass Com\n"
        "    {\n"
        "        [default] dispinterface ICom;\n"
        "    };\n"
        "};\n");
    const std::u16string file = path.toStdU16String();
    const auto read = [&path]() {
        QFile idl(path);
        return idl.open(QIODevice::ReadOnly) ? QString::fromUtf8(idl.readAll()) : QString();
    };
    QCOMPARE(dumpIdl(file.c_str(), nullptr), S_OK);
    QCOMPARE(read(), expected.arg(QStringLiteral("3.2")));
    QCOMPARE(dumpIdl(file.c_str(), u"4.1"), S_OK);
    QCOMPARE(read(), expected.arg(QStringLiteral("4.1")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not a type library version: \"four\"")));
    QCOMPARE(dumpIdl(file.c_str(), u"four"), E_INVALIDARG);
    QCOMPARE(dumpIdl(nullptr, nullptr), E_INVALIDARG);
    // The file is named by the units passed, a first U+FEFF included.
    const QString marked = dir.filePath(QChar(0xFEFF) + QStringLiteral("driver.idl"));
    QCOMPARE(dumpIdl(marked.toStdU16String().c_str(), nullptr), S_OK);
    QVERIFY(QFile::exists(marked));
    const std::u16string missing = dir.filePath(QStringLiteral("no-such-folder/driver.idl")).toStdU16String();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write")));
    QCOMPARE(dumpIdl(missing.c_str(), nullptr), E_FAIL);
}

void TestComHost::idlVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.0") << "0.0" << true;
    QTest::newRow("the largest 16-bit parts") << "65535.65535" << true;
    QTest::newRow("major above 16 bits") << "65536.0" << false;
    QTest::newRow("minor above 16 bits") << "1.65536" << false;
    QTest::newRow("both at five nines") << "99999.99999" << false;
    QTest::newRow("six digits") << "100000.1" << false;
    QTest::newRow("one part") << "3" << false;
    QTest::newRow("three parts") << "3.2.1" << false;
    QTest::newRow("sign") << "-1.2" << false;
}

// A type library's version is two 16-bit numbers: a part above 65535 is refused like any other
// malformed version, and nothing is written.
void TestComHost::idlVersions()
{
    QFETCH(QString, version);
    QFETCH(bool, accepted);
    const QString path = dir.filePath(QStringLiteral("versioned.idl"));
    QFile::remove(path);
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Not a type library version: \"%1\"")
                                                                  .arg(QRegularExpression::escape(version))));
    QCOMPARE(dumpIdl(path.toStdU16String().c_str(), version.toStdU16String().c_str()), accepted ? S_OK : E_INVALIDARG);
    QCOMPARE(QFile::exists(path), accepted);
    if (accepted) {
        QFile idl(path);
        QVERIFY(idl.open(QIODevice::ReadOnly));
        QVERIFY(idl.readAll().contains(QStringLiteral("    version(%1),\n").arg(version).toLatin1()));
    }
}

QTEST_APPLESS_MAIN(TestComHost)
#include "tst_com_host.moc"
