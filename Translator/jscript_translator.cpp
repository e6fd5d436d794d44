#include "jscript_translator.h"

#include "commandwriter.h"
#include "pcxbytes.h"
#include "settinglimits.h"

namespace translators {

QByteArray JScript_Translator::translate(const QImage &label, PrintSettings settings) const
{
    // The unset speed of -1 fails this range test and becomes 150; unset density and offsets are
    // caught the same way below.
    if (settings.speed < 75 || settings.speed > 250)
        settings.speed = 150;
    if (settings.density < -10 || settings.density > 10)
        settings.density = 0;
    if (settings.copies < 1 || settings.copies > 100000)
        settings.copies = 1;
    if (settings.xOffset > 200 || settings.xOffset < -200)
        settings.xOffset = 0;
    if (settings.yOffset > 200 || settings.yOffset < -200)
        settings.yOffset = 0;
    settings.widthMm = SettingLimits::sizeMm(settings.widthMm);
    settings.heightMm = SettingLimits::sizeMm(settings.heightMm);

    const char ESC = '\x1B';
    // ESC frames the image data, so an ESC inside it is sent twice.
    QByteArray pcx = pcxBytes(label, settings);
    // Done before framing: the ESC bytes written around the data must stay single, while a data
    // byte 1B goes out as 1B 1B.
    pcx.replace(QByteArray(1, ESC), QByteArray(2, ESC));

    CommandWriter out("\r");
    (out << "mm").endl();
    (out << "d PCX;ORVLBL").endl();
    out << ESC << '.';
    out.raw(pcx);
    out << ESC << '.';
    out.endl();
    (out << 'J').endl();
    (out << 'S' << settings.xOffset << ',' << settings.yOffset << ',' << settings.heightMm << ','
         << settings.heightMm + 5 << ',' << settings.widthMm).endl();
    (out << "OR,T").endl();
    (out << 'H' << settings.speed << ',' << settings.density << ','
         << (settings.thermalTransfer == 0 ? 'T' : 'D') << ",R0").endl();
    // Cutting wins when both flags are set.
    if (settings.cut)
        (out << "C1").endl();
    else if (settings.peelOff)
        (out << 'P').endl();
    (out << "I0,0,0;ORVLBL").endl();
    (out << 'A' << settings.copies).endl();
    (out << "e PCX;ORVLBL").endl();
    return out.result();
}

QString JScript_Translator::languageName() const { return QStringLiteral("JScript"); }
QUuid JScript_Translator::languageId() const { return QUuid(QStringLiteral("{77F68038-FF67-4FBD-8A69-C2EDA466A9E2}")); }
void JScript_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 1, 0); }
bool JScript_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0985; }
bool JScript_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("cab")});
}

} // namespace translators
