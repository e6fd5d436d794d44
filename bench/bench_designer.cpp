// The designer's canvas with a template of 200 fields (texts, six barcode types, pictures):
// the load into the label view, every field previewed by the renderer, and one property edit
// through the property model, which re-renders only the field edited.
#include "abstractview.h"
#include "barcoderecord.h"
#include "formatting.h"
#include "imagerecord.h"
#include "labelmodel.h"
#include "labelview.h"
#include "recordentry.h"
#include "textrecord.h"
#include "viewproperty.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QPainter>

namespace {

QString pictureBase64()
{
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setBrush(Qt::black);
    painter.drawEllipse(10, 6, 76, 52);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// 200 fields on a 100 x 150 mm label: 120 texts, 60 barcodes, 20 pictures.
labels::Formatting twoHundredFields()
{
    labels::Formatting tmpl;
    tmpl.setWidth(100);
    tmpl.setHeight(150);
    const int types[] = { labels::BarcodeRecord::Ean13, labels::BarcodeRecord::Code128, labels::BarcodeRecord::QrCode,
                          labels::BarcodeRecord::DataMatrix, labels::BarcodeRecord::Ean128,
                          labels::BarcodeRecord::Pdf417 };
    const QString picture = pictureBase64();
    for (int i = 0; i < 200; ++i) {
        const int left = (i * 7) % 80;
        const int top = (i * 11) % 130;
        if (i % 10 < 6) {
            labels::TextRecord text;
            text.setFieldName(QStringLiteral("Text %1").arg(i));
            text.setFontName(QStringLiteral("DejaVu Sans"));
            text.setFontSize(8 + i % 6);
            text.setLeft(left);
            text.setTop(top);
            text.setWidth(30);
            text.setHeight(8);
            text.setMultiline(i % 2);
            tmpl.records().append(labels::RecordEntry(text));
        } else if (i % 10 < 9) {
            labels::BarcodeRecord code;
            code.setFieldName(QStringLiteral("Code %1").arg(i));
            code.setType(types[i % 6]);
            code.setLeft(left);
            code.setTop(top);
            code.setHeight(12);
            code.setPrintHri(true);
            code.setFontSize(8);
            tmpl.records().append(labels::RecordEntry(code));
        } else {
            labels::ImageRecord image;
            image.setFieldName(QStringLiteral("Picture %1").arg(i));
            image.setStatic(true);
            image.setValue(picture);
            image.setLeft(left);
            image.setTop(top);
            image.setWidth(12);
            image.setHeight(8);
            tmpl.records().append(labels::RecordEntry(image));
        }
    }
    return tmpl;
}

LabelModel *modelOf(LabelView &view)
{
    return static_cast<LabelModel *>(view.findChild<QListView *>(QStringLiteral("listView"))->model());
}

void BM_Load200Fields(benchmark::State &state)
{
    const labels::Formatting tmpl = twoHundredFields();
    LabelView view;
    view.setDpi(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        view.loadTemplate(tmpl);
        benchmark::DoNotOptimize(modelOf(view)->rowCount());
    }
    state.counters["fields"] = modelOf(view)->rowCount();
}
BENCHMARK(BM_Load200Fields)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// The font size of one text field or the type of one barcode, written as the table's editor
// writes it: through the property model, in the edit role.
void BM_EditOneProperty(benchmark::State &state)
{
    const bool barcode = state.range(0) == 1;
    LabelView view;
    view.setDpi(203);
    view.loadTemplate(twoHundredFields());
    LabelModel *model = modelOf(view);
    const int row = barcode ? 6 : 0; // "Code 6" is a barcode, "Text 0" a text
    const QModelIndex field = model->index(row, 0);
    const QModelIndex cell = model->index(barcode ? 10 : 7, 1, field);
    int turn = 0;
    for (auto _ : state) {
        const QVariant value = barcode ? QVariant(turn % 2 ? labels::BarcodeRecord::Code128 : labels::BarcodeRecord::QrCode)
                                       : QVariant(turn % 2 ? 9 : 12);
        if (!model->setData(cell, value, Qt::EditRole)) {
            state.SkipWithError("the edit was refused");
            break;
        }
        ++turn;
    }
}
BENCHMARK(BM_EditOneProperty)->Arg(0)->Arg(1)->ArgNames({ "barcode" })->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The canvas is a widget; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
