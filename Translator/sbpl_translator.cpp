#include "sbpl_translator.h"

#include "commandwriter.h"
#include "inkimage.h"
#include "settinglimits.h"

#include <algorithm>

namespace translators {

namespace {

const char STX = '\x02';
const char ETX = '\x03';
const char ESC = '\x1B';
// GH counts the graphic in three digits of 8-dot units.
const int maxCanvasDots = 999 * 8;

// One command block: STX, ESC "A", the commands, ESC "Z", ETX, LF.
void block(CommandWriter &out, const QString &commands)
{
    out << STX << ESC << 'A' << commands << ESC << 'Z' << ETX;
    out.endl();
}

QString esc(const char *command)
{
    return QString(QLatin1Char(ESC)) + QLatin1String(command);
}

// An offset in millimetres as dots of 0 to max, else 0. The host may set any int, and a
// product outside int's range has no int value: it is range-checked as a float first.
int offsetDots(int mm, float dotsPerMm, int max)
{
    const float dots = float(mm) * dotsPerMm;
    return dots > -1.0f && dots < float(max + 1) ? int(dots) : 0;
}

} // namespace

QByteArray SBPL_Translator::translate(const QImage &label, PrintSettings settings) const
{
    if (settings.speed < 1 || settings.speed > 12)
        settings.speed = 4;
    if (settings.density < 1 || settings.density > 5)
        settings.density = 3;
    if (settings.copies < 1 || settings.copies > 999999)
        settings.copies = 1;
    const float dotsPerMm = SettingLimits::dotsPerMm(settings.dotsPerMm);
    const int xDots = offsetDots(settings.xOffset, dotsPerMm, 1984);
    const int yDots = offsetDots(settings.yOffset, dotsPerMm, 4800);

    const float scale = settings.dpi == 300 ? 305 / 25.4f : settings.dpi == 600 ? 609 / 25.4f : 8.0f;
    // The label's size in dots is at most what GH can carry.
    const int width = std::min(int(float(SettingLimits::sizeMm(settings.widthMm)) * scale), maxCanvasDots);
    const int height = std::min(int(float(SettingLimits::sizeMm(settings.heightMm)) * scale), maxCanvasDots);
    // The canvas is turned by 180 degrees; padding up to whole 8-dot units then lies to the
    // right of and below the turned label, past its end, where GH expects whole units.
    const QImage canvas = inkCanvas(inkCanvas(label, width, height).mirrored(true, true), width, height);
    const int wb = canvas.isNull() ? 0 : (width + 7) / 8;
    const int hb = canvas.isNull() ? 0 : (height + 7) / 8;

    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray hex;
    hex.reserve(2 * wb * hb * 8);
    for (int y = 0; y < hb * 8; ++y) {
        const uchar *row = y < height ? canvas.constScanLine(y) : nullptr;
        for (int i = 0; i < wb; ++i) {
            const uchar b = row ? row[i] : 0;
            hex.append(hexDigits[b >> 4]).append(hexDigits[b & 0x0F]);
        }
    }

    CommandWriter out("\n");
    block(out, esc("A1") + CommandWriter::zeroFilled(height, 4) + CommandWriter::zeroFilled(width, 4));
    block(out, esc("AR"));
    block(out, esc("A3H") + CommandWriter::zeroFilled(xDots, 4) + QLatin1Char('V')
                   + CommandWriter::zeroFilled(yDots, 4));
    block(out, esc("CS") + QString::number(settings.speed));
    block(out, esc("#E") + QString::number(settings.density));
    if (settings.cut)
        block(out, esc("~A1") + esc("PM3"));
    else if (settings.peelOff)
        block(out, esc("PM7"));
    block(out, esc("PH") + (settings.thermalTransfer == 0 ? QLatin1Char('0') : QLatin1Char('1')));

    out << STX << ESC << 'A' << ESC << 'V' << CommandWriter::zeroFilled(yDots, 4)
        << ESC << 'H' << CommandWriter::zeroFilled(xDots, 4);
    out.endl();
    out << ESC << "GH" << CommandWriter::zeroFilled(wb, 3) << CommandWriter::zeroFilled(hb, 3);
    out.raw(hex);
    out.endl();
    out << ESC << 'Q' << settings.copies;
    out.endl();
    out << ESC << 'Z' << ETX;
    out.endl();
    return out.result();
}

QString SBPL_Translator::languageName() const { return QStringLiteral("SBPL"); }
QUuid SBPL_Translator::languageId() const { return QUuid(QStringLiteral("{D552BCCA-4958-4518-B91C-453B0C9A3ABA}")); }
void SBPL_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 0, 1); }
bool SBPL_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0828; }
bool SBPL_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("Sato")});
}

} // namespace translators
