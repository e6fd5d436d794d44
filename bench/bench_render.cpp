// renderLabel() of text and image labels: the 58 x 40 mm sample shelf label at 203 dpi, and a
// 100 x 150 mm shipping-size label with twenty text fields and one image at 300 dpi. One
// renderer serves all iterations, as printing does for the labels of a request.
#include "formatting.h"
#include "imagerecord.h"
#include "labeldata.h"
#include "labelrenderer.h"
#include "recordentry.h"
#include "templatereader.h"
#include "textrecord.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace {

// The index decides the field's name, its single-line value and whether it gets a border; the
// caller picks position and wrapping. Multiline fields use the smaller font size 8 and a sentence
// to be broken at words.
labels::TextRecord text(int index, int left, int top, bool multiline)
{
    labels::TextRecord record;
    record.setFieldName(QStringLiteral("Text%1").arg(index));
    record.setValue(multiline ? QStringLiteral("Deliver to the loading bay at the back of the building, ring twice")
                              : QStringLiteral("Line %1: 4 x 250 g").arg(index));
    record.setFontName(QStringLiteral("Arial"));
    record.setFontSize(multiline ? 8 : 10);
    record.setLeft(left);
    record.setTop(top);
    record.setWidth(45);
    record.setHeight(11);
    record.setMultiline(multiline);
    record.setMultilineType(labels::TextRecord::Words);
    // Of the indexes 0 to 19 this frames 0, 4, 8, 12 and 16, so framed and plain fields are both
    // measured.
    if (index % 4 == 0) {
        labels::BorderAttrs border;
        border.setWidth(2);
        border.setSides(labels::BorderAttrs::Left | labels::BorderAttrs::Top | labels::BorderAttrs::Right
                        | labels::BorderAttrs::Bottom);
        record.setBorder(border);
    }
    return record;
}

// A 240 x 240 dot grey-scale picture, so that the image field dithers as a photo would.
QString pictureBase64()
{
    QImage picture(240, 240, QImage::Format_RGB32);
    // Coordinates stay below 240, so each channel fits in a byte: pixel (100, 50) gets red 100,
    // green 75, blue 50.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, (x + y) / 2, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

labels::Formatting shippingLabel()
{
    labels::Formatting tmpl;
    tmpl.setWidth(100);
    tmpl.setHeight(150);
    // Two columns by parity, ten rows 12 apart: index 7 lands at left 52, top 38. Fields are 45 x
    // 11, so neighbours don't overlap, and the last row ends at 121, above the picture at 123.
    // Every third index, from 0 to 18, is multiline.
    for (int i = 0; i < 20; ++i)
        tmpl.records().append(labels::RecordEntry(text(i, 2 + (i % 2) * 50, 2 + (i / 2) * 12, i % 3 == 0)));
    labels::ImageRecord image;
    image.setFieldName(QStringLiteral("Picture"));
    image.setStatic(true);
    image.setValue(pictureBase64());
    image.setLeft(30);
    image.setTop(123);
    image.setWidth(25);
    image.setHeight(25);
    tmpl.records().append(labels::RecordEntry(image));
    return tmpl;
}

void BM_RenderSample58x40At203dpi(benchmark::State &state)
{
    QFile file(QStringLiteral(SAMPLES_DIR "/label-58x40.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("samples/label-58x40.xml not readable");
        return;
    }
    labels::Formatting tmpl;
    QList<labels::LabelData> data;
    TemplateReader reader;
    // Reading happens before the timed loop, so only rendering is measured. The empty check guards
    // data.first() in the loop.
    if (!reader.read(QString::fromUtf8(file.readAll()), tmpl, data) || data.isEmpty()) {
        state.SkipWithError(qPrintable(reader.errorString()));
        return;
    }
    LabelRenderer renderer;
    // 203 dpi is about 8 dots per mm, so 58 x 40 mm comes to 464 x 320 dots.
    renderer.setDotsPerMm(8.0f);
    for (auto _ : state) {
        QImage label = renderer.renderLabel(tmpl, data.first());
        benchmark::DoNotOptimize(label);
        if (label.isNull()) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError(qPrintable(renderer.errorString()));
            break;
        }
    }
}
BENCHMARK(BM_RenderSample58x40At203dpi)->Unit(benchmark::kMicrosecond);

void BM_Render100x150TextsAndImageAt300dpi(benchmark::State &state)
{
    const labels::Formatting tmpl = shippingLabel();
    // Holds no field values, so the text and picture come from the template's records.
    const labels::LabelData data;
    LabelRenderer renderer;
    // At 300 dpi, 100 x 150 mm is roughly 1181 x 1772 dots.
    renderer.setDpi(300);
    for (auto _ : state) {
        QImage label = renderer.renderLabel(tmpl, data);
        benchmark::DoNotOptimize(label);
        if (label.isNull()) {
            state.SkipWithError(qPrintable(renderer.errorString()));
            break;
        }
    }
}
BENCHMARK(BM_Render100x150TextsAndImageAt300dpi)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a Qt GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, since they create the renderers, and it outlives them
    // all.
    QGuiApplication app(argc, argv);
    // Removes the flags it recognises from argv, so the check after it sees only the leftovers.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
