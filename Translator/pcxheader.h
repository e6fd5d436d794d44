#ifndef PCXHEADER_H
#define PCXHEADER_H

#include <QtGlobal>

// The 128-byte PCX file header, fields in file order (little-endian on disk). A fresh header
// is all zeros.
struct PcxHeader
{
    quint8 manufacturer = 0;   // 10 for ZSoft PCX
    quint8 version = 0;        // 5
    quint8 encoding = 0;       // 1: run-length
    quint8 bitsPerPixel = 0;   // per plane
    quint16 xMin = 0;
    quint16 yMin = 0;
    quint16 xMax = 0;
    quint16 yMax = 0;
    quint16 hDpi = 0;
    quint16 vDpi = 0;
    quint8 colorMap[16][3] = {}; // red, green, blue
    quint8 reserved = 0;
    quint8 nPlanes = 0;
    quint16 bytesPerLine = 0;  // of one plane of one row
    quint16 paletteInfo = 0;
    quint16 hScreenSize = 0;
    quint16 vScreenSize = 0;

    int width() const { return int(xMax) - int(xMin) + 1; }
    int height() const { return int(yMax) - int(yMin) + 1; }
    bool isCompressed() const { return encoding == 1; }
};

#endif
