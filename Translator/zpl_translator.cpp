#include "zpl_translator.h"

#include "commandwriter.h"
#include "inkimage.h"
#include "settinglimits.h"

#include <QMap>

#include <cstring>

namespace translators {

namespace {

QMap<int, char> buildRepeatCodes()
{
    QMap<int, char> codes;
    for (int n = 1; n <= 19; ++n)
        codes.insert(n, char('G' + n - 1));
    for (int n = 20; n <= 400; n += 20)
        codes.insert(n, char('g' + n / 20 - 1));
    return codes;
}

// The two hexadecimal digits of every byte, high digit first.
struct HexPairs
{
    char digits[256][2];
    HexPairs()
    {
        static const char hexDigits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            digits[b][0] = hexDigits[b >> 4];
            digits[b][1] = hexDigits[b & 0x0F];
        }
    }
};

// The row's bytes as hexadecimal digits into hex (2 * bytes characters).
void toHex(char *hex, const uchar *row, int bytes)
{
    static const HexPairs pairs;
    for (int i = 0; i < bytes; ++i) {
        hex[2 * i] = pairs.digits[row[i]][0];
        hex[2 * i + 1] = pairs.digits[row[i]][1];
    }
}

// A run of count (3 or more) equal hexadecimal digits c, written at out; returns the end. The
// letters are those of zplRepeatCodes: 20, 40, ... 400 "g" to "z", then 1 to 19 "G" to "Y".
char *writeRepeat(char *out, int count, char c)
{
    while (count > 400) {
        *out++ = 'z';
        *out++ = c;
        count -= 400;
    }
    const int r = count % 20;
    const int t = count - r;
    if (t)
        *out++ = char('g' + t / 20 - 1);
    if (r)
        *out++ = char('G' + r - 1);
    *out++ = c;
    return out;
}

// Appends the compressed row of n digits. It is never longer than the digits: a run of 3 or
// more takes fewer characters than it stands for, the last run one.
void appendRow(QByteArray &out, const char *hex, int n)
{
    const int start = out.size();
    out.resize(start + n);
    char *const begin = out.data() + start;
    char *o = begin;
    int i = 0;
    while (i < n) {
        const char c = hex[i];
        int j = i + 1;
        while (j < n && hex[j] == c)
            ++j;
        const int run = j - i;
        if (j == n && c == '0') {
            *o++ = ',';
        } else if (j == n && c == '1') {
            *o++ = '!';
        } else if (run <= 2) {
            *o++ = c;
            if (run == 2)
                *o++ = c;
        } else {
            o = writeRepeat(o, run, c);
        }
        i = j;
    }
    out.resize(start + int(o - begin));
}

} // namespace

const QMap<int, char> zplRepeatCodes = buildRepeatCodes();

QByteArray ZPL_Translator::translate(const QImage &label, PrintSettings settings) const
{
    if (settings.speed < 2 || settings.speed > 12)
        settings.speed = 10;
    if (settings.density < 0 || settings.density > 30)
        settings.density = 20;
    const int limit = int(32000.0f / SettingLimits::dotsPerMm(settings.dotsPerMm));
    if (settings.xOffset > limit || settings.xOffset < 0)
        settings.xOffset = 0;
    if (settings.yOffset > limit || settings.yOffset < 0)
        settings.yOffset = 0;

    const QImage ink = inkImage(label);
    const int bytesPerRow = ink.isNull() ? 0 : ink.bytesPerLine();
    const int rows = ink.isNull() ? 0 : ink.height();

    CommandWriter out("\n");
    out << "^XA^PR" << settings.speed << ',' << settings.speed << ',' << settings.speed
        << "~SD" << CommandWriter::zeroFilled(settings.density, 2)
        << "^MUM^LH" << settings.xOffset << ',' << settings.yOffset
        << "^PW" << settings.widthMm << "^LL" << settings.heightMm;
    out.endl();
    if (settings.thermalTransfer == 0)
        (out << "^MTT").endl();
    else if (settings.thermalTransfer == 1 || settings.thermalTransfer == 2)
        (out << "^MTD").endl();
    const int total = bytesPerRow * rows;
    out << "^FO" << 0 << ',' << 0 << "^GFA," << total << ',' << total << ',' << bytesPerRow << ',';

    // Rows are compared as bytes (equal bytes, equal digits); only a row that is written is
    // turned into digits.
    QByteArray data;
    QByteArray hex(2 * bytesPerRow, '0');
    const uchar *pending = nullptr;
    int repeats = 0;
    const auto flush = [&]() {
        toHex(hex.data(), pending, bytesPerRow);
        appendRow(data, hex.constData(), hex.size());
        data.append(repeats, ':');
    };
    for (int y = 0; y < rows; ++y) {
        const uchar *row = ink.constScanLine(y);
        if (pending && std::memcmp(row, pending, size_t(bytesPerRow)) == 0) {
            ++repeats;
            continue;
        }
        if (pending)
            flush();
        pending = row;
        repeats = 0;
    }
    if (pending)
        flush();
    out.raw(data);
    out << "^PQ" << settings.copies << ",0,0,Y^XZ";
    out.endl();
    return out.result();
}

QString ZPL_Translator::languageName() const { return QStringLiteral("ZPL II"); }
QUuid ZPL_Translator::languageId() const { return QUuid(QStringLiteral("{4636AA4B-375E-4A07-93B5-01822A6A7EE4}")); }
void ZPL_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 1, 0); }
bool ZPL_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x0A5F; }
bool ZPL_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("Zebra"), QStringLiteral("ZDesigner"), QStringLiteral("Citizen")});
}

} // namespace translators
