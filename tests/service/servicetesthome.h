#ifndef SERVICETESTHOME_H
#define SERVICETESTHOME_H

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// Settings, data and the proxy environment of a service test, fixed before the application
// object exists: the user's files and proxies are never read or touched.
inline QTemporaryDir &serviceTestHome()
{
    static QTemporaryDir home;
    return home;
}

inline void prepareServiceTestHome()
{
    QTemporaryDir &home = serviceTestHome();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QDir().mkpath(home.filePath(QStringLiteral("data")));
    // Only the registry store of the tests' own: no scheduler, no registry file.
    qputenv("CUPS_SERVER", QFile::encodeName(home.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_REGISTRY");
    for (const char *name : { "http_proxy", "https_proxy", "all_proxy", "ftp_proxy", "no_proxy",
                              "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY" })
        qunsetenv(name);
}

// main() of a service test: the home first, then the application object of the given kind.
#define SERVICE_TEST_MAIN(TestClass, Application)                                               \
    int main(int argc, char **argv)                                                             \
    {                                                                                           \
        prepareServiceTestHome();                                                               \
        Application app(argc, argv);                                                            \
        TestClass test;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                              \
        return QTest::qExec(&test, argc, argv);                                                 \
    }

#endif // SERVICETESTHOME_H
