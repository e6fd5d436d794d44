// The printer languages: a random 1-bit image and a settings record over the whole range of
// every field through every translator; each stream must decode back to the image with the
// strict decoders of the translator tests. fuzz_translators_fast runs the same inputs
// without decoding, for speed.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "qtpcx.h"
#include "translatorcase.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "translatorlist.h"

#include <QBuffer>
#include <QtDebug>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

namespace {

// The bounds the translators saturate at, stated again here: sizes in millimetres where a
// language computes with them, the resolution, and the dots of the SBPL canvas.
const int maxSizeMm = 10000;
const int maxSbplDots = 999 * 8;

int sizeMm(int mm)
{
    return std::clamp(mm, 0, maxSizeMm);
}

float dotsPerMm(float dots)
{
    return dots > 0 ? std::clamp(dots, 1.0f, 1000.0f) : 8.0f;
}

[[noreturn]] void failed(const QString &language, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(language), qPrintable(why));
    std::fflush(stderr);
    __builtin_trap();
}

QImage readPcx(const QByteArray &pcx, QString *error)
{
    QByteArray bytes = pcx;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    QImage image;
    if (!handler.read(&image))
        *error = QStringLiteral("the PCX file does not read");
    return image;
}

// What the stream of a language must carry of the label: its rows cut or padded as the
// language sends them (an image without dots: an empty graphic, or DPL's and JScript's
// file of one white dot; SBPL: the label on the canvas the stream announces).
QImage expected(const QString &key, const QImage &label, const QImage &decoded)
{
    const int width = label.isNull() ? 0 : label.width();
    const int height = label.isNull() ? 0 : label.height();
    if (key == "ZPL" || key == "EZPL")
        return region(label, 0, 0, label.isNull() ? 0 : label.bytesPerLine() * 8, height);
    if (key == "TSPL" || key == "DP")
        return region(label, 0, 0, width / 8 * 8, height);
    if (key == "EPL")
        return region(label, 0, 0, (width + 31) / 32 * 32, height);
    if (key == "TPCL")
        return region(label, 0, 0, (std::min(width, 4096) + 7) / 8 * 8, height);
    if (key == "DPL" || key == "JSCRIPT")
        return label.isNull() ? blank(1, 1) : label;
    return region(label, 0, 0, decoded.width(), decoded.height());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const TranslatorCase c = TranslatorCase::read(in, 400, 120);
    const PrintSettings &s = c.settings;
    static const QStringList keys{"TSPL", "ZPL", "DPL", "TPCL", "SBPL", "JSCRIPT", "EPL", "DP", "EZPL"};
    for (const QString &key : keys) {
        const QByteArray stream = createTranslator(key, QString())->translate(c.label, s);
        // TPCL places its graphic blocks in tenths of a millimetre from its own y offset.
        const int yOffset = s.yOffset < 0 || s.yOffset > sizeMm(s.heightMm) ? 0 : s.yOffset;
        QImage decoded;
        QString error;
        if (!decodeLabel(key, stream, dotsPerMm(s.dotsPerMm), yOffset, &decoded, &error, readPcx))
            failed(key, error);
        const QString diff = compareInk(decoded, expected(key, c.label, decoded));
        if (!diff.isEmpty())
            failed(key, diff);
        if (key == "SBPL") {
            const float scale = s.dpi == 300 ? 305 / 25.4f : s.dpi == 600 ? 609 / 25.4f : 8.0f;
            const int w = std::min(int(float(sizeMm(s.widthMm)) * scale), maxSbplDots);
            const int h = std::min(int(float(sizeMm(s.heightMm)) * scale), maxSbplDots);
            // A canvas without width or height carries no graphic.
            const bool empty = w == 0 || h == 0;
            if (decoded.width() != (empty ? 0 : w) || decoded.height() != (empty ? 0 : h))
                failed(key, QStringLiteral("canvas %1x%2, expected %3x%4").arg(decoded.width())
                       .arg(decoded.height()).arg(w).arg(h));
        }
    }
    return 0;
}
