/*
 * Delays loading an icon file until a paint, size or pixmap request arrives, then passes that and
 * later requests to the loaded QIcon.
 */
#include "deferredicon.h"

DeferredIcon::DeferredIcon(const QString &fileName)
    : fileName(fileName)
{
}

QIcon DeferredIcon::fromFile(const QString &fileName)
{
    return QIcon(new DeferredIcon(fileName));
}

const QIcon &DeferredIcon::icon() const
{
    // A flag records the attempt, so a file that gives a null icon is not tried again on each
    // request.
    if (!read) {
        loaded = QIcon(fileName);
        read = true;
    }
    return loaded;
}

void DeferredIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIcon::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

QList<QSize> DeferredIcon::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return icon().availableSizes(mode, state);
}

QString DeferredIcon::key() const
{
    return QStringLiteral("DeferredIcon");
}

QIconEngine *DeferredIcon::clone() const
{
    // The copy takes over the loading state: an unread icon stays deferred, and a loaded one is
    // not read twice.
    auto *copy = new DeferredIcon(fileName);
    copy->loaded = loaded;
    copy->read = read;
    return copy;
}
