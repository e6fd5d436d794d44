/*
 * Makes printer records known to Qt's meta-type system and streams three of their fields; name and
 * spoolerHandle are not carried.
 */
#include "printerinfo.h"

QDataStream &operator<<(QDataStream &stream, const PrinterInfo &info)
{
    return stream << info.displayName << info.brand << info.id;
}

QDataStream &operator>>(QDataStream &stream, PrinterInfo &info)
{
    return stream >> info.displayName >> info.brand >> info.id;
}

void registerPrinterInfoMetaType()
{
    qRegisterMetaType<PrinterInfo>("PrinterInfo");
    qRegisterMetaTypeStreamOperators<PrinterInfo>("PrinterInfo");
}
