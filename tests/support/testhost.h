#ifndef TESTHOST_H
#define TESTHOST_H

#include "nativeapi.h"
#include "testconnection.h"
#include "testmemorymanager.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <string>

class IComponentBase;

// Plays the 1C host: owns the allocator and the connection a component is given, makes host
// values and host strings the way the host does, and reads back what the component wrote.
class TestHost
{
public:
    // setMemManager, then Init, as the host does right after creating a component.
    bool attach(IComponentBase &component);

    // A zero-terminated host string that lives as long as the host.
    const WCHAR_T *hostString(const QString &text);

    static tVariant empty();
    static tVariant int16(qint16 value);
    static tVariant int32(qint32 value);
    static tVariant float32(float value);
    static tVariant float64(double value);
    static tVariant boolean(bool value);
    static tVariant uint8(quint8 value);
    static tVariant errorCode(qint32 value);
    static tVariant calendar(const QDate &date, const QTime &time);
    static tVariant withTag(std::uint16_t tag);
    tVariant wide(const QString &text);
    tVariant narrow(const QByteArray &bytes);

    // The text of a wide-string host value, checking its zero unit.
    static QString text(const tVariant &value);
    static QString text(const WCHAR_T *value);

    TestMemoryManager memory;
    TestConnection connection;

private:
    QList<std::u16string> strings;
    QList<QByteArray> narrowStrings;
};

#endif // TESTHOST_H
