#include "labelrowprinter.h"

#include "abstracttranslator.h"
#include "labelrenderer.h"
#include "registrysnapshot.h"
#include "windowsprinter.h"

LabelRowPrinter::LabelRowPrinter(Printer &printer, const translators::AbstractTranslator &translator,
                                 const translators::PrintSettings &settings, int columnCount,
                                 const RegistrySnapshot &registry)
    : printer(printer), translator(translator), settings(settings), columnCount(columnCount)
{
    printer.beginPrinting(registry);
}

LabelRowPrinter::~LabelRowPrinter()
{
    if (painter.isActive())
        painter.end();
    if (printing)
        printer.endPrinting();
}

bool LabelRowPrinter::prepare()
{
    const int width = settings.widthDots;
    const int height = settings.heightDots;
    if (width <= 0 || height <= 0 || !LabelRenderer::fitsImageLimits(width, height))
        return true;
    const qint64 rowWidth = qint64(width) * columnCount;
    if (LabelRenderer::fitsImageLimits(rowWidth, height))
        canvas = QImage(int(rowWidth), height, QImage::Format_Mono);
    if (canvas.isNull())
        return false;
    // Qt's default table for 1-bit images: index 0 black, index 1 white.
    canvas.fill(1u);
    painter.begin(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    return true;
}

void LabelRowPrinter::print(int labelNumber, const QImage &image, int quantity)
{
    if (columnCount < 2) {
        // The canvas is not cleared between labels: each label image covers it.
        painter.drawImage(0, 0, image);
        sendCanvas(labelNumber, quantity > 1 ? quantity : 1);
        return;
    }
    for (int copy = 0; copy < quantity; ++copy) {
        painter.drawImage(column * settings.widthDots, 0, image);
        if (++column < columnCount)
            continue;
        const bool sent = sendCanvas(labelNumber, 1);
        column = 0;
        clearCanvas();
        if (!sent)
            return;
    }
}

void LabelRowPrinter::addFailure(int labelNumber, const QString &error)
{
    failed.append({ labelNumber, error });
}

void LabelRowPrinter::finish(int lastLabelNumber)
{
    if (column != 0) {
        sendCanvas(lastLabelNumber, 1);
        column = 0;
    }
    printing = false;
    if (!printer.endPrinting() && printedJobs > 0) {
        --printedJobs;
        addFailure(lastPrintedLabel, printer.lastError());
    }
}

bool LabelRowPrinter::sendCanvas(int labelNumber, int copies)
{
    settings.copies = copies;
    if (!printer.print(translator.translate(canvas, settings), 1)) {
        addFailure(labelNumber, printer.lastError());
        return false;
    }
    ++printedJobs;
    lastPrintedLabel = labelNumber;
    return true;
}

void LabelRowPrinter::clearCanvas()
{
    painter.fillRect(canvas.rect(), Qt::white);
}
