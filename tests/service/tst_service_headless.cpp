// The template methods in a host without a display, as a 1C server or a background job runs the
// component: the first Init brings up an application object on the offscreen platform, where no
// one can see, let alone answer, a message box.
#include "orvantalabelprinterdriver.h"
#include "templateserviceendpoint.h"

#include "messageboxwatcher.h"
#include "servicetesthome.h"
#include "templateservice.h"
#include "testhost.h"

#include <QApplication>
#include <QtTest>

class TestServiceHeadless : public QObject
{
    Q_OBJECT

private slots:
    void saveWithoutDisplay();
};

// A template that does not parse is refused at once: its parser error goes to the log, not into
// a box that would hold the host for ever. A sound template still reaches the service.
void TestServiceHeadless::saveWithoutDisplay()
{
    TemplateService service;
    QVERIFY(service.start());
    qputenv(TemplateServiceEndpoint::environmentVariable, service.endpoint().toUtf8());

    OrvantaLabelPrinterDriver driver;
    TestHost host;
    QVERIFY(host.attach(driver));
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    {
        // Would answer a box, had one been opened.
        MessageBoxWatcher watcher;
        QString outXml;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("XML parser error ")));
        QVERIFY(!driver.SaveTemplate(QStringLiteral("<Data><Formatting Width=\"58\""), QStringLiteral("n"),
                                     QStringLiteral("a@b.c"), outXml));
        QCOMPARE(outXml, QStringLiteral("No \"Formatting\" element as child of \"Data\" element"));
        QCOMPARE(watcher.boxes().size(), 0);
        QCOMPARE(service.requests().size(), 0);

        QVERIFY(driver.SaveTemplate(QStringLiteral("<Data><Formatting Width=\"58\" Height=\"40\"/></Data>"),
                                    QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
        QCOMPARE(outXml, QStringLiteral("Template \"n\" is saved"));
        QCOMPARE(watcher.boxes().size(), 0);
    }
    driver.Done();
}

int main(int argc, char **argv)
{
    prepareServiceTestHome();
    // No display, and no platform named: the host as a server runs it. No application object
    // of the test's own either; the component's Init makes it.
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    TestServiceHeadless test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_service_headless.moc"
