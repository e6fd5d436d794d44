/*
 * Assembles the stream directly in one QByteArray: setup lines, the bitmap header, the pixel bytes
 * and the copy count. inkCanvas delivers rows in which a 1 bit is ink, and they are inverted while
 * being copied. A null label still gives a complete stream, with a bitmap of 0 by 0.
 */
#include "epl_translator.h"

#include "inkimage.h"
#include "settinglimits.h"

#include <cmath>

namespace translators {

QByteArray EPL_Translator::translate(const QImage &label, PrintSettings settings) const
{
    // The canvas is a whole number of 32-dot words wide; the added strip is white.
    const int width = label.isNull() ? 0 : (label.width() + 31) / 32 * 32;
    const int height = label.isNull() ? 0 : label.height();
    const QImage canvas = inkCanvas(label, width, height);
    // No remainder is lost here: a label 100 dots wide is padded to 128, which is 16 bytes a row.
    const int rowBytes = width / 8;

    const float dotsPerMm = SettingLimits::dotsPerMm(settings.dotsPerMm);
    // The label size comes from the millimetre settings, not from the image. Part of a dot is
    // dropped: 25 mm at 7.5 dots per mm is 187.5 and becomes 187.
    const int labelWidthDots = int(std::floor(float(SettingLimits::sizeMm(settings.widthMm)) * dotsPerMm));
    const int labelLengthDots = int(std::floor(float(SettingLimits::sizeMm(settings.heightMm)) * dotsPerMm));

    QByteArray out;
    out.reserve(rowBytes * height + 64);
    out.append("q").append(QByteArray::number(labelWidthDots)).append("\r\n");
    out.append("ZB\r\n");
    out.append("Q").append(QByteArray::number(labelLengthDots)).append(",20\r\n");
    // Here 2 is the value that sends nothing; unknown values fall into the OD branch.
    if (settings.thermalTransfer == 0)
        out.append("O\r\n");
    else if (settings.thermalTransfer != 2)
        out.append("OD\r\n");
    out.append("N\r\n");
    // The header ends with a comma and no line end, because the pixel bytes start right after it.
    out.append("GW0,0,").append(QByteArray::number(rowBytes)).append(',')
       .append(QByteArray::number(height)).append(',');
    const int start = out.size();
    out.resize(start + rowBytes * height);
    // Taken after the resize, which may move the buffer.
    char *dst = out.data() + start;
    for (int y = 0; y < height; ++y, dst += rowBytes) {
        const uchar *row = canvas.constScanLine(y);
        for (int i = 0; i < rowBytes; ++i)
            dst[i] = char(~row[i]); // EPL prints 0 bits
    }
    out.append("\r\n");
    out.append("P").append(QByteArray::number(settings.copies)).append("\r\n");
    return out;
}

QString EPL_Translator::languageName() const { return QStringLiteral("EPL"); }
QUuid EPL_Translator::languageId() const { return QUuid(QStringLiteral("{B43C9E52-9ABE-4574-B221-94D24B70CE31}")); }
void EPL_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 0, 1); }
bool EPL_Translator::matchesVendorId(qint16, qint16) const { return false; }
bool EPL_Translator::matchesManufacturer(QString) const { return false; }

} // namespace translators
