// The flat exported functions called in the test's own process, as a program that links the
// library calls them: Init makes the application object. The strings a caller passes are read
// unit for unit, and after a print in which some labels failed, Get_Last_Error tells the caller
// which, with the lines a 1C host receives as messages. The printer is a raw queue of a private
// cupsd whose device is a loopback listener; the scheduler takes at most 64 KiB per request.
#include "flatexports.h"

#include "fakeping.h"
#include "markedstrings.h"
#include "picturerequest.h"
#include "printrequest.h"
#include "privatecupsd.h"
#include "rawlistener.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char16_t *units(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Get_Last_Error's code, and its text unit for unit.
int lastError(QString *text)
{
    static char16_t buffer[1 << 16];
    int length = -1;
    const int code = Get_Last_Error(buffer, &length);
    *text = QString(reinterpret_cast<const QChar *>(buffer), length);
    return code;
}

QString notPrinted(int number, const QString &error)
{
    return QStringLiteral("The label is not printed number %1 error: %2").arg(number).arg(error);
}

} // namespace

class TestFlatCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void markedStrings_data();
    void markedStrings();
    void partialPrint_data();
    void partialPrint();

private:
    QTemporaryDir dir;
    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QString deviceId;
};

void TestFlatCalls::initTestCase()
{
    QVERIFY(dir.isValid());
    // No application object yet: Init makes one, as for a program that is no Qt program.
    QVERIFY(!QCoreApplication::instance());
    QCOMPARE(Init(u"en_US", -1), 0);
    QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));

    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("empty.ini"))));
    QVERIFY(ping.install());
    QVERIFY(listener.listen());
    QVERIFY2(cupsd.start(), qPrintable(cupsd.errorText()));
    const QString uri = QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
    QVERIFY2(cupsd.run(QStringLiteral("lpadmin"), { "-p", "LabelZ", "-E", "-v", uri, "-D", "Zebra ZD420" }),
             qPrintable(cupsd.errorText()));

    const QString printer = QStringLiteral(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\LabelZ");
    QCOMPARE(SetStringParameter(u"PrinterName", -1, units(printer), printer.size()), 1);
    char16_t device[64];
    int length = 0;
    QCOMPARE(Open(device, &length), 1);
    deviceId = QString(reinterpret_cast<const QChar *>(device), length);
    QCOMPARE(deviceId.size(), 38);
}

void TestFlatCalls::cleanupTestCase()
{
    Close(units(deviceId), deviceId.size());
    QCOMPARE(Done(), 1);
    cupsd.stop();
}

void TestFlatCalls::markedStrings_data()
{
    MarkedStrings::addSetParameterRows();
}

// SetStringParameter reads exactly the units passed, with their length and up to the zero unit
// alike; Get_Last_Error quotes them unchanged.
void TestFlatCalls::markedStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, code);
    QFETCH(QString, text);

    for (const bool counted : { true, false }) {
        const int result = SetStringParameter(units(name), counted ? name.size() : -1, units(value),
                                              counted ? value.size() : -1);
        QCOMPARE(result, code == 0 ? 1 : 0);
        QString message;
        QCOMPARE(lastError(&message), code);
        QCOMPARE(message, text);
    }
}

void TestFlatCalls::partialPrint_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("jobs");   // the jobs that reach the printer

    using Label = PrintRequest::Label;
    const QString noData = QStringLiteral("No data for printing");
    const QString refused = QStringLiteral("Win32 error (code 1033): Request Entity Too Large");
    QTest::newRow("second label cannot be drawn")
        << PrintRequest::xml(40, 15, 1, { Label{ QStringLiteral("One"), 1, {} }, Label{ QString(), 1, {} } })
        << 1 << 1002 << notPrinted(2, noData) << 1;
    QTest::newRow("scheduler refuses one job") << pictureRequest({ true, false }) << 1 << 1002
                                               << notPrinted(1, refused) << 1;
    // One line per failure, as the host's message list has one message per failure.
    QTest::newRow("two of three labels cannot be drawn")
        << PrintRequest::xml(40, 15, 1, { Label{ QString(), 1, {} }, Label{ QStringLiteral("Two"), 2, {} },
                                          Label{ QString(), 1, {} } })
        << 1 << 1002 << notPrinted(1, noData) + "\r\n" + notPrinted(3, noData) << 1;
    // As before: nothing printed is a failure with code 5; everything printed is no error at all.
    QTest::newRow("no label can be drawn")
        << PrintRequest::xml(40, 15, 1, { Label{ QString(), 1, {} }, Label{ QString(), 1, {} } })
        << 0 << 5 << notPrinted(1, noData) + "\r\n" + notPrinted(2, noData) << 0;
    QTest::newRow("every label printed")
        << PrintRequest::xml(40, 15, 1, { Label{ QStringLiteral("One"), 1, {} }, Label{ QStringLiteral("Two"), 1, {} } })
        << 1 << 0 << QString() << 2;
}

// A print in which some labels failed still returns 1 (the others did print, and printing the
// request again would print them twice), and Get_Last_Error gives code 1002 with one line per
// failed label until the next call.
void TestFlatCalls::partialPrint()
{
    QFETCH(QString, xml);
    QFETCH(int, result);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, jobs);

    listener.clear();
    QCOMPARE(PrintLabels(units(deviceId), deviceId.size(), units(xml), xml.size()), result);
    QString message;
    QCOMPARE(lastError(&message), code);
    QCOMPARE(message, text);
    // Asking again clears nothing.
    QCOMPARE(lastError(&message), code);
    QCOMPARE(message, text);
    if (jobs > 0)
        QVERIFY(listener.waitForJobs(jobs, 30000));
    QCOMPARE(listener.jobs().size(), jobs);

    // The next call starts with no error, as every call does.
    QCOMPARE(InitializePrinter(units(deviceId), deviceId.size()), 1);
    QCOMPARE(lastError(&message), 0);
    QCOMPARE(message, QString());
}

QTEST_APPLESS_MAIN(TestFlatCalls)
#include "tst_flat_calls.moc"
