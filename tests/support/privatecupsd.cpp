/*
 * Runs a CUPS scheduler of its own inside a temporary folder, reached through a Unix socket there,
 * so that tests do not touch the system's queues. start writes the two configuration files, points
 * CUPS_SERVER at the socket, launches cupsd and polls until it answers; run then executes
 * command-line tools against it. answers and operations read back from the access log what the
 * scheduler was asked and how it replied. A step that fails leaves its reason in error.
 */
#include "privatecupsd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

PrivateCupsd::PrivateCupsd() = default;

PrivateCupsd::~PrivateCupsd()
{
    stop();
}

// Empty before the first start, as the folder does not exist until then.
QString PrivateCupsd::socketPath() const
{
    return root ? root->filePath(QStringLiteral("run/cups.sock")) : QString();
}

bool PrivateCupsd::start(const QString &extraConfiguration)
{
    // Each start gets a fresh folder, so logs and queues of an earlier run do not carry over.
    root.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/orvanta-cupsd-XXXXXX")));
    if (!root->isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString r = root->path();
    // Backends run as user lp and must reach the spool.
    QFile::setPermissions(r, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                 | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char *dir : { "etc", "run", "spool/tmp", "cache", "log" })
        QDir(r).mkpath(QString::fromLatin1(dir));
    const QString files = QStringLiteral(
        "ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
        "StateDir %1/run\nServerKeychain %1/etc/ssl\nAccessLog %1/log/access_log\n"
        "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/run/printcap\n"
        "User lp\nGroup lp\nSystemGroup root\nFileDevice No\nCreateSelfSignedCerts no\n").arg(r);
    // ErrorPolicy abort-job drops a failing job instead of stopping its queue, and request bodies
    // are limited to 65536 bytes (64 KiB). The caller's extra directives come last, after the
    // closed Policy block, and so stand at the top level.
    const QString conf = QStringLiteral(
        "LogLevel debug\nAccessLogLevel all\nMaxLogSize 0\nListen %1/run/cups.sock\nBrowsing No\n"
        "BrowseLocalProtocols none\nDefaultShared No\nWebInterface No\nDefaultAuthType None\n"
        "ErrorPolicy abort-job\nLimitRequestBody 65536\n<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
        "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
        "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
        "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n").arg(r) + extraConfiguration;
    if (!writeFile(r + QStringLiteral("/etc/cups-files.conf"), files)
        || !writeFile(r + QStringLiteral("/etc/cupsd.conf"), conf)) {
        error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Set in this process's own environment, which the lpstat below and the tools of run inherit;
    // it has to precede them, or they would ask the system's scheduler. It remains set after stop.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.setStandardOutputFile(r + QStringLiteral("/log/cupsd.out"));
    // setpriv makes the kernel stop cupsd when this process ends, however it ends.
    daemon.start(QStringLiteral("setpriv"),
                 { QStringLiteral("--pdeathsig"), QStringLiteral("TERM"), QStringLiteral("cupsd"),
                   QStringLiteral("-f"), QStringLiteral("-c"), r + QStringLiteral("/etc/cupsd.conf"),
                   QStringLiteral("-s"), r + QStringLiteral("/etc/cups-files.conf") });
    // This shows just that the setpriv process came up; whether cupsd accepts requests is found
    // out by the polling below.
    if (!daemon.waitForStarted(5000)) {
        error = QStringLiteral("cupsd did not start: ") + daemon.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Up to about 15 seconds are allowed, with 20 ms between tries. A daemon that has already
    // ended breaks the loop early, so a bad configuration need not use up the wait.
    while (timer.elapsed() < 15000) {
        if (daemon.state() != QProcess::Running)
            break;
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), { QStringLiteral("-r") });
        lpstat.waitForFinished(5000);
        if (lpstat.readAllStandardOutput().trimmed() == "scheduler is running")
            return true;
        QThread::msleep(20);
    }
    // The end of the error log, at most 2000 bytes, goes into the message, because the reason for
    // a failed start stands there.
    QFile log(r + QStringLiteral("/log/error_log"));
    log.open(QIODevice::ReadOnly);
    error = QStringLiteral("cupsd is not running: ") + QString::fromUtf8(log.readAll().right(2000));
    stop();
    return false;
}

// Asks politely first and kills after 10 seconds. The folder is kept, so the access log can still
// be read after the scheduler has ended. Calling it again, or without a start, does nothing.
void PrivateCupsd::stop()
{
    if (daemon.state() == QProcess::NotRunning)
        return;
    daemon.terminate();
    if (!daemon.waitForFinished(10000)) {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
}

// Succeeds just for a normal exit with code 0 within 30 seconds. Otherwise error holds the command
// line and the tool's output, both channels merged so that messages on standard error are
// included.
bool PrivateCupsd::run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromUtf8(tool.readAll());
        return false;
    }
    return true;
}

QStringList PrivateCupsd::operations() const
{
    QStringList result;
    // The first word of an answer is the operation: "CUPS-Get-Printers successful-ok" gives
    // "CUPS-Get-Printers".
    for (const QString &answer : answers())
        result.append(answer.section(QLatin1Char(' '), 0, 0));
    return result;
}

QStringList PrivateCupsd::answers() const
{
    QStringList result;
    if (!root)
        return result;
    QFile log(root->filePath(QStringLiteral("log/access_log")));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    // localhost - - [date] "POST / HTTP/1.1" 200 694 CUPS-Get-Printers successful-ok
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The operation and its status are the last two fields, so counting from the end spares
        // parsing the quoted request and the date. The empty piece after the final newline has one
        // field and is skipped.
        if (fields.size() >= 2)
            result.append(QString::fromUtf8(fields.at(fields.size() - 2) + ' ' + fields.last()));
    }
    return result;
}
