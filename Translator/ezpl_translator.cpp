/*
 * Writes setup lines, then one bitmap whose rows come from inkImage and go out unchanged. Speed,
 * density and offsets that are out of range are replaced before the first command is written,
 * while height, width and copies are sent as given. A null label yields a bitmap header of 0,0
 * without data.
 */
#include "ezpl_translator.h"

#include "commandwriter.h"
#include "inkimage.h"

#include <cstdlib>

namespace translators {

QByteArray EZPL_Translator::translate(const QImage &label, PrintSettings settings) const
{
    const QImage ink = inkImage(label);
    // The full stride is sent, including Qt's padding to 32 bits: 100 dots take 16 bytes, not 13.
    // The padding bits are 0 and so print nothing.
    const int rowBytes = ink.isNull() ? 0 : ink.bytesPerLine();
    const int rows = ink.isNull() ? 0 : ink.height();

    // Out of range means the default, not the nearest limit: 8 becomes 4.
    if (settings.speed < 2 || settings.speed > 7)
        settings.speed = 4;
    if (settings.density < 0 || settings.density > 19)
        settings.density = 10;
    if (settings.xOffset < 0 || settings.xOffset > 399)
        settings.xOffset = 0;
    // Unlike the x offset, this one may be negative.
    if (settings.yOffset < -100 || settings.yOffset > 100)
        settings.yOffset = 0;

    CommandWriter out("\r");
    // Label length and gap in millimetres: without the comma the printer would read one number.
    (out << "^Q" << settings.heightMm << ",4").endl();
    (out << "^W" << settings.widthMm).endl();
    (out << "^S" << settings.speed).endl();
    (out << "^H" << CommandWriter::zeroFilled(settings.density, 2)).endl();
    (out << "^P" << settings.copies).endl();
    (out << "^R" << CommandWriter::zeroFilled(settings.xOffset, 2)).endl();
    // The sign is part of the command, so zero needs one too: 0 gives "~Q+0" and -5 gives "~Q-5".
    if (settings.yOffset >= 0)
        (out << "~Q+" << settings.yOffset).endl();
    else
        (out << "~Q-" << std::abs(settings.yOffset)).endl();
    if (settings.thermalTransfer == 0)
        (out << "^AT").endl();
    else if (settings.thermalTransfer == 1)
        (out << "^AD").endl();
    (out << "^L").endl();
    (out << "Q0,0," << rowBytes << ',' << rows).endl();
    // Holds exactly rowBytes * rows bytes, the size announced in the Q line above.
    QByteArray bitmap;
    bitmap.reserve(rowBytes * rows);
    for (int y = 0; y < rows; ++y)
        bitmap.append(reinterpret_cast<const char *>(ink.constScanLine(y)), rowBytes);
    // Sent raw because the text codec would alter bytes above 0x7F.
    out.raw(bitmap);
    out.endl();
    (out << "E").endl();
    return out.result();
}

QString EZPL_Translator::languageName() const { return QStringLiteral("EZPL"); }
QUuid EZPL_Translator::languageId() const { return QUuid(QStringLiteral("{4636AA4B-375E-4A07-93B5-01822A6A7EE5}")); }
void EZPL_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 1, 0); }
bool EZPL_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0001; }
bool EZPL_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("Godex")});
}

} // namespace translators
