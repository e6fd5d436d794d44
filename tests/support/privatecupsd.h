#ifndef PRIVATECUPSD_H
#define PRIVATECUPSD_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A cupsd of the test's own: configuration, spool and socket in a fresh folder, reached
// through CUPS_SERVER (set for this process and its children). It never touches the
// system's CUPS, and it dies with the test process even when the test crashes.
class PrivateCupsd
{
public:
    PrivateCupsd();
    ~PrivateCupsd();

    // extraConfiguration: more lines for cupsd.conf ("MaxJobs 5\n").
    bool start(const QString &extraConfiguration = QString());
    void stop();
    QString errorText() const { return error; }
    QString socketPath() const;

    // Runs a CUPS client tool (lpadmin, cupsdisable, ...) against this scheduler.
    bool run(const QString &program, const QStringList &arguments);
    // The operations the scheduler was asked for so far, oldest first, as its access log names
    // them ("CUPS-Get-Printers", "Create-Job", ...): what a client really sent, by its own record.
    QStringList operations() const;
    // The same with the scheduler's answer to each ("Create-Job client-error-not-possible").
    QStringList answers() const;

private:
    std::unique_ptr<QTemporaryDir> root;
    QProcess daemon;
    QString error;
};

#endif // PRIVATECUPSD_H
