// The field items: their property tables, every preview against what the printing renderer
// draws for the same record and sample value (dot for dot), barcodes in previews read by the
// independent decoders, property writes and refusals, names and the position write-back.
#include "barcodereader.h"
#include "barcodeview.h"
#include "designertest.h"
#include "fontname.h"
#include "imageview.h"
#include "orientation.h"
#include "rfidview.h"
#include "textview.h"
#include "viewproperty.h"

#include <QGraphicsScene>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextOption>

using namespace designertest;
using labels::BarcodeRecord;

// The records travel through the test tables as columns, and addColumn() and QFETCH need them
// known to the meta-type system. The declarations must stand outside any namespace and before the
// first use.
Q_DECLARE_METATYPE(labels::TextRecord)
Q_DECLARE_METATYPE(labels::BarcodeRecord)
Q_DECLARE_METATYPE(labels::ImageRecord)

namespace {

// Plain ints, so the built-in types can stand in one QList<int> beside the ids that qMetaTypeId()
// gives for the designer's own types.
const int boolType = QMetaType::Bool;
const int intType = QMetaType::Int;
const int doubleType = QMetaType::Double;
const int stringType = QMetaType::QString;
const int bytesType = QMetaType::QByteArray;

// The order of the descriptors is kept, so comparing the result checks the sequence of the rows as
// well as their names.
QStringList propertyNames(const AbstractView &item)
{
    QStringList result;
    for (const ViewProperty *property : item.properties())
        result << property->name;
    return result;
}

// Runs parallel to propertyNames(): entry i here belongs to name i there.
QList<int> types(const AbstractView &item)
{
    QList<int> result;
    for (const ViewProperty *property : item.properties())
        result << property->type;
    return result;
}

// Returns the item's own descriptor, or null if no name matches. The item's own is needed because
// items recognise a descriptor by its address and not by its name, as unknownDescriptor() shows.
const ViewProperty *property(const AbstractView &item, const QString &name)
{
    for (const ViewProperty *p : item.properties()) {
        if (p->name == name)
            return p;
    }
    return nullptr;
}

// Reads the edit form unless a role is given. The name must exist in the item's table, since the
// lookup result is passed on unchecked.
QVariant value(const AbstractView &item, const QString &name, int role = Qt::EditRole)
{
    return item.propertyValue(property(item, name), role);
}

// The result tells whether the item took the value. A name the item lacks becomes a null
// descriptor and is refused just like a bad value, so a false result alone does not say which of
// the two happened.
bool write(AbstractView &item, const QString &name, const QVariant &v)
{
    return item.setPropertyValue(property(item, name), v);
}

// Label data holding one value for one field, as the renderer gets it when printing. A field that
// is not static takes its text from here.
labels::LabelData sample(const QString &field, const QString &value)
{
    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(field, value));
    return data;
}

// The product is formed in float and only then widened for floor(), because a product formed in
// double could fall on the other side of a whole number and be one dot off. For example, 20 mm at
// 203 dpi are 159.84 dots, so 159.
int floorDots(double mm, float d)
{
    return int(std::floor(double(float(mm) * d)));
}

} // namespace

// The items keep a pointer to the renderer they are given. Each test therefore declares the
// renderer before its items or scene, so that it is destroyed after them.
class TestDesignerItems : public QObject
{
    Q_OBJECT

private slots:
    void propertyTables();
    void textPreview_data();
    void textPreview();
    void barcodePreview_data();
    void barcodePreview();
    void barcodePreviewsScan();
    void barcodeErrorImage_data();
    void barcodeErrorImage();
    void imagePreview_data();
    void imagePreview();
    void imageTakesDrawnSize_data();
    void imageTakesDrawnSize();
    void textWrites_data();
    void textWrites();
    void barcodeWrites_data();
    void barcodeWrites();
    void barcodeTurns();
    void imageValue();
    void displayForms();
    void names_data();
    void names();
    void positionWriteBack_data();
    void positionWriteBack();
    void leftAndTopMoveTheItem();
    void unknownDescriptor();
    void refusedWriteKeepsPreview();
    void formulaAccessors();
    void selectionFrame();
};

void TestDesignerItems::propertyTables()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // Ids of registered types are handed out at run time, so they are asked for here and cannot be
    // constants like the built-in ones above.
    const int orientation = qMetaTypeId<Orientation>();
    const int style = qMetaTypeId<labels::BorderAttrs::BorderStyle>();

    // The function is named with its namespace because the new variable of the same name already
    // hides it inside its own initialiser. The barcode and the image below need the same.
    TextView text(designertest::text(QStringLiteral("Name"), 0, 0, 30, 10), &renderer);
    QCOMPARE(propertyNames(text), QStringList({ "Static", "Value", "Left", "Top", "Width", "Height", "Orientation",
                                        "Font Size", "Font Name", "Bold", "Italic", "Strike Out", "Underline",
                                        "Vertical Align", "Horizontal Align", "Border Style", "Border Left",
                                        "Border Right", "Border Top", "Border Bottom", "Border Width", "Multiline",
                                        "Multiline type" }));
    // The listed type does not limit what the record holds: "Width" of a text is listed as an int,
    // yet textWrites() stores 33.5 in it. "Left" is listed as a double while the record keeps
    // whole millimetres.
    QCOMPARE(types(text), QList<int>({ boolType, stringType, doubleType, doubleType, intType, intType, orientation,
                                       intType, qMetaTypeId<FontName>(), boolType, boolType, boolType, boolType,
                                       qMetaTypeId<labels::TextRecord::VAlign>(),
                                       qMetaTypeId<labels::TextRecord::HAlign>(), style, boolType, boolType,
                                       boolType, boolType, intType, boolType,
                                       qMetaTypeId<labels::TextRecord::MType>() }));

    BarcodeView barcode(designertest::barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, -1, 10),
                        &renderer);
    QCOMPARE(propertyNames(barcode), QStringList({ "Static", "Value", "Left", "Top", "Width", "Height", "Orientation",
                                           "Font Size", "Print HRI", "Check symbool", "Barcode type" }));
    QCOMPARE(types(barcode), QList<int>({ boolType, stringType, doubleType, doubleType, intType, intType,
                                          orientation, intType, boolType, boolType,
                                          qMetaTypeId<labels::BarcodeRecord::BarcodeType>() }));

    // An image lists its width and height as doubles and its value as bytes, where text and
    // barcode list ints and a string.
    ImageView image(designertest::image(QStringLiteral("Logo"), 0, 0, 10, 10), &renderer);
    QCOMPARE(propertyNames(image), QStringList({ "Static", "Value", "Left", "Top", "Width", "Height", "Orientation",
                                         "Border Style", "Border Left", "Border Right", "Border Top",
                                         "Border Bottom", "Border Width" }));
    QCOMPARE(types(image), QList<int>({ boolType, bytesType, doubleType, doubleType, doubleType, doubleType,
                                        orientation, style, boolType, boolType, boolType, boolType, intType }));

    // An RFID tag is not printed, so its table ends after the value: no place, size or frame.
    labels::RfidRecord tag;
    tag.setFieldName(QStringLiteral("Tag"));
    RfidView rfid(tag, &renderer);
    QCOMPARE(propertyNames(rfid), QStringList({ "Static", "Value" }));
    QCOMPARE(types(rfid), QList<int>({ boolType, stringType }));

    // The item classes are told apart by their meta-objects (the model names the kinds so).
    QVERIFY(qobject_cast<AbstractView *>(static_cast<QObject *>(&text)));
    QVERIFY(!qobject_cast<BarcodeView *>(static_cast<QObject *>(&text)));
}

// "shown" reaches the expected picture only for static records; for the others the test supplies
// the field's name itself.
void TestDesignerItems::textPreview_data()
{
    QTest::addColumn<labels::TextRecord>("record");
    QTest::addColumn<QString>("shown"); // what the preview must print

    // The record has a value, "Sample", but is not static. The preview must print the name and
    // leave the value out.
    const labels::TextRecord plain = text(QStringLiteral("Name"), 3, 4, 50, 15, QStringLiteral("Sample"));
    QTest::newRow("non-static-shows-its-name") << plain << "Name";

    QTest::newRow("static-shows-its-value")
        << text(QStringLiteral("Shop"), 0, 0, 45, 9, QStringLiteral("Corner Grocery"), true) << "Corner Grocery";

    labels::TextRecord framed = text(QStringLiteral("Price"), 0, 0, 29, 14, QStringLiteral("12.49"), true);
    framed.border().setSides(labels::BorderAttrs::Left | labels::BorderAttrs::Top | labels::BorderAttrs::Right
                             | labels::BorderAttrs::Bottom);
    framed.border().setWidth(2);
    framed.border().setStyle(labels::BorderAttrs::Double);
    framed.setFontSize(20);
    framed.setFontStyle(labels::TextRecord::Bold);
    framed.setAlign(labels::TextRecord::HAlign::Center);
    framed.setValign(labels::TextRecord::VAlign::Center);
    QTest::newRow("double-frame-bold-centred") << framed << "12.49";

    // The row stores a copy of the record, so the changes made afterwards affect only the second
    // row.
    labels::TextRecord turned = text(QStringLiteral("Side"), 0, 0, 40, 12);
    turned.setOrientation(90);
    QTest::newRow("turned-90") << turned << "Side";
    turned.setOrientation(270);
    turned.setAlign(labels::TextRecord::HAlign::Right);
    QTest::newRow("turned-270-right") << turned << "Side";

    // The name is far wider than 20 mm and multiline is off, so it has to be cut at the box and
    // not wrapped.
    labels::TextRecord single = text(QStringLiteral("A rather long field name that does not fit"), 0, 0, 20, 5);
    single.setMultiline(false);
    QTest::newRow("single-line-cut") << single << "A rather long field name that does not fit";
}

// The preview is what the renderer draws for the record when the label's data gives the field
// its own name.
void TestDesignerItems::textPreview()
{
    QFETCH(labels::TextRecord, record);
    QFETCH(QString, shown);
    // Both resolutions go through the whole comparison, so scaling that happens to fit 203 dpi
    // alone is caught at 300.
    for (int dpi : { 203, 300 }) {
        LabelRenderer renderer;
        setUpLikeCanvas(renderer, dpi);
        const TextView item(record, &renderer);
        // The expected picture comes from a second renderer with the same setup. Nothing the item
        // left behind in the first one, such as an error message, can reach the expectation.
        LabelRenderer oracle;
        setUpLikeCanvas(oracle, dpi);
        // A static record prints its own value, so the copy gets the expected text. Otherwise the
        // renderer takes the field's name from the sample data.
        labels::TextRecord expectedRecord = record;
        if (record.isStatic())
            expectedRecord.setValue(shown);
        const QImage expected = oracle.renderText(sample(record.fieldName(), record.fieldName()), expectedRecord);
        QVERIFY(!expected.isNull());
        // Guards the comparison: two blank pictures would match and prove nothing.
        QVERIFY(opaqueCount(expected) > 0);
        const QString diff = compareImages(item.preview(), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(diff)));
        // One preview dot is one scene unit and the item's origin is its top left corner. Hit
        // tests and the selection frame depend on this size.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, expected.width(), expected.height()));
    }
}

void TestDesignerItems::barcodePreview_data()
{
    QTest::addColumn<labels::BarcodeRecord>("record");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QSize>("canvas"); // at 203 dpi, 0 x 0 for the symbol's own size

    // The sample values a preview encodes, by type.
    const char *const samples[] = { "1234567", "123456789123", "123456789012812345", "(10)123456789",
                                    "1234567890128", "1234567890128", "(01)12345678901286", "(01)12345678901286",
                                    "ORVANTA", "ORVANTA", "ORVANTA", "ORVANTA", "ORVANTA", "ORVANTA", "ORVANTA",
                                    "123456789123" };
    // The default canvas scale, about 7.992 dots per millimetre. It is a float so that floorDots()
    // gets the same number as the renderer.
    const float d = 203 / 25.4f;
    // The index serves as type, as position in typeNames and as position in samples, so the three
    // must keep the same order and length.
    for (int type = 0; type < 16; ++type) {
        const QString name = BarcodeRecord::typeNames.at(type);
        // Automatic width: the canvas is the symbol's width by the bar height.
        QTest::newRow(qPrintable(name + QStringLiteral("-automatic")))
            << barcode(QStringLiteral("Code"), type, 0, 0, -1, 20) << samples[type]
            << QSize(-1, floorDots(20, d));
        // A given width wider than the symbol: the canvas keeps it, white beyond the symbol.
        QTest::newRow(qPrintable(name + QStringLiteral("-wide")))
            << barcode(QStringLiteral("Code"), type, 0, 0, 90, 25) << samples[type]
            << QSize(floorDots(90, d), floorDots(25, d));
    }
    // On its side the width holds the bar height and the height comes from the symbol.
    QTest::newRow("code128-turned-90") << barcode(QStringLiteral("Side"), BarcodeRecord::Code128, 0, 0, 15, -1, 90)
                                       << "ORVANTA" << QSize(floorDots(15, d), -1);
    QTest::newRow("qrcode-turned-270") << barcode(QStringLiteral("Side"), BarcodeRecord::QrCode, 0, 0, 20, -1, 270)
                                       << "ORVANTA" << QSize(floorDots(20, d), -1);
    // Upside down counts as upright here: the height still holds the bars and the width stays
    // automatic.
    QTest::newRow("ean13-turned-180") << barcode(QStringLiteral("Down"), BarcodeRecord::Ean13, 0, 0, -1, 20, 180)
                                      << "123456789123" << QSize(-1, floorDots(20, d));
    // Static, so the sample value for Code 39 must give way to the record's own text.
    BarcodeRecord own = barcode(QStringLiteral("Own"), BarcodeRecord::Code39, 0, 0, -1, 12);
    own.setStatic(true);
    own.setValue(QStringLiteral("STATIC-1"));
    QTest::newRow("static-shows-its-value") << own << "STATIC-1" << QSize(-1, floorDots(12, d));
}

// The preview is the renderer's symbol for the type's sample value, on a white canvas as wide
// as the record's box (or the symbol) and as high as its bars.
void TestDesignerItems::barcodePreview()
{
    QFETCH(labels::BarcodeRecord, record);
    QFETCH(QString, shown);
    QFETCH(QSize, canvas);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    const BarcodeView item(record, &renderer);

    // The symbol is drawn again by a renderer of its own; only the white canvas around it is built
    // by the test.
    LabelRenderer oracle;
    setUpLikeCanvas(oracle);
    // This type needs its layout before it is drawn, and only this type. The call must come before
    // renderBarcode(), which works with the layout then in force.
    if (record.type() == BarcodeRecord::DataBarExpandedStacked)
        oracle.setStackedLayout(record.width(), record.height(), 2);
    BarcodeRecord expectedRecord = record;
    if (record.isStatic())
        expectedRecord.setValue(shown);
    // The sample value goes in under the record's field name, so a field that is not static picks
    // it up from the data as it would when printing.
    const QImage symbol = oracle.renderBarcode(sample(record.fieldName(), shown), expectedRecord);
    QVERIFY2(!symbol.isNull(), qPrintable(oracle.errorString()));
    // A side of -1 is taken from the symbol. A given width counts only when it is the larger one:
    // 90 mm are 719 dots, and a symbol wider than that would widen the canvas instead of being
    // cut.
    const QSize size(canvas.width() < 0 ? symbol.width() : qMax(canvas.width(), symbol.width()),
                     canvas.height() < 0 ? symbol.height() : qMax(canvas.height(), 0));
    const QString diff = compareImages(item.preview(), onWhite(symbol, size));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Every symbol a preview shows scans as its type's sample value (Code 16K has no reader here;
// Code 39 without its check character, which readers would show).
void TestDesignerItems::barcodePreviewsScan()
{
    // "readers" is a comma separated list, and each reader named in it has to return "text".
    struct Expected
    {
        int type;
        const char *readers;
        const char *text;
    };
    // Where the symbol adds a check digit, the text includes it: 1234567 encoded as EAN-8 reads as
    // 12345670. ITF-14 also fills up to its fixed length, so 123456789123 reads as 01234567891231,
    // with a zero in front and the check digit 1 behind.
    const Expected expected[] = {
        { BarcodeRecord::Ean8, "zxing,zbar", "12345670" },
        { BarcodeRecord::Ean13, "zxing,zbar", "1234567891231" },
        { BarcodeRecord::Ean135, "zxing", "1234567890128 12345" },
        { BarcodeRecord::Ean128, "zxing,zbar", "10123456789" },
        { BarcodeRecord::DataBarOmni, "zxing", "12345678901286" },
        { BarcodeRecord::DataBarOmniStacked, "zxing", "12345678901286" },
        // zxing-cpp does not read a DataBar Expanded holding only an AI (01) (nor zint's own), and
        // zbar reads no stacked one: the stacked symbol is left to the dot-for-dot comparison.
        { BarcodeRecord::DataBarExpanded, "zbar", "0112345678901286" },
        { BarcodeRecord::Code39, "zxing,zbar", "ORVANTA" },
        { BarcodeRecord::Code128, "zxing,zbar", "ORVANTA" },
        { BarcodeRecord::Code93, "zxing,zbar", "ORVANTA" },
        { BarcodeRecord::Pdf417, "zxing", "ORVANTA" },
        { BarcodeRecord::DataMatrix, "zxing,dmtx", "ORVANTA" },
        { BarcodeRecord::QrCode, "zxing,zbar", "ORVANTA" },
        { BarcodeRecord::Itf14, "zxing,zbar", "01234567891231" },
    };
    // Removes its files when it goes out of scope, so it has to live until decode() has read them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // One line per symbol: the picture's path, a tab and the readers to try.
    QStringList jobs;
    for (const Expected &e : expected) {
        BarcodeRecord record = barcode(QStringLiteral("Code"), e.type, 0, 0, -1, 20);
        if (e.type == BarcodeRecord::Code39)
            record.setCheckSymbol(false);
        const BarcodeView item(record, &renderer);
        const QString path = dir.filePath(BarcodeRecord::typeNames.at(e.type) + QStringLiteral(".png"));
        QVERIFY(barcodetest::forDecoder(item.preview(), 3, -1).save(path));
        jobs << path + QLatin1Char('\t') + QLatin1String(e.readers);
    }
    QString error;
    // All pictures are decoded in one call. The results are matched to the table by position, so
    // jobs must be filled in the table's order.
    const QList<QJsonObject> results = barcodetest::decode(jobs, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Must hold before the loop, which uses the index of a result to pick the entry in expected.
    QCOMPARE(results.size(), int(std::size(expected)));
    for (int i = 0; i < results.size(); ++i) {
        const Expected &e = expected[i];
        for (const QString &reader : QString::fromLatin1(e.readers).split(QLatin1Char(','))) {
            QStringList texts = barcodetest::texts(results.at(i), reader);
            // zbar can report the separator character 0x1D in a GS1-128 text. It is no part of the
            // sample value and is taken out before comparing.
            if (reader == QLatin1String("zbar") && e.type == BarcodeRecord::Ean128)
                texts.replaceInStrings(QStringLiteral("\x1d"), QString());
            // A reader may return several texts for one picture, so it is enough that the expected
            // one is among them.
            QVERIFY2(texts.contains(QLatin1String(e.text)),
                     qPrintable(QStringLiteral("%1 by %2: %3").arg(BarcodeRecord::typeNames.at(e.type), reader,
                                                                   texts.join(QLatin1Char('|')))));
        }
    }
}

// Each record here must fail to encode. The table gives the size the message then takes: a given
// side keeps its dots, and an open one becomes 40.
void TestDesignerItems::barcodeErrorImage_data()
{
    QTest::addColumn<labels::BarcodeRecord>("record");
    QTest::addColumn<QSize>("size"); // at 203 dpi

    const float d = 203 / 25.4f;
    // EAN-13 holds digits only, so this text fails. With the width open the message gets 40 dots
    // by 159, which is 20 mm at 203 dpi.
    BarcodeRecord letters = barcode(QStringLiteral("Code"), BarcodeRecord::Ean13, 0, 0, -1, 20);
    letters.setStatic(true);
    letters.setValue(QStringLiteral("not digits"));
    QTest::newRow("automatic-width-40-dots") << letters << QSize(40, floorDots(20, d));
    // The same failing text with a width of 30 mm: 239.76 dots, cut to 239, in place of the 40.
    letters.setWidth(30);
    QTest::newRow("given-width") << letters << QSize(floorDots(30, d), floorDots(20, d));

    // Code 128 has no Cyrillic letters, so this fails on the characters and not on the length. The
    // box is given on both sides and comes to 279 x 95 dots.
    BarcodeRecord cyrillic = barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, 35, 12);
    cyrillic.setStatic(true);
    cyrillic.setValue(QStringLiteral("\u0426\u0435\u043d\u0430"));
    QTest::newRow("cyrillic-code128") << cyrillic << QSize(floorDots(35, d), floorDots(12, d));

    // Our choice where the record leaves a side open: the message still shows, 40 dots on it.
    BarcodeRecord side = barcode(QStringLiteral("Side"), BarcodeRecord::Ean8, 0, 0, 15, -1, 90);
    side.setStatic(true);
    side.setValue(QStringLiteral("x"));
    QTest::newRow("turned-open-height") << side << QSize(floorDots(15, d), 40);

    // The types used elsewhere run from 0 to 15, so 20 names no symbol. The record is not static,
    // which means the sample value is asked for an unknown type as well.
    BarcodeRecord unknown = barcode(QStringLiteral("Odd"), 20, 0, 0, -1, 10);
    QTest::newRow("unknown-type") << unknown << QSize(40, floorDots(10, d));
}

// A symbol that cannot be drawn shows the renderer's own message in its place.
void TestDesignerItems::barcodeErrorImage()
{
    QFETCH(labels::BarcodeRecord, record);
    QFETCH(QSize, size);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    const BarcodeView item(record, &renderer);

    LabelRenderer oracle;
    setUpLikeCanvas(oracle);
    // Without a value in the data, a record that is not static could fail for want of text, and
    // the messages would be compared for the wrong reason.
    labels::LabelData data;
    data.addFieldValue(labels::FieldValue(record.fieldName(), BarcodeView::sampleValue(record.type())));
    QVERIFY(oracle.renderBarcode(data, record).isNull());
    const QString message = oracle.errorString();
    QVERIFY(!message.isEmpty());
    // The item draws in its constructor, so its renderer already holds the message. It has to be
    // the same one that printing this record would give.
    QCOMPARE(renderer.errorString(), message);

    // The expected picture is built from the message alone, at the size in the table, and laid on
    // white as a real symbol would be.
    const QImage expected = onWhite(messageImage(size.width(), size.height(), message), size);
    QCOMPARE(item.preview().size(), size);
    const QString diff = compareImages(item.preview(), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The message is there to be read.
    QVERIFY(opaqueCount(messageImage(size.width(), size.height(), message)) > 20);
}

void TestDesignerItems::imagePreview_data()
{
    QTest::addColumn<labels::ImageRecord>("record");
    QTest::addColumn<QString>("kind"); // "picture", "placeholder" or "error"

    const QByteArray png = pngFile();
    QTest::newRow("static-picture") << image(QStringLiteral("Logo"), 1, 1, 12, 9, png) << "picture";
    // The frame has only two of its sides and the picture lies on its side, so mixing up sides or
    // directions while turning shows in the comparison.
    labels::ImageRecord framed = image(QStringLiteral("Logo"), 0, 0, 20, 15, png);
    framed.border().setSides(labels::BorderAttrs::Top | labels::BorderAttrs::Bottom);
    framed.border().setWidth(3);
    framed.setOrientation(90);
    QTest::newRow("framed-turned") << framed << "picture";

    // The record carries a valid picture but is not static. The picture must not show, since at
    // print time the value comes from the data.
    labels::ImageRecord dynamic = image(QStringLiteral("Photo"), 0, 0, 20, 20, png);
    dynamic.setStatic(false);
    QTest::newRow("non-static-placeholder") << dynamic << "placeholder";
    QTest::newRow("static-without-picture") << image(QStringLiteral("Empty"), 0, 0, 20, 20, QByteArray("")) << "placeholder";
    // The designer's own name for a new image is wider than the square: it wraps, whole.
    QTest::newRow("placeholder-long-name") << image(QStringLiteral("New image field12"), 0, 0, 20, 20) << "placeholder";

    // Static with a value that does not decode, which leads to a message and not to the
    // placeholder for a missing picture.
    labels::ImageRecord broken = image(QStringLiteral("Broken"), 0, 0, 20, 20, QByteArray("this is no image"));
    QTest::newRow("value-is-no-image") << broken << "error";
}

void TestDesignerItems::imagePreview()
{
    QFETCH(labels::ImageRecord, record);
    QFETCH(QString, kind);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    const ImageView item(record, &renderer);
    LabelRenderer oracle;
    setUpLikeCanvas(oracle);

    QImage expected;
    // Each kind builds its expected picture in its own way, and the comparison at the end serves
    // all three.
    if (kind == QLatin1String("picture")) {
        expected = oracle.renderImage(sample(record.fieldName(), record.fieldName()), record);
    } else if (kind == QLatin1String("placeholder")) {
        // The placeholder is 80 x 80 dots whatever the record says; the box of 20 mm would be 159
        // dots. It is painted with the default font, and QTextOption wraps a long name at word
        // boundaries.
        expected = QImage(80, 80, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.drawText(QRectF(0, 0, 80, 80), QStringLiteral("IMG\r\n") + record.fieldName(),
                         QTextOption(Qt::AlignCenter));
        // Painting has to be finished before the picture is read for the comparison.
        painter.end();
        // Nothing of the name is cut off at the sides of the square.
        const QImage shown = item.preview().convertToFormat(QImage::Format_ARGB32);
        // Checks the first and last column of every row. A name that is too wide would leave ink
        // there, and comparing with a picture cut in the same way would not reveal it.
        for (int y = 0; y < shown.height(); ++y) {
            QVERIFY2(qAlpha(shown.pixel(0, y)) == 0 && qAlpha(shown.pixel(shown.width() - 1, y)) == 0,
                     qPrintable(QStringLiteral("ink at the side in row %1").arg(y)));
        }
    } else {
        // The renderer must fail on this value by itself; only then is its message the right thing
        // to expect in the preview.
        QVERIFY(oracle.renderImage(sample(record.fieldName(), record.fieldName()), record).isNull());
        QCOMPARE(oracle.errorString(), QStringLiteral("Invalid image (field \"Broken\")"));
        // The message fills a square of 40 mm, 319 dots at 203 dpi, and ignores the record's box
        // of 20 mm.
        const int side = int(std::floor(oracle.dotsPerMm() * 40.0f));
        expected = messageImage(side, side, oracle.errorString());
    }
    QVERIFY(!expected.isNull());
    QVERIFY(opaqueCount(expected) > 0);
    const QString diff = compareImages(item.preview(), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The resolutions give different roundings to whole millimetres. The frame widths differ too,
// since a frame must not change the size that is taken.
void TestDesignerItems::imageTakesDrawnSize_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("borderWidth");
    QTest::newRow("upright-203") << 0 << 203 << 1;
    QTest::newRow("upright-300-thick-frame") << 0 << 300 << 4;
    QTest::newRow("turned-90-203") << 90 << 203 << 1;
    QTest::newRow("turned-270-600") << 270 << 600 << 2;
}

// A static image without a size takes its own size in whole millimetres as the print road
// draws it at the designer's resolution (8 dots per millimetre at 203 dpi, dpi / 25.4 else):
// printed with the size taken, it looks as it did without one. The preview shows that size.
void TestDesignerItems::imageTakesDrawnSize()
{
    QFETCH(int, orientation);
    QFETCH(int, dpi);
    QFETCH(int, borderWidth);
    // The sides differ, so a width and height that were swapped while turning would be noticed.
    const QByteArray png = pngFile(64, 48);
    labels::ImageRecord record = image(QStringLiteral("Logo"), 0, 0, 0, 0, png);
    record.setOrientation(orientation);
    record.border().setWidth(borderWidth);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer, dpi);
    // The size is taken while the item is constructed, so the record read back next already holds
    // it although the one passed in had none.
    const ImageView item(record, &renderer);

    const labels::ImageRecord taken = item.record();
    LabelRenderer printer; // as the print road sets up its renderer
    // Printing uses exactly 8 dots per millimetre at 203 dpi, where the canvas uses 7.992. The
    // size is worked out with the printing scale.
    printer.setDotsPerMm(dpi == 203 ? 8.0f : dpi / 25.4f);
    const float p = printer.dotsPerMm();
    // 64 x 48 dots; turned on its side 48 x 64, where the record's width runs along y: the
    // width holds the picture's 64 dots either way.
    QCOMPARE(taken.width(), double(std::ceil(64.0f / p)));
    QCOMPARE(taken.height(), double(std::ceil(48.0f / p)));
    // Set before either picture is drawn, so both the record with the size and the one without are
    // drawn under the same rule.
    printer.setIgnoreBounds(true);
    const QString printed = compareImages(printer.renderImage(labels::LabelData(), taken),
                                          printer.renderImage(labels::LabelData(), record));
    QVERIFY2(printed.isEmpty(), qPrintable(QStringLiteral("printed with the size taken: ") + printed));

    LabelRenderer oracle;
    setUpLikeCanvas(oracle, dpi);
    // The second comparison runs at the canvas scale and uses the record with its new size, not
    // the one that was passed in.
    const QString diff = compareImages(item.preview(), oracle.renderImage(labels::LabelData(), taken));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Every row starts from a text of 50 x 15 mm. A refused write must leave that size, so the
// expected value of such a row is the starting one.
void TestDesignerItems::textWrites_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("check"); // the record field to read back
    QTest::addColumn<QVariant>("expected");

    // One millimetre is the smallest size taken: 0.5 is refused here and 1.0 accepted in the next
    // row.
    QTest::newRow("width-half-refused") << "Width" << QVariant(0.5) << false << "width" << QVariant(50.0);
    QTest::newRow("width-one") << "Width" << QVariant(1.0) << true << "width" << QVariant(1.0);
    QTest::newRow("width-fraction") << "Width" << QVariant(33.5) << true << "width" << QVariant(33.5);
    QTest::newRow("width-text-refused") << "Width" << QVariant("wide") << false << "width" << QVariant(50.0);
    QTest::newRow("height-zero-refused") << "Height" << QVariant(0) << false << "height" << QVariant(15.0);
    // A text takes any font size as it is, unlike a barcode, whose size barcodeTurns() shows held
    // between 0 and 72.
    QTest::newRow("font-size-unchecked") << "Font Size" << QVariant(400) << true << "fontSize" << QVariant(400);
    QTest::newRow("orientation") << "Orientation" << QVariant::fromValue(Orientation(270)) << true << "orientation"
                                 << QVariant(270);
    QTest::newRow("font-name") << "Font Name" << QVariant::fromValue(FontName(QStringLiteral("DejaVu Serif")))
                               << true << "fontName" << QVariant("DejaVu Serif");
    // The font style is a set of bits, with bold as 1 and underline as 4, so each switch must set
    // its own bit alone.
    QTest::newRow("bold") << "Bold" << QVariant(true) << true << "fontStyle" << QVariant(1);
    // The value 2 is what a check box passes for "checked". It has to count as true and not be
    // stored as a number.
    QTest::newRow("underline-checked") << "Underline" << QVariant(2) << true << "fontStyle" << QVariant(4);
    QTest::newRow("valign-bottom") << "Vertical Align" << QVariant(2) << true << "valign" << QVariant(2);
    QTest::newRow("halign-enum") << "Horizontal Align" << QVariant::fromValue(labels::TextRecord::HAlign::Right)
                                 << true << "align" << QVariant(2);
    QTest::newRow("border-style") << "Border Style" << QVariant(3) << true << "borderStyle" << QVariant(3);
    // No side is drawn at the start, so switching on the right one leaves exactly its bit, 4.
    QTest::newRow("border-right") << "Border Right" << QVariant(true) << true << "borderSides" << QVariant(4);
    // Held between 0 and 200 and still reported as taken: 500 becomes 200 and -4 becomes 0. Sizes,
    // by contrast, are refused when out of range.
    QTest::newRow("border-width-clamped-high") << "Border Width" << QVariant(500) << true << "borderWidth"
                                               << QVariant(200);
    QTest::newRow("border-width-clamped-low") << "Border Width" << QVariant(-4) << true << "borderWidth"
                                              << QVariant(0);
    QTest::newRow("multiline-off") << "Multiline" << QVariant(false) << true << "multiline" << QVariant(false);
    QTest::newRow("multiline-type") << "Multiline type" << QVariant(1) << true << "multilineType" << QVariant(1);
    QTest::newRow("static") << "Static" << QVariant(true) << true << "static" << QVariant(true);
    // The line break must come through the write unchanged, as a text may have several lines.
    QTest::newRow("value") << "Value" << QVariant("Tea\nand cake") << true << "value" << QVariant("Tea\nand cake");
}

void TestDesignerItems::textWrites()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    TextView item(text(QStringLiteral("Name"), 2, 3, 50, 15), &renderer);
    // The answer of the write is compared before the record is read, so a value that is stored but
    // reported as refused fails here.
    QCOMPARE(write(item, name, value), taken);

    const labels::TextRecord r = item.record();
    // All fields are collected under short names so a row can say which one to look at. Enums are
    // turned into ints because the table gives their expected values as numbers.
    const QHash<QString, QVariant> fields = {
        { "width", r.width() },
        { "height", r.height() },
        { "fontSize", r.fontSize() },
        { "orientation", r.orientation() },
        { "fontName", r.fontName() },
        { "fontStyle", int(r.fontStyle()) },
        { "valign", int(r.valign()) },
        { "align", int(r.align()) },
        { "borderStyle", int(r.border().style()) },
        { "borderSides", int(r.border().sides()) },
        { "borderWidth", r.border().width() },
        { "multiline", r.isMultiline() },
        { "multilineType", int(r.multilineType()) },
        { "static", r.isStatic() },
        { "value", r.value() },
    };
    // A misspelt name in the table would otherwise yield an empty variant and be reported as a
    // wrong value.
    QVERIFY(fields.contains(check));
    QCOMPARE(fields.value(check), expected);

    // Whatever was taken shows in the preview: it is what the renderer draws now.
    LabelRenderer oracle;
    setUpLikeCanvas(oracle);
    // The text starts without a value, so the row that makes it static leaves nothing to print.
    // The copy then gets a blank, and the preview must look like a field that prints one.
    labels::TextRecord drawn = r;
    if (drawn.value().isEmpty())
        drawn.setValue(QStringLiteral(" "));
    const QString diff = compareImages(item.preview(), oracle.renderText(sample(r.fieldName(), r.fieldName()), drawn));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Each row gives the whole size after the write, so it also shows that the side not written stays
// as it was.
void TestDesignerItems::barcodeWrites_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("height");

    // Starting from width 30 and height 20 (or 20 and -1 on the side).
    QTest::newRow("upright-width-automatic") << 0 << "Width" << QVariant(-1) << true << -1 << 20.0;
    // On its side, the width holds the bar height, which has to be a real length. Only the side
    // along the symbol may be automatic, so -1 is taken for the height in the next row.
    QTest::newRow("turned-width-automatic-refused") << 90 << "Width" << QVariant(-1) << false << 20 << -1.0;
    QTest::newRow("turned-height-automatic") << 90 << "Height" << QVariant(-1) << true << 20 << -1.0;
    QTest::newRow("upright-height-automatic-refused") << 0 << "Height" << QVariant(-1) << false << 30 << 20.0;
    QTest::newRow("width-zero-refused") << 0 << "Width" << QVariant(0) << false << 30 << 20.0;
    QTest::newRow("width-minus-two-refused") << 0 << "Width" << QVariant(-2) << false << 30 << 20.0;
    QTest::newRow("height-zero-refused") << 90 << "Height" << QVariant(0) << false << 20 << -1.0;
    // The record keeps a barcode's width as a whole number, so 42.9 becomes 42. The height below
    // keeps its fraction.
    QTest::newRow("width-truncated") << 0 << "Width" << QVariant(42.9) << true << 42 << 20.0;
    QTest::newRow("height-fraction") << 0 << "Height" << QVariant(12.5) << true << 30 << 12.5;
}

void TestDesignerItems::barcodeWrites()
{
    QFETCH(int, orientation);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(int, width);
    QFETCH(double, height);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // Picks the starting size. An upright code gets 30 x 20; one on its side gets 20 for the bars
    // and an open height.
    const bool upright = orientation == 0;
    BarcodeView item(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, upright ? 30 : 20,
                             upright ? 20 : -1, orientation),
                     &renderer);
    QCOMPARE(write(item, name, value), taken);
    QCOMPARE(item.record().width(), width);
    QCOMPARE(item.record().height(), height);
}

// Turning a barcode trades its automatic side between width and height, and back.
void TestDesignerItems::barcodeTurns()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // Starts as -1 x 20. Turned to 90 degrees it must become 20 x -1, and turned back -1 x 20
    // again. If the sides stayed put, the bars would have no length after the first turn.
    BarcodeView item(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, -1, 20), &renderer);
    QVERIFY(write(item, QStringLiteral("Orientation"), QVariant::fromValue(Orientation(90))));
    QCOMPARE(item.record().width(), 20);
    QCOMPARE(item.record().height(), -1.0);
    QCOMPARE(item.record().orientation(), 90);
    QVERIFY(write(item, QStringLiteral("Orientation"), QVariant::fromValue(Orientation(0))));
    QCOMPARE(item.record().width(), -1);
    QCOMPARE(item.record().height(), 20.0);
    QCOMPARE(item.record().orientation(), 0);

    // Values outside 0 to 72 are taken and moved to the nearer end, so both writes succeed
    // although neither number is stored.
    QVERIFY(write(item, QStringLiteral("Font Size"), 100));
    QCOMPARE(item.record().fontSize(), 72);
    QVERIFY(write(item, QStringLiteral("Font Size"), -5));
    QCOMPARE(item.record().fontSize(), 0);
    QVERIFY(write(item, QStringLiteral("Barcode type"), QVariant::fromValue(BarcodeRecord::QrCode)));
    QCOMPARE(item.record().type(), int(BarcodeRecord::QrCode));
    QVERIFY(write(item, QStringLiteral("Check symbool"), false));
    QCOMPARE(item.record().checkSymbol(), false);
    QVERIFY(write(item, QStringLiteral("Print HRI"), false));
    QCOMPARE(item.record().printHri(), false);
}

// An image's value is a file's bytes, kept as Base64 text.
void TestDesignerItems::imageValue()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // Its value has never been set, which is what the first two checks are about. The size is
    // given so that the later picture has a box to fill.
    labels::ImageRecord never;
    never.setFieldName(QStringLiteral("Logo"));
    never.setWidth(10);
    never.setHeight(10);
    ImageView item(never, &renderer);
    QCOMPARE(value(item, QStringLiteral("Value"), Qt::DisplayRole), QVariant(QStringLiteral("<Not set>")));
    // Even without a picture the edit form is a byte array, so an editor chosen by type still
    // finds the right one.
    QCOMPARE(value(item, QStringLiteral("Value")).userType(), int(QMetaType::QByteArray));

    const QByteArray png = pngFile();
    // Made static first, because an image that is not static shows the placeholder and the
    // comparison below would not see the picture.
    QVERIFY(write(item, QStringLiteral("Static"), true));
    QVERIFY(write(item, QStringLiteral("Value"), png));
    // The bytes go in raw, are stored as Base64 and come back raw in the edit form. Whoever writes
    // the record directly has to encode them first.
    QCOMPARE(item.record().value(), QString::fromLatin1(png.toBase64()));
    QCOMPARE(value(item, QStringLiteral("Value")).toByteArray(), png);
    QCOMPARE(value(item, QStringLiteral("Value"), Qt::DisplayRole), QVariant(QStringLiteral("<Image>")));
    LabelRenderer oracle;
    setUpLikeCanvas(oracle);
    const QString diff = compareImages(item.preview(), oracle.renderImage(labels::LabelData(), item.record()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // The same lower limit of one millimetre as for a text, with fractions above it kept.
    QVERIFY(!write(item, QStringLiteral("Width"), 0.9));
    QVERIFY(write(item, QStringLiteral("Width"), 25.5));
    QCOMPARE(item.record().width(), 25.5);
    QVERIFY(write(item, QStringLiteral("Border Width"), 500));
    QCOMPARE(item.record().border().width(), 200);
    QVERIFY(write(item, QStringLiteral("Border Left"), true));
    QCOMPARE(int(item.record().border().sides()), int(labels::BorderAttrs::Left));
}

void TestDesignerItems::displayForms()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // A type of -1 has no name and is shown as "Unknown".
    BarcodeView code(barcode(QStringLiteral("Code"), -1, 0, 0, -1, 10), &renderer);
    QCOMPARE(value(code, QStringLiteral("Barcode type"), Qt::DisplayRole), QVariant(QStringLiteral("Unknown")));
    // Numbers beyond the known types are taken as well. There is no name for 20, so the display
    // form is the enum value itself and the number stays visible.
    QVERIFY(write(code, QStringLiteral("Barcode type"), 20));
    const QVariant twenty = value(code, QStringLiteral("Barcode type"), Qt::DisplayRole);
    QCOMPARE(twenty.userType(), qMetaTypeId<BarcodeRecord::BarcodeType>());
    QCOMPARE(twenty.toInt(), 20);
    QVERIFY(write(code, QStringLiteral("Barcode type"), 13));
    QCOMPARE(value(code, QStringLiteral("Barcode type"), Qt::DisplayRole), QVariant(QStringLiteral("Data Matrix")));
    // The automatic width reads as the plain number -1 and is not replaced by a word.
    QCOMPARE(value(code, QStringLiteral("Width")), QVariant(-1));
    QCOMPARE(value(code, QStringLiteral("Height")), QVariant(10.0));

    labels::TextRecord record = text(QStringLiteral("Name"), 7, 8, 30.5, 10);
    record.setOrientation(180);
    // The value 5 is forced into an enum that has no such entry, so the display form is expected
    // to be an invalid variant and not the name of some other alignment.
    record.setValign(static_cast<labels::TextRecord::VAlign>(5));
    record.setMultilineType(labels::TextRecord::Words);
    TextView item(record, &renderer);
    QCOMPARE(value(item, QStringLiteral("Left")), QVariant(7));
    QCOMPARE(value(item, QStringLiteral("Width")), QVariant(30.5));
    // For display the orientation is a bare number of degrees; for editing it comes wrapped in its
    // own type. The font name below follows the same pattern.
    QCOMPARE(value(item, QStringLiteral("Orientation"), Qt::DisplayRole), QVariant(180));
    QCOMPARE(value(item, QStringLiteral("Orientation")).value<Orientation>().degrees, 180);
    QCOMPARE(value(item, QStringLiteral("Font Name"), Qt::DisplayRole), QVariant(QStringLiteral("DejaVu Sans")));
    QCOMPARE(value(item, QStringLiteral("Font Name")).value<FontName>().family, QStringLiteral("DejaVu Sans"));
    QVERIFY(!value(item, QStringLiteral("Vertical Align"), Qt::DisplayRole).isValid());
    // The display form is the name as text, while the edit form keeps the enum type.
    QCOMPARE(value(item, QStringLiteral("Horizontal Align"), Qt::DisplayRole), QVariant(QStringLiteral("Left")));
    QCOMPARE(value(item, QStringLiteral("Horizontal Align")).userType(), qMetaTypeId<labels::TextRecord::HAlign>());
    QCOMPARE(value(item, QStringLiteral("Multiline type"), Qt::DisplayRole), QVariant(QStringLiteral("Words")));
    QCOMPARE(value(item, QStringLiteral("Border Style"), Qt::DisplayRole), QVariant(QStringLiteral("Solid")));
}

void TestDesignerItems::names_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("barcode") << "barcode";
    QTest::newRow("image") << "image";
    QTest::newRow("rfid") << "rfid";
}

// A field without a name is called "<unnamed>"; renaming renames the record and redraws.
void TestDesignerItems::names()
{
    QFETCH(QString, kind);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    std::unique_ptr<AbstractView> item;
    // Reading the record needs the concrete class, so each branch stores a function that remembers
    // it. The captured pointer stays valid because item owns the view until the test ends.
    std::function<QString()> recordName;
    if (kind == QLatin1String("text")) {
        auto *view = new TextView(text(QString(), 0, 0, 40, 10), &renderer);
        recordName = [view] { return view->record().fieldName(); };
        item.reset(view);
    } else if (kind == QLatin1String("barcode")) {
        auto *view = new BarcodeView(barcode(QString(), BarcodeRecord::Code128, 0, 0, -1, 10), &renderer);
        recordName = [view] { return view->record().fieldName(); };
        item.reset(view);
    } else if (kind == QLatin1String("image")) {
        auto *view = new ImageView(image(QString(), 0, 0, 10, 10), &renderer);
        recordName = [view] { return view->record().fieldName(); };
        item.reset(view);
    } else {
        auto *view = new RfidView(labels::RfidRecord(), &renderer);
        recordName = [view] { return view->record().fieldName(); };
        item.reset(view);
    }
    // An RFID item reports an empty name although its record is given "<unnamed>" like the others.
    QCOMPARE(item->name(), kind == QLatin1String("rfid") ? QString() : QStringLiteral("<unnamed>"));
    QCOMPARE(recordName(), QStringLiteral("<unnamed>"));

    // Kept from before the rename, as the item replaces its preview when it redraws. Barcodes show
    // a sample value and RFID tags nothing, so they are left out of the comparison below.
    const QImage before = item->preview();
    item->setName(QStringLiteral("Price"));
    QCOMPARE(item->name(), QStringLiteral("Price"));
    QCOMPARE(recordName(), QStringLiteral("Price"));
    // A text or image field shows its name, so the rename shows.
    if (kind == QLatin1String("text") || kind == QLatin1String("image"))
        QVERIFY(item->preview() != before);
}

void TestDesignerItems::positionWriteBack_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("203") << 203;
    QTest::newRow("300") << 300;
    QTest::newRow("600") << 600;
    QTest::newRow("96") << 96;
}

// Items stand at float(mm) × dots per millimetre; what they write back is that millimetre
// again for every whole position (half of them would otherwise drop by one).
void TestDesignerItems::positionWriteBack()
{
    // Going from millimetres to dots and back has to end on the same whole number at every
    // resolution, and rounding errors fall on different positions at each.
    QFETCH(int, dpi);
    LabelRenderer renderer;
    setUpLikeCanvas(renderer, dpi);
    TextView item(text(QStringLiteral("Name"), 0, 0, 10, 5), &renderer);
    const float d = renderer.dotsPerMm();
    // Left counts up while top counts down, so the two differ everywhere but at 600 and an
    // exchange of the axes is noticed.
    for (int mm = 0; mm <= 1200; ++mm) {
        // Formed in float as the canvas does it. The product may lie slightly below the true
        // position, and cutting it straight to a whole number would then give the millimetre
        // before.
        item.setPos(float(mm) * d, float(1200 - mm) * d);
        QCOMPARE(item.record().left(), mm);
        QCOMPARE(item.record().top(), 1200 - mm);
    }
    // Between whole millimetres the record holds the one below, and the item stays where it is.
    item.setPos(10.5 * d, 0);
    QCOMPARE(item.record().left(), 10);
    // The record is cut to 10, but the item must not jump there, or a drag would stick to whole
    // millimetres.
    QCOMPARE(item.x(), qreal(10.5 * d));

    // The scale is changed under an existing item, which must use the new one at its next move: 47
    // / 8 is 5.875, so the record holds 5.
    renderer.setDotsPerMm(8.0f);
    item.setPos(47, 0);
    QCOMPARE(item.record().left(), 5);
}

// "Left" and "Top" move the item; the record follows through the write-back.
void TestDesignerItems::leftAndTopMoveTheItem()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    const float d = renderer.dotsPerMm();
    BarcodeView item(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 4, 6, -1, 10), &renderer);
    // Placed where its record says, so the checks below can tell that a write to "Left" leaves y
    // alone.
    item.setPos(float(4) * d, float(6) * d);
    QVERIFY(write(item, QStringLiteral("Left"), 17));
    QCOMPARE(item.x(), qreal(float(17) * d));
    QCOMPARE(item.y(), qreal(float(6) * d));
    QCOMPARE(item.record().left(), 17);
    // A double is accepted, as the property is listed with that type, and it is read back as a
    // whole number.
    QVERIFY(write(item, QStringLiteral("Top"), 9.0));
    QCOMPARE(item.record().top(), 9);
    QCOMPARE(value(item, QStringLiteral("Top")), QVariant(9));

    // An RFID field has no place: it writes nothing back.
    labels::RfidRecord tag;
    tag.setFieldName(QStringLiteral("Tag"));
    RfidView rfid(tag, &renderer);
    // The move itself is allowed, but the record's left stays 0, so a tag's position never gets
    // into the template.
    rfid.setPos(80, 80);
    QCOMPARE(rfid.record().left(), 0);
    QVERIFY(rfid.preview().isNull());
    QVERIFY(write(rfid, QStringLiteral("Value"), QStringLiteral("E200")));
    QCOMPARE(rfid.record().value(), QStringLiteral("E200"));
}

void TestDesignerItems::unknownDescriptor()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    TextView item(text(QStringLiteral("Name"), 0, 0, 30, 10), &renderer);
    BarcodeView other(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, -1, 10), &renderer);
    // It has the same name and type as a real property but is a separate object. It must be
    // refused, since comparing names would let it through.
    const ViewProperty stranger(QStringLiteral("Static"), QMetaType::Bool);
    QVERIFY(!item.propertyValue(&stranger, Qt::DisplayRole).isValid());
    QVERIFY(!item.setPropertyValue(&stranger, true));
    // Another item's descriptor of the same name is a stranger too.
    QVERIFY(!item.setPropertyValue(other.properties().at(0), true));
    // A null descriptor is refused like a stranger and must not be dereferenced.
    QVERIFY(!item.setPropertyValue(nullptr, true));
    QCOMPARE(item.record().isStatic(), false);
}

void TestDesignerItems::refusedWriteKeepsPreview()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    TextView item(text(QStringLiteral("Name"), 0, 0, 30, 10), &renderer);
    // Taken before the write, so it can be compared by content with what the item shows after the
    // refusal.
    const QImage before = item.preview();
    QVERIFY(!write(item, QStringLiteral("Height"), 0.2));
    QCOMPARE(item.preview(), before);
    QCOMPARE(item.record().height(), 10.0);
    // The counterpart to the refusal: an accepted height must redraw the preview. At 203 dpi, 20
    // mm are 159.84 dots, so it becomes 159 high.
    QVERIFY(write(item, QStringLiteral("Height"), 20.0));
    QCOMPARE(item.preview().height(), int(std::floor(20.0 * double(renderer.dotsPerMm()))));
}

// The formula accessors change the record only.
void TestDesignerItems::formulaAccessors()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    TextView text(designertest::text(QStringLiteral("Name"), 0, 0, 30, 10), &renderer);
    // The formula is worked out elsewhere, so none of the three setters may alter what the canvas
    // shows; this copy proves it at the end.
    const QImage before = text.preview();
    text.setFormulaString(QStringLiteral("Goods.Name"));
    text.setJsonValue(QStringLiteral("[{\"x\":1}]"));
    text.setFormula(true);
    QCOMPARE(text.jsonValue(), QStringLiteral("[{\"x\":1}]"));
    QCOMPARE(text.record().formulaString(), QStringLiteral("Goods.Name"));
    QVERIFY(text.record().isFormula());
    QCOMPARE(text.preview(), before);

    // The barcode has accessors of its own for the same three values, so they are checked again.
    BarcodeView code(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 0, -1, 10), &renderer);
    code.setFormulaString(QStringLiteral("Goods.Code"));
    code.setJsonValue(QStringLiteral("[]"));
    code.setFormula(true);
    QCOMPARE(code.jsonValue(), QStringLiteral("[]"));
    QCOMPARE(code.record().formulaString(), QStringLiteral("Goods.Code"));
    QVERIFY(code.record().isFormula());
}

// A selected item is framed in blue, 2 dots wide, over its preview.
void TestDesignerItems::selectionFrame()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    QGraphicsScene scene;
    // On the heap, because the scene takes ownership with addItem() and deletes the item at its
    // end.
    auto *item = new TextView(text(QStringLiteral("Name"), 0, 0, 30, 10), &renderer);
    scene.addItem(item);
    const QRectF bounds = item->boundingRect();
    // Four dots larger each way, which leaves a margin of 2 on every side once the item is drawn
    // at (2, 2).
    QImage shot(bounds.size().toSize() + QSize(4, 4), QImage::Format_ARGB32);
    // Filled with white on each call, so nothing of the first picture is left in the second.
    // Source and target have the same size, so one scene unit falls on one dot.
    const auto render = [&] {
        shot.fill(Qt::white);
        QPainter painter(&shot);
        scene.render(&painter, QRectF(2, 2, bounds.width(), bounds.height()), bounds);
        painter.end();
    };
    render();
    // Makes sure the dot is not blue to begin with, or the check after selecting would mean
    // nothing.
    QVERIFY(shot.pixel(2, int(bounds.height() / 2)) != qRgb(0, 0, 255));
    item->setSelected(true);
    render();
    // Column 2 is the item's first column because of the margin. Halfway down the left edge and
    // halfway along the top, the dots must be pure blue, so the frame lies inside the item's
    // bounds.
    QCOMPARE(shot.pixel(2, int(bounds.height() / 2)), qRgb(0, 0, 255));
    QCOMPARE(shot.pixel(int(bounds.width() / 2), 2), qRgb(0, 0, 255));
}

// The generated moc code is included after this line because the test class is declared in this
// source file and its slots are found through that meta-object.
DESIGNER_TEST_MAIN(TestDesignerItems)
#include "tst_designer_items.moc"
