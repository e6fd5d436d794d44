/*
 * Builds one TSPL print job from a label image and its print settings. Settings out of range are
 * replaced first, then the image is inverted into a packed bitmap, and last the setup commands,
 * the bitmap and the PRINT line are written in that order. The other methods identify the language
 * and tell whether a printer's vendor id or manufacturer fits it.
 */
#include "tspl_tspl2_translator.h"

#include "commandwriter.h"
#include "inkimage.h"
#include "settinglimits.h"

namespace translators {

QByteArray TSPL_TSPL2_Translator::translate(const QImage &label, PrintSettings settings) const
{
    // A value out of range falls back to a fixed default, not to the nearest limit: density 20
    // becomes 8, not 15.
    if (settings.density < 0 || settings.density > 15)
        settings.density = 8;
    if (settings.speed < 1 || settings.speed > 14)
        settings.speed = 2;
    if (settings.xOffset < -999 || settings.xOffset > 999)
        settings.xOffset = 0;
    if (settings.yOffset < -999 || settings.yOffset > 999)
        settings.yOffset = 0;
    const float dotsPerMm = SettingLimits::dotsPerMm(settings.dotsPerMm);
    // The conversion to dots cuts toward zero: 3 mm at 11.8 dots per mm is 35.4, sent as 35.
    const int xDots = int(float(settings.xOffset) * dotsPerMm);
    const int yDots = int(float(settings.yOffset) * dotsPerMm);

    // TSPL prints 0 bits; a trailing partial byte of a row is not sent.
    const QImage ink = inkImage(label);
    // A width of 100 dots gives 12 bytes, so the last 4 dots are dropped. A null image gives 0 by
    // 0 and an empty bitmap.
    const int rowBytes = ink.isNull() ? 0 : ink.width() / 8;
    const int rows = ink.isNull() ? 0 : ink.height();
    QByteArray bitmap(rowBytes * rows, '\0');
    for (int y = 0; y < rows; ++y) {
        // QImage pads its rows to 4 bytes but the bitmap is packed, so each row is located
        // separately.
        const uchar *src = ink.constScanLine(y);
        char *dst = bitmap.data() + y * rowBytes;
        for (int i = 0; i < rowBytes; ++i)
            dst[i] = char(~src[i]);
    }

    CommandWriter out("\n");
    (out << "CODEPAGE 1251").endl();
    (out << "SIZE " << settings.widthMm << " mm," << settings.heightMm << " mm").endl();
    (out << "DIRECTION 1,0").endl();
    (out << "REFERENCE " << xDots << ',' << yDots).endl();
    (out << "DENSITY " << settings.density).endl();
    (out << "SPEED " << settings.speed).endl();
    (out << "OFFSET " << settings.yOffset << " mm").endl();
    if (settings.thermalTransfer == 0)
        (out << "SET RIBBON ON").endl();
    else if (settings.thermalTransfer == 1 || settings.thermalTransfer == 2)
        (out << "SET RIBBON OFF").endl();
    (out << "CLS ").endl();
    out << "BITMAP " << 0 << ',' << 0 << ',' << rowBytes << ',' << rows << ",0,";
    out.raw(bitmap);
    out.endl();
    (out << "PRINT " << settings.copies << ",1").endl();
    return out.result();
}

QString TSPL_TSPL2_Translator::languageName() const { return QStringLiteral("TSPL/TSPL2"); }
QUuid TSPL_TSPL2_Translator::languageId() const { return QUuid(QStringLiteral("{05B9F1B6-EAB4-443f-B364-E05DAB8C20DD}")); }
void TSPL_TSPL2_Translator::version(qint16 *first, qint16 *second) const { writeVersion(first, second, 0, 1); }
bool TSPL_TSPL2_Translator::matchesVendorId(qint16 vendorId, qint16) const { return quint16(vendorId) == 0x1203; }
bool TSPL_TSPL2_Translator::matchesManufacturer(QString manufacturer) const
{
    return matchesAnyName(manufacturer, {QStringLiteral("TOLVAR"), QStringLiteral("TSC")});
}

} // namespace translators
