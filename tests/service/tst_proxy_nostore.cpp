#include "proxysettingsdialog.h"
#include "proxystore.h"
#include "templatedialog.h"
#include "templateserviceendpoint.h"

#include "messageboxwatcher.h"
#include "servicetesthome.h"
#include "templateservice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <qt5keychain/keychain.h>

#include <memory>

namespace {

QByteArray settingsFileBytes()
{
    const QSettings settings(QString::fromLatin1(ProxyStore::organisation), QString::fromLatin1(ProxyStore::application));
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the credential store library itself says when it is asked to store without a store.
QString storeError()
{
    QKeychain::WritePasswordJob job(QStringLiteral("orvanta test"));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QStringLiteral("probe"));
    job.setTextData(QStringLiteral("x"));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

const QString notStored = QStringLiteral(
    "The proxy password was not stored, because the credential store cannot be reached: %1");

} // namespace

// No session bus, so no credential store: the password is not stored at all, the user is told
// why, and everything else works.
class TestProxyNoStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saveWithoutStore();
    void sequenceTellsTheUser();
    void requestsStillWork();
    void failureSaysPasswordUnread();

private:
    QString expectedProblem;
};

void TestProxyNoStore::initTestCase()
{
    const QString error = storeError();
    QVERIFY2(!error.isEmpty(), "a credential store was reachable");
    expectedProblem = notStored.arg(error);
}

void TestProxyNoStore::saveWithoutStore()
{
    QString problem;
    QVERIFY(!ProxyStore::save(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.invalid"), 3128,
                                            QStringLiteral("shop"), QStringLiteral("s3cret-pass")),
                              &problem));
    QCOMPARE(problem, expectedProblem);
    const QByteArray file = settingsFileBytes();
    QVERIFY(file.contains("ProxyAdress=proxy.invalid"));
    QVERIFY(file.contains("ProxyPort=3128"));
    QVERIFY(file.contains("ProxyUser=shop"));
    QVERIFY(!file.contains("s3cret"));

    QString readProblem;
    const QNetworkProxy loaded = ProxyStore::load(&readProblem);
    QCOMPARE(loaded.hostName(), QStringLiteral("proxy.invalid"));
    QCOMPARE(loaded.user(), QStringLiteral("shop"));
    QCOMPARE(loaded.password(), QString());
    QVERIFY(!readProblem.isEmpty());

    // Nothing to store: nothing to complain about.
    QVERIFY(ProxyStore::save(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.invalid"), 3128)));
}

void TestProxyNoStore::sequenceTellsTheUser()
{
    MessageBoxWatcher watcher;
    bool opened = false;
    watcher.setDialogHandler([&](QWidget *modal) {
        auto *dialog = qobject_cast<ProxySettingsDialog *>(modal);
        if (!dialog || opened)
            return;
        opened = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Address"))->setText(QStringLiteral("other.invalid"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Pass"))->setText(QStringLiteral("typed-pass"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(ProxySettingsDialog::editStoredProxy());
    QVERIFY(opened);
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Dialog"));
    QCOMPARE(watcher.boxes().first().text, expectedProblem);
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Warning);
    QVERIFY2(expectedProblem.contains(QLatin1String("<h1>Bus</h1><b>closed</b>")), qPrintable(expectedProblem));
    QCOMPARE(watcher.boxes().first().labelFormat, Qt::PlainText);
    QVERIFY(!watcher.boxes().first().rendersRichText);
    QCOMPARE(ProxyStore::load().hostName(), QStringLiteral("other.invalid"));
    QVERIFY(!settingsFileBytes().contains("typed-pass"));
}

void TestProxyNoStore::requestsStillWork()
{
    TemplateService direct;
    TemplateService proxy;
    QVERIFY(direct.start());
    QVERIFY(proxy.start());
    proxy.addTemplate(QStringLiteral("{p}"), QStringLiteral("Proxied"), QStringLiteral("<Data/>"));
    qputenv(TemplateServiceEndpoint::environmentVariable, direct.endpoint().toUtf8());
    QVERIFY(!ProxyStore::save(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(),
                                            QStringLiteral("shop"), QStringLiteral("pw"))));
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    QVERIFY2(reply.contains(QLatin1String("Proxied")), qPrintable(reply));
    QCOMPARE(direct.requests().size(), 0);
    QCOMPARE(proxy.requests().first().target, direct.endpoint().toUtf8() + TemplateService::listPath);
}

// A proxy that wants the password the store cannot give: the failure says why it was not sent.
void TestProxyNoStore::failureSaysPasswordUnread()
{
    TemplateService direct;
    TemplateService proxy;
    QVERIFY(direct.start());
    QVERIFY(proxy.start());
    qputenv(TemplateServiceEndpoint::environmentVariable, direct.endpoint().toUtf8());
    QVERIFY(!ProxyStore::save(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(),
                                            QStringLiteral("shop"), QStringLiteral("pw"))));
    proxy.requireProxyCredentials(QStringLiteral("shop"), QStringLiteral("pw"));
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    const QString start = QStringLiteral("ERROR:Error communicating with the server %1:Proxy errors (the proxy "
                                         "password could not be read: ").arg(direct.endpoint());
    QVERIFY2(reply.startsWith(start) && reply.endsWith(QLatin1Char(')')) && reply.size() > start.size() + 1,
             qPrintable(reply));
    QVERIFY(!proxy.requests().isEmpty());
    QCOMPARE(direct.requests().size(), 0);
}

int main(int argc, char **argv)
{
    prepareServiceTestHome();
    // A session bus address at which nothing listens, and no display to start one for. Its
    // second element is one the bus library refuses quoting it, so the store's error text, which
    // the user is shown, holds markup: a text from outside, to be shown as it stands.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(serviceTestHome().filePath(QStringLiteral("no-bus")))
                + ";<h1>Bus</h1><b>closed</b>");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    TestProxyNoStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_proxy_nostore.moc"
