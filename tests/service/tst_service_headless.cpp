// The template methods in a host without a display, as a 1C server or a background job runs the
// component: its application object runs on the offscreen (or minimal) platform, chosen by the
// first Init or named by the host, where no one can see, let alone answer, a message box.
#include "orvantalabelprinterdriver.h"
#include "templateserviceendpoint.h"

#include "messageboxwatcher.h"
#include "servicetesthome.h"
#include "templateservice.h"
#include "testhost.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QtTest>

class TestServiceHeadless : public QObject
{
    Q_OBJECT

private slots:
    void saveWithoutDisplay_data();
    void saveWithoutDisplay();
};

void TestServiceHeadless::saveWithoutDisplay_data()
{
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM as the host has it, null for none

    // No display and no platform named: the component's Init picks the offscreen platform.
    QTest::newRow("no display") << QByteArray();
    // A headless host that names the platform itself, as servers and CI jobs do.
    QTest::newRow("offscreen named by the host") << QByteArray("offscreen");
    QTest::newRow("minimal named by the host") << QByteArray("minimal");
}

// A template that does not parse is refused at once: its parser error goes to the log and to
// GetLastError, not into a box that would hold the host for ever. A sound template still
// reaches the service.
void TestServiceHeadless::saveWithoutDisplay()
{
    QFETCH(QByteArray, platform);
    if (platform.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platform);
    TemplateService service;
    QVERIFY(service.start());
    qputenv(TemplateServiceEndpoint::environmentVariable, service.endpoint().toUtf8());

    OrvantaLabelPrinterDriver driver;
    TestHost host;
    QVERIFY(host.attach(driver));
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
    QCOMPARE(QGuiApplication::platformName(),
             platform.isNull() ? QStringLiteral("offscreen") : QString::fromLatin1(platform));
    {
        // Would answer a box, had one been opened, so that a wrong call fails instead of hanging.
        MessageBoxWatcher watcher;
        const QString broken = QStringLiteral("<Data><Formatting Width=\"58\"");
        QDomDocument document;
        QString parserMessage;
        QVERIFY(!document.setContent(broken, &parserMessage));
        QString outXml;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("XML parser error ")));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!driver.SaveTemplate(broken, QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(watcher.boxes().size(), 0);
        QCOMPARE(outXml, QStringLiteral("No \"Formatting\" element as child of \"Data\" element"));
        // What the box would have said, for the host to read.
        QString error;
        QCOMPARE(driver.GetLastError(error), 0);
        QCOMPARE(error, QStringLiteral("XML parser error ") + parserMessage);
        QCOMPARE(service.requests().size(), 0);

        QVERIFY(driver.SaveTemplate(QStringLiteral("<Data><Formatting Width=\"58\" Height=\"40\"/></Data>"),
                                    QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
        QCOMPARE(outXml, QStringLiteral("Template \"n\" is saved"));
        QCOMPARE(watcher.boxes().size(), 0);
    }
    driver.Done();
    QVERIFY(!QCoreApplication::instance());
}

int main(int argc, char **argv)
{
    prepareServiceTestHome();
    // No display: the host as a server runs it. No application object of the test's own
    // either; the component's Init makes it. And not the tests' hook that would let a box open.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("ORVANTA_TEST_MODAL_OFFSCREEN");
    TestServiceHeadless test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_service_headless.moc"
