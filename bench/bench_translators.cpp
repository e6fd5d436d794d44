// translate() of one 104 x 150 mm row of text and frames at 203 and 600 dpi in every language.
// The counter "stream_bytes" is the size of the command stream produced.
#include "borderattrs.h"
#include "formatting.h"
#include "labeldata.h"
#include "labelrenderer.h"
#include "textrecord.h"
#include "translatorlist.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QMap>

namespace {

// Left, top, width and height are in the template's own units, the millimetres that row() lays out
// in. The record is static and carries its own text, which is why row() can render it with an
// empty LabelData.
labels::TextRecord textField(int left, int top, double width, double height, const QString &value, int fontSize)
{
    labels::TextRecord record;
    record.setLeft(left);
    record.setTop(top);
    record.setWidth(width);
    record.setHeight(height);
    record.setStatic(true);
    record.setValue(value);
    record.setFontSize(fontSize);
    record.setFontName(defaultFontFamily());
    labels::BorderAttrs frame;
    frame.setWidth(3);
    frame.setSides(labels::BorderAttrs::Left | labels::BorderAttrs::Top
                   | labels::BorderAttrs::Right | labels::BorderAttrs::Bottom);
    record.setBorder(frame);
    return record;
}

// A shipping-label-like row: several framed text blocks, drawn as the driver draws it onto
// its row canvas (index 0 black).
QImage row(int dpi)
{
    // Rendering and the pixel-by-pixel conversion are costly and the same for each language, so
    // the image is made once per resolution and shared by the benchmarks that follow.
    static QMap<int, QImage> cache;
    if (cache.contains(dpi))
        return cache.value(dpi);
    labels::Formatting tmpl;
    tmpl.setWidth(104);
    tmpl.setHeight(150);
    tmpl.records().append(labels::RecordEntry(textField(2, 2, 100, 20, QStringLiteral("ORVANTA LOGISTICS"), 24)));
    // The tops run 24, 38, 52 and so on to 94. With a height of 12 the last line ends at 106,
    // clear of the two blocks that start at 110.
    for (int i = 0; i < 6; ++i)
        tmpl.records().append(labels::RecordEntry(textField(2, 24 + i * 14, 100, 12,
            QStringLiteral("Line %1: 0123456789 ABCDEFGHIJ abcdefghij").arg(i + 1), 11)));
    tmpl.records().append(labels::RecordEntry(textField(2, 110, 48, 38, QStringLiteral("SHIP TO"), 20)));
    tmpl.records().append(labels::RecordEntry(textField(54, 110, 48, 38, QStringLiteral("1234 5678 90"), 16)));
    LabelRenderer renderer;
    // 203 dpi is taken as exactly 8 dots per mm, not 203 / 25.4 = 7.99; 600 dpi gives 23.62.
    // translate() repeats this formula, and the two must agree or the settings would not describe
    // the image.
    const float dotsPerMm = dpi == 203 ? 8.0f : dpi / 25.4f;
    renderer.setDotsPerMm(dotsPerMm);
    const QImage label = renderer.renderLabel(tmpl, labels::LabelData());
    QImage canvas(label.size(), QImage::Format_Mono);
    canvas.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white, so the loop below only has to set the dark pixels.
    canvas.fill(1);
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (qGray(label.pixel(x, y)) < 128)
                canvas.setPixel(x, y, 0);
    cache.insert(dpi, canvas);
    return canvas;
}

void translate(benchmark::State &state, int index, int dpi)
{
    // Fetched before the timed loop, so that drawing the label never counts as translation time.
    const QImage image = row(dpi);
    translators::PrintSettings settings;
    settings.widthMm = 104;
    settings.heightMm = 150;
    settings.dotsPerMm = dpi == 203 ? 8.0f : dpi / 25.4f;
    settings.dpi = dpi;
    const translators::AbstractTranslator *translator = translators::allTranslators().at(index);
    qint64 size = 0;
    // Only this loop is timed. The size is taken from the last pass, and DoNotOptimize keeps the
    // otherwise unused result from being optimized away.
    for (auto _ : state) {
        const QByteArray out = translator->translate(image, settings);
        size = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["stream_bytes"] = double(size);
    state.SetLabel(QStringLiteral("%1 %2x%3").arg(translator->languageName()).arg(image.width())
                   .arg(image.height()).toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QGuiApplication is constructed, so the default has to be
    // set before it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // These keys only name the benchmarks; the translator is picked by position in
    // allTranslators(). Keep the order and the count of 9 in step with that list. The label set in
    // translate() shows the language really used.
    const char *keys[] = {"TSPL", "ZPL", "DPL", "TPCL", "SBPL", "JSCRIPT", "EPL", "DP", "EZPL"};
    for (int dpi : {203, 600}) {
        for (int i = 0; i < 9; ++i) {
            const std::string name = std::string("translate/") + keys[i] + "/" + std::to_string(dpi) + "dpi";
            benchmark::RegisterBenchmark(name.c_str(), translate, i, dpi)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
