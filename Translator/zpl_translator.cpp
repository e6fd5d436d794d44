#include "zpl_translator.h"

#include "commandwriter.h"
#include "inkimage.h"
#include "settinglimits.h"

#include <QMap>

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

const char hexDigits[] = "0123456789ABCDEF";

// A run of count (3 or more) equal hexadecimal digits c.
void appendRepeat(QByteArray &out, int count, char c)
{
    while (count > 400) {
        out.append('z').append(c);
        count -= 400;
    }
    const int r = count % 20;
    const int t = count - r;
    if (t)
        out.append(zplRepeatCodes.value(t));
    if (r)
        out.append(zplRepeatCodes.value(r));
    out.append(c);
}

void appendRow(QByteArray &out, const QByteArray &hex)
{
    const int n = hex.size();
    int i = 0;
    while (i < n) {
        const char c = hex.at(i);
        int j = i + 1;
        while (j < n && hex.at(j) == c)
            ++j;
        const int run = j - i;
        if (j == n && c == '0') {
            out.append(',');
        } else if (j == n && c == '1') {
            out.append('!');
        } else if (run <= 2) {
            out.append(hex.constData() + i, run);
        } else {
            appendRepeat(out, run, c);
        }
        i = j;
    }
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

    QByteArray data;
    QByteArray pending;
    QByteArray hex(2 * bytesPerRow, '0');
    int repeats = 0;
    for (int y = 0; y < rows; ++y) {
        const uchar *row = ink.constScanLine(y);
        for (int i = 0; i < bytesPerRow; ++i) {
            hex[2 * i] = hexDigits[row[i] >> 4];
            hex[2 * i + 1] = hexDigits[row[i] & 0x0F];
        }
        if (y > 0 && hex == pending) {
            ++repeats;
            continue;
        }
        if (y > 0) {
            appendRow(data, pending);
            data.append(repeats, ':');
        }
        pending = hex;
        repeats = 0;
    }
    if (rows > 0) {
        appendRow(data, pending);
        data.append(repeats, ':');
    }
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
