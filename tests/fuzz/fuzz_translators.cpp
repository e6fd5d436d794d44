// The printer languages: a random 1-bit image and a random settings record through every
// translator; each stream must decode back to the image with the strict decoders of the
// translator tests.
#include "dlp_translator.h"
#include "dp_translator.h"
#include "epl_translator.h"
#include "ezpl_translator.h"
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "jscript_translator.h"
#include "qtpcx.h"
#include "sbpl_translator.h"
#include "tpcl_translator.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "tspl_tspl2_translator.h"
#include "zpl_translator.h"

#include <QBuffer>
#include <QtDebug>

#include <cstddef>
#include <cstdint>
#include <cstdio>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

namespace {

// The resolutions the driver offers, with the dots per millimetre it renders them at; the
// host may also set any other through the DPI property, rendered at dpi / 25.4.
const int dpis[] = { 203, 300, 600 };
const float resolutions[] = { 8.0f, 300 / 25.4f, 600 / 25.4f };

// A value of interest for a settings field: its unset marker, the edges and random ones.
int settingValue(FuzzInput &in, int unset)
{
    const unsigned char kind = in.byte();
    switch (kind % 8) {
    case 0: return unset;
    case 1: return 0;
    case 2: return -1;
    case 3: return int(qint16(in.word()));
    case 4: return int(in.dword());
    default: return int(kind) - 100;
    }
}

[[noreturn]] void failed(const char *language, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", language, qPrintable(why));
    std::fflush(stderr);
    __builtin_trap();
}

void check(const char *language, bool decoded, const QString &error, const QImage &actual,
           const QImage &expected)
{
    if (!decoded)
        failed(language, error);
    const QString diff = compareInk(actual, expected);
    if (!diff.isEmpty())
        failed(language, diff);
}

QImage readPcx(const char *language, const QByteArray &pcx)
{
    QByteArray bytes = pcx;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    QImage image;
    if (!handler.read(&image))
        failed(language, QStringLiteral("the PCX file does not read"));
    return image;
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
    const int width = 1 + in.word() % 400;
    const int height = 1 + in.byte() % 120;
    PrintSettings s;
    // The driver sends one copy per job; other counts stay in the range the languages can say.
    s.copies = in.word() % 1000;
    const unsigned char resolution = in.byte();
    if (resolution < 0xF0) {
        s.dotsPerMm = resolutions[resolution % 3];
        s.dpi = dpis[resolution % 3];
    } else {
        s.dpi = 1 + in.word() % 1200;
        s.dotsPerMm = float(s.dpi) / 25.4f;
    }
    // The label's size in millimetres is the image's, give or take: a label far larger than
    // its image only makes the harness compare blank dots.
    s.widthMm = in.word() % qMin(int(width / s.dotsPerMm) + 16, 400);
    s.heightMm = in.word() % qMin(int(height / s.dotsPerMm) + 16, 400);
    s.widthDots = settingValue(in, 0);
    s.heightDots = settingValue(in, 0);
    const unsigned char flags = in.byte();
    s.peelOff = flags & 1;
    s.cut = flags & 2;
    s.reserved = flags & 4;
    s.thermalTransfer = (flags >> 3) % 5;
    s.speed = settingValue(in, -1);
    s.density = settingValue(in, -100);
    s.xOffset = settingValue(in, -100000);
    s.yOffset = settingValue(in, -100000);

    // The driver's row canvas: Qt's default table, a 0 bit is a printed dot.
    QImage label(width, height, QImage::Format_Mono);
    label.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    label.fill(1);
    const QByteArray bits = in.rest();
    if (!bits.isEmpty()) {
        int at = 0;
        for (int y = 0; y < height; ++y) {
            uchar *line = label.scanLine(y);
            for (int i = 0; i < label.bytesPerLine(); ++i)
                line[i] = uchar(bits.at(at++ % bits.size()));
        }
    }
    QString error;

    {
        ZplJob job;
        const bool ok = parseZpl(ZPL_Translator().translate(label, s), &job, &error);
        if (ok && (job.bytesPerRow != label.bytesPerLine() || job.total != job.bytesPerRow * height
                   || job.fieldCount != job.total))
            failed("ZPL", QStringLiteral("byte counts %1,%2,%3").arg(job.total).arg(job.fieldCount).arg(job.bytesPerRow));
        const QImage decoded = ok ? decodeGraphic(job.data, job.bytesPerRow, height, &error) : QImage();
        check("ZPL", ok && !decoded.isNull(), error, decoded,
              region(label, 0, 0, label.bytesPerLine() * 8, height));
    }
    {
        TsplJob job;
        const bool ok = parseTspl(TSPL_TSPL2_Translator().translate(label, s), &job, &error);
        check("TSPL", ok, error, job.image, region(label, 0, 0, width / 8 * 8, height));
    }
    {
        EplJob job;
        const bool ok = parseEpl(EPL_Translator().translate(label, s), &job, &error);
        check("EPL", ok, error, job.image, region(label, 0, 0, (width + 31) / 32 * 32, height));
    }
    {
        EzplJob job;
        const bool ok = parseEzpl(EZPL_Translator().translate(label, s), &job, &error);
        check("EZPL", ok, error, job.image, region(label, 0, 0, label.bytesPerLine() * 8, height));
    }
    {
        DplJob job;
        const bool ok = parseDpl(DLP_Translator().translate(label, s), &job, &error);
        check("DPL", ok, error, ok ? readPcx("DPL", job.pcx) : QImage(), label);
    }
    {
        QByteArray text, pcx;
        const bool ok = splitDownload(JScript_Translator().translate(label, s), &text, &pcx, &error);
        check("JScript", ok, error, ok ? readPcx("JScript", pcx) : QImage(), label);
    }
    {
        TpclJob job;
        const int yOffset = s.yOffset < 0 || s.yOffset > s.heightMm ? 0 : s.yOffset;
        const float dotsPerMm = s.dotsPerMm > 0 ? s.dotsPerMm : 8.0f;
        const bool ok = parseTpcl(TPCL_Translator().translate(label, s), dotsPerMm, yOffset, &job, &error);
        check("TPCL", ok, error, job.image, region(label, 0, 0, (width + 7) / 8 * 8, height));
    }
    {
        SbplJob job;
        const bool ok = parseSbpl(SBPL_Translator().translate(label, s), &job, &error);
        check("SBPL", ok, error, ok ? unturned(job) : QImage(),
              region(label, 0, 0, job.width, job.height));
    }
    {
        DpJob job;
        const bool ok = parseDp(DP_Translator().translate(label, s), &job, &error);
        check("DP", ok, error, job.image, region(label, 0, 0, width / 8 * 8, height));
    }
    return 0;
}
