#include "proxystore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#include <qt5keychain/keychain.h>

// These names locate data already saved on users' machines: with another spelling, the old
// settings and password would no longer be found.
const char ProxyStore::organisation[] = "ORVANTA";
const char ProxyStore::application[] = "label printer driver proxy";
const char ProxyStore::credentialService[] = "ORVANTA label printer driver proxy";
const char ProxyStore::credentialKey[] = "ProxyPass";

namespace {

const QString addressKey = QStringLiteral("ProxyAdress");
const QString portKey = QStringLiteral("ProxyPort");
const QString userKey = QStringLiteral("ProxyUser");
const QString passwordKey = QStringLiteral("ProxyPass");

// A credential store that asks the user to unlock it may take a while; one that never answers
// must not hold the caller forever.
constexpr int credentialTimeoutMs = 60000;

struct CredentialResult
{
    bool ok = false;
    bool notFound = false; // the store answered that it holds no such entry
    QString secret;
    QString error;
};

// Runs one credential-store job to its end (or the time-out) in a local event loop. The job
// deletes itself once finished, also when the time-out left it running.
CredentialResult runJob(QKeychain::Job *job, int timeoutMs = credentialTimeoutMs)
{
    CredentialResult result;
    job->setAutoDelete(true);
    // The whole point of the store: a password is never written to a plain file instead.
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(ProxyStore::credentialKey));
    if (!QCoreApplication::instance()) {
        delete job;
        result.error = QStringLiteral("no Qt application object");
        return result;
    }
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        result.ok = done->error() == QKeychain::NoError;
        result.notFound = done->error() == QKeychain::EntryNotFound;
        result.error = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            result.secret = read->textData();
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(qMax(0, timeoutMs));
    job->start();
    if (!finished)
        loop.exec();
    if (!finished)
        result.error = QStringLiteral("the credential store did not answer");
    return result;
}

// The stored password; empty, with the reason in problem, when the store cannot give it within
// timeoutMs. No entry is no password: a proxy user without one, no problem.
QString readPassword(QString *problem, int timeoutMs = credentialTimeoutMs)
{
    const CredentialResult result =
        runJob(new QKeychain::ReadPasswordJob(QString::fromLatin1(ProxyStore::credentialService)), timeoutMs);
    if (!result.ok && !result.notFound) {
        qWarning() << Q_FUNC_INFO << "The proxy password cannot be read:" << result.error;
        if (problem)
            *problem = result.error;
    }
    return result.secret;
}

QNetworkProxy storedProxy(bool withPassword, QString *problem)
{
    const QSettings settings(QString::fromLatin1(ProxyStore::organisation),
                             QString::fromLatin1(ProxyStore::application));
    const QString host = settings.value(addressKey).toString();
    bool ok = false;
    // A missing or non-numeric port leaves ok false and becomes 0; so does 70000, which parses but
    // exceeds 65535.
    const uint port = settings.value(portKey).toString().toUInt(&ok, 10);
    QNetworkProxy proxy(host.isEmpty() ? QNetworkProxy::DefaultProxy : QNetworkProxy::HttpProxy);
    proxy.setHostName(host);
    proxy.setPort(ok && port <= 65535 ? quint16(port) : 0);
    proxy.setUser(settings.value(userKey).toString());
    // Without a user the credential store is not asked, which avoids a needless unlock prompt or
    // wait.
    if (withPassword && !proxy.user().isEmpty())
        proxy.setPassword(readPassword(problem));
    return proxy;
}

} // namespace

QNetworkProxy ProxyStore::load(QString *problem)
{
    return storedProxy(true, problem);
}

QNetworkProxy ProxyStore::requestProxy(int timeoutMs, QString *problem)
{
    QNetworkProxy stored = storedProxy(false, nullptr);
    if (stored.hostName().isEmpty())
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    if (!stored.user().isEmpty())
        stored.setPassword(readPassword(problem, timeoutMs));
    return stored;
}

// The settings are written first, so host, port and user are kept even when the password step
// fails.
bool ProxyStore::save(const QNetworkProxy &proxy, QString *problem)
{
    {
        QSettings settings(QString::fromLatin1(organisation), QString::fromLatin1(application));
        settings.setValue(addressKey, proxy.hostName());
        settings.setValue(portKey, QString::number(proxy.port()));
        settings.setValue(userKey, proxy.user());
        // Left by an older store that kept it in the file: it must not stay there.
        settings.remove(passwordKey);
        settings.sync();
    }
    if (proxy.password().isEmpty()) {
        const CredentialResult removed =
            runJob(new QKeychain::DeletePasswordJob(QString::fromLatin1(credentialService)));
        // Not treated as a failure, since there may simply have been no password to remove.
        if (!removed.ok)
            qDebug() << Q_FUNC_INFO << "No stored proxy password removed:" << removed.error;
        return true;
    }
    auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(credentialService));
    job->setTextData(proxy.password());
    // runJob takes ownership of the job, so it must not be used after this call.
    const CredentialResult written = runJob(job);
    if (written.ok)
        return true;
    qWarning() << Q_FUNC_INFO << "The proxy password cannot be stored:" << written.error;
    if (problem)
        *problem = QCoreApplication::translate(
                       "ProxySettingsDialog",
                       "The proxy password was not stored, because the credential store cannot be "
                       "reached: %1")
                       .arg(written.error);
    return false;
}
