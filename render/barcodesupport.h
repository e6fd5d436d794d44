#ifndef BARCODESUPPORT_H
#define BARCODESUPPORT_H

// Helpers shared by the barcode families of LabelRenderer.

#include "barcoderecord.h"
#include "rendersupport.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QSizeF>
#include <QString>

class ZintSymbol;

// True when the bytes are a run of the digits 0 to 9 or are empty.
bool isDigitsOnly(const QByteArray &bytes);
// Pads an AI (00) of 17 digits and an AI (01) of 13 digits (bracket form) with a trailing 0.
QByteArray fixGs1AiLength(const QByteArray &bytes);

namespace barcode {

// The automatic width in whole millimetres of a symbol of some dots: ceil(dots / d), and
// never fewer millimetres than hold the dots again after floor(w × d).
int automaticWidth(qint64 dots, float d);

// The record's box in barcode coordinates, whole millimetres: w along the symbol, h along the
// bars. Turned by 90 or 270 the two are exchanged, as the record's sizes are the label's; an
// automatic width (-1) stays automatic, and the record's height stays the bars' height.
void barcodeBox(const labels::BarcodeRecord &record, int &w, int &h);

// "(" to "[" and ")" to "]": application identifiers in zint's bracket form.
QByteArray gs1Brackets(const QByteArray &bytes);
// "[" to "(" and "]" to ")": the human-readable form of bracketed GS1 data.
QString gs1Parentheses(const QByteArray &bytes);
// The GS1 modulo-10 check digit of a run of digits: weights 3, 1, 3, ... from the left.
char gs1CheckDigit(const QByteArray &digits);
// Replaces the last digit of the first AI (00), else of the first AI (01), by its GS1
// modulo-10 check digit (bracket form).
QByteArray applyGs1CheckDigit(const QByteArray &bytes);

// fixGs1AiLength whose padded digit is the field's check digit rather than 0, for symbols
// that carry no check option: a 0 would be a wrong check digit in nine cases out of ten.
QByteArray completeGs1AiLength(const QByteArray &bytes);

// The font of human-readable text ("Arial", no antialiasing) at a point size.
QFont textFont(int pointSize);
// Size of a text laid out in a 1 by 1 rectangle with default options (word wrap), at the
// printer's resolution.
QSizeF measureText(const QString &text, int pointSize, float dotsPerMm);
// The same with metrics made once by textMetrics, for many measurements in a row.
QFontMetricsF textMetrics(int pointSize, float dotsPerMm);
QSizeF measureText(const QFontMetricsF &metrics, const QString &text);

// The upright image turned to the record's orientation (90 by -90 degrees, 180, 270 by 90).
QImage turned(const QImage &image, int orientation);

// Dots from the top that a bar covers when drawn as the line from (x, 0) to (x, b) with a
// square-capped pen m dots wide: the bars are filled cells of that length.
int barLength(int b, int m);

// The largest module width m >= start with m * count below limit ("grows while (m + 1) × count < limit").
int growWhileBelow(int start, qint64 count, qint64 extra, qint64 limit);

} // namespace barcode

#endif
