#include "dp_translator.h"

#include "commandwriter.h"
#include "inkimage.h"

#include <algorithm>

namespace translators {

namespace {

// The first dot at or after x, before dots, that is not of the colour black; dots if none.
int runEnd(const uchar *row, int x, int dots, bool black)
{
    const uchar other = black ? 0x00 : 0xFF; // a byte of dots all of the other colour
    while (x < dots) {
        // The bits of the other colour in x's byte, from x on.
        const uint change = uint(row[x >> 3] ^ uchar(~other)) & (0xFFu >> (x & 7));
        if (change) {
#if defined(__GNUC__)
            const int leading = __builtin_clz(change) - 24; // change holds 8 bits
#else
            int leading = 0;
            while (!(change & (0x80u >> leading)))
                ++leading;
#endif
            return std::min(dots, (x & ~7) + leading);
        }
        x = (x & ~7) + 8;
    }
    return dots;
}

// One row as run lengths of alternating colours, white first; every row ends white.
void encodeRow(QByteArray &out, const uchar *row, int dots)
{
    // Written in place: every dot ends at most one length, and the row adds at most two more.
    const int start = out.size();
    out.resize(start + dots + 2);
    char *const begin = out.data() + start;
    char *o = begin;
    bool black = false;
    int length = 0;
    int limit = 127; // the first length of a row stays below 128
    int x = 0;
    while (x < dots) {
        // A run of dots of one colour, as dot after dot would count it: a change of colour
        // ends the length; a length that reaches its limit is sent and followed by an empty
        // run of the other colour.
        const bool colour = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
        const int next = runEnd(row, x, dots, colour);
        int run = next - x;
        x = next;
        if (colour != black) {
            *o++ = char(length);
            limit = 255;
            black = colour;
            length = 1;
            --run;
        }
        while (run > 0) {
            const int room = limit - length;
            if (run < room) {
                length += run;
                break;
            }
            run -= room;
            *o++ = char(limit);
            limit = 255;
            black = !black;
            length = 0;
            if (run > 0) {
                *o++ = '\0';
                black = colour;
                length = 1;
                --run;
            }
        }
    }
    // A white run that reached the limit on the last dot already ends the row; an empty black
    // run and its closing 0 after it would be read as the start of the next row.
    if (!(length == 0 && black)) {
        *o++ = char(length);
        if (black)
            *o++ = '\0';
    }
    out.resize(start + int(o - begin));
}

QString setupLine(const char *key, const QString &value = QString())
{
    return QStringLiteral("SETUP \"") + QLatin1String(key) + value + QLatin1Char('"');
}

} // namespace

QByteArray DP_Translator::translate(const QImage &label, PrintSettings settings) const
{
    const QImage ink = inkImage(label);
    const int width = ink.isNull() ? 0 : ink.width();
    const int height = ink.isNull() ? 0 : ink.height();
    const int rowBytes = width / 8;

    QByteArray image;
    image.reserve(6 + height * 8);
    image.append('\x40').append('\x02')
         .append(char(width >> 8)).append(char(width & 0xFF))
         .append(char(height >> 8)).append(char(height & 0xFF));
    for (int y = 0; y < height; ++y)
        encodeRow(image, ink.constScanLine(y), rowBytes * 8);

    if (settings.xOffset < 0)
        settings.xOffset = 0;
    if (settings.yOffset < 0)
        settings.yOffset = 0;

    const auto field = [](int value, int characters) {
        return QStringLiteral("%1").arg(value, characters);
    };
    CommandWriter out("\r\n");
    (out << setupLine("Printing,Media,Print Area,Media Width", field(width, 4))).endl();
    (out << setupLine("Printing,Media,Print Area,Media Length", field(height, 4))).endl();
    if (settings.speed > 0)
        (out << setupLine("Printing,Print Quality,Print Speed", field(settings.speed, 3))).endl();
    if (settings.density > 0)
        (out << setupLine("Printing,Print Quality,Darkness", field(settings.density, 3))).endl();
    if (settings.thermalTransfer == 0)
        (out << setupLine("Printing,Media,Print Method,Ribbon (TTR)")).endl();
    else if (settings.thermalTransfer == 1)
        (out << setupLine("Printing,Media,Print Method,No Ribbon (DT)")).endl();
    (out << "CLL").endl();
    (out << "PP" << settings.xOffset << ',' << settings.yOffset << ":PRBUF " << image.size()).endl();
    out.raw(image);
    out.endl();
    (out << "PF " << settings.copies).endl();
    return out.result();
}

QString DP_Translator::languageName() const { return QStringLiteral("DP"); }
// The same identifier as DPL's; nothing reads identifiers.
QUuid DP_Translator::languageId() const { return QUuid(QStringLiteral("{B43C9E52-9ABE-4574-B221-94D24B70CE30}")); }
void DP_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 0, 1); }
bool DP_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0002; }
bool DP_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("Honeywell")});
}

} // namespace translators
