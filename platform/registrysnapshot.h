#ifndef REGISTRYSNAPSHOT_H
#define REGISTRYSNAPSHOT_H

#include "registry.h"
#include "wintypes.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// One reading of the registry store, held in memory: the printer keys synthesised from the
// CUPS queues of one CUPS-Get-Printers request, the "Common AppData" shell folder, and the
// keys of the INI file named by ORVANTA_REGISTRY laid over them. Taking one costs one request
// to the scheduler and one read of the INI file; opening keys in it costs neither, so one
// operation (a listing, a print, an online test) takes one snapshot and reads every key from
// it. Copies share the same immutable data and can be handed on freely.
class RegistrySnapshot
{
public:
    enum class Scope {
        Everything,       // the CUPS queues too
        WithoutScheduler, // for keys that hold no printers
    };

    // Empty: no keys, nothing failed.
    RegistrySnapshot();
    static RegistrySnapshot take(Scope scope = Scope::Everything);

    // The key at path (backslash-separated) as a read-only QSettings positioned at it, held in
    // memory; a key that does not exist opens empty. When the INI file could not be read, its
    // failure is left as the thread's last error (GetLastError); otherwise the last error is
    // not touched.
    RegistryKey open(const QString &path) const;

    // Names of the subkeys of the key at path, sorted.
    QStringList subkeys(const QString &path) const;
    // The value at path, the key's path and the value's name joined by a backslash.
    QVariant value(const QString &path) const;
    // Whether the value at path is the INI file's (and not one synthesised from CUPS).
    bool isFromIniFile(const QString &path) const;

    // Whether the scheduler reported a queue of that name.
    bool hasCupsQueue(const QString &name) const;
    // Whether the scheduler could be asked; always true for a snapshot without it.
    bool schedulerAnswered() const;
    // Makes the failure to ask the scheduler the thread's last error again ("Cannot connect to
    // the print server ..."); false, with the last error untouched, when it answered.
    bool restoreSchedulerError() const;
    // Makes the reason why keys may be missing the thread's last error again: the INI file's
    // failure, else the scheduler's; false, with the last error untouched, when neither failed.
    bool restoreReadError() const;

private:
    struct Data
    {
        QMap<QString, QVariant> values; // full path with "/" separators -> value
        QSet<QString> iniValues;        // paths whose value the INI file gave
        QSet<QString> cupsQueues;
        DWORD schedulerError = 0;
        QString schedulerErrorText;
        DWORD iniError = 0;
        QString iniErrorText;
    };

    std::shared_ptr<const Data> d;
};

#endif // REGISTRYSNAPSHOT_H
