// Barcode values: each of the sixteen types with arbitrary data, box sizes and options,
// drawn through LabelRenderer::renderBarcode.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "labelrenderer.h"

#include <cstddef>
#include <cstdint>

namespace {

const int orientations[] = { 0, 90, 180, 270, -90, -180, -270, 45 };
const float resolutions[] = { 8.0f, 300 / 25.4f, 600 / 25.4f, 4.0f, 1.0f, 12.0f, 0.5f, 2.0f };

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    labels::BarcodeRecord record;
    record.setType(in.byte() % 16);
    // -1 takes the width from the symbol; the rest reaches far past any label.
    record.setWidth(int(qint8(in.byte())));
    record.setHeight((in.word() % 20000) / 100.0 - 20.0);
    const unsigned char flags = in.byte();
    record.setPrintHri(flags & 1);
    record.setCheckSymbol(flags & 2);
    record.setOrientation(orientations[(flags >> 2) & 7]);
    record.setFontSize(in.byte() % 48 - 4);
    record.setLeft(in.byte() % 130);
    record.setTop(in.byte() % 130);

    LabelRenderer renderer;
    renderer.setDotsPerMm(resolutions[in.byte() % 8]);
    renderer.setWidth(in.byte() % 130);
    renderer.setHeight(in.byte() % 130);
    renderer.setIgnoreBounds(flags & 0x20);
    renderer.setExactWidth(flags & 0x40);
    const unsigned char stacked = in.byte();
    if (stacked & 0x80) {
        renderer.setStackedLayout(stacked & 0x3F, (stacked & 0x1F) / 2.0, (stacked >> 4) & 7);
        renderer.setFitStackedSegments(stacked & 0x40);
    }

    // The value comes from the record itself or from the label data of the request.
    const QString value = QString::fromUtf8(in.rest());
    labels::LabelData label;
    record.setFieldName(QStringLiteral("Code"));
    if (flags & 0x80) {
        record.setStatic(false);
        label.addFieldValue(labels::FieldValue(QStringLiteral("Code"), value));
    } else {
        record.setStatic(true);
        record.setValue(value);
    }
    const QImage image = renderer.renderBarcode(label, record);
    if (image.isNull() && renderer.errorString().isEmpty())
        __builtin_trap(); // a barcode that is not drawn always says why
    return 0;
}
