// Every barcode type but Code 16K, drawn on a label by LabelRenderer and read back by
// independent decoders at three resolutions, four orientations, automatic and given widths,
// with and without human-readable text.
#include "barcodetesttools.h"

#include <QHash>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using labels::BarcodeRecord;

namespace {

// One symbol with its input and the text expected back. allRows expands each case into twelve
// rows.
struct TypeCase
{
    const char *name;
    int type;
    const char *value;
    // Rows with automatic width ignore this, while the height applies to both modes.
    int width;      // mm, for the rows with a given width
    double height;  // mm
    bool check;
    // Sent to the decoder with the image path, and also used by decode() to choose which answers
    // to compare. The zxing answer is compared for every row, so zxing belongs in each list.
    const char *readers;
    // The dmtx answer is compared with this text too.
    const char *zxingText;  // what the data decodes to
    const char *zbarText;   // zbar's form, several symbols joined by "|" in sorted order
};

// Names go into row names and image file names, so they must be unique. The expected text often
// holds more than the input: for 1234567 the weights 3 and 1 in turn give 3 + 2 + 9 + 4 + 15 + 6 +
// 21 = 60, so the EAN-8 check digit is 0 and the readers return 12345670.
const TypeCase typeCases[] = {
    {"ean8", BarcodeRecord::Ean8, "1234567", 30, 20, false, "zxing,zbar", "12345670", "12345670"},
    // The wrong check digit 9 is replaced by the right one.
    {"ean13", BarcodeRecord::Ean13, "5901234123459", 40, 25, false, "zxing,zbar", "5901234123457", "5901234123457"},
    // A box a little wider than the bars: without digits the symbol must still lie wholly inside.
    {"ean13-48mm", BarcodeRecord::Ean13, "5901234123457", 48, 25, false, "zxing,zbar", "5901234123457",
     "5901234123457"},
    {"ean135", BarcodeRecord::Ean135, "590123412345712345", 60, 25, false, "zxing,zbar", "5901234123457 12345",
     "12345|5901234123457"},
    // 13 digits of a GTIN get their check digit.
    {"ean128", BarcodeRecord::Ean128, "(01)1234567890123(10)AB12", 70, 20, true, "zxing,zbar",
     "011234567890123110AB12", "011234567890123110AB12"},
    {"databaromni", BarcodeRecord::DataBarOmni, "12345678901231", 40, 15, false, "zxing,zbar", "12345678901231",
     "0112345678901231"},
    {"databaromnistacked", BarcodeRecord::DataBarOmniStacked, "1234567890123", 30, 20, false, "zxing",
     "12345678901231", ""},
    {"databarexpanded", BarcodeRecord::DataBarExpanded, "(01)1234567890123(10)ABC123", 80, 15, false, "zxing,zbar",
     "(01)12345678901231(10)ABC123", "011234567890123110ABC123"},
    {"databarexpandedstacked", BarcodeRecord::DataBarExpandedStacked, "(01)12345678901231(10)ABC123(21)XYZ987", 50,
     30, false, "zxing", "(01)12345678901231(10)ABC123(21)XYZ987", ""},
    // The modulo-43 check character of CODE39 is W.
    {"code39", BarcodeRecord::Code39, "CODE39", 50, 15, true, "zxing,zbar", "CODE39W", "CODE39W"},
    {"code128", BarcodeRecord::Code128, "Hello-128 ABC", 60, 15, false, "zxing,zbar", "Hello-128 ABC",
     "Hello-128 ABC"},
    {"code93", BarcodeRecord::Code93, "CODE93 TEST", 50, 15, false, "zxing,zbar", "CODE93 TEST", "CODE93 TEST"},
    {"pdf417", BarcodeRecord::Pdf417, "PDF417 label data 0123456789", 50, 20, false, "zxing",
     "PDF417 label data 0123456789", ""},
    {"datamatrix", BarcodeRecord::DataMatrix, "DataMatrix 2024 abc", 20, 20, false, "zxing,dmtx",
     "DataMatrix 2024 abc", ""},
    {"qrcode", BarcodeRecord::QrCode, "QR label 42/abc", 25, 25, false, "zxing,zbar", "QR label 42/abc",
     "QR label 42/abc"},
    // Letters above 127 go into a QR Code as their UTF-8 bytes (zbar guesses another charset).
    {"qrcode-utf8", BarcodeRecord::QrCode, "QR \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 42", 25, 25,
     false, "zxing", "QR \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 42", ""},
    {"itf14", BarcodeRecord::Itf14, "1234567890123", 60, 25, false, "zxing,zbar", "12345678901231",
     "12345678901231"},
    // The full GTIN-14 with its check digit, as users hold it.
    {"itf14-gtin14", BarcodeRecord::Itf14, "15400141288763", 60, 25, false, "zxing,zbar", "15400141288763",
     "15400141288763"},
};

// One picture to draw and read back.
struct Row
{
    // Serves as image file name, test row name and key of the result tables.
    QString name;
    const TypeCase *type;
    int dpi;
    int orientation;
    bool automatic;
    bool hri;
};

// Called once for drawing and again for the test table. Both calls must give the same names,
// because decode() finds its result by name alone.
QList<Row> allRows()
{
    QList<Row> rows;
    const int dpis[] = {203, 300, 600};
    const int orientations[] = {0, 90, 180, 270};
    for (const TypeCase &type : typeCases) {
        for (int di = 0; di < 3; ++di) {
            for (int oi = 0; oi < 4; ++oi) {
                // Over the twelve rows of a type every orientation and resolution meets both
                // width modes and both text modes.
                Row row;
                // The loop variable is a reference, so this points into the static table and stays
                // valid after the function returns.
                row.type = &type;
                row.dpi = dpis[di];
                row.orientation = orientations[oi];
                // Neighbouring orientations alternate, and the next resolution swaps them: at 203
                // dpi 0 and 180 degrees are automatic, at 300 dpi 90 and 270 are.
                row.automatic = (oi + di) % 2 == 0;
                // The text mode changes every two orientations instead, so it does not run in step
                // with the width mode. For 300 dpi and 270 degrees, di is 1 and oi is 3: (3 + 1) %
                // 2 and (1 + 1) % 2 are both 0, giving a name that ends in "300dpi-270-auto-hri".
                row.hri = (oi / 2 + di) % 2 == 0;
                row.name = QStringLiteral("%1-%2dpi-%3-%4-%5")
                               .arg(QLatin1String(type.name))
                               .arg(row.dpi)
                               .arg(row.orientation)
                               .arg(row.automatic ? QStringLiteral("auto") : QStringLiteral("given"))
                               .arg(row.hri ? QStringLiteral("hri") : QStringLiteral("nohri"));
                rows.append(row);
            }
        }
    }
    return rows;
}

// Turns a table row into a record. A width of -1 asks the renderer for its automatic width.
labels::BarcodeRecord recordOf(const Row &row)
{
    const bool across = row.orientation == 90 || row.orientation == 270;
    int width = row.automatic ? -1 : row.type->width;
    double height = row.type->height;
    // Record sizes are label dimensions: a turned field has its box exchanged.
    if (across && !row.automatic) {
        // The 30 by 20 mm EAN-8 case, turned by 90 degrees, becomes a record 20 wide and 30 high.
        // With automatic width only the height is given, and it stays as in the table.
        width = int(row.type->height);
        height = row.type->width;
    }
    return barcodetest::record(row.type->type, QString::fromUtf8(row.type->value), width, height, row.hri, 8,
                               row.orientation, row.type->check);
}

} // namespace

// All drawing and decoding happens once in initTestCase, which QtTest runs before the other slots;
// the tests then only look up stored answers. This way a single decoder process serves every row.
class TestBarcodeDecode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decode_data();
    void decode();
    void damagedSymbolFails_data();
    void damagedSymbolFails();

private:
    // Must outlive the decoder run, since the jobs name files inside it. The directory is removed
    // with the test object unless auto-removal is switched off.
    QTemporaryDir m_dir;
    // Row name to failure text. A row that could not be drawn is entered here and has no entry in
    // m_results.
    QHash<QString, QString> m_renderErrors;
    QHash<QString, QJsonObject> m_results;
    // Answers for the negative controls, keyed by "intact-" or "damaged-" and the symbol's name.
    QHash<QString, QJsonObject> m_damaged;
};

// A failed check here makes QtTest skip the whole set of tests, so only faults that spoil every
// row are checked directly.
void TestBarcodeDecode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (qEnvironmentVariableIsSet("BARCODE_TEST_KEEP")) {
        m_dir.setAutoRemove(false);
        qInfo("images in %s", qPrintable(m_dir.path()));
    }
    QStringList jobs;
    QStringList names;
    for (const Row &row : allRows()) {
        LabelRenderer renderer;
        barcodetest::setResolution(renderer, row.dpi);
        QString error;
        const QImage label = barcodetest::renderOnLabel(renderer, recordOf(row), 10, &error);
        if (label.isNull()) {
            // Kept for decode() to report, so one undrawable row fails alone and the others still
            // run.
            m_renderErrors.insert(row.name, error);
            continue;
        }
        const QString path = m_dir.filePath(row.name + QStringLiteral(".png"));
        QVERIFY(barcodetest::forDecoder(label, 2, -1).save(path));
        // A tab separates the path from the reader list, as the decoder's input needs.
        jobs.append(path + QLatin1Char('\t') + QLatin1String(row.type->readers));
        names.append(row.name);
    }

    // Negative controls: one module column of a linear symbol inverted, or a QR Code's
    // top-left finder pattern (column -1).
    struct Damage { const char *name; int type; const char *value; int width; int column; };
    // Columns count modules from the left edge of the first bar, starting at 0. Each name must
    // also appear in damagedSymbolFails_data.
    const Damage damages[] = {
        {"code128", BarcodeRecord::Code128, "ABC", 50, 30},
        {"ean13", BarcodeRecord::Ean13, "590123412345", 40, 20},
        {"code39", BarcodeRecord::Code39, "CODE39", 50, 20},
        {"qrcode", BarcodeRecord::QrCode, "HELLO", 21, -1},
    };
    for (const Damage &damage : damages) {
        LabelRenderer renderer;
        renderer.setDotsPerMm(8.0f);
        renderer.setIgnoreBounds(true);
        const labels::BarcodeRecord r =
            barcodetest::record(damage.type, QLatin1String(damage.value), damage.width, damage.column < 0 ? 21 : 15);
        QImage image = renderer.renderBarcode(labels::LabelData(), r);
        QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Find the module pitch from the first bar, then invert the chosen column.
        const auto dark = [&](int x) {
            // One pixel row is enough, as the bars of a linear symbol reach the top of the image.
            // A transparent pixel is not ink, whatever its colour value.
            const QRgb p = image.pixel(x, 0);
            return qAlpha(p) > 128 && qGray(p) < 128;
        };
        int first = 0;
        // The width is tested first, so pixel() is not asked for a column past the edge.
        while (first < image.width() && !dark(first))
            ++first;
        int barEnd = first;
        while (barEnd < image.width() && dark(barEnd))
            ++barEnd;
        // A Code 128 start character opens with a bar two modules wide, while EAN-13 and Code 39
        // open with a single narrow one. A first bar of 8 dots therefore means a module of 4 dots
        // in Code 128, and column 30 starts 120 dots after the bar's left edge.
        const int m = damage.type == BarcodeRecord::Code128 ? (barEnd - first) / 2 : barEnd - first;
        // Painting onto opaque white turns transparent background into white; otherwise its colour
        // value could pass for ink.
        QImage plain(image.size(), QImage::Format_RGB32);
        plain.fill(Qt::white);
        QPainter painter(&plain);
        painter.drawImage(0, 0, image);
        painter.end();
        // The copy detaches at the first setPixel, so plain stays intact and both controls come
        // from one drawing.
        QImage flat = plain;
        // HELLO makes a QR Code of 21 by 21 modules, and a third of that side is 7 modules, the
        // size of a finder pattern.
        const QRect damaged = damage.column < 0 ? QRect(0, 0, flat.width() / 3, flat.height() / 3)
                                                : QRect(first + damage.column * m, 0, m, flat.height());
        // right() and bottom() of a QRect are the last pixels inside it, hence the inclusive
        // loops.
        for (int x = damaged.left(); x <= damaged.right(); ++x) {
            for (int y = damaged.top(); y <= damaged.bottom(); ++y)
                flat.setPixel(x, y, flat.pixel(x, y) == qRgb(0, 0, 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const QString intact = m_dir.filePath(QStringLiteral("intact-%1.png").arg(QLatin1String(damage.name)));
        const QString broken = m_dir.filePath(QStringLiteral("damaged-%1.png").arg(QLatin1String(damage.name)));
        // Both pictures get the same scale and margin, which leaves the inverted area as their
        // only intended difference.
        QVERIFY(barcodetest::forDecoder(plain, 2, 40).save(intact));
        QVERIFY(barcodetest::forDecoder(flat, 2, 40).save(broken));
        jobs.append(intact + QStringLiteral("\tzxing,zbar"));
        names.append(QStringLiteral("intact-") + QLatin1String(damage.name));
        jobs.append(broken + QStringLiteral("\tzxing,zbar"));
        names.append(QStringLiteral("damaged-") + QLatin1String(damage.name));
    }

    QString error;
    const QList<QJsonObject> results = barcodetest::decode(jobs, &error);
    // Results are matched to names by index below, so a missing or extra one would shift the rest.
    // A failed decoder returns an empty list and its error is shown here.
    QVERIFY2(results.size() == jobs.size(), qPrintable(error));
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).startsWith(QLatin1String("intact-")) || names.at(i).startsWith(QLatin1String("damaged-")))
            m_damaged.insert(names.at(i), results.at(i));
        else
            m_results.insert(names.at(i), results.at(i));
    }
}

// Builds the table from the same rows that initTestCase has already drawn.
void TestBarcodeDecode::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readers");
    QTest::addColumn<QString>("zxingText");
    QTest::addColumn<QString>("zbarText");
    for (const Row &row : allRows()) {
        QTest::newRow(qPrintable(row.name)) << row.name << QString::fromLatin1(row.type->readers)
                                            << QString::fromUtf8(row.type->zxingText)
                                            << QString::fromUtf8(row.type->zbarText);
    }
}

void TestBarcodeDecode::decode()
{
    QFETCH(QString, name);
    QFETCH(QString, readers);
    QFETCH(QString, zxingText);
    QFETCH(QString, zbarText);
    // Checked first, so a row that was not drawn reports the renderer's own text instead of a
    // missing result.
    QVERIFY2(!m_renderErrors.contains(name), qPrintable(m_renderErrors.value(name)));
    QVERIFY(m_results.contains(name));
    const QJsonObject result = m_results.value(name);
    // Comparing whole lists demands exactly one symbol: a second or repeated reading fails as well
    // as a wrong one.
    QCOMPARE(barcodetest::texts(result, QStringLiteral("zxing")), QStringList{zxingText});
    if (readers.contains(QLatin1String("zbar"))) {
        QStringList found = barcodetest::texts(result, QStringLiteral("zbar"));
        // The order in which zbar reports symbols is not relied on. For an EAN-13 with add-on,
        // text order puts "12345" before "5901234123457".
        found.sort();
        QCOMPARE(found.join(QLatin1Char('|')), zbarText);
    }
    if (readers.contains(QLatin1String("dmtx")))
        QCOMPARE(barcodetest::texts(result, QStringLiteral("dmtx")), QStringList{zxingText});
}

// Names repeat those of the damage table. The EAN-13 control is drawn from twelve digits, so its
// expected text has the check digit 7 added.
void TestBarcodeDecode::damagedSymbolFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("code128") << QStringLiteral("code128") << QStringLiteral("ABC");
    QTest::newRow("ean13") << QStringLiteral("ean13") << QStringLiteral("5901234123457");
    QTest::newRow("code39") << QStringLiteral("code39") << QStringLiteral("CODE39");
    QTest::newRow("qrcode") << QStringLiteral("qrcode") << QStringLiteral("HELLO");
}

void TestBarcodeDecode::damagedSymbolFails()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // The intact symbol reads, so a failure of the damaged one is the damage's doing.
    const QJsonObject intact = m_damaged.value(QStringLiteral("intact-") + name);
    QCOMPARE(barcodetest::texts(intact, QStringLiteral("zxing")), QStringList{text});
    QCOMPARE(barcodetest::texts(intact, QStringLiteral("zbar")), QStringList{text});
    const QJsonObject damaged = m_damaged.value(QStringLiteral("damaged-") + name);
    // The damaged symbol must give no text at all; a wrong reading would fail here too.
    QCOMPARE(barcodetest::texts(damaged, QStringLiteral("zxing")), QStringList());
    QCOMPARE(barcodetest::texts(damaged, QStringLiteral("zbar")), QStringList());
}

// Supplies main() with the application object that QPainter needs for text. The moc file has to be
// included after it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestBarcodeDecode)
#include "tst_barcode_decode.moc"
