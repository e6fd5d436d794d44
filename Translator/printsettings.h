#ifndef TRANSLATORS_PRINTSETTINGS_H
#define TRANSLATORS_PRINTSETTINGS_H

namespace translators {

// What the driver hands to a translation, by value. The "unset" defaults lie outside every
// language's range, so each translator replaces them by its own default.
struct PrintSettings
{
    int copies = 1;
    int widthMm = 0;         // the whole printed row: label width times the column count
    int heightMm = 0;
    int widthDots = 0;       // one label; no translator reads it
    int heightDots = 0;      // one label; no translator reads it
    float dotsPerMm = 8.0f;  // at which the image was rendered
    bool peelOff = false;
    bool cut = false;
    bool reserved = false;   // read by nobody
    int thermalTransfer = 2; // ThermalTransferMode; 2 (Default) when unset
    int speed = -1;          // the language's own scale; -1 when unset
    int density = -100;      // the language's own scale; -100 when unset
    int xOffset = -100000;   // unit per language; -100000 when unset
    int yOffset = -100000;   // likewise
    int dpi = 203;
};

} // namespace translators

#endif
