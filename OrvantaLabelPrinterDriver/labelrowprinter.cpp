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
    clearCanvas();
    return true;
}

void LabelRowPrinter::print(int labelNumber, const QImage &image, int quantity)
{
    if (columnCount < 2) {
        // A label as large as the row goes to the translator as it is: the translators read
        // dots by their colours, so its own colour table serves as well as the row's. Any
        // other size is drawn over the canvas, which is not cleared between labels.
        if (image.size() == canvas.size()) {
            send(labelNumber, image, quantity > 1 ? quantity : 1);
            return;
        }
        placeOnCanvas(image, 0);
        send(labelNumber, canvas, quantity > 1 ? quantity : 1);
        return;
    }
    for (int copy = 0; copy < quantity; ++copy) {
        placeOnCanvas(image, column * settings.widthDots);
        if (++column < columnCount)
            continue;
        const bool sent = send(labelNumber, canvas, 1);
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
        send(lastLabelNumber, canvas, 1);
        column = 0;
    }
    printing = false;
    if (!printer.endPrinting() && printedJobs > 0) {
        --printedJobs;
        addFailure(lastPrintedLabel, printer.lastError());
    }
}

bool LabelRowPrinter::send(int labelNumber, const QImage &row, int copies)
{
    settings.copies = copies;
    if (!printer.print(translator.translate(row, settings), 1)) {
        addFailure(labelNumber, printer.lastError());
        return false;
    }
    ++printedJobs;
    lastPrintedLabel = labelNumber;
    return true;
}

void LabelRowPrinter::clearCanvas()
{
    // Qt's default table for 1-bit images: index 0 black, index 1 white.
    canvas.fill(1u);
}

void LabelRowPrinter::placeOnCanvas(const QImage &image, int x)
{
    if (canvas.isNull() || image.isNull() || x >= canvas.width())
        return;
    const QImage label = image.format() == QImage::Format_Mono ? image : image.convertToFormat(QImage::Format_Mono);
    // Drawn by colour, as a painter would: the canvas's 0 bit is black, so the label's bits
    // are inverted when its 1 bit is the black one (the renderer's table).
    const bool oneIsBlack = label.colorCount() >= 2 && qGray(label.color(1)) < qGray(label.color(0));
    const uchar flip = oneIsBlack ? 0xFF : 0x00;
    const int width = qMin(label.width(), canvas.width() - x);
    const int height = qMin(label.height(), canvas.height());
    const int shift = x % 8;
    const int firstByte = x / 8;
    for (int y = 0; y < height; ++y) {
        const uchar *src = label.constScanLine(y);
        uchar *dst = canvas.scanLine(y) + firstByte;
        // Each source byte's bits land at the same bit offset of every destination byte; the
        // dots after the label's width, and those around it, stay as they are.
        for (int done = 0; done < width; done += 8) {
            const int count = qMin(8, width - done);
            const uchar mask = uchar(0xFF << (8 - count));
            const uchar bits = uchar(src[done / 8] ^ flip) & mask;
            uchar *to = dst + done / 8;
            to[0] = uchar((to[0] & ~(mask >> shift)) | (bits >> shift));
            if (shift && count > 8 - shift)
                to[1] = uchar((to[1] & ~uchar(mask << (8 - shift))) | uchar(bits << (8 - shift)));
        }
    }
}
