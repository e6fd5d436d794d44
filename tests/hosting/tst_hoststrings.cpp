// Text parameters of a method that borrows the host's strings: read in place, in the host's
// own memory, and left to the host as they were; every other text is copied in and handed back
// as before.

#include "markedstrings.h"
#include "onecsupport.h"
#include "orvantalabelprinterdriver.h"
#include "testhost.h"

#include <QtTest>

#include <functional>

namespace {

// A component whose methods note where the text they got lives.
class BorrowingComponent : public OneCSupport
{
    Q_OBJECT

public:
    BorrowingComponent() : OneCSupport(QStringLiteral("Borrowing")) {}

    Q_INVOKABLE qint32 Read(const QString &text) { return note(text); }
    Q_INVOKABLE qint32 ReadByValue(QString text) { return note(text); }
    Q_INVOKABLE qint32 Copy(const QString &text) { return note(text); }
    // borrowsHostStrings answers true for this method too, yet its row expects a copy: the text is
    // changed here, and a non-const reference must not write into the host's memory. The size is
    // taken after the append, so 12 characters give 13.
    Q_INVOKABLE qint32 Append(QString &text)
    {
        note(text);
        text += QLatin1Char('!');
        return text.size();
    }

    // An address to compare, not to read through: the buffer behind it may be gone once the call
    // has returned.
    const QChar *seen = nullptr;
    QString seenText;

protected:
    bool borrowsHostStrings(const QMetaMethod &method) const override
    {
        return methodName(method) != QLatin1String("Copy");
    }

private:
    qint32 note(const QString &text)
    {
        // constData does not detach, so this is the address of the very buffer the method was
        // given.
        seen = text.constData();
        // A shared QString would go on pointing at borrowed memory after the call.
        seenText = QString(text.constData(), text.size()); // a copy of its own, not a share
        return text.size();
    }
};

using MakeParameter = std::function<tVariant(TestHost &)>;

} // namespace

// QVariant can hold the factory in a test data column only once the type is declared, and the
// macro has to stand outside any namespace. Rows carry a factory rather than a finished value
// because the host that allocates the text exists only while the row runs.
Q_DECLARE_METATYPE(MakeParameter)

class TestHostStrings : public QObject
{
    Q_OBJECT

private slots:
    void parameters_data();
    void parameters();
    void markedParameters_data();
    void markedParameters();
    void markedProperties_data();
    void markedProperties();
};

void TestHostStrings::parameters_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<MakeParameter>("parameter");
    // True when the method must see the host's own address, false when it must not.
    QTest::addColumn<bool>("inPlace");
    // The text in the parameter after the call; its length is also the number the method must
    // return.
    QTest::addColumn<QString>("handedBack");

    const MakeParameter wide = [](TestHost &h) { return h.wide(QStringLiteral("Этикетка abc")); };
    QTest::newRow("const reference borrowed") << "Read" << wide << true << "Этикетка abc";
    QTest::newRow("by value borrowed") << "ReadByValue" << wide << true << "Этикетка abc";
    QTest::newRow("method that copies") << "Copy" << wide << false << "Этикетка abc";
    QTest::newRow("out-parameter copied") << "Append" << wide << false << "Этикетка abc!";
    QTest::newRow("empty text") << "Read" << MakeParameter([](TestHost &h) { return h.wide(QString()); }) << false
                                << "";
    QTest::newRow("narrow text") << "Read"
                                 << MakeParameter([](TestHost &h) { return h.narrow("narrow"); }) << false
                                 << "narrow";
}

void TestHostStrings::parameters()
{
    QFETCH(QString, method);
    QFETCH(MakeParameter, parameter);
    QFETCH(bool, inPlace);
    QFETCH(QString, handedBack);

    BorrowingComponent component;
    TestHost host;
    QVERIFY(host.attach(component));
    const long number = component.FindMethod(host.hostString(method));
    QVERIFY(number >= 0);

    tVariant value = parameter(host);
    // Keeps the type, pointer and length as sent, since the call may replace them in value.
    const tVariant sent = value;
    // Counted after the parameter was built, so a difference later on comes from the call alone.
    const int allocations = host.memory.allocations;
    tVariant result = TestHost::empty();
    QVERIFY(component.CallAsFunc(number, &result, &value, 1));
    QCOMPARE(result.type, HostType::Int32);
    // 12 for the borrowed texts, 13 for Append, 0 for the empty text and 6 for the narrow one.
    QCOMPARE(result.int32Value, qint32(handedBack.size()));

    const bool wideSent = sent.type == HostType::WideString;
    // The type is checked first because a narrow value has no wide pointer to compare. The
    // comparison works both ways: a row marked false fails if the method did get the host's
    // address.
    QCOMPARE(wideSent && component.seen == reinterpret_cast<const QChar *>(sent.wideString.data), inPlace);
    if (inPlace) {
        // The host's own value, untouched, and nothing allocated for it.
        QCOMPARE(value.type, HostType::WideString);
        QCOMPARE(value.wideString.data, sent.wideString.data);
        QCOMPARE(value.wideString.length, sent.wideString.length);
        QCOMPARE(host.memory.allocations, allocations);
    }
    QCOMPARE(TestHost::text(value), handedBack);
    // The host is declared after the component and so is destroyed before it; Done has to run
    // while both still exist.
    component.Done();
}

void TestHostStrings::markedParameters_data()
{
    MarkedStrings::addSetParameterRows();
}

// The driver's SetParameter through the bridge gets the host's units as they are, and its
// GetLastError hands them back the same.
void TestHostStrings::markedParameters()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, code);
    QFETCH(QString, text);

    OrvantaLabelPrinterDriver driver;
    TestHost host;
    QVERIFY(host.attach(driver));
    tVariant parameters[2] = { host.wide(name), host.wide(value) };
    tVariant result = TestHost::empty();
    QVERIFY(driver.CallAsFunc(driver.FindMethod(host.hostString(QStringLiteral("SetParameter"))), &result,
                              parameters, 2));
    QCOMPARE(result.type, HostType::Bool);
    QCOMPARE(result.boolValue, code == 0);
    tVariant message = TestHost::empty();
    QVERIFY(driver.CallAsFunc(driver.FindMethod(host.hostString(QStringLiteral("GetLastError"))), &result,
                              &message, 1));
    QCOMPARE(result.int32Value, code);
    QCOMPARE(TestHost::text(message), text);
    // The names are looked up as passed too: a marked name is no method's.
    QCOMPARE(driver.FindMethod(host.hostString(QChar(0xFEFF) + QStringLiteral("SetParameter"))), -1L);
    QCOMPARE(driver.FindProp(host.hostString(QChar(0xFEFF) + QStringLiteral("DPI"))), -1L);
    driver.Done();
}

void TestHostStrings::markedProperties_data()
{
    MarkedStrings::addPropertyRows();
}

// A text property set by the host reads back with the same units.
void TestHostStrings::markedProperties()
{
    QFETCH(QString, value);

    OrvantaLabelPrinterDriver driver;
    TestHost host;
    QVERIFY(host.attach(driver));
    const long number = driver.FindProp(host.hostString(QStringLiteral("PrinterName")));
    tVariant sent = host.wide(value);
    QVERIFY(driver.SetPropVal(number, &sent));
    QCOMPARE(driver.getPrinterName(), value);
    tVariant read = TestHost::empty();
    QVERIFY(driver.GetPropVal(number, &read));
    QCOMPARE(read.wideString.length, uint(value.size()));
    QCOMPARE(TestHost::text(read), value);
    driver.Done();
}

QTEST_GUILESS_MAIN(TestHostStrings)
#include "tst_hoststrings.moc"
