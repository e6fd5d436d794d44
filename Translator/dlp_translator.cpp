/*
 * Builds a DPL job in a fixed order: settings are corrected, page commands go out, the image is
 * stored, and a label format then prints it by name. The image has to be stored before the format
 * refers to it, and the command that names it again after the format must stay behind the print.
 * CommandWriter keeps text and PCX bytes in sequence.
 */
#include "dlp_translator.h"

#include "commandwriter.h"
#include "pcxbytes.h"
#include "settinglimits.h"

namespace translators {

namespace {

const char STX = '\x02';

} // namespace

QByteArray DLP_Translator::translate(const QImage &label, PrintSettings settings) const
{
    // A value out of range takes the default instead of the nearest limit: 31 becomes 10, not 30.
    if (settings.density < 0 || settings.density > 30)
        settings.density = 10;
    // The speed is sent as a letter counted from 'A', so 3 gives 'D' and the limit of 15 gives
    // 'P'.
    if (settings.speed < 0 || settings.speed > 15)
        settings.speed = 3;
    // 9999 is the largest offset that fits the four-digit field.
    if (settings.xOffset < 0 || settings.xOffset > 9999)
        settings.xOffset = 0;
    if (settings.yOffset < 0 || settings.yOffset > 9999)
        settings.yOffset = 0;
    // Both sizes are sent multiplied by ten: a corrected height of 50 gives (50 + 100) * 10 =
    // 1500, a width of 50 gives 0500.
    settings.widthMm = SettingLimits::sizeMm(settings.widthMm);
    settings.heightMm = SettingLimits::sizeMm(settings.heightMm);

    CommandWriter out("\r");
    (out << STX << 'm').endl();
    (out << STX << 'M' << CommandWriter::zeroFilled((settings.heightMm + 100) * 10, 4)).endl();
    (out << STX << "KW" << CommandWriter::zeroFilled(settings.widthMm * 10, 4)).endl();
    // A value other than 0 or 1 sends neither line.
    if (settings.thermalTransfer == 0)
        (out << STX << "KcMTT").endl();
    else if (settings.thermalTransfer == 1)
        (out << STX << "KcMTD").endl();
    (out << STX << 'd').endl();
    // Module C, PCX format, name LBL; the name ends at the CR and the file follows it.
    (out << STX << "ICPLBL").endl();
    out.raw(pcxBytes(label, settings));
    out.endl();
    (out << STX << 'L').endl();
    (out << "D11").endl();
    (out << 'H' << CommandWriter::zeroFilled(settings.density, 2)).endl();
    (out << 'P' << char('A' + settings.speed)).endl();
    (out << 'C' << CommandWriter::zeroFilled(settings.xOffset, 4)).endl();
    (out << 'R' << CommandWriter::zeroFilled(settings.yOffset, 4)).endl();
    (out << "1Y1100000000000LBL").endl();
    (out << STX << 'Q' << CommandWriter::zeroFilled(settings.copies, 4)).endl();
    (out << 'E').endl();
    (out << STX << "xCGLBL").endl();
    (out << STX << "zC").endl();
    return out.result();
}

QString DLP_Translator::languageName() const { return QStringLiteral("DLP"); }
QUuid DLP_Translator::languageId() const { return QUuid(QStringLiteral("{B43C9E52-9ABE-4574-B221-94D24B70CE30}")); }
void DLP_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 0, 1); }
bool DLP_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0B0B; }
bool DLP_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("Datamax-O'Neil")});
}

} // namespace translators
