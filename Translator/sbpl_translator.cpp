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

// The label on a width x height canvas turned by 180 degrees, as upper-case hexadecimal rows
// of whole 8-dot units (a 1 bit is a printed dot); empty for an empty canvas. The padding up
// to whole units lies to the right of and below the turned label, past its end, where GH
// expects whole units. Only the label's own rows are drawn: the canvas around a small label
// on a large one is blank, written at once.
// Every byte with its bits in the opposite order.
struct BitReversal
{
    uchar bytes[256];
    BitReversal()
    {
        for (int b = 0; b < 256; ++b) {
            uchar r = 0;
            for (int k = 0; k < 8; ++k)
                r = uchar(r | (((b >> k) & 1) << (7 - k)));
            bytes[b] = r;
        }
    }
    uchar operator[](uchar b) const { return bytes[b]; }
};

QByteArray turnedGraphic(const QImage &label, int width, int height)
{
    static const BitReversal bitReversed;
    if (width <= 0 || height <= 0)
        return QByteArray();
    static const char hexDigits[] = "0123456789ABCDEF";
    const int wb = (width + 7) / 8;
    const int hb = (height + 7) / 8;
    QByteArray hex(2 * wb * hb * 8, '0');
    const QImage ink = inkImage(label);
    const int inkWidth = ink.isNull() ? 0 : std::min(ink.width(), width);
    const int inkHeight = ink.isNull() ? 0 : std::min(ink.height(), height);
    QByteArray rowBytes(wb, '\0');
    uchar *row = reinterpret_cast<uchar *>(rowBytes.data());
    for (int sy = 0; sy < inkHeight; ++sy) {
        // Source row sy lands on row height - 1 - sy, dot x on width - 1 - x.
        const uchar *src = ink.constScanLine(sy);
        rowBytes.fill('\0');
        // A byte of eight dots from sx = 8i on, its bits reversed, holds dots x = p .. p + 7
        // with p = width - 8 - 8i (most significant bit first); p < 0 only for the bits past
        // the ink's width in its last byte, which are cleared.
        for (int i = 0; 8 * i < inkWidth; ++i) {
            uchar b = src[i];
            const int valid = inkWidth - 8 * i;
            if (valid < 8)
                b &= uchar(0xFF << (8 - valid));
            if (b == 0)
                continue;
            const uint reversed = bitReversed[b];
            const int p = width - 8 - 8 * i;
            if (p < 0) {
                row[0] |= uchar(reversed << -p);
                continue;
            }
            const int q = p >> 3;
            const int s = p & 7;
            row[q] |= uchar(reversed >> s);
            if (s && q + 1 < wb)
                row[q + 1] |= uchar(reversed << (8 - s));
        }
        char *dst = hex.data() + 2 * wb * (height - 1 - sy);
        for (int i = 0; i < wb; ++i) {
            dst[2 * i] = hexDigits[row[i] >> 4];
            dst[2 * i + 1] = hexDigits[row[i] & 0x0F];
        }
    }
    return hex;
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
    const QByteArray hex = turnedGraphic(label, width, height);
    const int wb = hex.isEmpty() ? 0 : (width + 7) / 8;
    const int hb = hex.isEmpty() ? 0 : (height + 7) / 8;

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
