#ifndef LABELROWPRINTER_H
#define LABELROWPRINTER_H

#include "printsettings.h"

#include <QImage>
#include <QList>
#include <QString>

class Printer;
class RegistrySnapshot;
namespace translators {
class AbstractTranslator;
}

// The row half of the print road: places the label images of one request on a row canvas as
// wide as the template's columns, has each full row (each label, in one column) translated and
// sent, and keeps what failed. One canvas serves the whole request (a label of one column goes
// to the translator as the renderer drew it), and the printer is looked
// up once for it (in the call's registry snapshot) and kept open from one job to the next.
class LabelRowPrinter
{
public:
    struct Failure
    {
        int labelNumber;   // 1-based, in request order
        QString error;     // the renderer's or the printer's text
    };

    // settings: widthDots and heightDots are one label's size; copies is set here per job.
    // registry: the snapshot the call read the printer's state from.
    LabelRowPrinter(Printer &printer, const translators::AbstractTranslator &translator,
                    const translators::PrintSettings &settings, int columnCount,
                    const RegistrySnapshot &registry);
    ~LabelRowPrinter();

    LabelRowPrinter(const LabelRowPrinter &) = delete;
    LabelRowPrinter &operator=(const LabelRowPrinter &) = delete;

    // Makes the row canvas. False when the row is beyond the image limits although each of its
    // labels fits. A label the renderer cannot draw needs no canvas: it fails label by label.
    bool prepare();

    // One drawn label, quantity times: in one column a single job with the quantity as its
    // copy count; in rows copy by copy, each full row a job. A row that fails to print ends
    // this label's copies.
    void print(int labelNumber, const QImage &image, int quantity);
    // A label that could not be drawn; it takes no column.
    void addFailure(int labelNumber, const QString &error);
    // Sends a part-filled last row, its unused columns white, and closes the printer: what a
    // file port took is then on disk. When that fails the last job counts as not printed.
    void finish(int lastLabelNumber);

    const QList<Failure> &failures() const { return failed; }
    // Whether any job reached the printer.
    bool anyPrinted() const { return printedJobs > 0; }

private:
    // Translates a row and sends it; a failure is recorded for the label.
    bool send(int labelNumber, const QImage &row, int copies);
    void clearCanvas();
    // Copies the label's dots onto the canvas from column x on, by colour, whole scan lines
    // at a time; the rest of the canvas stays as it was.
    void placeOnCanvas(const QImage &image, int x);

    Printer &printer;
    const translators::AbstractTranslator &translator;
    translators::PrintSettings settings;
    const int columnCount;
    QImage canvas;
    int column = 0;
    int printedJobs = 0;
    int lastPrintedLabel = 0;
    bool printing = true; // until finish
    QList<Failure> failed;
};

#endif // LABELROWPRINTER_H
