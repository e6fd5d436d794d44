// renderLabel() of one 100 x 70 mm label carrying a Code 128, an EAN-13, a QR Code and a GS1
// DataBar Expanded Stacked field, at 203 and 600 dpi.
// "Label" reuses one renderer, as printing does for the labels of a request (the Expanded
// Stacked layout is remembered after the first label); "FirstLabel" starts a new renderer each
// time, so the Expanded Stacked search runs every time. "Field" draws each field alone.
#include "barcoderecord.h"
#include "formatting.h"
#include "labeldata.h"
#include "labelrenderer.h"
#include "recordentry.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

labels::BarcodeRecord barcode(int type, const QString &value, int left, int top, int width, double height)
{
    labels::BarcodeRecord record;
    record.setFieldName(QStringLiteral("F%1").arg(type));
    record.setStatic(true);
    record.setValue(value);
    record.setLeft(left);
    record.setTop(top);
    record.setOrientation(0);
    record.setType(type);
    record.setWidth(width);
    record.setHeight(height);
    record.setPrintHri(true);
    record.setFontSize(8);
    record.setCheckSymbol(false);
    return record;
}

labels::Formatting label()
{
    labels::Formatting tmpl;
    tmpl.setWidth(100);
    tmpl.setHeight(70);
    tmpl.records().append(labels::RecordEntry(
        barcode(labels::BarcodeRecord::Code128, QStringLiteral("ORD-2024-000123"), 5, 5, 55, 15)));
    tmpl.records().append(labels::RecordEntry(
        barcode(labels::BarcodeRecord::Ean13, QStringLiteral("5901234123457"), 5, 25, 40, 20)));
    tmpl.records().append(labels::RecordEntry(
        barcode(labels::BarcodeRecord::QrCode, QStringLiteral("https://example.invalid/o/000123"), 70, 5, 25, 25)));
    tmpl.records().append(labels::RecordEntry(barcode(labels::BarcodeRecord::DataBarExpandedStacked,
                                                      QStringLiteral("(01)12345678901231(10)ABC123(21)XYZ987"), 50,
                                                      35, 45, 30)));
    return tmpl;
}

void setResolution(LabelRenderer &renderer, int dpi)
{
    if (dpi == 203)
        renderer.setDotsPerMm(8.0f);
    else
        renderer.setDpi(dpi);
}

void BM_Label(benchmark::State &state)
{
    const labels::Formatting tmpl = label();
    const labels::LabelData data;
    LabelRenderer renderer;
    setResolution(renderer, int(state.range(0)));
    if (renderer.renderLabel(tmpl, data).isNull()) {
        state.SkipWithError(qPrintable(renderer.errorString()));
        return;
    }
    for (auto _ : state) {
        QImage image = renderer.renderLabel(tmpl, data);
        benchmark::DoNotOptimize(image);
    }
}

void BM_FirstLabel(benchmark::State &state)
{
    const labels::Formatting tmpl = label();
    const labels::LabelData data;
    for (auto _ : state) {
        LabelRenderer renderer;
        setResolution(renderer, int(state.range(0)));
        QImage image = renderer.renderLabel(tmpl, data);
        if (image.isNull()) {
            state.SkipWithError(qPrintable(renderer.errorString()));
            return;
        }
        benchmark::DoNotOptimize(image);
    }
}

// One field of the label alone (renderBarcode), to show where the label's time goes.
void BM_Field(benchmark::State &state)
{
    const labels::Formatting tmpl = label();
    const auto record = tmpl.records().at(int(state.range(0))).record();
    const auto &field = *static_cast<const labels::BarcodeRecord *>(record.data());
    const labels::LabelData data;
    LabelRenderer renderer;
    setResolution(renderer, int(state.range(1)));
    state.SetLabel(labels::BarcodeRecord::typeNames.at(field.type()).toStdString());
    for (auto _ : state) {
        QImage image = renderer.renderBarcode(data, field);
        benchmark::DoNotOptimize(image);
    }
}

} // namespace

BENCHMARK(BM_Field)->ArgsProduct({{0, 1, 2, 3}, {203, 600}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Label)->Arg(203)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLabel)->Arg(203)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
