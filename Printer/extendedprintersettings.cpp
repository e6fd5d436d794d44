/*
 * Builds an XML text that tells, for each printer brand, which speeds and densities can be chosen
 * and between which limits the offsets may lie. The first call of instance() runs the constructor,
 * which walks the brand table and lets writeValueList() and writeRange() add their elements
 * through the shared writer. The finished text stays in xml for the life of the process.
 */
#include "extendedprintersettings.h"

#include <QBuffer>

namespace {

// One row of the table: the inclusive limits of each setting, and the step between two speeds.
// Density has no step of its own and goes up by 1.
struct BrandSettings
{
    const char *brand;
    int speedMin, speedMax, speedStep;
    int densityMin, densityMax;
    int xMin, xMax;
    int yMin, yMax;
};

// The span of the speeds must be a multiple of the step, or the list runs past the maximum. For
// "cab", 250 - 75 = 175 is 7 steps of 25, which gives 8 values.
const BrandSettings brands[] = {
    { "Tolvar", 1, 14, 1, 0, 15, -999, 999, -999, 999 },
    { "TSC", 1, 14, 1, 0, 15, -999, 999, -999, 999 },
    { "Zebra", 2, 13, 1, 0, 30, 0, 4000, 0, 4000 },
    { "Citizen", 2, 13, 1, 0, 30, 0, 4000, 0, 4000 },
    { "Datamax", 0, 15, 1, 0, 30, 0, 9999, 0, 9999 },
    { "Toshiba", 0, 10, 1, -10, 10, -999, 999, -999, 999 },
    { "Godex", 2, 8, 1, 0, 19, 0, 399, -100, 100 },
    { "Honeywell", 2, 8, 1, 0, 19, 0, 10000, 0, 10000 },
    { "Sato", 1, 12, 1, 1, 5, 0, 248, 0, 600 },
    { "cab", 75, 250, 25, -10, 10, -200, 200, -200, 200 },
};

} // namespace

const ExtendedPrinterSettings &ExtendedPrinterSettings::instance()
{
    // The captions are translated during this first call, so translators installed later do not
    // change them.
    static const ExtendedPrinterSettings settings;
    return settings;
}

ExtendedPrinterSettings::ExtendedPrinterSettings()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.setDevice(&buffer);
    writer.setAutoFormatting(true);
    // Must agree with the fromUtf8() below, which turns the bytes back into text.
    writer.setCodec("UTF-8");
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("ExtendedPrinterSettings"));
    for (const BrandSettings &b : brands) {
        writer.writeStartElement(QStringLiteral("Printer"));
        writer.writeAttribute(QStringLiteral("Brand"), QString::fromLatin1(b.brand));
        writeValueList(QStringLiteral("Printspeed"), tr("Printerspeed"), b.speedMin, b.speedMax, b.speedStep);
        writeValueList(QStringLiteral("Density"), tr("Density"), b.densityMin, b.densityMax, 1);
        writeRange(QStringLiteral("XOffset"), tr("XOffset"), b.xMin, b.xMax);
        writeRange(QStringLiteral("YOffset"), tr("YOffset"), b.yMin, b.yMax);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // The buffer ends with this constructor while the writer lives on as a member, so the writer
    // must let go of it.
    writer.setDevice(nullptr);
    xml = QString::fromUtf8(buffer.data());
}

void ExtendedPrinterSettings::writeValueList(const QString &name, const QString &caption,
                                             int minimum, int maximum, int step)
{
    writer.writeStartElement(QStringLiteral("ExtendedSetting"));
    writer.writeAttribute(QStringLiteral("Name"), name);
    writer.writeAttribute(QStringLiteral("Caption"), caption);
    writer.writeAttribute(QStringLiteral("TypeValue"), QStringLiteral("Number"));
    writer.writeStartElement(QStringLiteral("ValueList"));
    // With a fitting step this ends exactly on the maximum: for 75 to 250 by 25 the last value is
    // 250, as the next one, 275, is no longer below 275.
    for (int value = minimum; value < maximum + step; value += step) {
        writer.writeStartElement(QStringLiteral("Item"));
        writer.writeAttribute(QStringLiteral("Value"), QString::number(value));
        writer.writeCharacters(QString::number(value));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

// Gives only the two ends: -999 to 999 becomes one "Min" and one "Max" element, where a value list
// would need 1999 items.
void ExtendedPrinterSettings::writeRange(const QString &name, const QString &caption, int minimum,
                                         int maximum)
{
    writer.writeStartElement(QStringLiteral("ExtendedSetting"));
    writer.writeAttribute(QStringLiteral("Name"), name);
    writer.writeAttribute(QStringLiteral("Caption"), caption);
    writer.writeAttribute(QStringLiteral("TypeValue"), QStringLiteral("Number"));
    writer.writeStartElement(QStringLiteral("Min"));
    writer.writeAttribute(QStringLiteral("Value"), QString::number(minimum));
    writer.writeCharacters(QString::number(minimum));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("Max"));
    writer.writeAttribute(QStringLiteral("Value"), QString::number(maximum));
    writer.writeCharacters(QString::number(maximum));
    writer.writeEndElement();
    writer.writeEndElement();
}
