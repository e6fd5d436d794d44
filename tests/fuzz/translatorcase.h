#ifndef TRANSLATORCASE_H
#define TRANSLATORCASE_H

#include "fuzzinput.h"
#include "printsettings.h"

#include <QImage>

// One translation read from a fuzzer's input: every field of the settings over its whole
// range (int fields from their unset markers and edges to any 32-bit value, the resolution
// as any float including NaN, infinities and subnormals), and a label image of at most
// maxWidth x maxHeight dots (a null image when a side is 0) in the driver's form:
// Format_Mono with Qt's default table, a 0 bit a printed dot.
struct TranslatorCase
{
    translators::PrintSettings settings;
    QImage label;

    static TranslatorCase read(FuzzInput &in, int maxWidth, int maxHeight);
};

#endif
