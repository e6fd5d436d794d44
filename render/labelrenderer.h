#ifndef LABELRENDERER_H
#define LABELRENDERER_H

#include "barcoderecord.h"
#include "borderattrs.h"
#include "formatting.h"
#include "imagerecord.h"
#include "labeldata.h"
#include "textrecord.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class ZintSymbol;

// Draws labels and single records in printer dots. Millimetres from the template are
// multiplied by dotsPerMm; all drawing is without antialiasing so every dot is fully black.
class LabelRenderer
{
public:
    LabelRenderer();
    ~LabelRenderer();

    void setDotsPerMm(float dotsPerMm) { m_dotsPerMm = dotsPerMm; }
    float dotsPerMm() const { return m_dotsPerMm; }
    // dotsPerMm = dpi / 25.4 in single precision (203 gives 7.992126).
    void setDpi(int dpi);
    int dpi() const { return m_dpi; }
    void setWidth(int width) { m_width = width; }
    int width() const { return m_width; }
    void setHeight(int height) { m_height = height; }
    int height() const { return m_height; }
    void setIgnoreBounds(bool ignoreBounds) { m_ignoreBounds = ignoreBounds; }
    void setExactWidth(bool exactWidth) { m_exactWidth = exactWidth; }
    void setDesignerFlag(bool designerFlag) { m_designerFlag = designerFlag; }
    void setStackedLayout(int width, double height, int segments);
    void setFitStackedSegments(bool fit) { m_fitStackedSegments = fit; }

    QString errorString() const { return m_errorText; }
    void clearError() { m_errorText = QString(); }

    // The whole label as a Format_Mono image (index 0 white, 1 black), or null with errorString().
    QImage renderLabel(const labels::Formatting &tmpl, const labels::LabelData &data);
    // One record as an ARGB32 image with a transparent background, or null.
    QImage renderText(const labels::LabelData &data, const labels::TextRecord &record);
    QImage renderImage(const labels::LabelData &data, const labels::ImageRecord &record);
    QImage renderBarcode(const labels::LabelData &data, const labels::BarcodeRecord &record);

    static QString recordValue(const labels::LabelData &data, const labels::AbstractRecord &record);
    bool isOutsideLabel(const QRect &rect) const;
    void drawBorder(const labels::BorderAttrs &border, QImage &image, int w, int h) const;

    // Largest image side and area, in dots, that the renderer will allocate.
    static constexpr int maxImageSide = 32767;
    static constexpr qint64 maxImageArea = qint64(1) << 26;
    static bool fitsImageLimits(qint64 w, qint64 h);

    // ---- Barcode drawing (labelrenderer_barcode.cpp, _ean.cpp, _databar.cpp, _2d.cpp) ----
    // Each family draws the record from the symbol that renderBarcode prepared and returns
    // its image, or a null image with errorString().
    QImage renderLinearBarcode(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderEan8(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderEan13(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderEan13AddOn(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderDataBar(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderDataBarExpandedStacked(ZintSymbol &symbol, const labels::LabelData &data,
                                        const labels::BarcodeRecord &record);
    // One segments-per-row attempt: on success appends w, h (mm) and the text height (dots) to
    // sizes and leaves the text to print in text.
    bool tryStackedLayout(ZintSymbol &symbol, const QByteArray &bytes, const labels::BarcodeRecord &record,
                          int segments, QList<double> &sizes, QString &text);
    QImage renderCode16k(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);
    QImage renderPdf417(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record,
                        int m, int k);
    QImage renderQrCode(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record,
                        int m, int k);
    QImage renderDataMatrix(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record);

private:
    // Encodes the bytes; on failure sets "Field \"%1\" %2" with zint's text and returns false.
    bool encodeBarcode(ZintSymbol &symbol, const QByteArray &bytes, const labels::BarcodeRecord &record);
    // The ASCII check of barcode values; on failure sets the message and returns false.
    bool checkBarcodeAscii(const QString &value, const labels::BarcodeRecord &record);
    // Allocation guard and bounds test of a finished barcode box (label orientation, dots).
    bool checkBarcodeBox(const labels::BarcodeRecord &record, qint64 w, qint64 h, qint64 imageW, qint64 imageH);
    // The same for an image W by H dots in barcode coordinates, turned to the record's orientation.
    bool checkUprightBox(const labels::BarcodeRecord &record, int W, int H);
    QImage renderEanFamily(int family, ZintSymbol &main, const labels::LabelData &data,
                           const labels::BarcodeRecord &record);
    QImage renderMatrixSymbol(ZintSymbol &symbol, const labels::LabelData &data, const labels::BarcodeRecord &record,
                              int m, int k, bool checkAscii);
    // ---- end of barcode drawing ----

private:
    // The record rectangle on the label: whole-millimetre position, single-precision products.
    QRect placeOnLabel(const labels::BaseRecord &record, int w, int h) const;
    QImage fail(const QString &message);

    float m_dotsPerMm;
    int m_width;
    int m_height;
    int m_dpi;
    bool m_ignoreBounds;
    bool m_exactWidth;
    bool m_designerFlag;
    double m_stackedHeight;
    int m_stackedWidth;
    int m_stackedSegments;
    bool m_fitStackedSegments;
    QString m_errorText;
    QString m_defaultFont;
};

// A field's image and where its top-left corner lies on the label, in dots.
struct PlacedField
{
    QImage image;
    QPoint at;
};

// The fields painted in turn onto a white ARGB4444 canvas of w by h dots and thresholded to a
// Format_Mono label: how renderLabel composes a label whose fields hold dots other than opaque
// black, opaque white and transparent. Null when the canvas cannot be allocated.
QImage composeOnGreyCanvas(const QVector<PlacedField> &fields, int w, int h);

// The first of "Arial", "Times New Roman", "Tahoma", "Sans Serif", "MS Shell Dlg 2" installed,
// else the first family known, else an empty string.
QString defaultFontFamily();

#endif
