#include "translatorcase.h"

#include <QtGlobal>

#include <cfloat>
#include <climits>
#include <cstring>
#include <limits>

namespace {

// Any int, weighted towards the values that matter: the field's unset marker, the edges of
// int, small numbers around the languages' ranges, and any 32-bit value.
int anyInt(FuzzInput &in, int unset)
{
    const unsigned char kind = in.byte();
    switch (kind % 16) {
    case 0: return unset;
    case 1: return 0;
    case 2: return -1;
    case 3: return INT_MAX;
    case 4: return INT_MIN;
    case 5: return INT_MAX - in.byte();
    case 6: return INT_MIN + in.byte();
    case 7: return int(qint16(in.word()));
    case 8: case 9: return int(in.dword());
    default: return int(in.word() % 2048) - 1024;
    }
}

// Any float: the resolutions the driver renders at, dpi / 25.4 for any dpi, the special
// values, and any bit pattern (NaNs, infinities, subnormals, huge and tiny values).
float anyFloat(FuzzInput &in)
{
    static const float special[] = {
        8.0f, 300 / 25.4f, 600 / 25.4f, 0.0f, -0.0f, -8.0f,
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(), 1e9f, 1e-30f,
    };
    const unsigned char kind = in.byte();
    switch (kind % 4) {
    case 0: return special[in.byte() % (sizeof special / sizeof special[0])];
    case 1: return float(qint16(in.word())) / 25.4f;
    case 2: {
        const quint32 bits = in.dword();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    default: return special[kind / 4 % 3];
    }
}

} // namespace

TranslatorCase TranslatorCase::read(FuzzInput &in, int maxWidth, int maxHeight)
{
    TranslatorCase c;
    const int width = in.word() % (maxWidth + 1);
    const int height = in.word() % (maxHeight + 1);
    translators::PrintSettings &s = c.settings;
    s.copies = anyInt(in, 1);
    s.widthMm = anyInt(in, 58);
    s.heightMm = anyInt(in, 40);
    s.widthDots = anyInt(in, 0);
    s.heightDots = anyInt(in, 0);
    s.dotsPerMm = anyFloat(in);
    const unsigned char flags = in.byte();
    s.peelOff = flags & 1;
    s.cut = flags & 2;
    s.reserved = flags & 4;
    s.thermalTransfer = anyInt(in, 2);
    s.speed = anyInt(in, -1);
    s.density = anyInt(in, -100);
    s.xOffset = anyInt(in, -100000);
    s.yOffset = anyInt(in, -100000);
    s.dpi = anyInt(in, 203);

    if (width == 0 || height == 0)
        return c; // an image without dots
    c.label = QImage(width, height, QImage::Format_Mono);
    c.label.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    c.label.fill(1);
    const QByteArray bits = in.rest();
    if (!bits.isEmpty()) {
        int at = 0;
        for (int y = 0; y < height; ++y) {
            uchar *line = c.label.scanLine(y);
            for (int i = 0; i < c.label.bytesPerLine(); ++i)
                line[i] = uchar(bits.at(at++ % bits.size()));
        }
    }
    return c;
}
