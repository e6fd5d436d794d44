// TemplateReader::read on arbitrary text (templates and print requests), checked against the
// whole-document DOM reader it replaced, then LabelRenderer::renderLabel of every label read.
#include "fuzzapplication.h"
#include "labelrenderer.h"
#include "readingdescription.h"
#include "templatereader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Labels larger than this are refused by the harness only: the renderer's own limits allow
// much more, and the fuzzer is meant to explore parsing and drawing, not allocation.
constexpr int maxLabelMm = 120;
constexpr int maxColumns = 4;
constexpr int maxLabelsDrawn = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    if (ReadingDescription::ofReader(xml) != ReadingDescription::ofOracle(xml))
        __builtin_trap(); // the streaming reader parts from the DOM reader
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    if (!reader.read(xml, tmpl, labels)) {
        if (reader.errorString().isEmpty())
            __builtin_trap(); // a failed read always says why
        return 0;
    }
    if (tmpl.width() <= 0 || tmpl.height() <= 0 || tmpl.width() > maxLabelMm
        || tmpl.height() > maxLabelMm || tmpl.columnCount() > maxColumns)
        return 0;
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    for (int i = 0; i < labels.size() && i < maxLabelsDrawn; ++i) {
        const QImage image = renderer.renderLabel(tmpl, labels.at(i));
        if (image.isNull() && renderer.errorString().isEmpty())
            __builtin_trap(); // a failed drawing always says why
        renderer.clearError();
    }
    return 0;
}
