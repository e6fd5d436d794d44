// GS1 DataBar Expanded Stacked: the search for the segments per row, the layout the renderer
// remembers from one label to the next, and the wrapped text.
#include "barcodetesttools.h"

#include "barcodesupport.h"
#include "zintsymbol.h"

#include <QPainter>
#include <QtTest>

#include <zint.h>

using labels::BarcodeRecord;
using barcodetest::isDark;

namespace {

const QString shortData = QStringLiteral("(01)12345678901231");
const QString longData = QStringLiteral("(01)12345678901231(10)ABC123(21)XYZ987");

QByteArray bracketed(const QString &value)
{
    return barcode::gs1Brackets(value.toUtf8());
}

// zint's symbol for some segments per row: width in modules and rows.
QSize zintSize(const QString &value, int segments)
{
    ZintSymbol symbol(BARCODE_DBAR_EXPSTK);
    symbol.setOption2(segments);
    if (symbol.encode(bracketed(value)) != 0)
        return QSize();
    return QSize(symbol.width(), symbol.rows());
}

QStringList dump(const QString &value, int segments)
{
    QProcess process;
    process.start(QStringLiteral("zint"), {QStringLiteral("--dump"), QStringLiteral("-b"), QStringLiteral("81"),
                                           QStringLiteral("--cols=%1").arg(segments), QStringLiteral("-d"),
                                           QString::fromUtf8(bracketed(value))});
    process.waitForFinished(30000);
    QStringList rows;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        QString bits;
        for (char c : line) {
            bool ok = false;
            const int nibble = QString(QLatin1Char(c)).toInt(&ok, 16);
            if (ok)
                bits += QStringLiteral("%1").arg(nibble, 4, 2, QLatin1Char('0'));
        }
        if (!bits.isEmpty())
            rows.append(bits);
    }
    return rows;
}

QString cells(const QImage &image, int x0, int m, int n, int y, int h)
{
    QString out;
    for (int i = 0; i < n; ++i) {
        int dark = 0;
        for (int x = x0 + i * m; x < x0 + (i + 1) * m; ++x) {
            for (int yy = y; yy < y + h; ++yy)
                dark += isDark(image, x, yy);
        }
        out += dark == m * h ? QLatin1Char('1') : dark == 0 ? QLatin1Char('0') : QLatin1Char('?');
    }
    return out;
}

// Compares an image drawn without text at 8 dots per millimetre (2-dot modules) with zint's
// symbol for a number of segments per row.
bool matchesSegments(const QImage &image, const QString &value, int segments, QString *why)
{
    const QStringList rows = dump(value, segments);
    const QSize size = zintSize(value, segments);
    if (rows.size() != size.height()) {
        *why = QStringLiteral("zint dump");
        return false;
    }
    const int m = 2;
    const int N = size.width();
    const int x0 = (image.width() - N * m) / 2;
    const int k = (rows.size() - 1) / 4;
    const int r = (image.height() - 3 * k * m) / (k + 1);
    for (int j = 0; j <= k; ++j) {
        if (cells(image, x0, m, N, j * (3 * m + r), r) != rows.at(4 * j).left(N)) {
            *why = QStringLiteral("data row %1").arg(j);
            return false;
        }
    }
    for (int g = 0; g < k; ++g) {
        for (int i = 0; i < 3; ++i) {
            if (cells(image, x0, m, N, g * (3 * m + r) + r + i * m, m) != rows.at(4 * g + 1 + i).left(N)) {
                *why = QStringLiteral("separator %1.%2").arg(g).arg(i);
                return false;
            }
        }
    }
    return true;
}

// The largest count from 2 to 10 whose symbol (2-dot modules) fits a box of W dots.
int widestFitting(const QString &value, int W)
{
    int best = 0;
    for (int c = 2; c <= 10; ++c) {
        const QSize size = zintSize(value, c);
        if (size.isValid() && size.width() * 2 <= W)
            best = c;
    }
    return best;
}

labels::Formatting templateWith(const labels::BarcodeRecord &record)
{
    labels::Formatting tmpl;
    tmpl.setWidth(100);
    tmpl.setHeight(60);
    tmpl.records().append(labels::RecordEntry(record));
    return tmpl;
}

labels::LabelData dataOf(const QString &value)
{
    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(QStringLiteral("Code"), value));
    return data;
}

} // namespace

class TestBarcodeStacked : public QObject
{
    Q_OBJECT

private slots:
    void firstSymbolSearchesEveryCount_data();
    void firstSymbolSearchesEveryCount();
    void rememberedLayout_data();
    void rememberedLayout();
    void nextLabelUsesRememberedCount();
    void failedSearchKeepsLayout();
    void textWrapsInGivenBox_data();
    void textWrapsInGivenBox();
};

void TestBarcodeStacked::firstSymbolSearchesEveryCount_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("tall-50mm") << 50 << 40.0;
    QTest::newRow("tall-35mm") << 35 << 40.0;
    // 8 mm leave room for two rows only: the small counts fail and the search goes on.
    QTest::newRow("short-50mm") << 50 << 8.0;
}

void TestBarcodeStacked::firstSymbolSearchesEveryCount()
{
    QFETCH(int, width);
    QFETCH(double, height);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(BarcodeRecord::DataBarExpandedStacked, longData, width, height));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.size(), QSize(width * 8, int(height) * 8));
    const int expected = widestFitting(longData, width * 8);
    QVERIFY(expected >= 2);
    QString why;
    QVERIFY2(matchesSegments(image, longData, expected, &why), qPrintable(why));
}

void TestBarcodeStacked::rememberedLayout_data()
{
    QTest::addColumn<int>("rememberedWidth");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("expected");
    // The designer's road: the record's own width and 2 segments, no search.
    QTest::newRow("same-width-2") << 50 << 2 << 2;
    QTest::newRow("same-width-3") << 50 << 3 << 3;
    // A wider box than remembered searches upwards until a count fails.
    QTest::newRow("wider-box") << 30 << 2 << -1;
    // A narrower box searches downwards from the remembered count to the first that fits.
    QTest::newRow("narrower-box") << 80 << 10 << -1;
}

void TestBarcodeStacked::rememberedLayout()
{
    QFETCH(int, rememberedWidth);
    QFETCH(int, segments);
    QFETCH(int, expected);
    if (expected == -1)
        expected = widestFitting(longData, 400);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setStackedLayout(rememberedWidth, 40.0, segments);
    renderer.setFitStackedSegments(false);
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(BarcodeRecord::DataBarExpandedStacked, longData, 50, 40));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QString why;
    QVERIFY2(matchesSegments(image, longData, expected, &why), qPrintable(why));
}

void TestBarcodeStacked::nextLabelUsesRememberedCount()
{
    // The short data fits one row, so the first label's search keeps the largest count, 10.
    labels::BarcodeRecord record = barcodetest::record(BarcodeRecord::DataBarExpandedStacked, QString(), 50, 40);
    record.setStatic(false);
    const labels::Formatting tmpl = templateWith(record);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    QVERIFY2(!renderer.renderLabel(tmpl, dataOf(shortData)).isNull(), qPrintable(renderer.errorString()));

    // The next label tries only that count: the long data in one row is wider than the box.
    QVERIFY(renderer.renderLabel(tmpl, dataOf(longData)).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Code\" width to small"));

    // A renderer that has drawn nothing yet searches and draws it.
    LabelRenderer fresh;
    fresh.setDotsPerMm(8.0f);
    QVERIFY2(!fresh.renderLabel(tmpl, dataOf(longData)).isNull(), qPrintable(fresh.errorString()));
}

void TestBarcodeStacked::failedSearchKeepsLayout()
{
    // A search that finds nothing leaves the remembered layout alone.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setStackedLayout(50, 40.0, 3);
    renderer.setFitStackedSegments(false);
    const labels::BarcodeRecord tooLow =
        barcodetest::record(BarcodeRecord::DataBarExpandedStacked, longData, 50, 3);
    QVERIFY(renderer.renderBarcode(labels::LabelData(), tooLow).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Code\" height to small"));
    const QImage image = renderer.renderBarcode(
        labels::LabelData(), barcodetest::record(BarcodeRecord::DataBarExpandedStacked, longData, 50, 40));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QString why;
    QVERIFY2(matchesSegments(image, longData, 3, &why), qPrintable(why));
}

void TestBarcodeStacked::textWrapsInGivenBox_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("lastCarried"); // the last line's character was carried to a line of its own

    // The text at 8 pt is 19 characters wider than 240 dots. Its last line is held to the box
    // like the others: "10)ABC123(21)XYZ987" is wider than 30 mm, so its last character goes
    // to a line of its own, where a last line left as it stands would stick out of the box.
    QTest::newRow("30mm-last-line-over-box")
        << 30 << QStringList{QStringLiteral("(01)12345678901231("), QStringLiteral("10)ABC123(21)XYZ98"),
                             QStringLiteral("7")}
        << true;
    // Here the last line fits, as the rule of the other lines leaves it.
    QTest::newRow("28mm") << 28 << QStringList{QStringLiteral("(01)12345678901231"), QStringLiteral("(10)ABC123(21)XYZ"),
                                               QStringLiteral("987")}
                          << false;
    // An automatic width never wraps.
    QTest::newRow("auto") << -1 << QStringList{longData} << false;
}

void TestBarcodeStacked::textWrapsInGivenBox()
{
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QFETCH(bool, lastCarried);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // The measuring rule itself, apart from the renderer's helpers: a painter on a 1-by-1 image
    // at the printer's resolution, Arial 8 pt, default text options in the 1-by-1 rectangle.
    const auto measured = [](const QString &text) {
        QImage scratch(1, 1, QImage::Format_RGB32);
        scratch.setDotsPerMeterX(8000);
        scratch.setDotsPerMeterY(8000);
        QPainter painter(&scratch);
        painter.setFont(QFont(QStringLiteral("Arial"), 8));
        return painter.boundingRect(QRectF(0, 0, 1, 1), text, QTextOption()).size();
    };
    const double lineHeight = std::trunc(measured(longData).height());
    const labels::BarcodeRecord record =
        barcodetest::record(BarcodeRecord::DataBarExpandedStacked, longData, width, 40, true, 8);
    ZintSymbol symbol(BARCODE_DBAR_EXPSTK);
    QList<double> sizes;
    QString text;
    QVERIFY2(renderer.tryStackedLayout(symbol, bracketed(longData), record, 2, sizes, text),
             qPrintable(renderer.errorString()));
    QCOMPARE(sizes.size(), 3);
    QCOMPARE(text.split(QStringLiteral("\r\n")), lines);
    // One line height more per break; in a given box every line narrower than the box.
    QCOMPARE(sizes.at(2), lineHeight * lines.size());
    if (width > 0) {
        for (const QString &line : lines)
            QVERIFY2(measured(line).width() < width * 8, qPrintable(line));
    }
    if (lastCarried) {
        const QString uncarried = lines.at(lines.size() - 2) + lines.last();
        QVERIFY2(measured(uncarried).width() >= width * 8, qPrintable(uncarried));
    }
    const QImage image = renderer.renderBarcode(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    if (width > 0)
        QCOMPARE(image.width(), width * 8);
}

QTEST_MAIN(TestBarcodeStacked)
#include "tst_barcode_stacked.moc"
