#include "proxysettingsdialog.h"
#include "proxystore.h"
#include "orvantalabelprinterdriver.h"
#include "templatedialog.h"
#include "templateserviceendpoint.h"

#include "messageboxwatcher.h"
#include "servicetesthome.h"
#include "templateservice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <signal.h>
#include <memory>

namespace {

// The password as the credential store holds it, read by an independent client of it.
QString secretToolLookup(int *exitCode = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               { QStringLiteral("lookup"), QStringLiteral("user"), QString::fromLatin1(ProxyStore::credentialKey),
                 QStringLiteral("server"), QString::fromLatin1(ProxyStore::credentialService) });
    tool.waitForFinished(30000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The process that owns the credential store's name on the session bus, asked of the bus itself;
// 0 when there is none.
qint64 credentialStorePid()
{
    QProcess tool;
    tool.start(QStringLiteral("dbus-send"),
               { QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                 QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                 QStringLiteral("string:org.freedesktop.secrets") });
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return 0;
    // "method return ..." and then "   uint32 1234".
    const QList<QByteArray> words = tool.readAllStandardOutput().simplified().split(' ');
    const int at = words.indexOf("uint32");
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1).toLongLong() : 0;
}

// Stops the credential store's daemon for its lifetime (SIGSTOP, then SIGCONT). A watchdog
// process continues the daemon after 30 s should the test die in between; it holds none of the
// test's output open.
class StoppedCredentialStore
{
public:
    explicit StoppedCredentialStore(qint64 pid)
        : pid(pid)
    {
        QProcess watchdog;
        watchdog.setProgram(QStringLiteral("sh"));
        watchdog.setArguments({ QStringLiteral("-c"), QStringLiteral("sleep 30; kill -CONT %1").arg(pid) });
        watchdog.setStandardInputFile(QProcess::nullDevice());
        watchdog.setStandardOutputFile(QProcess::nullDevice());
        watchdog.setStandardErrorFile(QProcess::nullDevice());
        stopped = pid > 0 && watchdog.startDetached(&watchdogPid) && ::kill(pid_t(pid), SIGSTOP) == 0;
    }
    ~StoppedCredentialStore()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGCONT);
        if (watchdogPid > 0)
            ::kill(pid_t(watchdogPid), SIGTERM);
    }
    StoppedCredentialStore(const StoppedCredentialStore &) = delete;
    StoppedCredentialStore &operator=(const StoppedCredentialStore &) = delete;

    bool stopped = false;

private:
    qint64 pid;
    qint64 watchdogPid = 0;
};

QByteArray settingsFileBytes()
{
    const QSettings settings(QString::fromLatin1(ProxyStore::organisation), QString::fromLatin1(ProxyStore::application));
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QNetworkProxy httpProxy(const QString &host, quint16 port, const QString &user, const QString &password)
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, port, user, password);
}

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Replaces an edit's text as a person does: select all, then type.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void clickOk(QWidget *dialog)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

struct Shown
{
    QString address;
    QString port;
    QString user;
    QString password;
};

Shown shownIn(QWidget *dialog)
{
    return { child<QLineEdit>(dialog, "lineEdit_Address")->text(), child<QLineEdit>(dialog, "lineEdit_Port")->text(),
             child<QLineEdit>(dialog, "lineEdit_User")->text(), child<QLineEdit>(dialog, "lineEdit_Pass")->text() };
}

} // namespace

class TestProxyStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void form();
    void formInRussian();
    void tabOrder();
    void emptyStore();
    void port_data();
    void port();
    void portOutOfRange();
    void passwordMasked();
    void passwordInCredentialStore();
    void editStoredProxy();
    void closingKeepsStore();
    void autoProxy();
    void requestsThroughStoredProxy();
    void wrongProxyPassword();
    void noAddressGoesDirect();
    void stalledCredentialStore();
    void stalledCredentialStoreInLibrary();
    void screenshot();

private:
    // Runs the load-and-store sequence with handler driving the dialog; false when it never opened.
    bool runSequence(const std::function<void(ProxySettingsDialog *)> &handler, bool *accepted = nullptr);

    std::unique_ptr<TemplateService> direct;
    std::unique_ptr<TemplateService> proxy;
};

void TestProxyStore::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // The wrapper's private bus and keyring, never the user's.
    QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
}

void TestProxyStore::init()
{
    QSettings(QString::fromLatin1(ProxyStore::organisation), QString::fromLatin1(ProxyStore::application)).clear();
    QVERIFY(ProxyStore::save(QNetworkProxy()));
    direct = std::make_unique<TemplateService>();
    proxy = std::make_unique<TemplateService>();
    QVERIFY(direct->start());
    QVERIFY(proxy->start());
    direct->addTemplate(QStringLiteral("{direct}"), QStringLiteral("Direct"), QStringLiteral("<Data/>"));
    proxy->addTemplate(QStringLiteral("{proxied}"), QStringLiteral("Through the proxy"), QStringLiteral("<Data/>"));
    qputenv(TemplateServiceEndpoint::environmentVariable, direct->endpoint().toUtf8());
    qunsetenv("http_proxy");
}

bool TestProxyStore::runSequence(const std::function<void(ProxySettingsDialog *)> &handler, bool *accepted)
{
    bool opened = false;
    MessageBoxWatcher watcher;
    watcher.setDialogHandler([&](QWidget *modal) {
        auto *dialog = qobject_cast<ProxySettingsDialog *>(modal);
        if (!dialog || opened)
            return;
        opened = true;
        handler(dialog);
    });
    const bool result = ProxySettingsDialog::editStoredProxy();
    if (accepted)
        *accepted = result;
    return opened;
}

void TestProxyStore::form()
{
    qunsetenv("QT_DEVICE_PIXEL_RATIO");
    ProxySettingsDialog dialog;
    QCOMPARE(qgetenv("QT_DEVICE_PIXEL_RATIO"), QByteArray("auto"));
    // The first test of the process: the process-wide value is still the empty one.
    QCOMPARE(dialog.proxy().hostName(), QString());
    QCOMPARE(dialog.proxy().port(), quint16(0));
    QCOMPARE(dialog.proxy().user(), QString());
    QCOMPARE(dialog.proxy().password(), QString());
    QCOMPARE(dialog.objectName(), QStringLiteral("ProxySettingsDialog"));
    QCOMPARE(dialog.size(), QSize(324, 250));
    QCOMPARE(dialog.minimumSize(), QSize(324, 250));
    QCOMPARE(dialog.maximumSize(), QSize(324, 250));
    QVERIFY(!dialog.isSizeGripEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    const auto *splitter = child<QSplitter>(&dialog, "splitter");
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->count(), 3);
    QCOMPARE(splitter->widget(0)->objectName(), QStringLiteral("GetAutoProxyButton"));
    QCOMPARE(splitter->widget(1)->objectName(), QStringLiteral("layoutWidget"));
    QCOMPARE(splitter->widget(2)->objectName(), QStringLiteral("buttonBox"));
    QCOMPARE(child<QPushButton>(&dialog, "GetAutoProxyButton")->text(), QStringLiteral("Get auto proxy"));
    const auto *outer = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_5"));
    QVERIFY(outer);
    QCOMPARE(outer->contentsMargins(), QMargins(6, 6, 6, 6));

    struct Row
    {
        const char *layout;
        const char *label;
        const char *text;
        const char *edit;
    };
    for (const Row &row : { Row{ "horizontalLayout", "label", "Proxy address:  ", "lineEdit_Address" },
                            Row{ "horizontalLayout_2", "label_2", "Proxy port:  ", "lineEdit_Port" },
                            Row{ "horizontalLayout_3", "label_3", "User:  ", "lineEdit_User" },
                            Row{ "horizontalLayout_4", "label_4", "Password:  ", "lineEdit_Pass" } }) {
        const auto *layout = dialog.findChild<QHBoxLayout *>(QLatin1String(row.layout));
        QVERIFY2(layout, row.layout);
        QCOMPARE(layout->itemAt(0)->widget()->objectName(), QLatin1String(row.label));
        QCOMPARE(layout->itemAt(1)->widget()->objectName(), QLatin1String(row.edit));
        QCOMPARE(child<QLabel>(&dialog, row.label)->text(), QLatin1String(row.text));
    }
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_Port")->inputMask(), QStringLiteral("99999"));
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_Port")->text(), QString());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_Pass")->echoMode(), QLineEdit::Password);
    const auto *buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
    QCOMPARE(buttons->buttons().size(), 1);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
}

void TestProxyStore::formInRussian()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/OrvantaLabelPrinterDriver_ru.qm")));
    QCoreApplication::installTranslator(&translator);
    ProxySettingsDialog dialog;
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки proxy-сервера"));
    QCOMPARE(child<QPushButton>(&dialog, "GetAutoProxyButton")->text(), QStringLiteral("Настроить автоматически"));
    QCOMPARE(child<QLabel>(&dialog, "label")->text(), QStringLiteral("Имя proxy-сервера:"));
    QCOMPARE(child<QLabel>(&dialog, "label_2")->text(), QStringLiteral("Порт proxy-сервера:"));
    QCOMPARE(child<QLabel>(&dialog, "label_3")->text(), QStringLiteral("Имя пользователя:"));
    QCOMPARE(child<QLabel>(&dialog, "label_4")->text(), QStringLiteral("Пароль:"));
}

void TestProxyStore::tabOrder()
{
    ProxySettingsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QPushButton>(&dialog, "GetAutoProxyButton")->setFocus();
    QStringList order{ QApplication::focusWidget()->objectName() };
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{ "GetAutoProxyButton", "lineEdit_Address", "lineEdit_Port", "lineEdit_User",
                                  "lineEdit_Pass" }));
}

// An empty store shows an empty address and the port 0.
void TestProxyStore::emptyStore()
{
    const QNetworkProxy stored = ProxyStore::load();
    QCOMPARE(stored.hostName(), QString());
    QCOMPARE(stored.port(), quint16(0));
    ProxySettingsDialog dialog;
    dialog.setProxy(stored);
    const Shown shown = shownIn(&dialog);
    QCOMPARE(shown.address, QString());
    QCOMPARE(shown.port, QStringLiteral("0"));
    QCOMPARE(shown.user, QString());
    QCOMPARE(shown.password, QString());
}

void TestProxyStore::port_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("port");
    QTest::newRow("8080") << "8080" << "8080" << 8080;
    QTest::newRow("letters-refused") << "80a8b0" << "8080" << 8080;
    QTest::newRow("five-digits-at-most") << "1234567" << "12345" << 12345;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("largest") << "65535" << "65535" << 65535;
}

void TestProxyStore::port()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, port);
    ProxySettingsDialog dialog;
    dialog.setProxy(httpProxy(QStringLiteral("proxy.invalid"), 1, QString(), QString()));
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "lineEdit_Port");
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    clickOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(int(dialog.proxy().port()), port);
    QCOMPARE(dialog.proxy().hostName(), QStringLiteral("proxy.invalid"));
}

// Five digits reach beyond the largest port: refused, not cut to another port.
void TestProxyStore::portOutOfRange()
{
    ProxySettingsDialog dialog;
    dialog.setProxy(httpProxy(QStringLiteral("proxy.invalid"), 3128, QString(), QString()));
    dialog.show();
    typeInto(child<QLineEdit>(&dialog, "lineEdit_Port"), QStringLiteral("99999"));
    MessageBoxWatcher watcher;
    clickOk(&dialog);
    QTRY_COMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Dialog"));
    QCOMPARE(watcher.boxes().first().text, QStringLiteral("The proxy port must be a number from 0 to 65535."));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.proxy().port(), quint16(3128));
}

void TestProxyStore::passwordMasked()
{
    ProxySettingsDialog dialog;
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "lineEdit_Pass");
    typeInto(edit, QStringLiteral("secret"));
    QCOMPARE(edit->text(), QStringLiteral("secret"));
    QVERIFY(!edit->displayText().contains(QLatin1String("secret")));
    QCOMPARE(edit->displayText().size(), 6);
}

// The password goes to the credential store only; the settings file never holds it.
void TestProxyStore::passwordInCredentialStore()
{
    const QString password = QStringLiteral("pä+ss word");
    QString problem;
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("proxy.invalid"), 3128, QStringLiteral("shop"), password), &problem));
    QCOMPARE(problem, QString());
    QCOMPARE(secretToolLookup(), password);

    const QByteArray file = settingsFileBytes();
    QVERIFY2(file.contains("ProxyAdress=proxy.invalid"), file.constData());
    QVERIFY(file.contains("ProxyPort=3128"));
    QVERIFY(file.contains("ProxyUser=shop"));
    QVERIFY2(!file.contains("ss word") && !file.contains("ProxyPass"), file.constData());

    const QNetworkProxy loaded = ProxyStore::load(&problem);
    QCOMPARE(loaded.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(loaded.hostName(), QStringLiteral("proxy.invalid"));
    QCOMPARE(loaded.port(), quint16(3128));
    QCOMPARE(loaded.user(), QStringLiteral("shop"));
    QCOMPARE(loaded.password(), password);

    // No password: the entry goes.
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("proxy.invalid"), 3128, QStringLiteral("shop"), QString())));
    int exitCode = 0;
    QCOMPARE(secretToolLookup(&exitCode), QString());
    QVERIFY(exitCode != 0);
}

// The load-and-store sequence: the stored values are shown, OK stores the edited ones.
void TestProxyStore::editStoredProxy()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("old.invalid"), 3128, QStringLiteral("shop"), QStringLiteral("old"))));
    Shown before;
    bool accepted = false;
    QVERIFY(runSequence([&](ProxySettingsDialog *dialog) {
        before = shownIn(dialog);
        typeInto(child<QLineEdit>(dialog, "lineEdit_Address"), QStringLiteral("new.invalid"));
        typeInto(child<QLineEdit>(dialog, "lineEdit_Port"), QStringLiteral("8080"));
        typeInto(child<QLineEdit>(dialog, "lineEdit_Pass"), QStringLiteral("new secret"));
        clickOk(dialog);
    }, &accepted));
    QVERIFY(accepted);
    QCOMPARE(before.address, QStringLiteral("old.invalid"));
    QCOMPARE(before.port, QStringLiteral("3128"));
    QCOMPARE(before.user, QStringLiteral("shop"));
    QCOMPARE(before.password, QStringLiteral("old"));
    const QNetworkProxy stored = ProxyStore::load();
    QCOMPARE(stored.hostName(), QStringLiteral("new.invalid"));
    QCOMPARE(stored.port(), quint16(8080));
    QCOMPARE(stored.user(), QStringLiteral("shop"));
    QCOMPARE(secretToolLookup(), QStringLiteral("new secret"));
}

void TestProxyStore::closingKeepsStore()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("old.invalid"), 3128, QStringLiteral("shop"), QStringLiteral("old"))));
    bool accepted = true;
    QVERIFY(runSequence([&](ProxySettingsDialog *dialog) {
        typeInto(child<QLineEdit>(dialog, "lineEdit_Address"), QStringLiteral("new.invalid"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    }, &accepted));
    QVERIFY(!accepted);
    QCOMPARE(ProxyStore::load().hostName(), QStringLiteral("old.invalid"));
    QCOMPARE(secretToolLookup(), QStringLiteral("old"));
}

// "Get auto proxy" shows the system's proxy for the service address (on Linux the http_proxy
// variable) without changing anything until OK; then requests go through it.
void TestProxyStore::autoProxy()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("old.invalid"), 3128, QStringLiteral("shop"), QStringLiteral("old"))));
    qputenv("http_proxy", QStringLiteral("http://puser:p%2Bss@127.0.0.1:%1").arg(proxy->port()).toUtf8());

    Shown offered;
    QString valueWhileShown;
    bool accepted = true;
    QVERIFY(runSequence([&](ProxySettingsDialog *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "GetAutoProxyButton"), Qt::LeftButton);
        offered = shownIn(dialog);
        valueWhileShown = dialog->proxy().hostName();
        dialog->close();
    }, &accepted));
    QVERIFY(!accepted);
    QCOMPARE(offered.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(offered.port, QString::number(proxy->port()));
    QCOMPARE(offered.user, QStringLiteral("puser"));
    QCOMPARE(offered.password, QStringLiteral("p+ss"));
    QCOMPARE(valueWhileShown, QStringLiteral("old.invalid"));
    QCOMPARE(ProxyStore::load().hostName(), QStringLiteral("old.invalid"));

    QVERIFY(runSequence([&](ProxySettingsDialog *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "GetAutoProxyButton"), Qt::LeftButton);
        clickOk(dialog);
    }, &accepted));
    QVERIFY(accepted);
    qunsetenv("http_proxy");
    QCOMPARE(ProxyStore::load().hostName(), QStringLiteral("127.0.0.1"));
    QCOMPARE(secretToolLookup(), QStringLiteral("p+ss"));

    proxy->requireProxyCredentials(QStringLiteral("puser"), QStringLiteral("p+ss"));
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    QVERIFY2(reply.contains(QLatin1String("Through the proxy")), qPrintable(reply));
    QCOMPARE(direct->requests().size(), 0);
    const TemplateService::Request last = proxy->requests().last();
    QCOMPARE(last.target, direct->endpoint().toUtf8() + TemplateService::listPath);
    QCOMPARE(last.header("Proxy-Authorization"), "Basic " + QByteArray("puser:p+ss").toBase64());
}

// The stored host, port, user and password reach the network layer of the next request.
void TestProxyStore::requestsThroughStoredProxy()
{
    const QString user = QStringLiteral("shop user");
    const QString password = QStringLiteral("p+ss w:rd");
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("127.0.0.1"), proxy->port(), user, password)));
    proxy->requireProxyCredentials(user, password);

    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(driver.GetTemplatesList(outXml));
    QVERIFY2(outXml.contains(QLatin1String("Through the proxy")), qPrintable(outXml));
    QCOMPARE(direct->requests().size(), 0);
    const QList<TemplateService::Request> seen = proxy->requests();
    QVERIFY(!seen.isEmpty());
    const TemplateService::Request &last = seen.last();
    // An absolute URI in the request line: the request was made to a proxy.
    QVERIFY2(last.raw.startsWith("POST " + direct->endpoint().toUtf8() + TemplateService::listPath + " HTTP/1.1\r\n"),
             last.raw.left(120).constData());
    QCOMPARE(last.header("Proxy-Authorization"), "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
}

void TestProxyStore::wrongProxyPassword()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("127.0.0.1"), proxy->port(), QStringLiteral("shop"),
                                       QStringLiteral("wrong"))));
    proxy->requireProxyCredentials(QStringLiteral("shop"), QStringLiteral("right"));
    QCOMPARE(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}),
             QStringLiteral("ERROR:Error communicating with the server %1:Proxy errors").arg(direct->endpoint()));
    QCOMPARE(direct->requests().size(), 0);
}

// Without a stored address the application's default applies: straight to the service.
void TestProxyStore::noAddressGoesDirect()
{
    QVERIFY(ProxyStore::save(httpProxy(QString(), proxy->port(), QStringLiteral("shop"), QStringLiteral("pw"))));
    QVERIFY(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}).contains(QLatin1String("Direct")));
    QCOMPARE(proxy->requests().size(), 0);
    QCOMPARE(direct->requests().size(), 1);
    QCOMPARE(direct->requests().first().target, TemplateService::listPath);
}

// A credential store that does not answer (its daemon stopped) holds a request no longer than
// the request's own bound, and the user is told that the password could not be read.
void TestProxyStore::stalledCredentialStore()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("127.0.0.1"), proxy->port(), QStringLiteral("shop"),
                                       QStringLiteral("pw"))));
    proxy->requireProxyCredentials(QStringLiteral("shop"), QStringLiteral("pw"));
    QVERIFY(TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {}).startsWith(QLatin1String("OK:")));
    proxy->clearRequests();

    const qint64 pid = credentialStorePid();
    QVERIFY2(pid > 0, "no credential store on the session bus");
    const StoppedCredentialStore store(pid);
    QVERIFY(store.stopped);

    QElapsedTimer timer;
    timer.start();
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::listAddress(), {}, {});
    const qint64 elapsed = timer.elapsed();
    qInfo("a request with the credential store stopped: %lld ms", elapsed);
    QCOMPARE(reply, QStringLiteral("ERROR:The proxy password could not be read: the credential store did not answer"));
    QVERIFY2(elapsed <= TemplateDialog::requestTimeoutMs + 300, qPrintable(QString::number(elapsed)));
    // Not sent without the password it needs.
    QCOMPARE(proxy->requests().size(), 0);
    QCOMPARE(direct->requests().size(), 0);
}

// The library dialog's list request with the credential store stopped: the box says that the
// password could not be read, a second after opening plus the request's bound.
void TestProxyStore::stalledCredentialStoreInLibrary()
{
    QVERIFY(ProxyStore::save(httpProxy(QStringLiteral("127.0.0.1"), proxy->port(), QStringLiteral("shop"),
                                       QStringLiteral("pw"))));
    proxy->requireProxyCredentials(QStringLiteral("shop"), QStringLiteral("pw"));
    const StoppedCredentialStore store(credentialStorePid());
    QVERIFY(store.stopped);
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    const qint64 elapsed = timer.elapsed();
    qInfo("the library dialog with the credential store stopped: %lld ms", elapsed);
    QVERIFY2(elapsed <= 1000 + TemplateDialog::requestTimeoutMs + 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Error"));
    QCOMPARE(watcher.boxes().first().text,
             QStringLiteral("The proxy password could not be read: the credential store did not answer"));
    QCOMPARE(proxy->requests().size(), 0);
}

void TestProxyStore::screenshot()
{
    ProxySettingsDialog dialog;
    dialog.setProxy(httpProxy(QStringLiteral("proxy.shop.example"), 3128, QStringLiteral("cashier"), QStringLiteral("secret")));
    dialog.show();
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QVERIFY(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/proxy_dialog.png")));
}

SERVICE_TEST_MAIN(TestProxyStore, QApplication)
#include "tst_proxy_store.moc"
