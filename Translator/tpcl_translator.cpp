/*
 * Builds a print job that carries the label as difference-coded graphic data. translate() bounds
 * the settings and puts the label on a canvas of whole bytes, and encodeBands() cuts its rows into
 * blocks small enough for a 16-bit length. encodeRow() writes a row as its changes against the row
 * before it. Each band goes out in its own {SG command with its own vertical position, so where a
 * band starts decides how well it joins the one above.
 */
#include "tpcl_translator.h"

#include "commandwriter.h"
#include "inkimage.h"
#include "settinglimits.h"

#include <QDebug>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace translators {

namespace {

// Eight first-level blocks of 512 dots are all an 8-bit row flag can describe.
const int maxWidth = 4096;
// The graphic block's byte count is a 16-bit field.
const int maxBlock = 0xFFFF;

// One row record against the reference row, which it replaces when the row differs.
void encodeRow(QByteArray &out, const uchar *row, uchar *reference, int rowBytes)
{
    // A lone zero byte means no change. A changed row has at least one flag bit set, so the two
    // cannot be confused.
    if (std::memcmp(row, reference, size_t(rowBytes)) == 0) {
        out.append('\0');
        return;
    }
    uchar rowFlag = 0;
    QByteArray rowData;
    // Three levels: k picks 64 bytes, j eight of them, i one. If only byte 70 differs, by 0x18,
    // then k is 1, j is 0 and i is 6, and the record is 40 80 02 18. With rowBytes at most 512, k
    // stays below 8 and fits the flag.
    for (int k = 0; k * 64 < rowBytes; ++k) {
        uchar firstFlag = 0;
        QByteArray firstData;
        for (int j = 0; j < 8 && k * 64 + j * 8 < rowBytes; ++j) {
            uchar secondFlag = 0;
            char changed[8];
            int count = 0;
            for (int i = 0; i < 8; ++i) {
                const int index = k * 64 + j * 8 + i;
                if (index >= rowBytes)
                    break;
                if (row[index] != reference[index]) {
                    secondFlag |= uchar(0x80 >> i);
                    changed[count++] = char(row[index] ^ reference[index]);
                }
            }
            if (secondFlag) {
                firstFlag |= uchar(0x80 >> j);
                firstData.append(char(secondFlag)).append(changed, count);
            }
        }
        if (firstFlag) {
            rowFlag |= uchar(0x80 >> k);
            rowData.append(char(firstFlag)).append(firstData);
        }
    }
    out.append(char(rowFlag)).append(rowData);
    std::memcpy(reference, row, size_t(rowBytes));
}

struct Band
{
    int firstRow;
    QByteArray block; // with its two length bytes
};

// Whether a band starting at row is placed on that very row by the {SG position, which is
// in 0.1 mm: the nearest tenth of a millimetre must lie within a twentieth of a dot.
bool onTenthMm(int row, float dotsPerMm)
{
    // At 8 dots per mm, row 4 is exactly 5 tenths and passes; row 5 rounds from 6.25 to 6 tenths,
    // which is row 4.8, and fails.
    const double units = std::round(row * 10.0 / double(dotsPerMm));
    return std::fabs(units * double(dotsPerMm) / 10.0 - row) < 0.05;
}

// The graphic as blocks of at most maxBlock bytes; each starts from a white reference row.
QList<Band> encodeBands(const QImage &canvas, float dotsPerMm)
{
    QList<Band> bands;
    const int rowBytes = canvas.isNull() ? 0 : canvas.width() / 8;
    const int rows = canvas.isNull() ? 0 : canvas.height();
    int start = 0;
    // Runs once even with no rows, giving one band of length 0.
    do {
        QByteArray data;
        QByteArray reference(rowBytes, '\0');
        uchar *ref = reinterpret_cast<uchar *>(reference.data());
        int lastExactRow = -1;
        int lastExactSize = 0;
        int row = start;
        QByteArray record;
        for (; row < rows; ++row) {
            QByteArray saved = reference;
            record.clear();
            encodeRow(record, canvas.constScanLine(row), ref, rowBytes);
            // Testing row > start keeps at least one row in the band, so start moves on and the
            // outer loop ends. A single record is at most 585 bytes, far below maxBlock.
            if (data.size() + record.size() > maxBlock && row > start) {
                reference = saved;
                break;
            }
            // Recorded before the append, so that the size counts just the rows above this one.
            if (row > start && onTenthMm(row, dotsPerMm)) {
                lastExactRow = row;
                lastExactSize = data.size();
            }
            data.append(record);
        }
        // Cuts back to the last row whose position is exact, so that the next band joins without a
        // shift; the rows from there on are encoded afresh, against white. Without such a row the
        // band ends where it was full.
        if (row < rows && lastExactRow > start) {
            row = lastExactRow;
            data.truncate(lastExactSize);
        }
        QByteArray block;
        block.reserve(data.size() + 2);
        // High byte first: 300 bytes are written as 01 2C. The length does not count its own two
        // bytes.
        block.append(char(data.size() >> 8)).append(char(data.size() & 0xFF)).append(data);
        bands.append({start, block});
        start = row;
    } while (start < rows);
    return bands;
}

} // namespace

QByteArray TPCL_Translator::translate(const QImage &label, PrintSettings settings) const
{
    // The offsets are checked against the sizes, so the sizes are bounded first.
    settings.widthMm = SettingLimits::sizeMm(settings.widthMm);
    settings.heightMm = SettingLimits::sizeMm(settings.heightMm);
    if (settings.density < -10 || settings.density > 10)
        settings.density = 0;
    if (settings.xOffset < 0 || settings.xOffset > settings.widthMm)
        settings.xOffset = 0;
    if (settings.yOffset < 0 || settings.yOffset > settings.heightMm)
        settings.yOffset = 0;
    if (settings.speed < 0 || settings.speed > 10)
        settings.speed = 3;
    const float dotsPerMm = SettingLimits::dotsPerMm(settings.dotsPerMm);

    int width = label.isNull() ? 0 : label.width();
    if (width > maxWidth) {
        qWarning() << Q_FUNC_INFO << "label" << width << "dots wide: only the first"
                   << maxWidth << "dots are sent";
        width = maxWidth;
    }
    // encodeRow() works on whole bytes: 203 dots give a canvas of 208, while the {SG command still
    // states 203.
    const QImage canvas = inkCanvas(label, (width + 7) / 8 * 8, label.isNull() ? 0 : label.height());
    const QList<Band> bands = encodeBands(canvas, dotsPerMm);

    CommandWriter out("\n");
    (out << "TEC BARCODE PRINTER JOB START").endl();
    (out << "{AY;" << (settings.density < 0 ? '-' : '+')
         << CommandWriter::zeroFilled(std::abs(settings.density), 2)
         << (settings.thermalTransfer == 0 ? ",0|}" : ",1|}")).endl();
    (out << "{D" << CommandWriter::zeroFilled(settings.heightMm * 10 + 60, 4) << ','
         << CommandWriter::zeroFilled(settings.widthMm * 10, 4) << ','
         << CommandWriter::zeroFilled(settings.heightMm * 10, 4) << "|}").endl();
    (out << "{C|}").endl();
    for (const Band &band : bands) {
        // Uses the rounding that onTenthMm() tested: an offset of 10 mm and first row 400 at 8
        // dots per mm give 100 + 500 = 600. The sum is a double, capped before it becomes an int.
        const int y = SettingLimits::truncated(settings.yOffset * 10.0 + std::round(band.firstRow * 10.0 / double(dotsPerMm)),
                                               0, INT_MAX);
        out << "{SG;" << CommandWriter::zeroFilled(settings.xOffset * 10, 4) << ','
            << CommandWriter::zeroFilled(y, 4) << ',' << CommandWriter::zeroFilled(width, 4)
            << ",0300,3,";
        out.raw(band.block);
        (out << "|}").endl();
    }
    (out << "{XS;I," << CommandWriter::zeroFilled(settings.copies, 4) << ','
         << (settings.peelOff ? "0002D" : "0002C") << settings.speed
         << (settings.thermalTransfer == 0 ? "200" : "000") << "|}").endl();
    (out << "TEC BARCODE PRINTER PAGE END").endl();
    (out << "TEC BARCODE PRINTER JOB END").endl();
    return out.result();
}

QString TPCL_Translator::languageName() const { return QStringLiteral("TPCL"); }
QUuid TPCL_Translator::languageId() const { return QUuid(QStringLiteral("{E86EEA27-1A9C-48B7-A197-AF8FF6D7D1F7}")); }
void TPCL_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 1, 0); }
bool TPCL_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x08A6; }
bool TPCL_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("TOSHIBA")});
}

} // namespace translators
