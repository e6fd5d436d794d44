// The Native API bridge driven as the 1C host drives it: a component of the tests' own, a host
// allocator and a host connection that records the error messages.
#include "testcomponent.h"
#include "testhost.h"

#include <QPointer>
#include <QtTest>

#include <climits>
#include <cstring>
#include <functional>

namespace {

// Method and property numbers of TestComponent as the host sees them: QObject's come first.
enum Method {
    // The numbers are QMetaObject indexes. The signal destroyed(QObject *) has a default argument,
    // so moc lists it twice, as 0 and 1. QObject takes 0 to 4 and the component's own methods
    // start at 5, in the order of their declaration; a method inserted in TestComponent has to be
    // inserted at the same place here.
    DestroyedWithObject = 0,
    Destroyed = 1,
    ObjectNameChanged = 2,
    DeleteLater = 3,
    ReregisterTimers = 4,
    GetVersion = 5,
    GetDescription,
    Concatenate,
    Scale,
    AddDays,
    Count,
    Negate,
    Forget,
    Names,
    Move,
    TakePointer,
    Eleven,
    Length,
    // One past the last method, 18. It serves both as the expected count and as the first number
    // that is out of range.
    MethodCount
};
// Property indexes follow the same rule: objectName of QObject is 0, the component's own start at
// 1. NamesProperty carries a suffix because the unscoped Method enum already has a Names in this
// namespace.
enum Property { ObjectName = 0, PrinterName, DPI, Stamp, Ratio, Enabled, Version, NamesProperty,
                PropertyCount };

using HostCall = std::function<bool(TestComponent &, TestHost &)>;

} // namespace

// Test data columns store their values through QMetaType, so a type of one's own has to be
// declared before addColumn and QFETCH can use it. The macro specialises a Qt template and
// therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(tVariant)
Q_DECLARE_METATYPE(HostType)
Q_DECLARE_METATYPE(HostCall)

class TestOneCSupport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so the recorded calls and
    // messages start out empty and no row sees the state another one left.
    void init();
    void cleanup();

    void publishedCounts();
    void methodNames_data();
    void methodNames();
    void propertyNames_data();
    void propertyNames();
    void findMethod_data();
    void findMethod();
    void findProp_data();
    void findProp();
    void interfaceDescription();
    void hostSession();
    void registerExtensionAs();

    void emptyOutParameters();
    void parameterConversion_data();
    void parameterConversion();
    void boolParameters_data();
    void boolParameters();
    void referenceParametersWrittenBack();
    void callAsProcDiscardsResult();
    void typeMismatch_data();
    void typeMismatch();
    void typeMismatchWithoutConnection();
    void refusedCall_data();
    void refusedCall();
    void unsupportedReturnType_data();
    void unsupportedReturnType();
    void dateTimeArguments_data();
    void dateTimeArguments();

    void setProperty_data();
    void setProperty();
    void getProperty_data();
    void getProperty();
    void readOnlyProperty();

    void refusedHostInput_data();
    void refusedHostInput();
    void memoryRefused_data();
    void memoryRefused();
    void russianMessages();

private:
    // Both pointers are valid from init() to cleanup(). Functions that fill data tables run
    // outside that span and must use the values member instead.
    TestComponent *component = nullptr;
    TestHost *host = nullptr;
    // Holds the host strings of the data rows, which are made before init() runs.
    TestHost values;
};

void TestOneCSupport::init()
{
    component = new TestComponent;
    host = new TestHost;
    QVERIFY(host->attach(*component));
}

void TestOneCSupport::cleanup()
{
    // The component goes first, while the allocator and the connection it was attached to still
    // exist; the host that owns them is deleted last.
    component->Done();
    delete component;
    component = nullptr;
    delete host;
    host = nullptr;
}

// Guards the two enums above: a method or property added to TestComponent without its enumerator
// fails here, with 18 methods and 8 properties expected, QObject's included. Without this check
// the shift would show as puzzling failures in the tests that call by number.
void TestOneCSupport::publishedCounts()
{
    QCOMPARE(component->GetNMethods(), long(MethodCount));
    QCOMPARE(component->GetNProps(), long(PropertyCount));
}

void TestOneCSupport::methodNames_data()
{
    QTest::addColumn<int>("number");
    // Index 0 asks for the English name and index 1 for the Russian one. A member without an alias
    // has to answer both with the same name, or the host would get nothing for one of its
    // languages.
    QTest::addColumn<int>("aliasIndex");
    QTest::addColumn<QString>("name");

    // Published names carry no signature, so both forms of the signal have the same name under the
    // numbers 0 and 1.
    QTest::newRow("QObject first") << int(DestroyedWithObject) << 0 << "destroyed";
    QTest::newRow("QObject destroyed()") << int(Destroyed) << 1 << "destroyed";
    QTest::newRow("QObject objectNameChanged") << int(ObjectNameChanged) << 0 << "objectNameChanged";
    QTest::newRow("QObject deleteLater") << int(DeleteLater) << 1 << "deleteLater";
    QTest::newRow("QObject timers") << int(ReregisterTimers) << 0 << "_q_reregisterTimers";
    QTest::newRow("english") << int(GetVersion) << 0 << "GetVersion";
    QTest::newRow("alias") << int(GetVersion) << 1 << "ПолучитьНомерВерсии";
    QTest::newRow("no alias, index 0") << int(Forget) << 0 << "Forget";
    QTest::newRow("no alias, index 1") << int(Forget) << 1 << "Forget";
    QTest::newRow("last") << int(Eleven) << 0 << "Eleven";
}

void TestOneCSupport::methodNames()
{
    QFETCH(int, number);
    QFETCH(int, aliasIndex);
    QFETCH(QString, name);

    WCHAR_T *published = component->GetMethodName(number, aliasIndex);
    // Comparing the text also proves the block is terminated or counted properly, before the size
    // is checked on its own.
    QCOMPARE(TestHost::text(published), name);
    // The host frees the name; it must be a block of its allocator, zero unit included.
    QCOMPARE(host->memory.lastByteCount, (unsigned long)(name.size() + 1) * 2);
    // FreeMemory takes the address of a void pointer, and WCHAR_T ** does not convert to void **,
    // hence the copy in a variable of the right type.
    void *block = published;
    host->memory.FreeMemory(&block);
}

void TestOneCSupport::propertyNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("aliasIndex");
    QTest::addColumn<QString>("name");

    QTest::newRow("QObject objectName") << int(ObjectName) << 1 << "objectName";
    QTest::newRow("english") << int(PrinterName) << 0 << "PrinterName";
    QTest::newRow("alias") << int(PrinterName) << 1 << "Принтер";
    QTest::newRow("no alias, index 0") << int(DPI) << 0 << "DPI";
    QTest::newRow("no alias, index 1") << int(DPI) << 1 << "DPI";
    // Number 7, the highest valid one, checks the upper end of the range; the first number past it
    // is tested with the refused input.
    QTest::newRow("last") << int(NamesProperty) << 1 << "Names";
}

void TestOneCSupport::propertyNames()
{
    QFETCH(int, number);
    QFETCH(int, aliasIndex);
    QFETCH(QString, name);

    QCOMPARE(TestHost::text(component->GetPropName(number, aliasIndex)), name);
}

void TestOneCSupport::findMethod_data()
{
    QTest::addColumn<QString>("name");
    // The column is long like the result of FindMethod, and QtTest stops the run when a streamed
    // value has another type. That is why the enumerators are cast and the misses are written as
    // -1L.
    QTest::addColumn<long>("number");

    QTest::newRow("english") << "GetVersion" << long(GetVersion);
    QTest::newRow("alias") << "ПолучитьНомерВерсии" << long(GetVersion);
    // The lookup is exact in case for the English name and, in the next row, for the Russian
    // alias.
    QTest::newRow("lower case") << "getversion" << -1L;
    QTest::newRow("alias in upper case") << "ПОЛУЧИТЬНОМЕРВЕРСИИ" << -1L;
    // Numbers 0 and 1 share this name and the lookup gives 1. Going from a number to its name and
    // back therefore does not always return the number one started with.
    QTest::newRow("two destroyed signals: the later") << "destroyed" << long(Destroyed);
    QTest::newRow("deleteLater") << "deleteLater" << long(DeleteLater);
    QTest::newRow("signature is not a name") << "GetVersion()" << -1L;
    QTest::newRow("unknown") << "Print" << -1L;
    // An empty name is a miss like any other and must not match a method that has no alias.
    QTest::newRow("empty") << "" << -1L;
    QTest::newRow("U+FEFF before the name") << QChar(0xFEFF) + QStringLiteral("GetVersion") << -1L;
}

void TestOneCSupport::findMethod()
{
    QFETCH(QString, name);
    QFETCH(long, number);

    QCOMPARE(component->FindMethod(host->hostString(name)), number);
}

void TestOneCSupport::findProp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<long>("number");

    QTest::newRow("english") << "PrinterName" << long(PrinterName);
    QTest::newRow("alias") << "Принтер" << long(PrinterName);
    QTest::newRow("no alias") << "DPI" << long(DPI);
    QTest::newRow("lower case") << "dpi" << -1L;
    QTest::newRow("QObject objectName") << "objectName" << long(ObjectName);
    QTest::newRow("unknown") << "Density" << -1L;
    // The mark counts as a unit of the name, so "DPI" with a mark in front is a name of four units
    // that no property has.
    QTest::newRow("U+FEFF before the name") << QChar(0xFEFF) + QStringLiteral("DPI") << -1L;
    QTest::newRow("U+FFFE before the name") << QChar(0xFFFE) + QStringLiteral("DPI") << -1L;
}

void TestOneCSupport::findProp()
{
    QFETCH(QString, name);
    QFETCH(long, number);

    QCOMPARE(component->FindProp(host->hostString(name)), number);
}

void TestOneCSupport::interfaceDescription()
{
    QCOMPARE(component->GetInfo(), 3560L);
    // The count covers all declared parameters, and CallAsFunc refuses a call with any other
    // number. Eleven reports its 11 even though a call with that many is refused.
    QCOMPARE(component->GetNParams(GetVersion), 0L);
    QCOMPARE(component->GetNParams(GetDescription), 7L);
    QCOMPARE(component->GetNParams(Eleven), 11L);
    // The answer says that the method has a named return type, not that a call will succeed:
    // calling Forget is refused later because void cannot be converted.
    QVERIFY(component->HasRetVal(GetVersion));
    // A method without result is still named "void".
    QVERIFY(component->HasRetVal(Forget));
    QVERIFY(component->IsPropReadable(PrinterName));
    QVERIFY(component->IsPropWritable(PrinterName));
    // Version can be read but not set, and the host has to learn that here before it tries
    // SetPropVal.
    QVERIFY(!component->IsPropWritable(Version));

    // Starts as the number 7 so that the reset is visible: without a default value the method
    // returns false and must still leave the variant empty, not with old contents.
    tVariant value = TestHost::int32(7);
    QVERIFY(!component->GetParamDefValue(Concatenate, 0, &value));
    QCOMPARE(value.type, HostType::Empty);

    // A null allocator is refused, and the refusal does not prevent a real one from being accepted
    // right afterwards.
    QVERIFY(!component->setMemManager(nullptr));
    QVERIFY(component->setMemManager(&host->memory));
}

// Follows one call and one property access through the whole sequence of steps, each using the
// number or count the step before returned. The other tests check these steps one at a time.
void TestOneCSupport::hostSession()
{
    // What the host does with a method it knows by its Russian name.
    const long method = component->FindMethod(host->hostString("Соединить"));
    QCOMPARE(method, long(Concatenate));
    const long count = component->GetNParams(method);
    QVERIFY(component->HasRetVal(method));
    // The array is sized by the component's own answer, here 2, since the call is accepted only
    // with exactly that count.
    QVector<tVariant> parameters(int(count), TestHost::empty());
    tVariant defaultValue = TestHost::empty();
    for (long i = 0; i < count; ++i)
        QVERIFY(!component->GetParamDefValue(method, i, &defaultValue));
    parameters[0] = host->wide("Код");
    // Sent as 16 bits although the method takes an int, so the conversion is part of the session:
    // 42 arrives as an int and the joined result is "Код|42".
    parameters[1] = TestHost::int16(42);
    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(method, &result, parameters.data(), count));
    QCOMPARE(TestHost::text(result), QStringLiteral("Код|42"));

    // And with a property.
    const long property = component->FindProp(host->hostString("Принтер"));
    QCOMPARE(property, long(PrinterName));
    QVERIFY(component->IsPropWritable(property));
    tVariant value = host->wide("ZD420");
    QVERIFY(component->SetPropVal(property, &value));
    tVariant read = TestHost::empty();
    QVERIFY(component->IsPropReadable(property));
    QVERIFY(component->GetPropVal(property, &read));
    QCOMPARE(TestHost::text(read), QStringLiteral("ZD420"));
    // The connection carries errors only, so a session in which everything succeeded leaves it
    // empty.
    QVERIFY(host->connection.messages.isEmpty());
}

void TestOneCSupport::registerExtensionAs()
{
    WCHAR_T *name = nullptr;
    QVERIFY(component->RegisterExtensionAs(&name));
    QCOMPARE(TestHost::text(name), QStringLiteral("TestComponent"));

    // From here on the allocator gives no memory. The name cannot be delivered, so the call fails
    // and leaves the caller's pointer null.
    host->memory.refusing = true;
    WCHAR_T *refused = nullptr;
    QVERIFY(!component->RegisterExtensionAs(&refused));
    QVERIFY(!refused);

    // This component was given no allocator at all, which has to end the same way as an allocator
    // that refuses.
    TestComponent withoutAllocator;
    QVERIFY(!withoutAllocator.RegisterExtensionAs(&refused));
    QVERIFY(!refused);
}

// The host passes empty variants for out-parameters. Each one has to become a default value of the
// declared type before the call and come back afterwards with that type's tag, in place of a
// mismatch error.
void TestOneCSupport::emptyOutParameters()
{
    tVariant parameters[7];
    for (tVariant &parameter : parameters)
        parameter = TestHost::empty();
    tVariant result = TestHost::empty();

    QVERIFY(component->CallAsFunc(GetDescription, &result, parameters, 7));

    // The recorded call shows the defaults as the method received them: three empty texts, the
    // number 0, two false values written as 0, and one more empty text.
    QCOMPARE(component->calls, QStringList{"GetDescription(,,,0,0,0,)"});
    QVERIFY(host->connection.messages.isEmpty());
    // The declared parameter types in order. The tags have to change from Empty to these even
    // where the value is still the default.
    const HostType types[7] = {HostType::WideString, HostType::WideString, HostType::WideString,
                               HostType::Int32, HostType::Bool, HostType::Bool,
                               HostType::WideString};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(parameters[i].type, types[i]);
    // An empty text comes back as a wide string of length 0, not as an empty variant, so the host
    // can tell a text result from no value.
    QCOMPARE(TestHost::text(parameters[0]), QString());
    QCOMPARE(parameters[0].wideString.length, 0u);
    QCOMPARE(parameters[3].int32Value, 0);
    QCOMPARE(result.type, HostType::Bool);
    QCOMPARE(result.boolValue, true);
}

void TestOneCSupport::parameterConversion_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<tVariant>("first");
    QTest::addColumn<tVariant>("second");
    // The expected call is the line TestComponent records on entry, so it shows the values after
    // conversion and not what the host sent.
    QTest::addColumn<QString>("call");

    TestHost &h = values;
    QTest::newRow("text as wide string") << int(Concatenate) << h.wide("Этикетка") << h.int32(7)
                                         << "Concatenate(Этикетка,7)";
    QTest::newRow("text as number") << int(Concatenate) << h.int32(12) << h.int32(1)
                                    << "Concatenate(12,1)";
    QTest::newRow("text as double") << int(Concatenate) << h.float64(2.5) << h.int32(1)
                                    << "Concatenate(2.5,1)";
    QTest::newRow("text as bool") << int(Concatenate) << h.boolean(true) << h.int32(1)
                                  << "Concatenate(true,1)";
    QTest::newRow("text as narrow string") << int(Concatenate) << h.narrow("abc") << h.int32(1)
                                           << "Concatenate(abc,1)";
    QTest::newRow("text as empty narrow string") << int(Concatenate) << h.narrow("") << h.int32(1)
                                                 << "Concatenate(,1)";
    // For a text parameter a tag the bridge does not know gives an empty text and the call goes
    // ahead. For an int parameter the same situation is a type mismatch, as the mismatch rows
    // show.
    QTest::newRow("text from an unknown tag") << int(Concatenate) << h.withTag(9) << h.int32(1)
                                              << "Concatenate(,1)";
    QTest::newRow("wide string without zero unit")
        << int(Concatenate) << [&] {
               // The buffer holds six units, but the length says 3, so the method must get "abc".
               // A conversion that searched for the zero unit would read "abcdef".
               tVariant v = h.wide("abcdef");
               v.wideString.length = 3;   // the host's count rules, not the zero unit
               return v;
           }() << h.int32(1) << "Concatenate(abc,1)";
    QTest::newRow("int as double 2.0") << int(Concatenate) << h.wide("x") << h.float64(2.0)
                                       << "Concatenate(x,2)";
    QTest::newRow("int as float") << int(Concatenate) << h.wide("x") << h.float32(3.0f)
                                  << "Concatenate(x,3)";
    QTest::newRow("int as 16 bits") << int(Concatenate) << h.wide("x") << h.int16(-5)
                                    << "Concatenate(x,-5)";
    // The byte is unsigned: 200 has to stay 200, where a signed reading would give -56.
    QTest::newRow("int as 8 bits") << int(Concatenate) << h.wide("x") << h.uint8(200)
                                   << "Concatenate(x,200)";
    QTest::newRow("int as error code") << int(Concatenate) << h.wide("x") << h.errorCode(-7)
                                       << "Concatenate(x,-7)";
    QTest::newRow("int as text") << int(Concatenate) << h.wide("x") << h.wide("42")
                                 << "Concatenate(x,42)";
    QTest::newRow("int as bool") << int(Concatenate) << h.wide("x") << h.boolean(true)
                                 << "Concatenate(x,1)";
    // An empty variant means "not given" and becomes 0. An empty text is different: it is no
    // number, and its row among the mismatches expects an error.
    QTest::newRow("int empty") << int(Concatenate) << h.wide("x") << h.empty()
                               << "Concatenate(x,0)";
    QTest::newRow("double as int") << int(Scale) << h.int32(3) << h.int32(2) << "Scale(3,2)";
    QTest::newRow("double as text") << int(Scale) << h.wide("1.25") << h.int32(2)
                                    << "Scale(1.25,2)";
    QTest::newRow("double as float") << int(Scale) << h.float32(1.5f) << h.int32(2)
                                     << "Scale(1.5,2)";
}

void TestOneCSupport::parameterConversion()
{
    QFETCH(int, method);
    QFETCH(tVariant, first);
    QFETCH(tVariant, second);
    QFETCH(QString, call);

    // The call writes its converted values back into this array, so it works on copies and the
    // fetched row stays as it was.
    tVariant parameters[2] = {first, second};
    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(method, &result, parameters, 2));

    QCOMPARE(component->calls, QStringList{call});
    QVERIFY(host->connection.messages.isEmpty());
    // Every parameter comes back in the type the method declared, reference or not.
    QCOMPARE(parameters[0].type, method == Scale ? HostType::Double : HostType::WideString);
    // Holds for each row, whether the number came as a double, a text, a bool or nothing.
    QCOMPARE(parameters[1].type, HostType::Int32);
    QCOMPARE(result.type, method == Scale ? HostType::Double : HostType::WideString);
}

void TestOneCSupport::boolParameters_data()
{
    QTest::addColumn<tVariant>("value");
    QTest::addColumn<bool>("received");

    TestHost &h = values;
    QTest::newRow("true") << h.boolean(true) << true;
    QTest::newRow("false") << h.boolean(false) << false;
    // A host may mark a value as bool with a byte other than 0 or 1. The byte is set directly,
    // because an assignment to the bool member would turn 2 into 1; any nonzero byte has to arrive
    // as true.
    QTest::newRow("bool byte 2") << [] {
        tVariant v = TestHost::boolean(false);
        v.bytes[0] = 2;
        return v;
    }() << true;
    QTest::newRow("number 0") << h.int32(0) << false;
    QTest::newRow("number 5") << h.int32(5) << true;
    // Text is judged by its content and not by being present: "false" gives false, while "abc" in
    // the next row gives true.
    QTest::newRow("text false") << h.wide("false") << false;
    QTest::newRow("text abc") << h.wide("abc") << true;
    QTest::newRow("empty") << h.empty() << false;
    QTest::newRow("unknown tag") << h.withTag(9) << false;
}

void TestOneCSupport::boolParameters()
{
    QFETCH(tVariant, value);
    QFETCH(bool, received);

    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(Negate, &result, &value, 1));
    // The component records a bool as a digit, so true is expected as "Negate(1)".
    QCOMPARE(component->calls, QStringList{QStringLiteral("Negate(%1)").arg(int(received))});
    QCOMPARE(result.type, HostType::Bool);
    QCOMPARE(result.boolValue, !received);
    // Whatever type the host sent, number, text or nothing, the variant comes back as a bool.
    QCOMPARE(value.type, HostType::Bool);
}

// Count changes its text argument, so the new text has to reach the host's variant: "label" goes
// in, "LABEL" comes out, and the result is the length, 5.
void TestOneCSupport::referenceParametersWrittenBack()
{
    tVariant parameter = host->wide("label");
    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(Count, &result, &parameter, 1));

    QCOMPARE(component->calls, QStringList{"Count(label)"});
    QCOMPARE(TestHost::text(parameter), QStringLiteral("LABEL"));
    QCOMPARE(parameter.wideString.length, 5u);
    QCOMPARE(result.type, HostType::Int32);
    QCOMPARE(result.int32Value, 5);

    // Here both values change type on the way back: the number 12 returns as the text "12", the
    // double 2.0 as the int 2.
    tVariant parameters[2] = {host->int32(12), host->float64(2.0)};
    QVERIFY(component->CallAsFunc(Concatenate, &result, parameters, 2));
    QCOMPARE(TestHost::text(parameters[0]), QStringLiteral("12"));
    QCOMPARE(parameters[1].type, HostType::Int32);
    QCOMPARE(parameters[1].int32Value, 2);
    QCOMPARE(TestHost::text(result), QStringLiteral("12|2"));
}

void TestOneCSupport::callAsProcDiscardsResult()
{
    tVariant parameter = host->wide("ab");
    // Dropping the result does not drop the parameters: a text changed through a reference is
    // still written back.
    QVERIFY(component->CallAsProc(Count, &parameter, 1));
    QCOMPARE(component->calls, QStringList{"Count(ab)"});
    QCOMPARE(TestHost::text(parameter), QStringLiteral("AB"));

    // The discarded text result goes back to the host's allocator instead of being lost.
    const int live = host->memory.liveBlocks();
    // With no parameters a null array is allowed; it is refused only when the count says there is
    // something to read.
    QVERIFY(component->CallAsProc(GetVersion, nullptr, 0));
    QCOMPARE(component->calls.last(), QStringLiteral("GetVersion"));
    QCOMPARE(host->memory.liveBlocks(), live);
    // A method without a result fails here too. The call runs as a function whose result is then
    // dropped, so the return type has to be convertible all the same.
    QVERIFY(!component->CallAsProc(Forget, nullptr, 0));
}

void TestOneCSupport::typeMismatch_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<tVariant>("first");
    QTest::addColumn<tVariant>("second");
    // Rows for methods with one parameter set the count to 1. Their second value is filler that
    // keeps the columns equal and is not passed.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<HostType>("resultType");

    TestHost &h = values;
    // The parameter number in the message counts from 1: "abc" is at index 1 of the array and is
    // reported as parameter 2.
    QTest::newRow("int as text abc")
        << int(Concatenate) << h.wide("x") << h.wide("abc") << 2
        << "Type mismatch. Method \"Concatenate\" parameter 2" << HostType::Empty;
    // An empty text is refused for an int, unlike an empty variant, which becomes 0.
    QTest::newRow("int as empty text")
        << int(Concatenate) << h.wide("x") << h.wide("") << 2
        << "Type mismatch. Method \"Concatenate\" parameter 2" << HostType::Empty;
    QTest::newRow("int from an unknown tag")
        << int(Concatenate) << h.wide("x") << h.withTag(13) << 2
        << "Type mismatch. Method \"Concatenate\" parameter 2" << HostType::Empty;
    QTest::newRow("double as text, first parameter")
        << int(Scale) << h.wide("wide") << h.int32(2) << 2
        << "Type mismatch. Method \"Scale\" parameter 1" << HostType::Empty;
    // A calendar has no meaning as an int, so it is reported and not reduced to one of its fields.
    QTest::newRow("int from a calendar")
        << int(Scale) << h.float64(1.0) << h.calendar(QDate(2024, 3, 1), QTime(10, 20, 30)) << 2
        << "Type mismatch. Method \"Scale\" parameter 2" << HostType::Empty;
    // Parameter types the bridge cannot carry are refused, not served from storage of
    // another type.
    QTest::newRow("QPoint parameter")
        << int(Move) << h.int32(3) << h.empty() << 1
        << "Type mismatch. Method \"Move\" parameter 1" << HostType::Bool;
    // The result type follows the declared return type. A method that returns bool answers a
    // mismatch with false; the ones above, which return a text or a number, answer with an empty
    // variant.
    QTest::newRow("pointer parameter")
        << int(TakePointer) << h.wide("x") << h.empty() << 1
        << "Type mismatch. Method \"TakePointer\" parameter 1" << HostType::Bool;
}

void TestOneCSupport::typeMismatch()
{
    QFETCH(int, method);
    QFETCH(tVariant, first);
    QFETCH(tVariant, second);
    QFETCH(int, count);
    QFETCH(QString, message);
    QFETCH(HostType, resultType);

    tVariant parameters[2] = {first, second};
    // The old value 99 makes a result that was left unwritten fail the type check below.
    tVariant result = TestHost::int32(99);
    // Success with a false or empty result: the host reads the message from its error list.
    QVERIFY(component->CallAsFunc(method, &result, parameters, count));

    // All parameters are converted before the method is invoked, so a mismatch in the second one
    // still means that the method did not run.
    QVERIFY(component->calls.isEmpty());
    QCOMPARE(result.type, resultType);
    if (resultType == HostType::Bool)
        QCOMPARE(result.boolValue, false);
    // Exactly one message, even though the call itself reports success; it is the host's one sign
    // that something went wrong.
    QCOMPARE(host->connection.messages.size(), 1);
    const TestConnection::Message &sent = host->connection.messages.first();
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(sent.code, (unsigned short)1002);
    QCOMPARE(sent.source, QStringLiteral("TestComponent"));
    QCOMPARE(sent.description, message);
    QCOMPARE(sent.statusCode, 0L);
}

void TestOneCSupport::refusedCall_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<HostType>("resultType");
    QTest::newRow("bool result: false") << int(Negate) << HostType::Bool;
    QTest::newRow("number result: empty") << int(Count) << HostType::Empty;
}

// A call the component refuses is answered without running the method: a false or empty
// result, the parameters as the host gave them, no message from the bridge.
void TestOneCSupport::refusedCall()
{
    QFETCH(int, method);
    QFETCH(HostType, resultType);
    // The component's own list of method names to turn down. Count would otherwise change its
    // text, so a method that ran in spite of the refusal would leave a trace.
    component->refused = QStringList{ QStringLiteral("Negate"), QStringLiteral("Count") };
    tVariant parameter = method == Negate ? TestHost::boolean(false) : host->wide(QStringLiteral("abc"));
    // A copy of the variant itself, with its tag, pointer and length but not the text behind the
    // pointer, for the comparison after the call.
    const tVariant given = parameter;
    tVariant result = TestHost::int32(99);
    QVERIFY(component->CallAsFunc(method, &result, &parameter, 1));
    QCOMPARE(result.type, resultType);
    // Checked for the empty result as well: the old 99 must not remain in the value behind the new
    // tag.
    QCOMPARE(result.boolValue, false);
    QVERIFY(component->calls.isEmpty());
    // Comparing bytes is stricter than comparing text: an equal text at another address would
    // fail, because the host's own buffer has to stay in the variant.
    QCOMPARE(std::memcmp(&parameter, &given, sizeof parameter), 0);
    QCOMPARE(host->connection.messages.size(), 0);
}

// The same two errors as elsewhere, but with no connection to report them to. The answers stay the
// same, true with an empty result for the mismatch and false for the void method, and the missing
// connection must not be called.
void TestOneCSupport::typeMismatchWithoutConnection()
{
    TestComponent lonely;
    TestMemoryManager memory;
    QVERIFY(lonely.setMemManager(&memory));
    QVERIFY(lonely.Init(nullptr));

    tVariant result = TestHost::empty();
    tVariant parameters[2] = {host->wide("x"), host->wide("abc")};
    QVERIFY(lonely.CallAsFunc(Concatenate, &result, parameters, 2));
    QCOMPARE(result.type, HostType::Empty);
    QVERIFY(!lonely.CallAsFunc(Forget, &result, nullptr, 0));
    lonely.Done();
}

void TestOneCSupport::unsupportedReturnType_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("message");

    QTest::newRow("deleteLater") << int(DeleteLater) << "Cannot convert return argument type 43";
    // Both this method and deleteLater return void, so both messages carry the same type number.
    QTest::newRow("void method") << int(Forget) << "Cannot convert return argument type 43";
    // A type QMetaType knows but the bridge has no host form for. The number is taken from
    // QMetaType so that the row does not depend on its value.
    QTest::newRow("QStringList")
        << int(Names) << QStringLiteral("Cannot convert return argument type %1")
                              .arg(QMetaType::QStringList);
}

void TestOneCSupport::unsupportedReturnType()
{
    QFETCH(int, method);
    QFETCH(QString, message);

    // Becomes null if the component is deleted, which is what deleteLater would bring about if the
    // bridge ran it before looking at the return type.
    QPointer<TestComponent> guard(component);
    tVariant result = TestHost::empty();
    QVERIFY(!component->CallAsFunc(method, &result, nullptr, 0));
    // Delivers a pending deletion now. No event loop runs in the test, so without this line a
    // deleteLater that had run would go unnoticed until after the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(guard);
    // The return type is checked before the invocation, so Forget and Names leave no recorded call
    // either.
    QVERIFY(component->calls.isEmpty());
    QCOMPARE(host->connection.messages.size(), 1);
    QCOMPARE(host->connection.messages.first().code, (unsigned short)1002);
    QCOMPARE(host->connection.messages.first().source, QStringLiteral("TestComponent"));
    QCOMPARE(host->connection.messages.first().description, message);
}

void TestOneCSupport::dateTimeArguments_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("days");
    QTest::addColumn<QVector<int>>("expected");   // sec, min, hour, mday, mon, year, wday, yday

    // The fields follow struct tm: months count from 0, years from 1900, weekdays from Sunday and
    // days of the year from 0. For 1 March 2024 that is month 2, year 124, weekday 5 and day 31 +
    // 29 = 60.
    QTest::newRow("1 March 2024, a Friday")
        << QDate(2024, 3, 1) << QTime(10, 20, 30) << 0 << QVector<int>{30, 20, 10, 1, 2, 124, 5, 60};
    // Adding one day to 30 December gives the 31st. A leap year has 366 days, so its last one is
    // number 365.
    QTest::newRow("last day of a leap year, a Tuesday")
        << QDate(2024, 12, 30) << QTime(23, 59, 59) << 1
        << QVector<int>{59, 59, 23, 31, 11, 124, 2, 365};
    // Sunday has to be 0, while QDate::dayOfWeek() gives 7 for it; this row catches a missing
    // conversion. The 5th of January is day 4 of the year.
    QTest::newRow("a Sunday in January")
        << QDate(2025, 1, 4) << QTime(0, 0, 0) << 1 << QVector<int>{0, 0, 0, 5, 0, 125, 0, 4};
    // The year becomes 1899 - 1900 = -1, so the field must be treated as signed. A common year
    // ends with day 364.
    QTest::newRow("before 1900")
        << QDate(1899, 12, 31) << QTime(12, 0, 0) << 0
        << QVector<int>{0, 0, 12, 31, 11, -1, 0, 364};
}

void TestOneCSupport::dateTimeArguments()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, days);
    QFETCH(QVector<int>, expected);

    tVariant parameters[2] = {TestHost::calendar(date, time), TestHost::int32(days)};
    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(AddDays, &result, parameters, 2));

    // The host's calendar carries no time zone and is taken as local time, so the method sees the
    // same clock reading the host sent.
    QCOMPARE(component->receivedMoment, QDateTime(date, time, Qt::LocalTime));
    QCOMPARE(result.type, HostType::Calendar);
    const HostCalendar &tm = result.calendarValue;
    const QVector<int> actual{tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon,
                              tm.tm_year, tm.tm_wday, tm.tm_yday};
    QCOMPARE(actual, expected);
    // Whether daylight saving time applies depends on the time zone of the machine, so both
    // answers pass; a negative value, meaning unknown in struct tm, does not.
    QVERIFY(tm.tm_isdst == 0 || tm.tm_isdst == 1);
    QCOMPARE(parameters[0].type, HostType::Calendar);
}

void TestOneCSupport::setProperty_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<tVariant>("value");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QVariant>("stored");

    TestHost &h = values;
    QTest::newRow("DPI as number") << int(DPI) << h.int32(300) << true << QVariant(300);
    // Properties are more lenient than parameters. A text that is no number stores the default 0
    // and reports success, where the same text in a call is a type mismatch.
    QTest::newRow("DPI as text abc: the default") << int(DPI) << h.wide("abc") << true
                                                  << QVariant(0);
    QTest::newRow("DPI as text") << int(DPI) << h.wide("600") << true << QVariant(600);
    QTest::newRow("DPI empty") << int(DPI) << h.empty() << true << QVariant(0);
    QTest::newRow("printer as text") << int(PrinterName) << h.wide("Zebra") << true
                                     << QVariant(QStringLiteral("Zebra"));
    QTest::newRow("printer as number") << int(PrinterName) << h.int32(12) << true
                                       << QVariant(QStringLiteral("12"));
    // The unknown tag overwrites the property with an empty text; the old name does not stay.
    QTest::newRow("printer from an unknown tag") << int(PrinterName) << h.withTag(9) << true
                                                 << QVariant(QString());
    QTest::newRow("ratio as text abc") << int(Ratio) << h.wide("abc") << true << QVariant(0.0);
    QTest::newRow("ratio as double") << int(Ratio) << h.float64(0.25) << true << QVariant(0.25);
    QTest::newRow("enabled as number") << int(Enabled) << h.int32(1) << true << QVariant(true);
    QTest::newRow("enabled as text false") << int(Enabled) << h.wide("false") << true
                                           << QVariant(false);
    QTest::newRow("stamp as calendar")
        << int(Stamp) << h.calendar(QDate(2024, 3, 1), QTime(10, 20, 30)) << true
        << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::LocalTime));
    // Both fields are at the limit of int, so adding 1900 to the year or 1 to the month would
    // overflow. The conversion has to notice that and store an invalid date-time.
    QTest::newRow("stamp from a hostile calendar") << int(Stamp) << [] {
        tVariant v = TestHost::calendar(QDate(2024, 3, 1), QTime(10, 20, 30));
        v.calendarValue.tm_year = INT_MAX;
        v.calendarValue.tm_mon = INT_MAX;
        return v;
    }() << true << QVariant(QDateTime());
    QTest::newRow("stamp from an unknown tag") << int(Stamp) << h.withTag(9) << true
                                               << QVariant(QDateTime());
    // The write is refused with false and the stored text stays "1.0".
    QTest::newRow("read-only") << int(Version) << h.wide("2.0") << false
                               << QVariant(QStringLiteral("1.0"));
    // A text written to a list property becomes a list with that one entry. Reading such a
    // property gives the host nothing, as the last row of getProperty shows.
    QTest::newRow("string list from text") << int(NamesProperty) << h.wide("a") << true
                                           << QVariant(QStringList{"a"});
}

void TestOneCSupport::setProperty()
{
    QFETCH(int, property);
    QFETCH(tVariant, value);
    QFETCH(bool, written);
    QFETCH(QVariant, stored);

    // Puts a valid moment in first. Otherwise the rows that expect an invalid one would pass even
    // if SetPropVal had written nothing.
    component->setStamp(QDateTime::currentDateTime());
    QCOMPARE(component->SetPropVal(property, &value), written);
    // Reads through Qt's property system and not through GetPropVal, so an error in the opposite
    // conversion cannot hide one in this conversion.
    const QVariant actual = component->metaObject()->property(property).read(component);
    // For an invalid date-time only the invalidity matters, not what it holds inside, so it is not
    // compared by value.
    if (stored.userType() == QMetaType::QDateTime && !stored.toDateTime().isValid())
        QVERIFY(!actual.toDateTime().isValid());
    else
        QCOMPARE(actual, stored);
}

void TestOneCSupport::getProperty_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<HostType>("type");

    QTest::newRow("text") << int(PrinterName) << QVariant(QStringLiteral("Принтер 1"))
                          << HostType::WideString;
    // An empty text is still delivered as a wide string, in a block that holds just the zero unit.
    QTest::newRow("empty text") << int(PrinterName) << QVariant(QString()) << HostType::WideString;
    QTest::newRow("int") << int(DPI) << QVariant(203) << HostType::Int32;
    QTest::newRow("double") << int(Ratio) << QVariant(0.5) << HostType::Double;
    QTest::newRow("bool") << int(Enabled) << QVariant(true) << HostType::Bool;
    QTest::newRow("date-time")
        << int(Stamp) << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)))
        << HostType::Calendar;
    // For a type without a host form the call reports success and leaves the variant as it was, so
    // the expected tag is the one the test put there itself.
    QTest::newRow("other type: untouched") << int(NamesProperty) << QVariant(QStringList{"a"})
                                           << HostType::ErrorCode;
}

void TestOneCSupport::getProperty()
{
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QFETCH(HostType, type);

    QVERIFY(component->metaObject()->property(property).write(component, value));
    // A tag and value that no supported type produces, so each row can tell a delivered value from
    // an untouched one.
    tVariant hostValue = TestHost::errorCode(77);
    QVERIFY(component->GetPropVal(property, &hostValue));
    QCOMPARE(hostValue.type, type);
    // The tag decides which member of the variant holds the value, so each case reads only its own
    // member.
    switch (type) {
    case HostType::WideString:
        QCOMPARE(TestHost::text(hostValue), value.toString());
        // Two bytes for each unit and two for the zero unit: "Принтер 1" has 9 units and takes 20
        // bytes, the empty text takes 2.
        QCOMPARE(host->memory.lastByteCount, (unsigned long)(value.toString().size() * 2 + 2));
        break;
    case HostType::Int32:
        QCOMPARE(hostValue.int32Value, value.toInt());
        break;
    case HostType::Double:
        QCOMPARE(hostValue.doubleValue, value.toDouble());
        break;
    case HostType::Bool:
        QCOMPARE(hostValue.boolValue, value.toBool());
        break;
    case HostType::Calendar:
        // The row's date is 1 March 2024: 2024 - 1900 = 124, and January and February of a leap
        // year give 31 + 29 = 60 days before it.
        QCOMPARE(hostValue.calendarValue.tm_year, 124);
        QCOMPARE(hostValue.calendarValue.tm_yday, 60);
        break;
    default:
        QCOMPARE(hostValue.errorCode, 77);
        break;
    }
}

void TestOneCSupport::readOnlyProperty()
{
    tVariant value = TestHost::empty();
    QVERIFY(component->GetPropVal(Version, &value));
    QCOMPARE(TestHost::text(value), QStringLiteral("1.0"));
    QVERIFY(component->IsPropReadable(Version));
}

void TestOneCSupport::refusedHostInput_data()
{
    QTest::addColumn<HostCall>("call");

    // Makes a row's call from a method number, a count and the choice of a real or a null array.
    // The values are captured by copy because the row runs after this function has returned.
    auto callWith = [](long method, long count, bool withParameters) {
        return HostCall([=](TestComponent &c, TestHost &) {
            // Twelve entries, so even the row with eleven parameters stays within the array if the
            // bridge reads it.
            tVariant parameters[12];
            for (tVariant &p : parameters)
                p = TestHost::int32(1);
            // Starts as a number, since a refused call has to return false and also clear the
            // result, so that the host does not take an old value for an answer.
            tVariant result = TestHost::int32(5);
            const bool accepted =
                c.CallAsFunc(method, &result, withParameters ? parameters : nullptr, count);
            return !accepted && result.type == HostType::Empty;
        });
    };
    QTest::newRow("method number -1") << callWith(-1, 0, true);
    QTest::newRow("method number past the end") << callWith(MethodCount, 0, true);
    QTest::newRow("more parameters than declared") << callWith(GetVersion, 1, true);
    QTest::newRow("fewer parameters than declared") << callWith(Concatenate, 1, true);
    // The count is signed; a check for "too many" alone would let -1 through.
    QTest::newRow("negative count") << callWith(Concatenate, -1, true);
    // The count is what Eleven declares, so the refusal comes from the limit of ten arguments,
    // which is also what QMetaMethod::invoke can pass.
    QTest::newRow("more than ten parameters") << callWith(Eleven, 11, true);
    QTest::newRow("null parameter array") << callWith(Concatenate, 2, false);
    QTest::newRow("null return value") << HostCall([](TestComponent &c, TestHost &) {
        return !c.CallAsFunc(GetVersion, nullptr, nullptr, 0);
    });
    QTest::newRow("procedure with a bad number") << HostCall([](TestComponent &c, TestHost &) {
        return !c.CallAsProc(1000, nullptr, 0);
    });
    QTest::newRow("method name out of range") << HostCall([](TestComponent &c, TestHost &) {
        return !c.GetMethodName(MethodCount, 0) && !c.GetMethodName(-1, 1);
    });
    // Zero is also the answer for a valid method without parameters, so the host cannot recognise
    // a bad number from this result.
    QTest::newRow("parameter count out of range") << HostCall([](TestComponent &c, TestHost &) {
        return c.GetNParams(MethodCount) == 0 && c.GetNParams(-3) == 0;
    });
    QTest::newRow("result of a bad number") << HostCall([](TestComponent &c, TestHost &) {
        return !c.HasRetVal(MethodCount) && !c.HasRetVal(-1);
    });
    QTest::newRow("property name out of range") << HostCall([](TestComponent &c, TestHost &) {
        return !c.GetPropName(PropertyCount, 0) && !c.GetPropName(-1, 0);
    });
    QTest::newRow("property flags out of range") << HostCall([](TestComponent &c, TestHost &) {
        return !c.IsPropReadable(PropertyCount) && !c.IsPropWritable(-1);
    });
    // A property number out of range leaves the variant as the host passed it, unlike a refused
    // CallAsFunc, which empties its result.
    QTest::newRow("property value out of range") << HostCall([](TestComponent &c, TestHost &) {
        tVariant value = TestHost::int32(1);
        return !c.GetPropVal(PropertyCount, &value) && !c.SetPropVal(-1, &value)
               && value.type == HostType::Int32;
    });
    // The null value is refused before anything is written: the resolution keeps its initial 203
    // and is not reset to the default 0.
    QTest::newRow("null property value") << HostCall([](TestComponent &c, TestHost &) {
        return !c.GetPropVal(DPI, nullptr) && !c.SetPropVal(DPI, nullptr) && c.dpi() == 203;
    });
    QTest::newRow("null names") << HostCall([](TestComponent &c, TestHost &) {
        // Returns nothing to check; the row just needs the call to come back with a null locale
        // before the lookups below are tried.
        c.SetLocale(nullptr);
        return c.FindMethod(nullptr) == -1 && c.FindProp(nullptr) == -1
               && !c.RegisterExtensionAs(nullptr) && !c.GetParamDefValue(0, 0, nullptr);
    });
}

void TestOneCSupport::refusedHostInput()
{
    QFETCH(HostCall, call);

    QVERIFY(call(*component, *host));
    // Unlike a type mismatch, these calls are refused by their return value alone: no method runs
    // and the host's error list stays empty.
    QVERIFY(component->calls.isEmpty());
    QVERIFY(host->connection.messages.isEmpty());
}

void TestOneCSupport::memoryRefused_data()
{
    QTest::addColumn<HostCall>("call");

    QTest::newRow("method name") << HostCall([](TestComponent &c, TestHost &) {
        return !c.GetMethodName(GetVersion, 0);
    });
    QTest::newRow("property name") << HostCall([](TestComponent &c, TestHost &) {
        return !c.GetPropName(PrinterName, 1);
    });
    // With no memory for the text the call fails and the variant is emptied. The old number 5 must
    // not remain, or the host could read it as the property's value.
    QTest::newRow("text property") << HostCall([](TestComponent &c, TestHost &) {
        tVariant value = TestHost::int32(5);
        return !c.GetPropVal(PrinterName, &value) && value.type == HostType::Empty;
    });
    // A number is stored in the variant itself and needs no block, so the refusing allocator does
    // not affect it.
    QTest::newRow("int property still delivered") << HostCall([](TestComponent &c, TestHost &) {
        tVariant value = TestHost::empty();
        return c.GetPropVal(DPI, &value) && value.int32Value == 203;
    });
    // The memory is needed only after the method has returned, so the call is recorded although it
    // fails and its text is lost. The host cannot conclude from false that nothing was done.
    QTest::newRow("text result") << HostCall([](TestComponent &c, TestHost &) {
        tVariant result = TestHost::int32(5);
        return !c.CallAsFunc(GetVersion, &result, nullptr, 0) && result.type == HostType::Empty
               && c.calls == QStringList{"GetVersion"};
    });
    // The method has run; a value it only read keeps the host's own when no memory is given.
    QTest::newRow("read-only text kept") << HostCall([](TestComponent &c, TestHost &h) {
        tVariant parameter = h.wide("abc");
        // The address of the host's own buffer, to tell a text that was left in place from an
        // equal copy.
        const WCHAR_T *own = parameter.wideString.data;
        tVariant result = TestHost::empty();
        return c.CallAsFunc(Length, &result, &parameter, 1) && result.type == HostType::Int32
               && result.int32Value == 3 && parameter.type == HostType::WideString
               && parameter.wideString.data == own && c.calls == QStringList{"Length(abc)"};
    });
    // Count changed this text, so the host's "ab" is out of date and "AB" cannot be delivered. The
    // parameter comes back empty and the call fails, yet the numeric result 2 is still filled in.
    QTest::newRow("text written back") << HostCall([](TestComponent &c, TestHost &h) {
        tVariant parameter = h.wide("ab");
        tVariant result = TestHost::empty();
        return !c.CallAsFunc(Count, &result, &parameter, 1) && parameter.type == HostType::Empty
               && result.type == HostType::Int32 && result.int32Value == 2;
    });
}

void TestOneCSupport::memoryRefused()
{
    QFETCH(HostCall, call);

    // Set before the row runs. The rows can still make their parameters with wide(), so it is the
    // component's own requests that fail.
    host->memory.refusing = true;
    QVERIFY(call(*component, *host));
}

void TestOneCSupport::russianMessages()
{
    // The locale is set after the host is attached and applies to the messages that follow; no new
    // session is needed.
    component->SetLocale(host->hostString("rus"));
    tVariant parameters[2] = {host->wide("x"), host->wide("abc")};
    tVariant result = TestHost::empty();
    QVERIFY(component->CallAsFunc(Concatenate, &result, parameters, 2));
    // Adds the second message. The mismatch before it returned true, this one returns false, and
    // both texts have to be in Russian.
    QVERIFY(!component->CallAsFunc(Forget, &result, nullptr, 0));

    // Switching back affects only later messages, so the same failing call is repeated to get its
    // text in English.
    component->SetLocale(host->hostString("en_US"));
    QVERIFY(!component->CallAsFunc(Forget, &result, nullptr, 0));

    // One message for each call, in the order of the calls. The method name inside the Russian
    // text stays English, since it is the method's name and not its alias.
    QCOMPARE(host->connection.messages.size(), 3);
    QCOMPARE(host->connection.messages.at(0).description,
             QStringLiteral("Несовпадение типов. Метод \"Concatenate\" параметр 2"));
    QCOMPARE(host->connection.messages.at(1).description,
             QStringLiteral("Не могут преобразовать возвращаемое значение тип 43"));
    QCOMPARE(host->connection.messages.at(2).description,
             QStringLiteral("Cannot convert return argument type 43"));
}

// The host's own application: a Qt program that loads the component.
int main(int argc, char *argv[])
{
    // Exists before the test object, and so before its values member, and outlives both. Posted
    // events, which unsupportedReturnType delivers, need an application object.
    QCoreApplication app(argc, argv);
    // Registers the compiled-in resources explicitly. When they come from a static library the
    // linker can drop their automatic registration, and this call is what keeps them. It is the
    // reason for a main() in place of the QtTest macro.
    Q_INIT_RESOURCE(resources);
    TestOneCSupport test;
    // The result is the number of failed tests, so the process ends with 0 only when all of them
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_onecsupport.moc"
