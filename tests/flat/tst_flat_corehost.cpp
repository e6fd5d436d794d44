// The flat exported functions in a Qt program whose application object is a core application:
// what needs no drawing works (the template service), and what needs a GUI or widget application
// (printing, the designer, a template upload that may show a message box) is refused with the
// reason, as on the 1C roads, instead of Qt aborting the host.
#include "flatexports.h"
#include "hostprint.h"
#include "templateservice.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char16_t *units(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Get_Last_Error's code and text.
QString lastError()
{
    static char16_t text[4096];
    int length = -1;
    const int code = Get_Last_Error(text, &length);
    return QStringLiteral("%1 %2").arg(code).arg(QString::fromUtf16(text, length));
}

} // namespace

class TestFlatCoreHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedWithoutGui_data();
    void refusedWithoutGui();
    void templateService();

private:
    QTemporaryDir dir;
    QString outputPath;
    TemplateService service;
};

void TestFlatCoreHost::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    const QString registryPath = dir.filePath(QStringLiteral("registry.ini"));
    outputPath = dir.filePath(QStringLiteral("printed.zpl"));
    const QString printerId = HostPrint::writeFilePrinter(registryPath, QStringLiteral("CoreZebra"), outputPath);
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(registryPath));
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    for (const char *name : { "http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                              "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY" })
        qunsetenv(name);
    QVERIFY(service.start());
    qputenv("ORVANTA_TEMPLATE_SERVICE", service.endpoint().toUtf8());

    QCOMPARE(Init(u"en_US", -1), 0);
    // The host's application object stays the one in use.
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    QCOMPARE(SetStringParameter(u"PrinterName", -1, units(printerId), printerId.size()), 1);
}

void TestFlatCoreHost::cleanupTestCase()
{
    QCOMPARE(Done(), 1);
}

void TestFlatCoreHost::refusedWithoutGui_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("error");
    QTest::newRow("PrintLabels") << "PrintLabels"
                                 << "1 PrintLabels needs a QGuiApplication object, which exists only between the "
                                    "component's Init and its last Done";
    QTest::newRow("OpenDesigner") << "OpenDesigner"
                                  << "1 OpenDesigner needs a QApplication object, which exists only between the "
                                     "component's Init and its last Done";
    QTest::newRow("SaveTemplate") << "SaveTemplate"
                                  << "1 SaveTemplate needs a QApplication object, which exists only between the "
                                     "component's Init and its last Done";
}

// The method is not run: 0, the reason as the last error, no out text, nothing printed or sent.
void TestFlatCoreHost::refusedWithoutGui()
{
    QFETCH(QString, method);
    QFETCH(QString, error);
    char16_t device[64];
    int deviceLength = 0;
    QCOMPARE(Open(device, &deviceLength), 1);
    const QString request = HostPrint::request({ { 1, QStringLiteral("Box"), QStringLiteral("C-1"), QStringLiteral("q") } });
    static char16_t out[4096];
    int outLength = -1;
    service.clearRequests();
    int result = -1;
    if (method == QLatin1String("PrintLabels"))
        result = PrintLabels(device, deviceLength, units(request), request.size());
    else if (method == QLatin1String("OpenDesigner"))
        result = OpenDesigner(units(request), request.size(), u"203", -1, out, &outLength);
    else
        result = SaveTemplate(units(request), request.size(), u"Box", -1, u"a@example.com", -1, out, &outLength);
    QCOMPARE(result, 0);
    QCOMPARE(lastError(), error);
    QCOMPARE(outLength, method == QLatin1String("PrintLabels") ? -1 : 0);
    QVERIFY(!QFile::exists(outputPath));
    QCOMPARE(service.requests().size(), 0);
    QCOMPARE(Close(device, deviceLength), 1);
}

// A core application is enough for the service's list.
void TestFlatCoreHost::templateService()
{
    service.addTemplate(QStringLiteral("{6f0c2a36-5b1e-4a59-9d3e-1c2b3a4d5e6f}"), QStringLiteral("Box"),
                        QStringLiteral("<Data/>"));
    static char16_t out[4096];
    int outLength = -1;
    QCOMPARE(GetTemplatesList(out, &outLength), 1);
    QCOMPARE(lastError(), QStringLiteral("0 "));
    QDomDocument list;
    QVERIFY(list.setContent(QString::fromUtf16(out, outLength)));
    const QDomElement record = list.documentElement().firstChildElement(QStringLiteral("Record"));
    QCOMPARE(record.attribute(QStringLiteral("Guid")), QStringLiteral("{6f0c2a36-5b1e-4a59-9d3e-1c2b3a4d5e6f}"));
    QCOMPARE(record.attribute(QStringLiteral("Name")), QStringLiteral("Box"));
}

QTEST_GUILESS_MAIN(TestFlatCoreHost)
#include "tst_flat_corehost.moc"
