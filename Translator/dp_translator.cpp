#include "dp_translator.h"

#include "commandwriter.h"
#include "inkimage.h"

namespace translators {

namespace {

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
    for (int x = 0; x < dots; ++x) {
        // Eight dots of the run's colour that cannot reach its limit count at once.
        if ((x & 7) == 0 && x + 8 <= dots && length + 8 < limit && row[x / 8] == (black ? 0xFF : 0x00)) {
            length += 8;
            x += 7;
            continue;
        }
        const bool dot = row[x / 8] & (0x80 >> (x % 8));
        if (dot == black) {
            if (++length == limit) {
                *o++ = char(length);
                limit = 255;
                black = !black;
                length = 0;
            }
        } else {
            *o++ = char(length);
            limit = 255;
            black = !black;
            length = 1;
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
