// The process-wide Qt environment of the components: the application object that the first
// Init brings up and the last Done removes, and the Russian translations installed for a locale.
// Runs without an application object of its own, as a host that is not a Qt program.
#include "applicationholder.h"
#include "installtranslations.h"
#include "orvantalabelprinterdriver.h"
#include "testcomponent.h"
#include "testhost.h"

#include "messageboxwatcher.h"
#include "recorddesigner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

const char *const probeSource = "Cannot convert return argument type %1";
const QString probeRussian = QStringLiteral("Не могут преобразовать возвращаемое значение тип %1");

QString probe()
{
    return QCoreApplication::translate("OneCSupport", probeSource);
}

// Qt's parser error for a JSON text.
QString jsonError(const QByteArray &text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    return error.errorString();
}

// The text of a button box's standard button.
QString buttonText(const QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    const QPushButton *button = box ? box->button(which) : nullptr;
    return button ? button->text() : QStringLiteral("<no button>");
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void holderCreatesApplication();
    void holderUsesHostApplication();
    void holderWithoutDisplay_data();
    void holderWithoutDisplay();
    void componentsShareApplication();
    void surplusDoneKeepsApplication();
    void localeNames_data();
    void localeNames();
    void sameLocaleTwice();
    void englishRemovesTranslators();
    void defaultLocaleAlreadyRussian();
    void newApplicationGetsTranslationsAgain();
    void qtOwnTextsFollowTheLocale();
    void hostApplicationKeepsOneSetOfTranslators();
    void hostApplicationThatCannotDraw();

private:
    // Removes what a test installed, so the next starts without translators.
    void forget(InstalledTranslators &list);
};

void TestApplication::forget(InstalledTranslators &list)
{
    for (const QPointer<QTranslator> &translator : qAsConst(list.translators)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    list = InstalledTranslators();
}

void TestApplication::holderCreatesApplication()
{
    QVERIFY(!QCoreApplication::instance());
    auto *holder = new ApplicationHolder(QStringLiteral("ORVANTA label printer driver"));

    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    QCOMPARE(ApplicationHolder::createdApplication(), app);
    QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("ru"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvanta"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ORVANTA label printer driver"));
    QVERIFY(!QGuiApplication::windowIcon().isNull());
    // Read on first use: the icon's own image, as a window would get it.
    QCOMPARE(QGuiApplication::windowIcon().pixmap(QSize(32, 32)).toImage(),
             QIcon(QStringLiteral(":/icon.png")).pixmap(QSize(32, 32)).toImage());
    QVERIFY(!QGuiApplication::windowIcon().pixmap(QSize(32, 32)).isNull());

    delete holder;
    QVERIFY(!QCoreApplication::instance());
    QVERIFY(!ApplicationHolder::createdApplication());
}

void TestApplication::holderUsesHostApplication()
{
    int argc = 0;
    auto *hostApplication = new QApplication(argc, nullptr);
    auto *holder = new ApplicationHolder(QStringLiteral("Component"));
    QCOMPARE(QCoreApplication::instance(), hostApplication);
    QVERIFY(!ApplicationHolder::createdApplication());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Component"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvanta"));

    delete holder;
    QCOMPARE(QCoreApplication::instance(), hostApplication);
    delete hostApplication;
}

void TestApplication::holderWithoutDisplay_data()
{
    QTest::addColumn<QByteArray>("platform");   // QT_QPA_PLATFORM as the host has it
    QTest::addColumn<QByteArray>("display");    // DISPLAY as the host has it
    QTest::addColumn<QString>("started");       // the plug-in the application object runs on

    // A host without a display (a server, a service) must not be aborted by Qt's xcb plug-in.
    QTest::newRow("no display, no platform") << QByteArray() << QByteArray() << "offscreen";
    QTest::newRow("empty display") << QByteArray() << QByteArray("") << "offscreen";
    QTest::newRow("the host's platform kept") << QByteArray("minimal") << QByteArray() << "minimal";
}

void TestApplication::holderWithoutDisplay()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QString, started);

    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    const bool hadWayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const auto restore = qScopeGuard([&] {
        qputenv("QT_QPA_PLATFORM", oldPlatform);
        if (hadDisplay)
            qputenv("DISPLAY", oldDisplay);
        else
            qunsetenv("DISPLAY");
        if (hadWayland)
            qputenv("WAYLAND_DISPLAY", oldWayland);
        else
            qunsetenv("WAYLAND_DISPLAY");
    });
    if (platform.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platform);
    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
    qunsetenv("WAYLAND_DISPLAY");

    QVERIFY(!QCoreApplication::instance());
    {
        ApplicationHolder holder(QStringLiteral("Component"));
        QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
        QCOMPARE(QGuiApplication::platformName(), started);
        // The host's environment is left as it was.
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), platform.isNull() ? QByteArray() : platform);
        QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !platform.isNull());
    }
    QVERIFY(!QCoreApplication::instance());
}

void TestApplication::componentsShareApplication()
{
    TestComponent first, second;
    TestHost host;
    QVERIFY(host.attach(first));
    QCoreApplication *app = QCoreApplication::instance();
    QVERIFY(app);
    QVERIFY(host.attach(second));
    QCOMPARE(QCoreApplication::instance(), app);

    first.Done();
    QCOMPARE(QCoreApplication::instance(), app);
    second.Done();
    QVERIFY(!QCoreApplication::instance());

    // A later Init brings up a new one.
    QVERIFY(host.attach(first));
    QVERIFY(QCoreApplication::instance());
    first.Done();
    QVERIFY(!QCoreApplication::instance());
}

void TestApplication::surplusDoneKeepsApplication()
{
    TestComponent first, second;
    TestHost host;
    QVERIFY(host.attach(first));
    QVERIFY(host.attach(second));
    first.Done();
    // A Done that no Init of this component is waiting for must not end the other's application.
    first.Done();
    QVERIFY(QCoreApplication::instance());
    second.Done();
    QVERIFY(!QCoreApplication::instance());
    second.Done();
    first.Done();

    // And the count is not thrown off for the next component either.
    QVERIFY(host.attach(first));
    QVERIFY(QCoreApplication::instance());
    first.Done();
    QVERIFY(!QCoreApplication::instance());
}

void TestApplication::localeNames_data()
{
    QTest::addColumn<QString>("localeText");
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("russian");

    QTest::newRow("rus") << "rus" << "ru_RUS" << true << true;
    QTest::newRow("ru_RU") << "ru_RU" << "ru_RU" << true << true;
    QTest::newRow("rus_rus") << "rus_rus" << "ru_RUS" << true << true;
    QTest::newRow("ru alone") << "ru" << "ru" << true << true;
    QTest::newRow("en_US: English") << "en_US" << "en_US" << false << false;
    QTest::newRow("eng_usa: English") << "eng_usa" << "en_USA" << false << false;
    QTest::newRow("de: no German files") << "de" << "de" << true << false;
    QTest::newRow("three parts: the whole text") << "ru_RU_x" << "ru_RU_x" << true << true;
}

void TestApplication::localeNames()
{
    QFETCH(QString, localeText);
    QFETCH(QString, localeName);
    QFETCH(bool, installed);
    QFETCH(bool, russian);

    ApplicationHolder holder(QStringLiteral("Component"));
    InstalledTranslators list;
    QCOMPARE(installTranslations(localeText, list), installed);
    QCOMPARE(QLocale(), QLocale(localeName));
    QCOMPARE(probe(), russian ? probeRussian : QString::fromLatin1(probeSource));
    QCOMPARE(list.translators.isEmpty(), !russian);
    QVERIFY(list.isIntact());
    forget(list);
}

void TestApplication::sameLocaleTwice()
{
    ApplicationHolder holder(QStringLiteral("Component"));
    InstalledTranslators list;
    QVERIFY(installTranslations(QStringLiteral("rus"), list));
    const QList<QPointer<QTranslator>> first = list.translators;
    QVERIFY(!first.isEmpty());

    QVERIFY(!installTranslations(QStringLiteral("rus_rus"), list));
    QCOMPARE(list.translators, first);
    QVERIFY(list.isIntact());
    QCOMPARE(probe(), probeRussian);
    forget(list);
}

void TestApplication::englishRemovesTranslators()
{
    ApplicationHolder holder(QStringLiteral("Component"));
    InstalledTranslators list;
    QVERIFY(installTranslations(QStringLiteral("ru_RU"), list));
    const QList<QPointer<QTranslator>> russian = list.translators;

    QVERIFY(!installTranslations(QStringLiteral("en_US"), list));
    QVERIFY(list.translators.isEmpty());
    for (const QPointer<QTranslator> &translator : russian)
        QVERIFY(translator.isNull());
    QCOMPARE(probe(), QString::fromLatin1(probeSource));
    QCOMPARE(QLocale().language(), QLocale::English);

    // English again changes nothing.
    QVERIFY(!installTranslations(QStringLiteral("en_US"), list));
}

void TestApplication::defaultLocaleAlreadyRussian()
{
    // As on a Russian system before anything was installed: the first request for Russian
    // must still install the translations.
    ApplicationHolder holder(QStringLiteral("Component"));
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    InstalledTranslators list;
    QVERIFY(installTranslations(QStringLiteral("ru_RU"), list));
    QCOMPARE(probe(), probeRussian);
    forget(list);
}

void TestApplication::newApplicationGetsTranslationsAgain()
{
    TestComponent component;
    TestHost host;
    QVERIFY(host.attach(component));
    component.SetLocale(host.hostString(QStringLiteral("rus")));
    QCOMPARE(probe(), probeRussian);
    component.Done();
    QVERIFY(!QCoreApplication::instance());

    // The translators went with the deleted application; the new one gets its own.
    QVERIFY(host.attach(component));
    QCOMPARE(probe(), QString::fromLatin1(probeSource));
    component.SetLocale(host.hostString(QStringLiteral("rus")));
    QCOMPARE(probe(), probeRussian);
    // Asking again changes nothing.
    component.SetLocale(host.hostString(QStringLiteral("ru_RUS")));
    QCOMPARE(probe(), probeRussian);
    component.SetLocale(host.hostString(QStringLiteral("en_US")));
    QCOMPARE(probe(), QString::fromLatin1(probeSource));
    component.Done();
}

// What Qt itself writes in the driver's windows (standard buttons, parser errors) speaks the
// driver's language: Qt's Russian catalogue comes and goes with the driver's own. The Russian
// words are those of Qt's catalogue (Debian's qttranslations5-l10n).
void TestApplication::qtOwnTextsFollowTheLocale()
{
    ApplicationHolder holder(QStringLiteral("Component"));
    InstalledTranslators list;
    installTranslations(QStringLiteral("en_US"), list);
    QVERIFY(installTranslations(QStringLiteral("rus"), list));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttonText(&buttons, QDialogButtonBox::Ok), QStringLiteral("OK"));
    QCOMPARE(buttonText(&buttons, QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
    QInputDialog input;
    input.show();
    QCOMPARE(buttonText(input.findChild<QDialogButtonBox *>(), QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
    input.hide();
    QCOMPARE(jsonError("{"), QStringLiteral("незавершённый объект"));
    {
        // The database-field formula dialog on a stored formula that does not parse: its box and
        // its own buttons.
        MessageBoxWatcher watcher;
        RecordDesigner dialog(QStringLiteral("{"), {});
        QCOMPARE(watcher.boxes().size(), 1);
        QVERIFY2(watcher.boxes().first().text.endsWith(QStringLiteral(": незавершённый объект")),
                 qPrintable(watcher.boxes().first().text));
        QCOMPARE(buttonText(dialog.findChild<QDialogButtonBox *>(), QDialogButtonBox::Cancel), QStringLiteral("Отмена"));
    }

    // English takes Qt's catalogue away with the driver's.
    QVERIFY(!installTranslations(QStringLiteral("en_US"), list));
    QVERIFY(list.translators.isEmpty());
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(buttonText(&english, QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    QCOMPARE(jsonError("{"), QStringLiteral("unterminated object"));

    // A locale the driver has no texts for gets none of Qt's either: one language in a window.
    QVERIFY(installTranslations(QStringLiteral("de"), list));
    QVERIFY(list.translators.isEmpty());
    QCOMPARE(jsonError("{"), QStringLiteral("unterminated object"));
    installTranslations(QStringLiteral("en_US"), list);
}

// A Qt host keeps its application object across the components' Init and Done cycles, and with
// it the translators installed in it: each cycle must reuse them, not add a set, and English
// must remove them all.
void TestApplication::hostApplicationKeepsOneSetOfTranslators()
{
    int argc = 0;
    QApplication hostApplication(argc, nullptr);
    const auto installed = [&hostApplication] {
        return hostApplication.findChildren<QTranslator *>().size();
    };
    TestComponent component;
    TestHost host;
    int perSet = -1;
    for (int cycle = 0; cycle < 3; ++cycle) {
        QVERIFY(host.attach(component));
        component.SetLocale(host.hostString(QStringLiteral("rus")));
        QCOMPARE(probe(), probeRussian);
        if (perSet < 0)
            perSet = installed();
        QCOMPARE(installed(), perSet);
        component.Done();
        QCOMPARE(QCoreApplication::instance(), &hostApplication);
    }
    QVERIFY(perSet > 0);

    QVERIFY(host.attach(component));
    component.SetLocale(host.hostString(QStringLiteral("en_US")));
    QCOMPARE(probe(), QString::fromLatin1(probeSource));
    QCOMPARE(installed(), 0);
    component.Done();
}

// A Qt host whose application object is a plain core one: what needs fonts is refused with the
// reason instead of aborting the host, and the rest works.
void TestApplication::hostApplicationThatCannotDraw()
{
    int argc = 0;
    QCoreApplication hostApplication(argc, nullptr);
    OrvantaLabelPrinterDriver driver;
    TestHost host;
    QVERIFY(host.attach(driver));
    const long printLabels = driver.FindMethod(host.hostString(QStringLiteral("PrintLabels")));
    tVariant parameters[3] = { host.wide(QStringLiteral("{device}")), host.wide(QStringLiteral("<Data/>")),
                               host.wide(QString()) };
    tVariant result = TestHost::empty();
    QVERIFY(driver.CallAsFunc(printLabels, &result, parameters, 3));
    QCOMPARE(result.type, HostType::Bool);
    QCOMPARE(result.boolValue, false);
    QString error;
    QCOMPARE(driver.GetLastError(error), 1);
    QCOMPARE(error, QStringLiteral("PrintLabels needs a QGuiApplication object, which exists only between "
                                   "the component's Init and its last Done"));
    QCOMPARE(driver.GetVersion(), QStringLiteral("3.0.2"));
    driver.Done();
    QCOMPARE(QCoreApplication::instance(), &hostApplication);
}

int main(int argc, char *argv[])
{
    // A GUI application wants a private runtime directory; give it one instead of a warning.
    QTemporaryDir runtimeDirectory;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDirectory.path()));
    Q_INIT_RESOURCE(resources);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
