// The library's Native API exports, looked up in the built shared library as the 1C host
// looks them up.
#include "markedstrings.h"
#include "nativeapi.h"
#include "testcomponent.h"

#include <QPointer>
#include <QtTest>

#include <dlfcn.h>

namespace {

using GetClassNamesFunction = const WCHAR_T *(*)();
using GetClassObjectFunction = long (*)(const WCHAR_T *, IComponentBase **);
using DestroyObjectFunction = long (*)(IComponentBase **);

// Builds the string from an explicit unit count, so the units are compared exactly as the library
// holds them. A null pointer becomes "<null>", which makes a failed comparison readable instead of
// crashing in it.
QString text(const WCHAR_T *value)
{
    return value ? QString(reinterpret_cast<const QChar *>(value), int(hostStringLength(value)))
                 : QStringLiteral("<null>");
}

} // namespace

class TestNativeApiExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void classNames();
    void classObject_data();
    void classObject();
    void classObjectKeepsFilledPointer();
    void driverClass();
    void destroyedObject();

private:
    void *library = nullptr;
    GetClassNamesFunction getClassNames = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    DestroyObjectFunction destroyObject = nullptr;
};

void TestNativeApiExports::initTestCase()
{
    // RTLD_NOW resolves every undefined symbol here, so a library that was linked incompletely
    // fails in this test with the loader's own message and not at some later call. RTLD_LOCAL
    // keeps its symbols from satisfying later lookups of other libraries.
    library = dlopen(DRIVER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    // Plain names are found only if the functions are exported with C linkage. When a check below
    // fails, QtTest skips the other test functions, so they use the three pointers without testing
    // them again.
    getClassNames = reinterpret_cast<GetClassNamesFunction>(dlsym(library, "GetClassNames"));
    getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "GetClassObject"));
    destroyObject = reinterpret_cast<DestroyObjectFunction>(dlsym(library, "DestroyObject"));
    QVERIFY(getClassNames);
    QVERIFY(getClassObject);
    QVERIFY(destroyObject);
}

void TestNativeApiExports::cleanupTestCase()
{
    // Not unloaded: Qt keeps pointers into a library that registered resources and types.
}

void TestNativeApiExports::classNames()
{
    const WCHAR_T *names = getClassNames();
    QCOMPARE(text(names), QStringLiteral("OrvantaLabelPrinterDriver"));
    // Compares addresses, not text: a second call has to return the same list, not a newly built
    // one.
    QCOMPARE(getClassNames(), names);
}

void TestNativeApiExports::classObject_data()
{
    QTest::addColumn<QString>("className");

    QTest::newRow("lower case") << "orvantalabelprinterdriver";
    // The beginning of the real name is not enough; the whole name has to match.
    QTest::newRow("other class") << "OrvantaLabelPrinter";
    QTest::newRow("empty") << "";
    // A host string is its units: a first U+FEFF or U+FFFE is part of the name, not a
    // byte-order mark to drop, nor a reason to read the rest byte-swapped.
    const QString name = QStringLiteral("OrvantaLabelPrinterDriver");
    QTest::newRow("U+FEFF before the name") << QChar(0xFEFF) + name;
    QTest::newRow("U+FFFE before the name swapped") << QChar(0xFFFE) + MarkedStrings::swapped(name);
}

void TestNativeApiExports::classObject()
{
    QFETCH(QString, className);

    // Starts as null so that an object created for a wrong name would show up.
    IComponentBase *component = nullptr;
    QCOMPARE(getClassObject(reinterpret_cast<const WCHAR_T *>(className.utf16()), &component), 0L);
    QVERIFY(!component);
}

void TestNativeApiExports::classObjectKeepsFilledPointer()
{
    TestComponent existing;
    // The name is the valid one, so the result 0 can come only from the pointer being filled
    // already. The object is on the stack and must be neither replaced nor deleted.
    IComponentBase *component = &existing;
    const QString name = QStringLiteral("OrvantaLabelPrinterDriver");
    QCOMPARE(getClassObject(reinterpret_cast<const WCHAR_T *>(name.utf16()), &component), 0L);
    QCOMPARE(component, static_cast<IComponentBase *>(&existing));
    QCOMPARE(getClassObject(nullptr, nullptr), 0L);
}

void TestNativeApiExports::driverClass()
{
    IComponentBase *component = nullptr;
    const QString name = QStringLiteral("OrvantaLabelPrinterDriver");
    const long result = getClassObject(reinterpret_cast<const WCHAR_T *>(name.utf16()), &component);
    QVERIFY(component);
    // On success the result is the object's address as a number, which fits because long is as
    // wide as a pointer on the 64-bit Linux ABI.
    QCOMPARE(result, long(reinterpret_cast<intptr_t>(component)));
    QCOMPARE(destroyObject(&component), 0L);
}

void TestNativeApiExports::destroyedObject()
{
    IComponentBase *none = nullptr;
    // A pointer to null and a null argument both give -1, as opposed to 0 for a deleted object.
    QCOMPARE(destroyObject(&none), -1L);
    QCOMPARE(destroyObject(nullptr), -1L);

    // Allocated with new because DestroyObject deletes it. QPointer becomes null when the QObject
    // part is destroyed, which shows the deletion without touching freed memory.
    auto *created = new TestComponent;
    QPointer<TestComponent> guard(created);
    IComponentBase *component = created;
    QCOMPARE(destroyObject(&component), 0L);
    QVERIFY(!component);
    // Deleted through the interface's virtual destructor: the whole object went.
    QVERIFY(guard.isNull());
}

QTEST_GUILESS_MAIN(TestNativeApiExports)

#include "tst_nativeapi_exports.moc"
