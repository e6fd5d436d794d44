#ifndef ENUMTEXTS_H
#define ENUMTEXTS_H

#include <QMap>
#include <QString>

// Display texts of the record enumerations, by value, translated in the "QObject" context.
// The property table shows them and the enumeration editors list them, from this one place.
class EnumTexts
{
public:
    static QMap<int, QString> horizontalAlign();
    static QMap<int, QString> verticalAlign();
    static QMap<int, QString> multilineType();
    static QMap<int, QString> borderStyle();
    static QMap<int, QString> barcodeType();
};

#endif // ENUMTEXTS_H
