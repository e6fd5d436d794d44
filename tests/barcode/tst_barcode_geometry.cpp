// Where the modules land on the dot grid, checked against zint's own module dump
// ("zint --dump"), which the renderer does not use.
#include "barcodetesttools.h"

#include "zintsymbol.h"

#include <QPainter>
#include <QtTest>

#include <zint.h>

using labels::BarcodeRecord;
using barcodetest::isDark;

namespace {

// The first n bits of a dump row; the rest must be padding.
QString firstBits(const QString &row, int n)
{
    return row.left(n);
}

// Module cells of one row of an upright image: '1' when the whole cell is dark, '0' when it is
// wholly clear, '?' otherwise.
QString cells(const QImage &image, int x0, int m, int n, int y, int h)
{
    QString out;
    for (int i = 0; i < n; ++i) {
        int dark = 0;
        int total = 0;
        for (int x = x0 + i * m; x < x0 + (i + 1) * m; ++x) {
            for (int yy = y; yy < y + h; ++yy) {
                dark += isDark(image, x, yy);
                ++total;
            }
        }
        out += dark == total ? QLatin1Char('1') : dark == 0 ? QLatin1Char('0') : QLatin1Char('?');
    }
    return out;
}

// The rows a line from (x, 0) to (x, b) covers when the raster engine draws it with a
// square-capped pen m dots wide: the bar length that the drawing rule describes.
int squareCappedLength(int m, int b)
{
    QImage image(4 * m + 4, b + 2 * m + 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QBrush(Qt::black), m, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(2 * m, 0, 2 * m, b);
    painter.end();
    int y = 0;
    while (y < image.height() && isDark(image, 2 * m, y))
        ++y;
    return y;
}

// The height of a text measured as the drawing rule says: a painter on a 1-by-1 image at the
// printer's resolution, Arial at the size, default text options in the 1-by-1 rectangle.
double textHeight(const QString &text, int pointSize, float d)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(int(std::ceil(d * 1000)));
    scratch.setDotsPerMeterY(int(std::ceil(d * 1000)));
    QPainter painter(&scratch);
    painter.setFont(QFont(QStringLiteral("Arial"), pointSize));
    return painter.boundingRect(QRectF(0, 0, 1, 1), text, QTextOption()).height();
}

// The columns of a matrix record: its type, zint's symbology, value, resolution, box and turn.
void addMatrixRecordColumns()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
}

struct MatrixCase
{
    int type;
    int symbology;
    QString value;
    int dpi;
    int width;
    double height;
    int orientation;
};

// The current row's matrix record columns.
MatrixCase fetchMatrixCase()
{
    QFETCH(int, type);
    QFETCH(int, symbology);
    QFETCH(QString, value);
    QFETCH(int, dpi);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    return {type, symbology, value, dpi, width, height, orientation};
}

// zint's dump of the row's value and the renderer's image of its record (bounds ignored, no
// text); the error text when either fails.
QString dumpAndDraw(const MatrixCase &row, QStringList &dump, QImage &image)
{
    QString error;
    dump = barcodetest::zintDump(row.symbology, row.value, &error);
    if (dump.isEmpty())
        return error;
    LabelRenderer renderer;
    barcodetest::setResolution(renderer, row.dpi);
    renderer.setIgnoreBounds(true);
    image = renderer.renderBarcode(labels::LabelData(), barcodetest::record(row.type, row.value, row.width, row.height,
                                                                            false, 8, row.orientation));
    return image.isNull() ? renderer.errorString() : QString();
}

} // namespace

class TestBarcodeGeometry : public QObject
{
    Q_OBJECT

private slots:
    void linearModules_data();
    void linearModules();
    void itf14Bearer();
    void eanGuardBars_data();
    void eanGuardBars();
    void eanGivenWidthWithoutText_data();
    void eanGivenWidthWithoutText();
    void matrixModules_data();
    void matrixModules();
    void matrixDotsModuleByModule_data();
    void matrixDotsModuleByModule();
    void code16kModules_data();
    void code16kModules();
    void stackedOmniRows();
    void turnedBoxIsExchanged();
    void automaticWidthTurned_data();
    void automaticWidthTurned();
    void dataBarGtinCheckDigit();
    void itf14Gtin14_data();
    void itf14Gtin14();
    void barLength_data();
    void barLength();
};

void TestBarcodeGeometry::linearModules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("dumpData");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("x0");

    // Code 128 ABC is 68 modules: 9 mm of 1-dot modules, or 5-dot modules from x = 30 in 50 mm.
    QTest::newRow("code128-auto") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC" << -1
                                  << 20.0 << 0 << 72 << 1 << 2;
    QTest::newRow("code128-50mm") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC" << 50
                                  << 20.0 << 0 << 400 << 5 << 30;
    QTest::newRow("code128-50mm-90") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC"
                                     << 20 << 50.0 << 90 << 400 << 5 << 30;
    QTest::newRow("code128-50mm-180") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC"
                                      << 50 << 20.0 << 180 << 400 << 5 << 30;
    QTest::newRow("code128-50mm-270") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC"
                                      << 20 << 50.0 << 270 << 400 << 5 << 30;
    // A turned field of automatic width keeps its height as the bar height.
    QTest::newRow("code128-auto-90") << int(BarcodeRecord::Code128) << "ABC" << false << BARCODE_CODE128 << "ABC"
                                     << -1 << 20.0 << 90 << 72 << 1 << 2;
    // The check character of ABC is X: the symbol is that of ABCX.
    QTest::newRow("code39-check") << int(BarcodeRecord::Code39) << "ABC" << true << BARCODE_CODE39 << "ABCX" << 60
                                  << 20.0 << 0 << 480 << 6 << 9;
    QTest::newRow("code39-no-check") << int(BarcodeRecord::Code39) << "ABC" << false << BARCODE_CODE39 << "ABC" << 60
                                     << 20.0 << 0 << 480 << 7 << 16;
    QTest::newRow("code93") << int(BarcodeRecord::Code93) << "ABC" << false << BARCODE_CODE93 << "ABC" << 30 << 20.0
                            << 0 << 240 << 3 << 24;
    // 13 digits of a GTIN become 14 with the check digit.
    QTest::newRow("ean128-check") << int(BarcodeRecord::Ean128) << "(01)1234567890123" << true << BARCODE_GS1_128
                                  << "[01]12345678901231" << 40 << 20.0 << 0 << 320 << 2 << 26;
    // ITF-14: 135 modules and 12 of quiet zone and bearer on each side.
    QTest::newRow("itf14-40mm") << int(BarcodeRecord::Itf14) << "1234567890123" << false << BARCODE_ITF14
                                << "1234567890123" << 40 << 30.0 << 0 << 320 << 2 << 25;
    QTest::newRow("itf14-200mm") << int(BarcodeRecord::Itf14) << "1234567890123" << false << BARCODE_ITF14
                                 << "1234567890123" << 200 << 30.0 << 0 << 1600 << 8 << 260;
}

void TestBarcodeGeometry::linearModules()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(bool, check);
    QFETCH(int, symbology);
    QFETCH(QString, dumpData);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    QFETCH(int, imageWidth);
    QFETCH(int, m);
    QFETCH(int, x0);

    QString error;
    const QStringList dump = barcodetest::zintDump(symbology, dumpData, &error);
    QVERIFY2(dump.size() == 1, qPrintable(error));
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(type, value, width, height, false, 8, orientation, check));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    const QImage up = barcodetest::upright(image, orientation);
    QCOMPARE(up.width(), imageWidth);
    QCOMPARE(up.height(), 8 * int(orientation == 90 || orientation == 270 ? width == -1 ? height : width : height));
    const int n = (dump.first().size() + 3) / 4 * 4;
    // Whole module cells over the full bar height (inside the ITF-14 bearer), nothing left of
    // the first bar.
    const int top = type == BarcodeRecord::Itf14 ? 2 * m : 0;
    const QString row = cells(up, x0, m, n, top, up.height() - 2 * top);
    QString expected = dump.first();
    // zint's last hexadecimal digit may be padding: compare up to the symbol's last dark module.
    const int symbolModules = expected.lastIndexOf(QLatin1Char('1')) + 1;
    QCOMPARE(row.left(symbolModules), firstBits(expected, symbolModules));
    QVERIFY(!row.left(symbolModules).contains(QLatin1Char('?')));
    for (int x = 0; x < x0 && type != BarcodeRecord::Itf14; ++x)
        QVERIFY(!isDark(up, x, up.height() / 2));
}

void TestBarcodeGeometry::itf14Bearer()
{
    // 40 mm at 8 dots per millimetre: m = 2, the box starts at o = 1 and is 159 × 2 dots wide.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(BarcodeRecord::Itf14, QStringLiteral("1234567890123"), 40, 30));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    const int o = 1;
    const int right = o + 318;
    const int H = 240;
    // The bearer is 2m = 4 dots thick on all four sides, bars of 2m along its top and bottom.
    QCOMPARE(cells(image, o, 318, 1, 0, 4), QStringLiteral("1"));
    QCOMPARE(cells(image, o, 318, 1, H - 4, 4), QStringLiteral("1"));
    QCOMPARE(cells(image, o, 4, 1, 0, H), QStringLiteral("1"));
    QCOMPARE(cells(image, right - 4, 4, 1, 0, H), QStringLiteral("1"));
    QVERIFY(!isDark(image, o - 1, H / 2));
    QVERIFY(!isDark(image, right, H / 2));
    // Ten modules of quiet zone inside the bearer, on both sides of the bars.
    QCOMPARE(cells(image, o + 4, 20, 1, 4, H - 8), QStringLiteral("0"));
    QCOMPARE(cells(image, right - 24, 20, 1, 4, H - 8), QStringLiteral("0"));
}

void TestBarcodeGeometry::eanGuardBars_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("orientation");
    QTest::newRow("ean13") << int(BarcodeRecord::Ean13) << "5901234123457" << 0;
    QTest::newRow("ean13-90") << int(BarcodeRecord::Ean13) << "5901234123457" << 90;
    QTest::newRow("ean8") << int(BarcodeRecord::Ean8) << "1234567" << 0;
    QTest::newRow("ean135-270") << int(BarcodeRecord::Ean135) << "590123412345712345" << 270;
}

void TestBarcodeGeometry::eanGuardBars()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, orientation);
    const bool across = orientation == 90 || orientation == 270;
    for (const bool hri : {true, false}) {
        LabelRenderer renderer;
        renderer.setDotsPerMm(8.0f);
        const labels::BarcodeRecord record = barcodetest::record(type, value, across ? 25 : 60, across ? 60 : 25, hri,
                                                                 8, orientation);
        const QImage image = renderer.renderBarcode(labels::LabelData(), record);
        QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
        const QImage up = barcodetest::upright(image, orientation);
        QCOMPARE(up.size(), QSize(480, 200));
        // Length of the dark run down from the top of each column.
        QList<int> lengths;
        for (int x = 0; x < up.width(); ++x) {
            int y = 0;
            while (y < up.height() && isDark(up, x, y))
                ++y;
            lengths.append(y);
        }
        int guard = 0;
        int data = up.height();
        const int firstBar = int(std::find_if(lengths.begin(), lengths.end(), [](int l) { return l > 0; })
                                 - lengths.begin());
        guard = lengths.at(firstBar);
        for (int x = firstBar + 40; x < firstBar + 100; ++x) {
            if (lengths.at(x) > 0)
                data = qMin(data, lengths.at(x));
        }
        if (hri) {
            // Data bars stop above the digits; guard bars reach half a text line further down.
            QVERIFY2(guard > data + 5, qPrintable(QStringLiteral("guard %1 data %2").arg(guard).arg(data)));
            QVERIFY(guard < up.height());
        } else {
            QCOMPARE(guard, up.height());
            QCOMPARE(data, up.height());
        }
    }
}

void TestBarcodeGeometry::eanGivenWidthWithoutText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("span"); // dots from the first to the last bar, both guards included

    // 95 modules: 4-dot modules in 384 dots leave 4 dots, fewer than the first digit's room.
    QTest::newRow("ean13-48mm-8pt") << int(BarcodeRecord::Ean13) << "590123412345" << 48 << 8 << 0 << 4 << 380;
    QTest::newRow("ean13-48mm-20pt") << int(BarcodeRecord::Ean13) << "590123412345" << 48 << 20 << 0 << 4 << 380;
    QTest::newRow("ean13-40mm-20pt") << int(BarcodeRecord::Ean13) << "590123412345" << 40 << 20 << 0 << 3 << 285;
    QTest::newRow("ean13-48mm-20pt-90") << int(BarcodeRecord::Ean13) << "590123412345" << 48 << 20 << 90 << 4
                                        << 380;
    QTest::newRow("ean8-30mm-20pt") << int(BarcodeRecord::Ean8) << "1234567" << 30 << 20 << 0 << 3 << 201;
}

// Without digits a given width holds only the bars: no guard bar may fall off the image.
void TestBarcodeGeometry::eanGivenWidthWithoutText()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(int, fontSize);
    QFETCH(int, orientation);
    QFETCH(int, m);
    QFETCH(int, span);
    const bool across = orientation == 90 || orientation == 270;
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    const labels::BarcodeRecord record =
        barcodetest::record(type, value, across ? 20 : width, across ? width : 20, false, fontSize, orientation);
    const QImage image = renderer.renderBarcode(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    const QImage up = barcodetest::upright(image, orientation);
    QCOMPARE(up.width(), 8 * width);
    int first = -1;
    int last = -1;
    for (int x = 0; x < up.width(); ++x) {
        if (isDark(up, x, 10)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    QVERIFY(first >= 0);
    QCOMPARE(last - first + 1, span);
    // The right guard's last bar is m dots wide and whole.
    for (int x = last - m + 1; x <= last; ++x)
        QVERIFY(isDark(up, x, 10));
    QVERIFY(!isDark(up, last - m, 10));
}

void TestBarcodeGeometry::matrixModules_data()
{
    addMatrixRecordColumns();
    QTest::addColumn<int>("mw");
    QTest::addColumn<int>("mh");
    QTest::addColumn<int>("rowUnits");

    // 21 × 21 modules in 20 mm: 8 × 21 = 168 is not below 160, so 7-dot modules.
    QTest::newRow("qrcode-20mm") << int(BarcodeRecord::QrCode) << BARCODE_QRCODE << "HELLO" << 203 << 20 << 20.0 << 0
                                 << 7 << 7 << 1;
    QTest::newRow("qrcode-20x30mm-90") << int(BarcodeRecord::QrCode) << BARCODE_QRCODE << "HELLO" << 203 << 30 << 20.0
                                       << 90 << 7 << 7 << 1;
    QTest::newRow("qrcode-auto-600dpi") << int(BarcodeRecord::QrCode) << BARCODE_QRCODE << "HELLO" << 600 << -1
                                        << 20.0 << 0 << 4 << 4 << 1;
    // 10 × 10 modules in 20 mm: 15-dot modules.
    QTest::newRow("datamatrix-20mm") << int(BarcodeRecord::DataMatrix) << BARCODE_DATAMATRIX << "1234" << 203 << 20
                                     << 20.0 << 0 << 15 << 15 << 1;
    QTest::newRow("datamatrix-20mm-270") << int(BarcodeRecord::DataMatrix) << BARCODE_DATAMATRIX << "1234" << 203
                                         << 20 << 20.0 << 270 << 15 << 15 << 1;
    // PDF417 keeps its own module width and row height: 103 modules in 400 dots give 3 dots,
    // 6 rows of 3 units in 160 dots give 8 dots per unit.
    QTest::newRow("pdf417-50x20mm") << int(BarcodeRecord::Pdf417) << BARCODE_PDF417 << "HELLO" << 203 << 50 << 20.0
                                    << 0 << 3 << 8 << 3;
    QTest::newRow("pdf417-auto-180") << int(BarcodeRecord::Pdf417) << BARCODE_PDF417 << "HELLO" << 203 << -1 << 20.0
                                     << 180 << 1 << 8 << 3;
}

void TestBarcodeGeometry::matrixModules()
{
    const MatrixCase row = fetchMatrixCase();
    const int type = row.type;
    const int orientation = row.orientation;
    QFETCH(int, mw);
    QFETCH(int, mh);
    QFETCH(int, rowUnits);

    QStringList dump;
    QImage image;
    const QString error = dumpAndDraw(row, dump, image);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QImage up = barcodetest::upright(image, orientation);
    const int rowHeight = mh * rowUnits;
    QCOMPARE(up.height(), dump.size() * rowHeight);
    const int n = up.width() / mw;
    QCOMPARE(up.width(), n * mw);
    const bool pdf = type == BarcodeRecord::Pdf417;
    for (int r = 0; r < dump.size(); ++r) {
        QString centres;
        for (int c = 0; c < n; ++c)
            centres += isDark(up, c * mw + mw / 2, r * rowHeight + rowHeight / 2) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(centres, dump.at(r).left(n));
        if (pdf) {
            // Exactly the pitch: every cell wholly dark or wholly clear.
            QCOMPARE(cells(up, 0, mw, n, r * rowHeight, rowHeight), dump.at(r).left(n));
        }
    }
    // The PDF417 and QR Code background is white, Data Matrix's transparent.
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            transparent += qAlpha(image.pixel(x, y)) == 0;
    }
    if (type == BarcodeRecord::DataMatrix)
        QVERIFY2(transparent > 0, "Data Matrix light modules are transparent");
    else
        QCOMPARE(transparent, 0);
}

void TestBarcodeGeometry::matrixDotsModuleByModule_data()
{
    addMatrixRecordColumns();

    const QString link = QStringLiteral("https://example.com/p/104711?lot=L004711");
    for (int orientation : {0, 90, 180, 270}) {
        for (int dpi : {203, 300, 600}) {
            QTest::addRow("qrcode-%d-%ddpi", orientation, dpi)
                << int(BarcodeRecord::QrCode) << BARCODE_QRCODE << link << dpi << 18 << 18.0 << orientation;
            QTest::addRow("datamatrix-%d-%ddpi", orientation, dpi)
                << int(BarcodeRecord::DataMatrix) << BARCODE_DATAMATRIX << "Lot 4711" << dpi << 15 << 15.0
                << orientation;
            QTest::addRow("pdf417-%d-%ddpi", orientation, dpi)
                << int(BarcodeRecord::Pdf417) << BARCODE_PDF417 << "Lot 4711, use by 01.02.27" << dpi << -1 << 20.0
                << orientation;
        }
        // Odd module sizes: a box a few dots wider than a whole number of modules.
        QTest::addRow("qrcode-%d-odd", orientation)
            << int(BarcodeRecord::QrCode) << BARCODE_QRCODE << "HELLO" << 300 << 13 << 13.0 << orientation;
    }
}

// QR Code and Data Matrix modules outlined with the 1-dot pen, PDF417 modules filled to their
// pitch, module by module from zint's dump on the turned painter: the dots the symbol had when
// it was drawn so, whichever way the renderer paints it now.
void TestBarcodeGeometry::matrixDotsModuleByModule()
{
    const MatrixCase row = fetchMatrixCase();
    const int type = row.type;
    const int orientation = row.orientation;

    QStringList dump;
    QImage image;
    const QString error = dumpAndDraw(row, dump, image);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const bool across = orientation == 90 || orientation == 270;
    const int SW = across ? image.height() : image.width();
    const int SH = across ? image.width() : image.height();
    const bool pdf = type == BarcodeRecord::Pdf417;
    // QR Code and Data Matrix symbols here are square. The dump's rows are whole hexadecimal
    // digits: a PDF417 symbol is the widest N of the last four that divides the width.
    int N = pdf ? dump.first().size() : dump.size();
    while (pdf && N > dump.first().size() - 4 && SW % N != 0)
        --N;
    QCOMPARE(SW % N, 0);
    QCOMPARE(SH % dump.size(), 0);
    const int mw = SW / N;
    const int rowHeight = SH / dump.size();

    QImage expected(image.size(), QImage::Format_ARGB32);
    expected.fill(type == BarcodeRecord::DataMatrix ? Qt::transparent : Qt::white);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QBrush(Qt::black), 1));
    painter.setBrush(QBrush(Qt::black));
    // Turned as the field is: 90 by -90 degrees, 180, 270 by 90.
    if (orientation == 90)
        painter.setTransform(QTransform(0, -1, 1, 0, 0, SW));
    else if (orientation == 180)
        painter.setTransform(QTransform(-1, 0, 0, -1, SW, SH));
    else if (orientation == 270)
        painter.setTransform(QTransform(0, 1, -1, 0, SH, 0));
    for (int r = 0; r < dump.size(); ++r) {
        for (int c = 0; c < N; ++c) {
            if (dump.at(r).at(c) != QLatin1Char('1'))
                continue;
            if (pdf)
                painter.fillRect(c * mw, r * rowHeight, mw, rowHeight, Qt::black);
            else
                painter.drawRect(c * mw, r * rowHeight, mw, rowHeight);
        }
    }
    painter.end();
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected);
}

void TestBarcodeGeometry::code16kModules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");

    QTest::newRow("auto-203dpi") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << 203 << -1 << 20.0 << 0;
    QTest::newRow("given-203dpi-90") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << 203 << 25 << 40.0 << 90;
    QTest::newRow("given-300dpi-180") << "Code 16K 0123456789" << 300 << 40 << 15.0 << 180;
    QTest::newRow("auto-600dpi-270") << "abc" << 600 << -1 << 30.0 << 270;
}

void TestBarcodeGeometry::code16kModules()
{
    QFETCH(QString, value);
    QFETCH(int, dpi);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(int, orientation);

    QString error;
    const QStringList dump = barcodetest::zintDump(BARCODE_CODE16K, value, &error);
    QVERIFY2(!dump.isEmpty(), qPrintable(error));
    LabelRenderer renderer;
    barcodetest::setResolution(renderer, dpi);
    renderer.setIgnoreBounds(true);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(BarcodeRecord::Code16k, value, width, height, false, 8, orientation));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    const QImage up = barcodetest::upright(image, orientation);

    // Code 16K rows are 70 modules; 2 mm quiet zones and 0.5 mm separator bars.
    const int N = 70;
    const float d = renderer.dotsPerMm();
    const int Z = int(std::floor(2.0f * d));
    const int S = int(std::floor(d / 2.0f));
    const int rows = dump.size();
    QCOMPARE((up.width() - 2 * Z) % N, 0);
    const int m = (up.width() - 2 * Z) / N;
    QCOMPARE((up.height() - (rows + 1) * S) % (10 * rows), 0);
    const int rowHeight = (up.height() - (rows + 1) * S) / rows;
    QVERIFY(m >= 1);
    if (width == -1 && (orientation == 0 || orientation == 180))
        QCOMPARE(m, 1);

    QCOMPARE(cells(up, 0, up.width(), 1, 0, S), QStringLiteral("1"));
    QCOMPARE(cells(up, 0, up.width(), 1, up.height() - S, S), QStringLiteral("1"));
    for (int r = 0; r < rows; ++r) {
        const int y = S + r * (rowHeight + S);
        QCOMPARE(cells(up, Z, m, N, y, rowHeight), dump.at(r).left(N));
        QCOMPARE(cells(up, Z, N * m, 1, y - S, S), QStringLiteral("1"));
        // Quiet zones stay clear beside every row.
        QCOMPARE(cells(up, 0, Z, 1, y, rowHeight), QStringLiteral("0"));
        QCOMPARE(cells(up, Z + N * m, Z, 1, y, rowHeight), QStringLiteral("0"));
    }
}

void TestBarcodeGeometry::stackedOmniRows()
{
    // 2-dot modules at 8 dots per millimetre: in 7 mm (56 dots) the rows are (56 - 6) / 2 = 25
    // dots, the three separator rows 2 dots each.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(),
        barcodetest::record(BarcodeRecord::DataBarOmniStacked, QStringLiteral("1234567890123"), -1, 7));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QString error;
    const QStringList dump = barcodetest::zintDump(BARCODE_DBAR_OMNSTK, QStringLiteral("1234567890123"), &error);
    QCOMPARE(dump.size(), 5);
    QCOMPARE(image.size(), QSize(104, 56)); // 50 modules of 2 dots in 13 mm
    const int x0 = 2;
    QCOMPARE(cells(image, x0, 2, 50, 0, 25), dump.at(0).left(50));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(cells(image, x0, 2, 50, 25 + (i - 1) * 2, 2), dump.at(i).left(50));
    QCOMPARE(cells(image, x0, 2, 50, 31, 25), dump.at(4).left(50));
}

void TestBarcodeGeometry::turnedBoxIsExchanged()
{
    // A field 20 mm wide and 60 mm high at 90 is a symbol 60 mm long with 20 mm bars.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setWidth(25);
    renderer.setHeight(65);
    const labels::BarcodeRecord turned =
        barcodetest::record(BarcodeRecord::Code128, QStringLiteral("ABC"), 20, 60, false, 8, 90);
    const QImage image = renderer.renderBarcode(labels::LabelData(), turned);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.size(), QSize(160, 480));
    // Bars run across the label: a row is all dark or all clear.
    for (int y = 0; y < image.height(); ++y) {
        const QString row = cells(image, 0, 1, 160, y, 1);
        QVERIFY(!row.contains(QLatin1Char('0')) || !row.contains(QLatin1Char('1')));
    }
    // The same field upright does not fit that label.
    const labels::BarcodeRecord upright =
        barcodetest::record(BarcodeRecord::Code128, QStringLiteral("ABC"), 60, 20, false, 8, 0);
    QVERIFY(renderer.renderBarcode(labels::LabelData(), upright).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Code\" out of bounds"));
}

void TestBarcodeGeometry::automaticWidthTurned_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("orientation");
    QTest::newRow("ean13-90") << int(BarcodeRecord::Ean13) << "123456789012" << 90;
    QTest::newRow("ean8-270") << int(BarcodeRecord::Ean8) << "1234567" << 270;
    QTest::newRow("code128-270") << int(BarcodeRecord::Code128) << "ABC" << 270;
    QTest::newRow("databarexpanded-90") << int(BarcodeRecord::DataBarExpanded) << "(01)12345678901231" << 90;
    QTest::newRow("expandedstacked-90") << int(BarcodeRecord::DataBarExpandedStacked) << "(01)12345678901231" << 90;
}

void TestBarcodeGeometry::automaticWidthTurned()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, orientation);
    // An automatic width stays automatic when the field is turned; the height gives the bars.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    const QImage upright = renderer.renderBarcode(labels::LabelData(), barcodetest::record(type, value, -1, 20));
    QVERIFY2(!upright.isNull(), qPrintable(renderer.errorString()));
    const QImage turned =
        renderer.renderBarcode(labels::LabelData(), barcodetest::record(type, value, -1, 20, false, 8, orientation));
    QVERIFY2(!turned.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(upright.height(), 160);
    QCOMPARE(barcodetest::upright(turned, orientation), upright);
}

void TestBarcodeGeometry::dataBarGtinCheckDigit()
{
    // 14 digits print as their first 13: the check digit, right or wrong, is zint's to make.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const auto draw = [&](const char *value) {
        return renderer.renderBarcode(labels::LabelData(),
                                      barcodetest::record(BarcodeRecord::DataBarOmni, QLatin1String(value), -1, 15));
    };
    const QImage thirteen = draw("1234567890123");
    QVERIFY(!thirteen.isNull());
    QCOMPARE(draw("12345678901231"), thirteen);
    QCOMPARE(draw("12345678901239"), thirteen);
}

void TestBarcodeGeometry::itf14Gtin14_data()
{
    QTest::addColumn<QString>("gtin14");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("hri");
    QTest::addColumn<int>("orientation");
    QTest::newRow("auto-hri") << "12345678901231" << -1 << 30.0 << true << 0;
    QTest::newRow("60mm-nohri") << "12345678901231" << 60 << 30.0 << false << 0;
    QTest::newRow("60mm-hri-90") << "12345678901231" << 30 << 60.0 << true << 90;
    QTest::newRow("zeros") << "00000000000017" << -1 << 30.0 << true << 0;
}

// A GTIN-14 whose last digit is its check digit prints as its first 13 digits, text included.
void TestBarcodeGeometry::itf14Gtin14()
{
    QFETCH(QString, gtin14);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(bool, hri);
    QFETCH(int, orientation);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    const auto draw = [&](const QString &value) {
        return renderer.renderBarcode(
            labels::LabelData(), barcodetest::record(BarcodeRecord::Itf14, value, width, height, hri, 8, orientation));
    };
    const QImage thirteen = draw(gtin14.left(13));
    QVERIFY2(!thirteen.isNull(), qPrintable(renderer.errorString()));
    const QImage fourteen = draw(gtin14);
    QVERIFY2(!fourteen.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(fourteen, thirteen);
}

void TestBarcodeGeometry::barLength_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("m");

    // Odd module widths: automatic widths of 1-dot modules, a box that gives 3 or 7 dots, and
    // DataBar's 0.25 mm at 300 dpi.
    QTest::newRow("code128-auto-m1") << int(BarcodeRecord::Code128) << BARCODE_CODE128 << "ABC" << 203 << -1 << 1;
    QTest::newRow("ean128-auto-m1") << int(BarcodeRecord::Ean128) << BARCODE_GS1_128 << "[01]12345678901231" << 203
                                    << -1 << 1;
    QTest::newRow("code93-30mm-m3") << int(BarcodeRecord::Code93) << BARCODE_CODE93 << "ABC" << 203 << 30 << 3;
    QTest::newRow("code39-60mm-m7") << int(BarcodeRecord::Code39) << BARCODE_CODE39 << "ABC" << 203 << 60 << 7;
    QTest::newRow("code128-auto-m1-300dpi") << int(BarcodeRecord::Code128) << BARCODE_CODE128 << "ABC" << 300 << -1
                                            << 1;
    QTest::newRow("databaromni-300dpi-m3") << int(BarcodeRecord::DataBarOmni) << BARCODE_DBAR_OMN
                                           << "1234567890123" << 300 << -1 << 3;
    // Even module widths, where the cap is a whole number of dots.
    QTest::newRow("code128-40mm-m4") << int(BarcodeRecord::Code128) << BARCODE_CODE128 << "ABC" << 203 << 40 << 4;
    QTest::newRow("databaromni-203dpi-m2") << int(BarcodeRecord::DataBarOmni) << BARCODE_DBAR_OMN
                                           << "1234567890123" << 203 << -1 << 2;
}

// Bars reach as far below the bar area as the square cap of an m-dot line: the text under
// them shows where they end.
void TestBarcodeGeometry::barLength()
{
    QFETCH(int, type);
    QFETCH(int, symbology);
    QFETCH(QString, value);
    QFETCH(int, dpi);
    QFETCH(int, width);
    QFETCH(int, m);

    ZintSymbol symbol(symbology);
    QCOMPARE(symbol.encode(value.toLatin1()), 0);
    LabelRenderer renderer;
    barcodetest::setResolution(renderer, dpi);
    renderer.setIgnoreBounds(true);
    const QString recordValue = type == BarcodeRecord::Ean128 ? QStringLiteral("(01)12345678901231") : value;
    const QImage image =
        renderer.renderBarcode(labels::LabelData(), barcodetest::record(type, recordValue, width, 20, true, 8));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));

    const float d = renderer.dotsPerMm();
    const int H = int(std::floor(20 * d));
    const double TH = textHeight(symbol.text(), 8, d);
    // Linear symbols end their bar area at trunc(H - TH), DataBar at H - trunc(TH).
    const int b = type == BarcodeRecord::DataBarOmni ? H - int(TH) : int(H - TH);
    const int length = squareCappedLength(m, b);
    QCOMPARE(length, b + (m + 1) / 2);

    const int N = symbol.width();
    const int x0 = (image.width() - N * m) / 2;
    int bars = 0;
    for (int i = 0; i < N; ++i) {
        if (!symbol.isSet(0, i))
            continue;
        ++bars;
        for (int x = x0 + i * m; x < x0 + (i + 1) * m; ++x) {
            int y = 0;
            while (y < image.height() && isDark(image, x, y))
                ++y;
            QVERIFY2(y == length, qPrintable(QStringLiteral("module %1, column %2: %3 dots, not %4")
                                                 .arg(i).arg(x).arg(y).arg(length)));
        }
    }
    QVERIFY(bars > 10);
}

QTEST_MAIN(TestBarcodeGeometry)
#include "tst_barcode_geometry.moc"
