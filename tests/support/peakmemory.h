#ifndef PEAKMEMORY_H
#define PEAKMEMORY_H

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// Peak memory of a piece of work, read from the process itself (Linux's /proc/self).
namespace PeakMemory {

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline qint64 statusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The peak resident memory of a piece of work above what was resident when it began; -1 when
// the process's peak cannot be reset to the present.
template <typename Work>
qint64 peakGrowth(Work work)
{
    malloc_trim(0); // what the allocator holds freed would be reused unseen
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    const qint64 before = statusBytes("VmRSS");
    work();
    const qint64 peak = statusBytes("VmHWM");
    return before > 0 && peak > 0 ? peak - before : -1;
}

} // namespace PeakMemory

#endif // PEAKMEMORY_H
