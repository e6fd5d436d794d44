/*
 * Builds each map anew on every call, so the texts follow the translator installed at that moment;
 * a map already held keeps its old language.
 */
#include "enumtexts.h"

#include <QObject>

// QMap sorts by key, so an editor filled from this map lists Left, Center, Right whatever the
// order written here.
QMap<int, QString> EnumTexts::horizontalAlign()
{
    return { { 0, QObject::tr("Left") }, { 1, QObject::tr("Center") }, { 2, QObject::tr("Right") } };
}

QMap<int, QString> EnumTexts::verticalAlign()
{
    return { { 0, QObject::tr("Top") }, { 1, QObject::tr("Center") }, { 2, QObject::tr("Bottom") } };
}

QMap<int, QString> EnumTexts::multilineType()
{
    return { { 0, QObject::tr("Words") }, { 1, QObject::tr("Any") } };
}

QMap<int, QString> EnumTexts::borderStyle()
{
    return { { 0, QObject::tr("Solid") }, { 1, QObject::tr("Dotted") }, { 2, QObject::tr("Dashed") },
             { 3, QObject::tr("Double") } };
}

// The keys run from 0 to 15 without a gap, so in an EnumEditor value 14, QR Code, also sits in row
// 14.
QMap<int, QString> EnumTexts::barcodeType()
{
    return {
        { 0, QObject::tr("EAN 8") },
        { 1, QObject::tr("EAN 13") },
        { 2, QObject::tr("EAN 13 + 5") },
        { 3, QObject::tr("EAN 128") },
        { 4, QObject::tr("GS1 Omnidirectional") },
        { 5, QObject::tr("GS1 Stacked Omnidirectional") },
        { 6, QObject::tr("GS1 Expanded") },
        { 7, QObject::tr("GS1 Stacked Expanded") },
        { 8, QObject::tr("Code 39") },
        { 9, QObject::tr("Code 128") },
        { 10, QObject::tr("Code 16K") },
        { 11, QObject::tr("Code 93") },
        { 12, QObject::tr("PDF 417") },
        { 13, QObject::tr("Data Matrix") },
        { 14, QObject::tr("QR Code") },
        { 15, QObject::tr("ITF 14") },
    };
}
