#include "barcodesupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

#include <cmath>
#include <utility>

bool isDigitsOnly(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

namespace {

QByteArray padGs1Fields(const QByteArray &bytes, bool withCheckDigit)
{
    QList<QByteArray> pieces = bytes.split('[');
    for (QByteArray &piece : pieces) {
        const bool sscc = piece.size() == 20 && piece.startsWith("00]") && isDigitsOnly(piece.mid(3));
        const bool gtin = piece.size() == 16 && piece.startsWith("01]") && isDigitsOnly(piece.mid(3));
        if (sscc || gtin)
            piece.append(withCheckDigit ? barcode::gs1CheckDigit(piece.mid(3)) : '0');
    }
    return pieces.join('[');
}

} // namespace

QByteArray fixGs1AiLength(const QByteArray &bytes)
{
    return padGs1Fields(bytes, false);
}

namespace barcode {

using namespace rendering;

namespace {

// The digits of the first "[ai]" field, as [begin, end) offsets into the bytes, or false.
bool findAiField(const QByteArray &bytes, const char *ai, int &begin, int &end)
{
    const QByteArray tag = QByteArray("[") + ai + "]";
    const int at = bytes.indexOf(tag);
    if (at < 0)
        return false;
    begin = at + tag.size();
    end = bytes.indexOf('[', begin);
    if (end < 0)
        end = bytes.size();
    return true;
}

} // namespace

char gs1CheckDigit(const QByteArray &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += (digits.at(i) - '0') * (i % 2 == 0 ? 3 : 1);
    return char('0' + (10 - sum % 10) % 10);
}

int automaticWidth(qint64 dots, float d)
{
    int w = ceilDots(static_cast<double>(static_cast<float>(dots) / d));
    if (w < dotLimit && mmToDots(w, d) < dots)
        ++w; // single-precision rounding
    return w;
}

void barcodeBox(const labels::BarcodeRecord &record, int &w, int &h)
{
    w = record.width();
    h = truncDots(record.height());
    if (isAcross(record.orientation()) && w != -1)
        std::swap(w, h);
}

QByteArray gs1Brackets(const QByteArray &bytes)
{
    QByteArray result = bytes;
    for (char &c : result) {
        if (c == '(')
            c = '[';
        else if (c == ')')
            c = ']';
    }
    return result;
}

QString gs1Parentheses(const QByteArray &bytes)
{
    QByteArray result = bytes;
    for (char &c : result) {
        if (c == '[')
            c = '(';
        else if (c == ']')
            c = ')';
    }
    return QString::fromUtf8(result);
}

QByteArray applyGs1CheckDigit(const QByteArray &bytes)
{
    int begin = 0;
    int end = 0;
    int length = 18;
    if (!findAiField(bytes, "00", begin, end)) {
        length = 14;
        if (!findAiField(bytes, "01", begin, end))
            return bytes;
    }
    if (end - begin < length)
        return bytes; // too short to carry the digit; zint reports the length
    const QByteArray digits = bytes.mid(begin, length - 1);
    if (!isDigitsOnly(digits))
        return bytes; // not a number; zint reports the data
    QByteArray result = bytes;
    result[begin + length - 1] = gs1CheckDigit(digits);
    return result;
}

QByteArray completeGs1AiLength(const QByteArray &bytes)
{
    return padGs1Fields(bytes, true);
}

QFont textFont(int pointSize)
{
    return printerFont(QStringLiteral("Arial"), qMin(pointSize, 4096));
}

QFontMetricsF textMetrics(int pointSize, float dotsPerMm)
{
    // The metrics take the resolution of the device at construction and keep no reference to
    // it. They measure the font as the drawing rule gives it, without the drawing's strategy.
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(dotsPerMeter(dotsPerMm));
    scratch.setDotsPerMeterY(dotsPerMeter(dotsPerMm));
    QFont font = textFont(pointSize);
    font.setStyleStrategy(QFont::PreferDefault);
    return QFontMetricsF(font, &scratch);
}

QSizeF measureText(const QFontMetricsF &metrics, const QString &text)
{
    // What QPainter::boundingRect gives for the default QTextOption: left-aligned, word wrap.
    return metrics.boundingRect(QRectF(0, 0, 1, 1), Qt::AlignLeft | Qt::TextWordWrap, text).size();
}

QSizeF measureText(const QString &text, int pointSize, float dotsPerMm)
{
    return measureText(textMetrics(pointSize, dotsPerMm), text);
}

QImage turned(const QImage &image, int orientation)
{
    int angle = 0;
    if (orientation == 90)
        angle = -90;
    else if (orientation == 180)
        angle = 180;
    else if (orientation == 270)
        angle = 90;
    if (angle == 0)
        return image;
    QTransform turn;
    turn.rotate(angle);
    return image.transformed(turn, Qt::FastTransformation);
}

int barLength(int b, int m)
{
    // The cap adds half the pen below b; the raster engine covers a half dot whole.
    return qMax(0, b + (m + 1) / 2);
}

int growWhileBelow(int start, qint64 count, qint64 extra, qint64 limit)
{
    if (count <= 0)
        return start;
    // Smallest m with (m + 1) × count + extra >= limit, found without looping up to the limit.
    const qint64 room = limit - extra;
    qint64 m = room <= 0 ? 0 : (room + count - 1) / count - 1;
    return int(qBound<qint64>(start, m, qint64(dotLimit)));
}

} // namespace barcode
