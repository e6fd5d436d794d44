#ifndef LABELROWPRINTER_H
#define LABELROWPRINTER_H

#include "printsettings.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

class Printer;
namespace translators {
class AbstractTranslator;
}

// The row half of the print road: places the label images of one request on a row canvas as
// wide as the template's columns, has each full row (each label, in one column) translated and
// sent, and keeps what failed. One canvas and one painter serve the whole request.
class LabelRowPrinter
{
public:
    struct Failure
    {
        int labelNumber;   // 1-based, in request order
        QString error;     // the renderer's or the printer's text
    };

    // settings: widthDots and heightDots are one label's size; copies is set here per job.
    LabelRowPrinter(Printer &printer, const translators::AbstractTranslator &translator,
                    const translators::PrintSettings &settings, int columnCount);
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
    // Sends a part-filled last row, its unused columns white.
    void finish(int lastLabelNumber);

    const QList<Failure> &failures() const { return failed; }
    // Whether any job reached the printer.
    bool anyPrinted() const { return printed; }

private:
    // Translates the canvas and sends it; a failure is recorded for the label.
    bool sendCanvas(int labelNumber, int copies);
    void clearCanvas();

    Printer &printer;
    const translators::AbstractTranslator &translator;
    translators::PrintSettings settings;
    const int columnCount;
    QImage canvas;
    QPainter painter;
    int column = 0;
    bool printed = false;
    QList<Failure> failed;
};

#endif // LABELROWPRINTER_H
