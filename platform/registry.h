#ifndef REGISTRY_H
#define REGISTRY_H

#include <QSettings>
#include <QString>

#include <memory>

// The printer registry store. The keys the system reads under
// "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Print\Printers" and under
// the Client Side Rendering servers key are synthesised from the CUPS queues, then the keys of
// the INI file named by ORVANTA_REGISTRY (groups named by the registry path) are laid over them.
// Keys are read-only and held in memory (RegistrySnapshot holds one reading of the store).
struct RegistryKeyCloser
{
    void operator()(QSettings *key) const;
};
using RegistryKey = std::unique_ptr<QSettings, RegistryKeyCloser>;

// The key at path (backslash-separated) in a snapshot of the store taken now (the scheduler is
// asked only when the key can hold printers); a key that does not exist opens empty. When the
// registry file cannot be read, the key holds the CUPS keys alone and the failure is left as
// the thread's last error (GetLastError); otherwise the last error is not touched.
// The QSettings is positioned at the key: values are "Name" or "Subkey/Name".
// Several keys of one operation are better read from one RegistrySnapshot.
RegistryKey openRegistryKey(const QString &path);
// The path of an opened key, backslash-separated, such that opening it again reaches the key.
QString registryKeyPath(const QSettings &key);

#endif // REGISTRY_H
