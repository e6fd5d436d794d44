#ifndef PRINTERINFO_H
#define PRINTERINFO_H

#include "wintypes.h"

#include <QDataStream>
#include <QMetaType>
#include <QString>

// One printer as the system lists it. Records are equal when their ids are equal.
class PrinterInfo
{
public:
    QString displayName;
    QString name;
    QString id;     // registry path of the printer's key, or an "RDP:" id
    QString brand;  // normalised manufacturer
    HANDLE spoolerHandle = nullptr; // only while Printer has a job open

    bool isValid() const { return !id.isEmpty(); }
    bool operator==(const PrinterInfo &other) const { return id == other.id; }
    bool operator!=(const PrinterInfo &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(PrinterInfo)

// displayName, brand and id, in this order.
QDataStream &operator<<(QDataStream &stream, const PrinterInfo &info);
QDataStream &operator>>(QDataStream &stream, PrinterInfo &info);

void registerPrinterInfoMetaType();

#endif // PRINTERINFO_H
