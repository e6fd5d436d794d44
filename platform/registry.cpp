/*
 * Opens single registry keys, taking a new snapshot on each call and returning one key from it.
 * The path is first compared with the two printer roots, which decides whether the scheduler is
 * asked. The key stays usable after the snapshot is gone, because it holds its own copy of the
 * values.
 */
#include "registry.h"

#include "registrysnapshot.h"

namespace {

const QString printersPath = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers");
const QString serversPath = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Providers/"
    "Client Side Rendering Print Provider/Servers");

// Whether the key at path can hold printer keys or lies within one.
bool canHoldPrinters(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    // Ancestors of a root count too, as their contents include the printers. The added slash keeps
    // out siblings such as ".../Print/Printers2".
    for (const QString &root : { printersPath, serversPath }) {
        if (path.isEmpty() || path == root || path.startsWith(root + QLatin1Char('/'))
            || root.startsWith(path + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

void RegistryKeyCloser::operator()(QSettings *key) const
{
    delete key;
}

RegistryKey openRegistryKey(const QString &path)
{
    const RegistrySnapshot snapshot = RegistrySnapshot::take(
        canHoldPrinters(path) ? RegistrySnapshot::Scope::Everything
                              : RegistrySnapshot::Scope::WithoutScheduler);
    return snapshot.open(path);
}

QString registryKeyPath(const QSettings &key)
{
    QString path = key.group();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}
