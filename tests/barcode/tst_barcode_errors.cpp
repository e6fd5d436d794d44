// Every failure of barcode drawing, with its whole text, and the rules that lead to it.
#include "barcodetesttools.h"

#include <QTranslator>
#include <QtTest>

using labels::BarcodeRecord;

namespace {

// Text outside ASCII, refused by the types that accept only characters 0 to 127. QR Code is not
// among those rows, since it stores such letters as UTF-8.
const QString cyrillic = QString::fromUtf8("\xd0\x9a\xd0\xbe\xd0\xb4");

// Rows use 200 letters, which is beyond the 160 characters that zint allows for Code 128.
QString longText(int n)
{
    return QString(n, QLatin1Char('A'));
}

} // namespace

// Each test creates its own renderer, so an error text left by one case cannot satisfy another.
// The failure table and symbolFits work as a pair: one holds the refused side of a limit, the
// other the nearest accepted size.
class TestBarcodeErrors : public QObject
{
    Q_OBJECT

private slots:
    void failure_data();
    void failure();
    void emptyLabelValueFails();
    void errorTextSurvivesSuccess();
    void symbolFits_data();
    void symbolFits();
    void dataMatrixImageMustFit();
    void translations_data();
    void translations();
};

// Most rows start from a harmless record (automatic width, 20 mm high, no text, font size 8, not
// turned, at the left edge) and change what should trigger the failure. Texts are compared letter
// for letter, so their spelling here must match the renderer's exactly.
void TestBarcodeErrors::failure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("hri");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("error");

    // Despite the wording, this answers any character above 127: the accented Latin value in
    // code128-accent gets it too.
    const QString russian = QStringLiteral(
        "Field \"Code\" Barcode type contain Russian characters (not in the range of 0-127 on the ASCII table)");
    const QString digitsOnly = QStringLiteral("Field \"Code\" This type of bar code must contain digits only");
    // EAN-8 is refused with 6 or 9 digits and EAN-13 with 11 or 14. With the five-digit add-on 16
    // and 19 are refused, while 17 and 18 pass this check, the check digit being optional.
    const QString length = QStringLiteral("Field \"Code\" nvalid input length");
    // The height texts tell the drawing paths apart. This one belongs to linear and DataBar
    // symbols, "height is too small" appears when the readable text leaves too little for the
    // bars, and "height too small" comes from Code 16K and the two-dimensional types.
    const QString heightTo = QStringLiteral("Field \"Code\" height to small");
    const QString heightIs = QStringLiteral("Field \"Code\" height is too small");
    const QString heightToo = QStringLiteral("Field \"Code\" height too small");
    // Used for Code 128, ITF-14, EAN-8 and DataBar, while EAN-13, its add-on form, Code 16K and
    // the two-dimensional types use the other wording. A new row must take the text of its own
    // type.
    const QString widthTo = QStringLiteral("Field \"Code\" width to small");
    const QString widthToo = QStringLiteral("Field \"Code\" width too small");
    // Expected only from EAN symbols whose bars fit the given width but whose digits do not at the
    // requested font size.
    const QString fontBig = QStringLiteral("Field \"Code\" font size too big");
    const QString bounds = QStringLiteral("Field \"Code\" out of bounds");

    // The label is 100 by 80 mm at 8 dots per millimetre.
    const struct
    {
        const char *name;
        // A plain int, because one row passes 16, a number outside the list of types. It fails
        // with the same text as an empty value.
        int type;
        // Fourteen digits for ITF-14 are checked before zint sees them. In 00000000000011 the
        // first thirteen digits end in 1, which has weight 3, so the check digit must be 10 - 3 =
        // 7 and the given 1 is refused. Fifteen digits reach zint and bring its own length error.
        QString value;
        // Millimetres, or -1 for automatic; 0 counts as a given width and is too small. Code 128
        // needs 68 modules for ABC: five characters of 11 and a stop of 13. A width of 8 mm has
        // only 64 dots, so even one dot per module does not fit.
        int width;
        // Millimetres, with no automatic setting in these rows: 0 fails just as 2 mm does. A 12 by
        // 12 Data Matrix with modules of 4 dots needs 48 dots, so a box of 4 mm, 32 dots, is
        // refused in either direction.
        double height;
        // The readable text takes room from the bars. Code 128 at 3 mm passes without it and fails
        // with it. EAN-8 has 67 modules, so 9 mm, 72 dots, hold the bars, yet the row with text is
        // refused.
        bool hri;
        int fontSize;
        // The record's sizes are not exchanged when the symbol is turned. A box 20 wide and 90
        // high at 90 degrees fails because 90 mm exceeds the label's 80; exchanged, it would lie
        // 90 by 20 and fit.
        int orientation;
        // Without it a GTIN of 13 digits after (01) is not completed, and zint refuses its length.
        // The decode test sets it for such a value and gets the check digit added.
        bool check;
        // Millimetres from the left edge. Most bounds rows overrun the right side: 60 + 50 = 110
        // is beyond 100. In the last row both faults are present, 90 + 20 = 110 and a height of 32
        // dots where 48 are needed, so the expected text shows which test runs first.
        int left;
        QString error;
    } rows[] = {
        {"empty-value", BarcodeRecord::Code128, QString(), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Invalid barcode (field \"Code\")")},
        {"type-outside-list", 16, QStringLiteral("ABC"), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Invalid barcode (field \"Code\")")},
        // Linear symbols.
        {"code128-russian", BarcodeRecord::Code128, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"code128-accent", BarcodeRecord::Code128, QString::fromUtf8("Pr\xc3\xbc" "fung"), -1, 20, false, 8, 0, false,
         0, russian},
        {"code39-russian", BarcodeRecord::Code39, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"code93-russian", BarcodeRecord::Code93, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"ean128-russian", BarcodeRecord::Ean128, QStringLiteral("(10)") + cyrillic, -1, 20, false, 8, 0, false, 0,
         russian},
        {"itf14-letter", BarcodeRecord::Itf14, QStringLiteral("1234567890123A"), -1, 30, false, 8, 0, false, 0,
         digitsOnly},
        {"itf14-too-long", BarcodeRecord::Itf14, QStringLiteral("123456789012345"), -1, 30, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 311: Input too long (13 character maximum)")},
        // A GTIN-14 with a wrong check digit: the check digit of 1234567890123 is 1.
        {"itf14-14-digits-wrong-check", BarcodeRecord::Itf14, QStringLiteral("12345678901239"), -1, 30, false, 8, 0,
         false, 0, QStringLiteral("Field \"Code\" Invalid check digit '9', expecting '1'")},
        {"itf14-14-digits-zero-check", BarcodeRecord::Itf14, QStringLiteral("00000000000011"), -1, 30, false, 8, 0,
         false, 0, QStringLiteral("Field \"Code\" Invalid check digit '1', expecting '7'")},
        {"code128-too-long", BarcodeRecord::Code128, longText(200), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 340: Input too long (160 character maximum)")},
        {"ean128-short-gtin-no-check", BarcodeRecord::Ean128, QStringLiteral("(01)1234567890123"), -1, 20, false, 8,
         0, false, 0, QStringLiteral("Field \"Code\" Error 259: Invalid data length for AI (01)")},
        // zint's warnings fail like its errors.
        {"ean128-warning-bad-check", BarcodeRecord::Ean128, QStringLiteral("(01)12345678901230"), -1, 20, false, 8,
         0, false, 0,
         QStringLiteral("Field \"Code\" Warning 261: AI (01) position 14: Bad checksum '0', expected '1'")},
        {"code128-height-2mm", BarcodeRecord::Code128, QStringLiteral("ABC"), -1, 2, false, 8, 0, false, 0,
         heightTo},
        {"code128-height-0", BarcodeRecord::Code128, QStringLiteral("ABC"), -1, 0, false, 8, 0, false, 0, heightTo},
        {"code128-text-over-bars", BarcodeRecord::Code128, QStringLiteral("ABC"), -1, 3, true, 8, 0, false, 0,
         heightIs},
        {"itf14-height-12mm", BarcodeRecord::Itf14, QStringLiteral("1234567890123"), -1, 12, false, 8, 0, false, 0,
         heightTo},
        {"code128-width-8mm", BarcodeRecord::Code128, QStringLiteral("ABC"), 8, 20, false, 8, 0, false, 0, widthTo},
        {"code128-width-0", BarcodeRecord::Code128, QStringLiteral("ABC"), 0, 20, false, 8, 0, false, 0, widthTo},
        {"code128-text-wider", BarcodeRecord::Code128, QStringLiteral("ABC"), 9, 30, true, 30, 0, false, 0, widthTo},
        {"itf14-width-39mm", BarcodeRecord::Itf14, QStringLiteral("1234567890123"), 39, 30, false, 8, 0, false, 0,
         widthTo},
        {"code128-out-of-bounds", BarcodeRecord::Code128, QStringLiteral("ABC"), 50, 20, false, 8, 0, false, 60,
         bounds},
        // Turned, the box is 20 mm across and 60 mm down the label.
        {"code128-turned-out-of-bounds", BarcodeRecord::Code128, QStringLiteral("ABC"), 20, 90, false, 8, 90, false,
         0, bounds},
        // EAN symbols.
        {"ean8-letter", BarcodeRecord::Ean8, QStringLiteral("123a567"), -1, 20, false, 8, 0, false, 0, digitsOnly},
        {"ean8-6-digits", BarcodeRecord::Ean8, QStringLiteral("123456"), -1, 20, false, 8, 0, false, 0, length},
        {"ean8-9-digits", BarcodeRecord::Ean8, QStringLiteral("123456789"), -1, 20, false, 8, 0, false, 0, length},
        {"ean13-11-digits", BarcodeRecord::Ean13, QStringLiteral("12345678901"), -1, 20, false, 8, 0, false, 0,
         length},
        {"ean13-14-digits", BarcodeRecord::Ean13, QStringLiteral("12345678901234"), -1, 20, false, 8, 0, false, 0,
         length},
        {"ean135-16-digits", BarcodeRecord::Ean135, QStringLiteral("1234567890123456"), -1, 20, false, 8, 0, false, 0,
         length},
        {"ean135-19-digits", BarcodeRecord::Ean135, QStringLiteral("1234567890123456789"), -1, 20, false, 8, 0, false,
         0, length},
        {"ean135-4-digits", BarcodeRecord::Ean135, QStringLiteral("1234"), -1, 20, false, 8, 0, false, 0, length},
        {"ean8-width-8mm", BarcodeRecord::Ean8, QStringLiteral("1234567"), 8, 20, false, 8, 0, false, 0, widthTo},
        {"ean8-text-wider", BarcodeRecord::Ean8, QStringLiteral("1234567"), 9, 20, true, 8, 0, false, 0, widthTo},
        {"ean13-width-11mm", BarcodeRecord::Ean13, QStringLiteral("123456789012"), 11, 20, false, 8, 0, false, 0,
         widthToo},
        {"ean135-width-18mm", BarcodeRecord::Ean135, QStringLiteral("12345678901212345"), 18, 20, false, 8, 0, false,
         0, widthToo},
        {"ean13-text-over-bars", BarcodeRecord::Ean13, QStringLiteral("123456789012"), -1, 5, true, 8, 0, false, 0,
         heightIs},
        {"ean13-font-too-big", BarcodeRecord::Ean13, QStringLiteral("123456789012"), 14, 20, true, 8, 0, false, 0,
         fontBig},
        {"ean8-font-too-big", BarcodeRecord::Ean8, QStringLiteral("1234567"), 16, 20, true, 8, 0, false, 0, fontBig},
        {"ean13-out-of-bounds", BarcodeRecord::Ean13, QStringLiteral("123456789012"), 40, 20, false, 8, 0, false, 70,
         bounds},
        // GS1 DataBar.
        {"databaromni-russian", BarcodeRecord::DataBarOmni, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"databaromni-too-long", BarcodeRecord::DataBarOmni, QStringLiteral("12345678901234567"), -1, 20, false, 8, 0,
         false, 0, QStringLiteral("Field \"Code\" Error 380: Input too long (14 character maximum)")},
        {"databaromni-width", BarcodeRecord::DataBarOmni, QStringLiteral("1234567890123"), 20, 20, false, 8, 0, false,
         0, widthTo},
        {"databaromni-text-wider", BarcodeRecord::DataBarOmni, QStringLiteral("1234567890123"), 25, 20, true, 14, 0,
         false, 0, widthTo},
        {"databaromni-out-of-bounds", BarcodeRecord::DataBarOmni, QStringLiteral("1234567890123"), 30, 20, false, 8,
         0, false, 80, bounds},
        {"databaromnistacked-turned-out-of-bounds", BarcodeRecord::DataBarOmniStacked,
         QStringLiteral("1234567890123"), 20, 90, false, 8, 270, false, 0, bounds},
        {"databaromni-height", BarcodeRecord::DataBarOmni, QStringLiteral("1234567890123"), -1, 2, false, 8, 0, false,
         0, heightTo},
        {"databaromnistacked-6mm", BarcodeRecord::DataBarOmniStacked, QStringLiteral("1234567890123"), -1, 6, false,
         8, 0, false, 0, heightTo},
        {"databarexpanded-text-over-bars", BarcodeRecord::DataBarExpanded, QStringLiteral("(01)12345678901231"), -1,
         5, true, 8, 0, false, 0, heightIs},
        {"databarexpanded-no-ai", BarcodeRecord::DataBarExpanded, QStringLiteral("ABC"), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 252: Data does not start with an AI")},
        {"expandedstacked-russian", BarcodeRecord::DataBarExpandedStacked, QStringLiteral("(10)") + cyrillic, -1, 20,
         false, 8, 0, false, 0, russian},
        {"expandedstacked-no-ai", BarcodeRecord::DataBarExpandedStacked, QStringLiteral("ABC"), -1, 20, false, 8, 0,
         false, 0, QStringLiteral("Field \"Code\" Error 252: Data does not start with an AI")},
        {"expandedstacked-width", BarcodeRecord::DataBarExpandedStacked, QStringLiteral("(01)12345678901231"), 5, 40,
         false, 8, 0, false, 0, widthTo},
        {"expandedstacked-height", BarcodeRecord::DataBarExpandedStacked, QStringLiteral("(01)12345678901231"), -1, 2,
         false, 8, 0, false, 0, heightTo},
        {"expandedstacked-text-over-bars", BarcodeRecord::DataBarExpandedStacked,
         QStringLiteral("(01)12345678901231"), -1, 5, true, 8, 0, false, 0, heightIs},
        {"expandedstacked-out-of-bounds", BarcodeRecord::DataBarExpandedStacked,
         QStringLiteral("(01)12345678901231"), 60, 20, false, 8, 0, false, 50, bounds},
        // Code 16K and the two-dimensional symbols.
        {"code16k-russian", BarcodeRecord::Code16k, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"code16k-too-long", BarcodeRecord::Code16k, longText(200), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 420: Input too long")},
        {"code16k-width", BarcodeRecord::Code16k, QStringLiteral("ABC"), 10, 20, false, 8, 0, false, 0, widthToo},
        {"code16k-height", BarcodeRecord::Code16k, QStringLiteral("ABC"), -1, 3, false, 8, 0, false, 0, heightToo},
        {"code16k-out-of-bounds", BarcodeRecord::Code16k, QStringLiteral("ABC"), 30, 20, false, 8, 0, false, 80,
         bounds},
        {"pdf417-russian", BarcodeRecord::Pdf417, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"pdf417-too-long", BarcodeRecord::Pdf417, QString(4000, QLatin1Char('a')), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 463: Input string too long")},
        {"pdf417-width", BarcodeRecord::Pdf417, QStringLiteral("HELLO"), 10, 20, false, 8, 0, false, 0, widthToo},
        {"pdf417-height", BarcodeRecord::Pdf417, QStringLiteral("HELLO"), -1, 2, false, 8, 0, false, 0, heightToo},
        // 21 by 21 modules of 4 dots need 84 dots; 10 mm are 80.
        {"qrcode-20x10", BarcodeRecord::QrCode, QStringLiteral("HELLO"), 20, 10, false, 8, 0, false, 0, heightToo},
        {"qrcode-width", BarcodeRecord::QrCode, QStringLiteral("HELLO"), 10, 20, false, 8, 0, false, 0, widthToo},
        {"qrcode-too-long", BarcodeRecord::QrCode, QString(8000, QLatin1Char('a')), -1, 20, false, 8, 0, false, 0,
         QStringLiteral("Field \"Code\" Error 561: Input too long for selected error correction level")},
        {"qrcode-out-of-bounds", BarcodeRecord::QrCode, QStringLiteral("HELLO"), 20, 20, false, 8, 0, false, 90,
         bounds},
        // Turned, the box lies across the label with the record's width: 85 + 20 mm is outside.
        {"qrcode-turned-near-right-edge", BarcodeRecord::QrCode, QStringLiteral("HELLO"), 20, 12, false, 8, 90,
         false, 85, bounds},
        {"datamatrix-russian", BarcodeRecord::DataMatrix, cyrillic, -1, 20, false, 8, 0, false, 0, russian},
        {"datamatrix-too-long", BarcodeRecord::DataMatrix, QString(4000, QLatin1Char('a')), -1, 20, false, 8, 0,
         false, 0, QStringLiteral("Field \"Code\" Error 760: Data too long to fit in symbol")},
        {"datamatrix-width", BarcodeRecord::DataMatrix, QStringLiteral("HELLO"), 4, 20, false, 8, 0, false, 0,
         widthToo},
        {"datamatrix-height", BarcodeRecord::DataMatrix, QStringLiteral("HELLO"), 20, 4, false, 8, 0, false, 0,
         heightToo},
        // The box test comes before the height test.
        {"datamatrix-bounds-before-height", BarcodeRecord::DataMatrix, QStringLiteral("HELLO"), 20, 4, false, 8, 0,
         false, 90, bounds},
    };
    for (const auto &row : rows) {
        // Values must follow the order of the addColumn calls, and their C++ types must match the
        // declared ones exactly.
        QTest::newRow(row.name) << row.type << row.value << row.width << row.height << row.hri << row.fontSize
                                << row.orientation << row.check << row.left << row.error;
    }
}

// Draws a single barcode without a template, so the label size has to be set on the renderer
// itself.
void TestBarcodeErrors::failure()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(double, height);
    QFETCH(bool, hri);
    QFETCH(int, fontSize);
    QFETCH(int, orientation);
    QFETCH(bool, check);
    QFETCH(int, left);
    QFETCH(QString, error);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // At 8 dots per millimetre the label is 800 by 640 dots.
    renderer.setWidth(100);
    renderer.setHeight(80);
    labels::BarcodeRecord record = barcodetest::record(type, value, width, height, hri, fontSize, orientation, check);
    // Replaces the 0 that the helper puts in, since it has no argument for the position.
    record.setLeft(left);
    const QImage image = renderer.renderBarcode(labels::LabelData(), record);
    // The null image is the sign of failure; the text only explains it.
    QVERIFY(image.isNull());
    QCOMPARE(renderer.errorString(), error);
}

// Covers a value supplied by the label's data, where the other tests use the value stored in the
// record.
void TestBarcodeErrors::emptyLabelValueFails()
{
    // The label's empty value wins over the template's sample value.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    labels::BarcodeRecord record = barcodetest::record(BarcodeRecord::Code128, QStringLiteral("ABC"), -1, 20);
    // The helper makes records static, and a static record would draw its own ABC. Only when this
    // is off does the label's data decide.
    record.setStatic(false);
    labels::LabelData data;
    // The name must equal the record's field name, or the value would not belong to this barcode.
    data.addFieldValue(labels::FieldValue(QStringLiteral("Code"), QStringLiteral("")));
    QVERIFY(renderer.renderBarcode(data, record).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Invalid barcode (field \"Code\")"));

    // A whole label with that field fails with the same text.
    labels::Formatting tmpl;
    tmpl.setWidth(50);
    tmpl.setHeight(30);
    tmpl.records().append(labels::RecordEntry(record));
    // Without clearing, the comparison below could pass on the text left by the first failure,
    // even if renderLabel set none.
    renderer.clearError();
    // One failing field makes the whole label null; no partly drawn label is returned.
    QVERIFY(renderer.renderLabel(tmpl, data).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Invalid barcode (field \"Code\")"));
}

// Because of this rule callers must judge success by the image: a text in errorString() may come
// from an earlier call.
void TestBarcodeErrors::errorTextSurvivesSuccess()
{
    // A barcode that draws leaves the last failure's text as it was.
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // An empty value is the quickest way to get an error text that later successes could wrongly
    // clear.
    QVERIFY(renderer.renderBarcode(labels::LabelData(),
                                   barcodetest::record(BarcodeRecord::Code128, QString(), -1, 20)).isNull());
    const QString before = renderer.errorString();
    // A linear, a stacked DataBar and a two-dimensional symbol, each paired by index with its
    // value below. A new type needs a value at the same place and a higher loop limit.
    const int types[] = {BarcodeRecord::Code128, BarcodeRecord::DataBarExpandedStacked, BarcodeRecord::QrCode};
    const char *values[] = {"ABC", "(01)12345678901231", "HELLO"};
    for (int i = 0; i < 3; ++i) {
        const QImage image = renderer.renderBarcode(
            labels::LabelData(), barcodetest::record(types[i], QLatin1String(values[i]), -1, 25));
        QVERIFY2(!image.isNull(), values[i]);
        // Compared after each drawing, so a failure points to the type that changed the text.
        QCOMPARE(renderer.errorString(), before);
    }
}

void TestBarcodeErrors::symbolFits_data()
{
    // The passing sides of the limits above.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");
    // The cast matters because the column is declared as int and QtTest does not convert an
    // enumerator; for the same reason the height is written 7.0. The refused neighbour is 6 mm, so
    // the limit lies between 48 and 56 dots.
    QTest::newRow("databaromnistacked-7mm") << int(BarcodeRecord::DataBarOmniStacked)
                                            << QStringLiteral("1234567890123") << -1 << 7.0;
    // One millimetre less is refused in the failure table, so the limit lies between 312 and 320
    // dots.
    QTest::newRow("itf14-width-40mm") << int(BarcodeRecord::Itf14) << QStringLiteral("1234567890123") << 40 << 30.0;
    // 9 mm are 72 dots, enough for the 68 modules of ABC at one dot each.
    QTest::newRow("code128-width-9mm") << int(BarcodeRecord::Code128) << QStringLiteral("ABC") << 9 << 20.0;
    // The bars may take the full 3 mm because no readable text is asked for.
    QTest::newRow("code128-height-3mm") << int(BarcodeRecord::Code128) << QStringLiteral("ABC") << -1 << 3.0;
    // The box is 11 mm each way, which is 88 dots, while the symbol needs 21 modules of 4 dots, 84
    // in all.
    QTest::newRow("qrcode-21mm") << int(BarcodeRecord::QrCode) << QStringLiteral("HELLO") << 11 << 11.0;
}

// No label size is set here, so these rows test only whether the symbol fits its own box.
void TestBarcodeErrors::symbolFits()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(double, height);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderBarcode(labels::LabelData(), barcodetest::record(type, value, width, height));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    // A new renderer starts with a null text, and a successful drawing must not replace it, not
    // even with an empty one.
    QVERIFY(renderer.errorString().isNull());
}

void TestBarcodeErrors::dataMatrixImageMustFit()
{
    // At 203 dpi a 12 × 12 Data Matrix of 4-dot modules is 48 dots, but its automatic width of
    // trunc(48 / 7.992126) = 6 mm is only 47 dots: on a label 47 dots wide the box fits and the
    // symbol would lose its last column. The symbol's own rectangle must fit as well.
    LabelRenderer renderer;
    // The exact 203 dpi is needed for this case: at 8 dots per millimetre, 6 mm would be 48 dots
    // and the symbol would fit.
    renderer.setDpi(203);
    renderer.setWidth(6);
    renderer.setHeight(30);
    const labels::BarcodeRecord record =
        barcodetest::record(BarcodeRecord::DataMatrix, QStringLiteral("HELLO"), -1, 20);
    QVERIFY(renderer.renderBarcode(labels::LabelData(), record).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Code\" out of bounds"));
    // One millimetre more gives trunc(7 × 7.992126) = 55 dots, which holds the 48 of the symbol.
    renderer.setWidth(7);
    const QImage image = renderer.renderBarcode(labels::LabelData(), record);
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    // The image keeps all 48 columns and is not cut to the 47 dots of the automatic width.
    QCOMPARE(image.size(), QSize(48, 48));
}

// One text with inserted values and one fixed text. In the first, the digit found (9) and the
// digit expected (1) must land in the right places of the translated sentence.
void TestBarcodeErrors::translations_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("russian");
    QTest::newRow("itf14-wrong-check") << int(BarcodeRecord::Itf14) << QStringLiteral("12345678901239")
                                       << QStringLiteral("Поле \"Code\" Неверная контрольная цифра '9', ожидается '1'");
    QTest::newRow("itf14-letter") << int(BarcodeRecord::Itf14) << QStringLiteral("1234567890123A")
                                  << QStringLiteral("Поле \"Code\" Штрихкод этого типа должен содержать только цифры");
}

// The failure texts reach a Russian user in the compiled-in translation.
void TestBarcodeErrors::translations()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, russian);
    // Registers the compiled-in resources by hand. When they sit in a static library the linker
    // may leave out their automatic registration, and the load below would then find no file.
    Q_INIT_RESOURCE(resources);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/Render_ru.qm")));
    // Must come before drawing, because the renderer builds its error text during the call.
    QCoreApplication::installTranslator(&translator);
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderBarcode(labels::LabelData(), barcodetest::record(type, value, -1, 30));
    // Taken out again before the checks, since a failed check leaves the function at once and
    // other tests expect English texts. The stored error text is already built and keeps its
    // language.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(image.isNull());
    QCOMPARE(renderer.errorString(), russian);
}

// Provides main() with an application object, which both QPainter text and the installed
// translator need.
QTEST_MAIN(TestBarcodeErrors)
#include "tst_barcode_errors.moc"
