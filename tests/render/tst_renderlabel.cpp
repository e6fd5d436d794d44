/*
 * Renders whole labels with LabelRenderer::renderLabel and checks the canvas, the choice of field
 * values, the bounds, the painting order and the error texts. Templates are put together from
 * records by the helpers, or read from XML by TemplateReader where fractions or attributes matter.
 * A fresh renderer is set up before it is used: resolution first, then whether bounds are ignored,
 * then the label. The last test composes the same fields a second way, on a grey canvas, and asks
 * for the same bytes. That needs renderLabel to run first, since it leaves the template's size in
 * the renderer.
 */
#include "inkprobe.h"
#include "labelrenderer.h"
#include "rendersupport.h"
#include "rfidrecord.h"
#include "templatereader.h"

#include <QtTest>

using labels::FieldValue;
using labels::ImageRecord;
using labels::LabelData;
using labels::RecordEntry;
using labels::TextRecord;
using namespace inkprobe;

namespace {

// The full block character fills its cell, so a text made of it gives dense ink that the tests can
// look for at given dots.
const QString fullBlock = QString(QChar(0x2588));

// Positions are whole millimetres, while sizes may have fractions. The record is not made static,
// so a value for the same field in the label data takes the place of the one given here.
TextRecord textRecord(const QString &fieldName, const QString &value, int left, int top, double w, double h)
{
    TextRecord record;
    record.setFieldName(fieldName);
    record.setValue(value);
    record.setFontName(QStringLiteral("DejaVu Sans"));
    record.setFontSize(10);
    record.setLeft(left);
    record.setTop(top);
    record.setWidth(w);
    record.setHeight(h);
    return record;
}

// A black square of the given dots; at 8 dots per millimetre 8 dots are 1 mm.
ImageRecord blackSquare(int dots, int left, int top)
{
    // No width or height is set, so the square takes its natural size, rounded up to whole
    // millimetres. At 8 dots per millimetre, multiples of 8 are therefore drawn one to one.
    ImageRecord record;
    record.setFieldName(QStringLiteral("Logo"));
    // A static record prints its own value whatever the label data holds; noData switches this off
    // to let the data decide.
    record.setStatic(true);
    record.setValue(base64(encode(blackAndWhite(dots, dots, {QRect(0, 0, dots, dots)}), "png")));
    record.setLeft(left);
    record.setTop(top);
    return record;
}

// The records keep the order of the list, which is also the order in which they are painted.
labels::Formatting labelOf(int w, int h, const QList<RecordEntry> &records)
{
    labels::Formatting tmpl;
    tmpl.setWidth(w);
    tmpl.setHeight(h);
    tmpl.records() = records;
    return tmpl;
}

// A label read from a template of the given records (XML) with one label of data.
bool readLabel(const QString &width, const QString &height, const QString &records, labels::Formatting &tmpl,
               LabelData &data)
{
    // The three texts are put in with a single arg call, so a percent sign inside the records is
    // not taken for a place marker.
    const QString xml = QStringLiteral("<Data><Formatting Width=\"%1\" Height=\"%2\" TemplateVersion=\"1.1\">%3"
                                       "</Formatting><Labels><Label/></Labels></Data>").arg(width, height, records);
    QList<LabelData> labelsRead;
    TemplateReader reader;
    // More or fewer than one label counts as failure too, and data is then left as it was.
    if (!reader.read(xml, tmpl, labelsRead) || labelsRead.size() != 1)
        return false;
    data = labelsRead.first();
    return true;
}

// True when every dot of the image is opaque black, opaque white or without alpha.
bool holdsPlainDots(const QImage &image)
{
    // Converted first, so that pixel values of any format compare as ARGB.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb dot = argb.pixel(x, y);
            // Alpha 0 passes whatever colour lies under it. Black at half alpha fails, because
            // qRgb gives fully opaque values.
            if (qAlpha(dot) != 0 && dot != qRgb(0, 0, 0) && dot != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// The label as the renderer has long composed it, field by field on the grey canvas, from the
// renderer's own field images; plain tells whether every field held plain dots only.
QImage greyCanvasLabel(LabelRenderer &renderer, const labels::Formatting &tmpl, const LabelData &data, bool &plain)
{
    // The caller has already run renderLabel with this template, so the single field calls below
    // see the same label size and settings as that run did.
    const float d = renderer.dotsPerMm();
    QVector<PlacedField> fields;
    plain = true;
    for (const RecordEntry &entry : tmpl.records()) {
        // The entry's type decides the cast, so the two must agree. The handle is kept in a
        // variable so that the record stays reachable through the whole pass.
        const auto record = entry.record();
        QImage image;
        if (entry.type() == RecordEntry::Text)
            image = renderer.renderText(data, *static_cast<const TextRecord *>(record.data()));
        else if (entry.type() == RecordEntry::Image)
            image = renderer.renderImage(data, *static_cast<const ImageRecord *>(record.data()));
        else if (entry.type() == RecordEntry::Barcode)
            image = renderer.renderBarcode(data, *static_cast<const labels::BarcodeRecord *>(record.data()));
        // Null comes from a field that prints nothing and from a type without a branch above, such
        // as RFID. Neither is painted.
        if (image.isNull())
            continue;
        // One field with other dots makes the answer false for good, and later fields are then no
        // longer scanned.
        plain = plain && holdsPlainDots(image);
        const auto *placed = static_cast<const labels::BaseRecord *>(record.data());
        // The position goes through the same millimetre to dot conversion as the canvas size
        // below.
        fields.append({image, QPoint(rendering::mmToDots(placed->left(), d), rendering::mmToDots(placed->top(), d))});
    }
    return composeOnGreyCanvas(fields, rendering::mmToDots(tmpl.width(), d), rendering::mmToDots(tmpl.height(), d));
}

// A 1-bit PNG of w by h dots whose two colours are the given ones, with a checkerboard of
// 3-dot squares in colour 1.
QString twoColourPng(int w, int h, QRgb colour0, QRgb colour1)
{
    // In a 1-bit image setPixel takes a colour index, not a colour, so the table has to hold both
    // colours before the picture is saved.
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({colour0, colour1});
    // Dot (0, 0) has index 0, (3, 0) has index 1 and (3, 3) has index 0 again.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ((x / 3) + (y / 3)) % 2);
    }
    return base64(encode(image, "png"));
}

// The order of the values is kept, which matters when a name occurs twice, as the first value that
// is not null is used.
LabelData dataOf(const QList<FieldValue> &values)
{
    LabelData data;
    for (const FieldValue &value : values)
        data.addFieldValue(value);
    return data;
}

} // namespace

// The slots ending in _data fill the table for the slot of the same name. settings,
// ignoredBoundsClipAtCanvas and errorAcrossLabels have no table and run once.
class TstRenderLabel : public QObject
{
    Q_OBJECT

private slots:
    void settings();
    void canvas_data();
    void canvas();
    void recordValue_data();
    void recordValue();
    void valueOnLabel_data();
    void valueOnLabel();
    void noData_data();
    void noData();
    void bounds_data();
    void bounds();
    void ignoredBoundsClipAtCanvas();
    void wholeMillimetrePosition_data();
    void wholeMillimetrePosition();
    void composition_data();
    void composition();
    void errorAcrossLabels();
    void absurdLabels_data();
    void absurdLabels();
    void sampleLabel_data();
    void sampleLabel();
    void absurdPositions_data();
    void absurdPositions();
    void sameDotsAsGreyCanvas_data();
    void sameDotsAsGreyCanvas();
};

// A new renderer's settings, and the single-precision factor of setDpi.
void TstRenderLabel::settings()
{
    LabelRenderer renderer;
    // The factor starts at 1 while dpi() already says 203, so the two do not match until setDpi is
    // called.
    QCOMPARE(renderer.dotsPerMm(), 1.0f);
    QCOMPARE(renderer.width(), 100);
    QCOMPARE(renderer.height(), 80);
    QCOMPARE(renderer.dpi(), 203);
    QVERIFY(renderer.errorString().isNull());

    renderer.setDpi(203);
    // Both sides are computed in float. A double on one side would give a slightly different
    // number, and the comparison of dots per millimetre would depend on rounding.
    QCOMPARE(renderer.dotsPerMm(), 203.0f / 25.4f);
    QVERIFY(qAbs(renderer.dotsPerMm() - 7.992126f) < 1e-6f);
    renderer.setDpi(300);
    QCOMPARE(renderer.dpi(), 300);
    // Setting the factor directly leaves dpi() at its last value, so dpi() does not always
    // describe the resolution in use.
    renderer.setDotsPerMm(8.0f);
    QCOMPARE(renderer.dotsPerMm(), 8.0f);
    QCOMPARE(renderer.dpi(), 300);
}

void TstRenderLabel::canvas_data()
{
    QTest::addColumn<int>("dpi"); // 0: setDotsPerMm(8.0)
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::addColumn<QSize>("size");

    // floor(mm × dotsPerMm) in single precision; 203 dpi is 7.992126 dots per millimetre.
    QTest::newRow("203dpi-100x150") << 203 << 100 << 150 << QSize(799, 1198);
    QTest::newRow("8dpmm-100x150") << 0 << 100 << 150 << QSize(800, 1200);
    // 58 × 7.992126 = 463.5 and 40 × 7.992126 = 319.7; both are cut, not rounded, to 463 and 319.
    QTest::newRow("203dpi-58x40") << 203 << 58 << 40 << QSize(463, 319);
    QTest::newRow("8dpmm-58x40") << 0 << 58 << 40 << QSize(464, 320);
    QTest::newRow("300dpi-58x40") << 300 << 58 << 40 << QSize(685, 472);
    // 10 mm at 23.622 dots per millimetre are 236.2 dots.
    QTest::newRow("600dpi-10x10") << 600 << 10 << 10 << QSize(236, 236);
}

// The label is a 1-bit image of the template's size whose colour index 0 is white and 1 black.
void TstRenderLabel::canvas()
{
    QFETCH(int, dpi);
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(QSize, size);

    LabelRenderer renderer;
    if (dpi)
        renderer.setDpi(dpi);
    else
        renderer.setDotsPerMm(8.0f);
    // A label without any field would come back null, so a 16-dot square is put in the corner to
    // get a canvas at all.
    const QImage label = renderer.renderLabel(labelOf(widthMm, heightMm, {RecordEntry(blackSquare(16, 0, 0))}),
                                              LabelData());
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    // The renderer takes its size from the template in place of the 100 by 80 it starts with.
    QCOMPARE(renderer.width(), widthMm);
    QCOMPARE(renderer.height(), heightMm);
    QCOMPARE(label.size(), size);
    QCOMPARE(label.format(), QImage::Format_Mono);
    // The order of the table gives the raw bits their meaning, so code that reads bits relies on 1
    // being black.
    QCOMPARE(label.colorTable(), QVector<QRgb>({qRgb(255, 255, 255), qRgb(0, 0, 0)}));
    // The square sits inside the image inset of 6 dots.
    QCOMPARE(label.pixelIndex(6, 6), 1);
    QCOMPARE(label.pixelIndex(5, 6), 0);
    // The far corner lies well away from the square and shows that the background was set to
    // white.
    QCOMPARE(label.pixelIndex(size.width() - 1, size.height() - 1), 0);
    QCOMPARE(inkBounds(label).topLeft(), QPoint(6, 6));
}

void TstRenderLabel::recordValue_data()
{
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values"); // "<null>" stands for a null value
    QTest::addColumn<QString>("printed");

    // A marker is used because QCOMPARE and the == operator treat a null and an empty QString as
    // equal, while the rows have to tell them apart.
    const QString null = QStringLiteral("<null>");
    QTest::newRow("static-prints-own") << true << QStringList{"Price"} << QStringList{"9.99"} << "Sample";
    QTest::newRow("data-value") << false << QStringList{"Price"} << QStringList{"9.99"} << "9.99";
    // The field is present in the data, so its value stands and the template's sample is not used.
    QTest::newRow("present-empty-wins") << false << QStringList{"Price"} << QStringList{""} << "";
    QTest::newRow("absent-template-value") << false << QStringList{"Name"} << QStringList{"Tea"} << "Sample";
    QTest::newRow("no-data") << false << QStringList{} << QStringList{} << "Sample";
    // Names are compared with their case, so neither value belongs to Price.
    QTest::newRow("case-sensitive") << false << QStringList{"price", "PRICE"} << QStringList{"1", "2"} << "Sample";
    QTest::newRow("null-passed-over") << false << QStringList{"Price"} << QStringList{null} << "Sample";
    // A null value does not end the search; the next entry with the same name is tried.
    QTest::newRow("null-then-value") << false << QStringList{"Price", "Price"} << QStringList{null, "5"} << "5";
    QTest::newRow("first-match-wins") << false << QStringList{"Price", "Price"} << QStringList{"5", "6"} << "5";
    // The first entry is present and not null, so it wins and the 6 after it is never reached.
    QTest::newRow("empty-before-value") << false << QStringList{"Price", "Price"} << QStringList{"", "6"} << "";
}

void TstRenderLabel::recordValue()
{
    QFETCH(bool, isStatic);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QString, printed);

    TextRecord record = textRecord(QStringLiteral("Price"), QStringLiteral("Sample"), 0, 0, 10, 10);
    record.setStatic(isStatic);
    LabelData data;
    // The two lists run in step, so a row must give as many values as names.
    for (int i = 0; i < names.size(); ++i)
        data.addFieldValue(FieldValue(names[i], values[i] == QLatin1String("<null>") ? QString() : values[i]));
    // Called on the class, as the choice of the value needs no renderer or resolution.
    const QString value = LabelRenderer::recordValue(data, record);
    QCOMPARE(value, printed);
    // Checked on its own, because the comparison above would let a null string pass for an empty
    // one.
    QCOMPARE(value.isNull(), false);
}

void TstRenderLabel::valueOnLabel_data()
{
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("dataValue");
    QTest::addColumn<bool>("nameInked");

    QTest::newRow("value-given") << "Name" << fullBlock << true;
    QTest::newRow("present-empty-passed-over") << "Name" << "" << false;
    // The data names another field, so Name falls back to its sample and is inked.
    QTest::newRow("absent-prints-template") << "Other" << "x" << true;
    // With another case the entry does not belong to Name, so its value cannot blank the field.
    QTest::newRow("other-case-prints-template") << "name" << "" << true;
}

// A field whose label value is an empty string prints nothing, although the template has a
// sample value; the other field of the label still prints.
void TstRenderLabel::valueOnLabel()
{
    QFETCH(QString, dataName);
    QFETCH(QString, dataValue);
    QFETCH(bool, nameInked);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // Name covers rows 0 to 79 and Price rows 160 to 239 at 8 dots per millimetre. The gap between
    // them keeps the ink of one out of the area counted for the other.
    TextRecord name = textRecord(QStringLiteral("Name"), fullBlock, 0, 0, 20, 10);
    TextRecord price = textRecord(QStringLiteral("Price"), fullBlock, 0, 20, 20, 10);
    const QImage label = renderer.renderLabel(labelOf(40, 40, {RecordEntry(name), RecordEntry(price)}),
                                              dataOf({FieldValue(dataName, dataValue)}));
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    const int nameInk = inkCount(label, QRect(0, 0, 160, 80));
    if (nameInked)
        QVERIFY2(nameInk > 0, "the name field is blank");
    else
        QCOMPARE(nameInk, 0);
    // Price has no entry in the data and must print its sample in each row, so a blank Name does
    // not cost the rest of the label.
    QVERIFY(inkCount(label, QRect(0, 160, 160, 80)) > 0);
}

void TstRenderLabel::noData_data()
{
    QTest::addColumn<QStringList>("records");

    QTest::newRow("no-records") << QStringList{};
    // RFID records hold a value but draw nothing, so a label made of them alone has nothing to
    // print.
    QTest::newRow("rfid-only") << QStringList{"rfid", "rfid"};
    // Each of the four kinds ends without dots for a different reason, and together they still
    // count as no data.
    QTest::newRow("all-values-empty") << QStringList{"rfid", "text-given-empty", "static-empty", "image-given-empty"};
}

void TstRenderLabel::noData()
{
    QFETCH(QStringList, records);

    labels::RfidRecord rfid;
    rfid.setFieldName(QStringLiteral("Epc"));
    rfid.setValue(QStringLiteral("3034"));
    TextRecord emptyStatic = textRecord(QStringLiteral("Note"), QString(), 0, 10, 20, 10);
    emptyStatic.setStatic(true);
    ImageRecord logo = blackSquare(8, 0, 20);
    // Turned off so that the Logo entry in the label data is used in place of the black square.
    logo.setStatic(false);
    QList<RecordEntry> entries;
    // The kinds are matched by name, and a kind not named in the branches ends up as the image.
    for (const QString &kind : records) {
        if (kind == QLatin1String("rfid"))
            entries << RecordEntry(rfid);
        else if (kind == QLatin1String("text-given-empty"))
            entries << RecordEntry(textRecord(QStringLiteral("Name"), QStringLiteral("Tea"), 0, 0, 20, 10));
        else if (kind == QLatin1String("static-empty"))
            entries << RecordEntry(emptyStatic);
        else
            entries << RecordEntry(logo);
    }
    // This data is passed in every row; it affects the records named Name and Logo and no others.
    const LabelData data = dataOf({FieldValue(QStringLiteral("Name"), QLatin1String("")),
                                   FieldValue(QStringLiteral("Logo"), QLatin1String(""))});

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    QVERIFY(renderer.renderLabel(labelOf(40, 40, entries), data).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("No data for printing"));
}

void TstRenderLabel::bounds_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<bool>("outside");

    // A 100 × 50 mm label at 8 dots per millimetre is 800 × 400 dots.
    QTest::newRow("text-fills-label") << false << 0 << 0 << 100.0 << 50.0 << false << false;
    // 90 + 10 mm ends exactly at 100 mm, dot 800, and touching the edge is still inside.
    QTest::newRow("text-at-right-edge") << false << 90 << 40 << 10.0 << 10.0 << false << false;
    // 10.125 mm are 81 dots, and 720 + 81 = 801 is one more than the label has.
    QTest::newRow("text-one-dot-past-right") << false << 90 << 0 << 10.125 << 10.0 << false << true;
    // 45 + 6 = 51 mm is 408 dots on a label 400 dots high.
    QTest::newRow("text-past-bottom") << false << 0 << 45 << 10.0 << 6.0 << false << true;
    QTest::newRow("text-wider-than-label") << false << 0 << 0 << 101.0 << 10.0 << false << true;
    QTest::newRow("text-negative-left") << false << -1 << 0 << 10.0 << 10.0 << false << true;
    QTest::newRow("text-negative-top") << false << 0 << -1 << 10.0 << 10.0 << false << true;
    QTest::newRow("text-wider-ignoring-bounds") << false << 0 << 0 << 101.0 << 10.0 << true << false;
    QTest::newRow("text-negative-ignoring-bounds") << false << -5 << -5 << 10.0 << 10.0 << true << false;
    // An 80-dot image is 80 + 2 × 6 = 92 dots with its inset: 88 mm + 92 dots fits, 89 mm not.
    QTest::newRow("image-inset-fits") << true << 88 << 0 << 0.0 << 0.0 << false << false;
    // 712 + 92 = 804 is past 800, while the row above ends at 704 + 92 = 796.
    QTest::newRow("image-inset-past-right") << true << 89 << 0 << 0.0 << 0.0 << false << true;
    QTest::newRow("image-past-ignoring-bounds") << true << 95 << 45 << 0.0 << 0.0 << true << false;
}

void TstRenderLabel::bounds()
{
    QFETCH(bool, image);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(bool, ignoreBounds);
    QFETCH(bool, outside);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(ignoreBounds);
    // The width and height columns count for text alone; the image always has its natural 80 dots.
    const RecordEntry entry = image ? RecordEntry(blackSquare(80, left, top))
                                    : RecordEntry(textRecord(QStringLiteral("Name"), fullBlock, left, top, widthMm, heightMm));
    const QImage label = renderer.renderLabel(labelOf(100, 50, {entry}), LabelData());
    if (outside) {
        QVERIFY(label.isNull());
        QCOMPARE(renderer.errorString(),
                 image ? QStringLiteral("Field \"Logo\" out of bounds") : QStringLiteral("Field \"Name\" out of bounds"));
    } else {
        QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
        // A field wider than the label does not enlarge the canvas when bounds are ignored.
        QCOMPARE(label.size(), QSize(800, 400));
        QVERIFY(renderer.errorString().isNull());
    }
}

// With ignoreBounds a field past the label is drawn and cut off by the canvas.
void TstRenderLabel::ignoredBoundsClipAtCanvas()
{
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(true);
    // The 30 by 20 mm box starts at dot (760, 360), so 40 by 40 of its 240 by 160 dots lie on the
    // canvas. The long text wrapped over several lines has to fill that corner.
    TextRecord record = textRecord(QStringLiteral("Name"), fullBlock.repeated(200), 95, 45, 30, 20);
    record.setMultiline(true);
    const QImage label = renderer.renderLabel(labelOf(100, 50, {RecordEntry(record)}), LabelData());
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    const QRect ink = inkBounds(label);
    // The ink starts at the corner of the box, so clipping must not shift the field back onto the
    // label.
    QCOMPARE(ink.topLeft(), QPoint(760, 360));
    // 799 and 399 are the last column and row, so the ink runs right up to the cut.
    QCOMPARE(ink.bottomRight(), QPoint(799, 399));
}

void TstRenderLabel::wholeMillimetrePosition_data()
{
    QTest::addColumn<int>("dpi"); // 0: setDotsPerMm(8.0)
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("at");

    // x = floor(trunc(left) × dotsPerMm), plus the image inset of 6 dots.
    QTest::newRow("10.9-8dpmm") << 0 << "10.9" << "5.5" << QPoint(80 + 6, 40 + 6);
    QTest::newRow("10.0-8dpmm") << 0 << "10" << "5" << QPoint(80 + 6, 40 + 6);
    // 0.99 mm drops to 0 and is not rounded up to 1.
    QTest::newRow("11-8dpmm") << 0 << "11" << "0.99" << QPoint(88 + 6, 0 + 6);
    // 10 × 7.992126 = 79.9 gives 79 and 5 × 7.992126 = 39.96 gives 39. Multiplying 10.9 without
    // dropping the fraction first would give 87.
    QTest::newRow("10.9-203dpi") << 203 << "10.9" << "5.5" << QPoint(79 + 6, 39 + 6);
    // 20 × 11.811 = 236.2 gives 236, and 1.999 drops to 1 mm and so to 11 dots.
    QTest::newRow("20.5-300dpi") << 300 << "20.5" << "1.999" << QPoint(236 + 6, 11 + 6);
}

// Positions read from a template keep their fractions, but a field is placed by whole
// millimetres: left 10.9 mm lands at floor(10 × dotsPerMm), not floor(10.9 × dotsPerMm).
void TstRenderLabel::wholeMillimetrePosition()
{
    QFETCH(int, dpi);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, at);

    const QString png = base64(encode(blackAndWhite(8, 8, {QRect(0, 0, 8, 8)}), "png"));
    // The template goes through the reader because its positions can carry fractions, which the
    // whole numbers of the record helpers cannot express.
    const QString xml = QStringLiteral(
        "<Data><Formatting Width=\"60\" Height=\"30\" TemplateVersion=\"1.1\">"
        "<image fieldname=\"Logo\" static=\"true\" left=\"%1\" top=\"%2\" value=\"%3\"/>"
        "</Formatting><Labels><Label Quantity=\"1\"/></Labels></Data>").arg(left, top, png);
    labels::Formatting tmpl;
    QList<LabelData> labelsRead;
    TemplateReader reader;
    QVERIFY2(reader.read(xml, tmpl, labelsRead), qPrintable(reader.errorString()));
    QCOMPARE(labelsRead.size(), 1);

    LabelRenderer renderer;
    if (dpi)
        renderer.setDpi(dpi);
    else
        renderer.setDotsPerMm(8.0f);
    const QImage label = renderer.renderLabel(tmpl, labelsRead.first());
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    const QRect ink = inkBounds(label);
    // The corner alone is compared, since the size varies with the resolution: at 203 dpi 8 dots
    // are just over 1 mm, so the square grows to 2 mm and 15 dots.
    QCOMPARE(ink.topLeft(), at);
}

void TstRenderLabel::composition_data()
{
    QTest::addColumn<bool>("imageOnTop");
    QTest::addColumn<bool>("firstInkSurvives");

    // A text's transparent dots leave what is under them; an image's white dots are paint.
    QTest::newRow("text-over-text") << false << true;
    QTest::newRow("image-over-text") << true << false;
}

void TstRenderLabel::composition()
{
    QFETCH(bool, imageOnTop);
    QFETCH(bool, firstInkSurvives);

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // Ten blocks from the left edge give ink at both dots that are probed at the end.
    const TextRecord under = textRecord(QStringLiteral("Under"), fullBlock.repeated(10), 0, 0, 20, 10);
    // The full stop is moved to the bottom right of the same box, so it covers the box but leaves
    // the probed dots alone.
    TextRecord over = textRecord(QStringLiteral("Over"), QStringLiteral("."), 0, 0, 20, 10);
    over.setAlign(TextRecord::HAlign::Right);
    over.setValign(TextRecord::VAlign::Bottom);
    ImageRecord white;
    white.setFieldName(QStringLiteral("White"));
    white.setStatic(true);
    // The picture is white from edge to edge and opaque, so what it does to the text below comes
    // from its paint and not from ink of its own.
    white.setValue(base64(encode(blackAndWhite(160, 80, {}), "png")));
    const RecordEntry top = imageOnTop ? RecordEntry(white) : RecordEntry(over);
    // The later entry is painted over the earlier one; swapping them would hide nothing in the
    // image row.
    const QImage label = renderer.renderLabel(labelOf(40, 20, {RecordEntry(under), top}), LabelData());
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    // The block text's ink at (20, 15) lies inside the white image's picture (from 6, 6 on).
    QCOMPARE(isInk(label, 20, 15), firstInkSurvives);
    // The picture starts at dot 6, so dot (2, 2) keeps the text's ink in both rows.
    QCOMPARE(isInk(label, 2, 2), true); // inside the image's transparent inset
}

// A failure stays readable after the failed label; the next label's fields start afresh.
void TstRenderLabel::errorAcrossLabels()
{
    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    // 200 mm on a 100 mm label, so the field is refused and the whole label comes back null.
    const TextRecord wide = textRecord(QStringLiteral("Wide"), QStringLiteral("x"), 0, 0, 200, 10);
    QVERIFY(renderer.renderLabel(labelOf(100, 50, {RecordEntry(wide)}), LabelData()).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("Field \"Wide\" out of bounds"));

    const TextRecord fine = textRecord(QStringLiteral("Fine"), QStringLiteral("x"), 0, 0, 20, 10);
    QVERIFY(!renderer.renderLabel(labelOf(100, 50, {RecordEntry(fine)}), LabelData()).isNull());
    // The same renderer is used again, and a success has to clear the message of the failure
    // before it.
    QVERIFY(renderer.errorString().isNull());

    // After a success an empty label must set its own message, so the error is not merely left
    // over from the first label.
    QVERIFY(renderer.renderLabel(labelOf(100, 50, {}), LabelData()).isNull());
    QCOMPARE(renderer.errorString(), QStringLiteral("No data for printing"));
}

void TstRenderLabel::absurdLabels_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<QString>("error");

    // NaN is false in every ordered comparison, so a size check must be written to fail when its
    // condition does not hold.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QString outside = QStringLiteral("Field \"Name\" out of bounds");
    // The field cannot fit such a label, so its error is reported and not one about the label
    // size.
    QTest::newRow("negative-width") << -100 << 50 << 8.0f << false << outside;
    QTest::newRow("zero-size") << 0 << 0 << 8.0f << false << outside;
    // With bounds ignored the field passes, and the size of the canvas is what stops the label.
    QTest::newRow("zero-size-ignoring-bounds") << 0 << 0 << 8.0f << true
                                               << QStringLiteral("Label size 0 x 0 mm is invalid");
    QTest::newRow("negative-ignoring-bounds") << 100 << -50 << 8.0f << true
                                              << QStringLiteral("Label size 100 x -50 mm is invalid");
    // The field fits here, and the canvas of 800000 by 800000 dots is refused.
    QTest::newRow("huge") << 100000 << 100000 << 8.0f << false
                          << QStringLiteral("Label size 100000 x 100000 mm is too large to print");
    QTest::newRow("int-max") << INT_MAX << INT_MAX << 8.0f << true
                             << QStringLiteral("Label size 2147483647 x 2147483647 mm is too large to print");
    // 40000 by 80 dots are just 3.2 million, so the length of a side is limited as well as the
    // area.
    QTest::newRow("long-strip") << 5000 << 10 << 8.0f << false
                                << QStringLiteral("Label size 5000 x 10 mm is too large to print");
    QTest::newRow("nan-resolution") << 100 << 50 << nan << false << outside;
    // At 0 dots per millimetre the label has no dots at all, so the field is outside it.
    QTest::newRow("zero-resolution") << 100 << 50 << 0.0f << false << outside;
    QTest::newRow("negative-resolution") << 100 << 50 << -8.0f << false << outside;
    // Infinity makes the label endless, so the field is not outside and the canvas check has to
    // refuse it.
    QTest::newRow("inf-resolution") << 100 << 50 << inf << false
                                    << QStringLiteral("Label size 100 x 50 mm is too large to print");
}

// Sizes no printer has: no crash, no allocation of the impossible canvas, and a clear message.
void TstRenderLabel::absurdLabels()
{
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(float, dotsPerMm);
    QFETCH(bool, ignoreBounds);
    QFETCH(QString, error);

    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMm);
    renderer.setIgnoreBounds(ignoreBounds);
    const TextRecord record = textRecord(QStringLiteral("Name"), QStringLiteral("Tea"), 0, 0, 10, 5);
    // The order of the checks is part of what is tested: the field's bounds are judged before the
    // canvas is made.
    QVERIFY(renderer.renderLabel(labelOf(widthMm, heightMm, {RecordEntry(record)}), LabelData()).isNull());
    QCOMPARE(renderer.errorString(), error);
}

void TstRenderLabel::sampleLabel_data()
{
    QTest::addColumn<int>("label");

    QTest::newRow("coffee") << 0;
    QTest::newRow("tea") << 1;
}

// The sample shelf label reads and prints at 203 dpi; each field's ink stays inside its box
// (millimetre boxes at 8 dots per millimetre), and every field that has a value inks.
void TstRenderLabel::sampleLabel()
{
    QFETCH(int, label);

    // The path is built from the test sources' own directory, so the test does not depend on where
    // it is started.
    QFile file(QStringLiteral(TESTS_SOURCE_DIR "/../samples/label-58x40.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    labels::Formatting tmpl;
    QList<LabelData> data;
    TemplateReader reader;
    QVERIFY2(reader.read(QString::fromUtf8(file.readAll()), tmpl, data), qPrintable(reader.errorString()));
    // These counts tie the test to the sample: two labels, the first to be printed twice, and six
    // records. A change to the sample has to be followed here and in the boxes below.
    QCOMPARE(data.size(), 2);
    QCOMPARE(data.first().quantity(), 2);
    QCOMPARE(tmpl.records().size(), 6);

    LabelRenderer renderer;
    // At 8 dots per millimetre the 58 by 40 mm label is 464 by 320 dots, and millimetre boxes fall
    // on whole dots.
    renderer.setDotsPerMm(8.0f);
    const QImage image = renderer.renderLabel(tmpl, data.at(label));
    QVERIFY2(!image.isNull(), qPrintable(renderer.errorString()));
    QCOMPARE(image.size(), QSize(464, 320));

    // Boxes in dots: the logo with its 6-dot inset, then the text boxes.
    const QList<QRect> boxes = {QRect(8, 8, 76, 76), QRect(96, 16, 360, 56), QRect(8, 96, 448, 96),
                                QRect(8, 208, 208, 40), QRect(8, 256, 208, 40), QRect(224, 200, 232, 112)};
    int inkInBoxes = 0;
    for (const QRect &box : boxes) {
        const int ink = inkCount(image, box);
        QVERIFY2(ink > 0, qPrintable(picture(image)));
        inkInBoxes += ink;
    }
    // The boxes do not overlap, so their ink adds up to the total only if no dot lies outside
    // them.
    QCOMPARE(inkInBoxes, inkCount(image));
}

void TstRenderLabel::absurdPositions_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<QString>("error"); // null: the label prints

    const QString outside = QStringLiteral("Field \"Logo\" out of bounds");
    QTest::newRow("huge-left") << "1e308" << "0" << false << outside;
    QTest::newRow("huge-negative-top") << "0" << "-1e308" << false << outside;
    // One more than the largest int, so a position that is cast before it is checked would go
    // wrong here.
    QTest::newRow("beyond-int") << "2147483648" << "0" << false << outside;
    // The reader takes texts that are not finite numbers as 0.
    QTest::newRow("infinite-left-reads-0") << "inf" << "0" << false << QString();
    QTest::newRow("nan-reads-0") << "nan" << "nan" << false << QString();
    // The label still prints: a field that is drawn off the canvas counts as data, so the result
    // is not refused for having none.
    QTest::newRow("huge-left-ignoring-bounds") << "1e308" << "1e308" << true << QString();
}

// Positions that no label has, read from a template: no crash and no overflow in the dot
// arithmetic; the field is out of bounds, or drawn off the canvas when bounds are ignored.
void TstRenderLabel::absurdPositions()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, ignoreBounds);
    QFETCH(QString, error);

    const QString png = base64(encode(blackAndWhite(8, 8, {QRect(0, 0, 8, 8)}), "png"));
    // The positions are kept as text up to the reader, so the tests cover its number parsing
    // together with the renderer.
    const QString xml = QStringLiteral(
        "<Data><Formatting Width=\"60\" Height=\"30\" TemplateVersion=\"1.1\">"
        "<image fieldname=\"Logo\" static=\"true\" left=\"%1\" top=\"%2\" value=\"%3\"/>"
        "</Formatting><Labels><Label/></Labels></Data>").arg(left, top, png);
    labels::Formatting tmpl;
    QList<LabelData> labelsRead;
    TemplateReader reader;
    QVERIFY2(reader.read(xml, tmpl, labelsRead), qPrintable(reader.errorString()));

    LabelRenderer renderer;
    renderer.setDotsPerMm(8.0f);
    renderer.setIgnoreBounds(ignoreBounds);
    const QImage label = renderer.renderLabel(tmpl, labelsRead.first());
    if (error.isNull()) {
        QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
        // 60 by 30 mm at 8 dots per millimetre; a far-off field must not change the canvas.
        QCOMPARE(label.size(), QSize(480, 240));
    } else {
        QVERIFY(label.isNull());
        QCOMPARE(renderer.errorString(), error);
    }
}


void TstRenderLabel::sameDotsAsGreyCanvas_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("records");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<bool>("ignoreBounds");
    QTest::addColumn<bool>("plain"); // every field's dots opaque black, opaque white or clear

    // The markers are the number in the field name, left, top, orientation and border style. Each
    // arg call fills the lowest marker left, so the calls must come in that order.
    const QString text = QStringLiteral(
        "<text fieldname=\"T%1\" static=\"true\" value=\"Lot 4711, 12.49\" left=\"%2\" top=\"%3\" width=\"30\" "
        "height=\"8\" orientation=\"%4\" fontname=\"DejaVu Sans\" fontsize=\"9\" fontstyle=\"bold\" "
        "border=\"left top right bottom\" borderwidth=\"2\" borderstyle=\"%5\"/>");
    // The picture goes in last. Base64 contains no percent sign, so the text cannot be mistaken
    // for a marker.
    const auto image = [](const QString &png, int left, int top, int orientation) {
        return QStringLiteral("<image fieldname=\"I\" static=\"true\" left=\"%1\" top=\"%2\" orientation=\"%3\" "
                              "borderwidth=\"1\" borderstyle=\"solid\" value=\"%4\"/>")
            .arg(left).arg(top).arg(orientation).arg(png);
    };
    // Type and value are filled together, then the orientation takes marker 3 and the size marker
    // 4. The numbers decide, not their place in the text. The size is passed as ready attributes
    // because the rows need different boxes.
    const auto barcode = [](const QString &type, const QString &value, int orientation, const QString &size) {
        return QStringLiteral("<barcode fieldname=\"B\" static=\"true\" type=\"%1\" value=\"%2\" left=\"2\" top=\"12\" "
                              "%4 orientation=\"%3\" printhri=\"true\" fontsize=\"7\"/>")
            .arg(type, value).arg(orientation).arg(size);
    };
    // Index 0 is white and index 1 black. Neither 37 nor 23 is a multiple of 3, so the pattern is
    // cut at the right and bottom and is not the same under a turn.
    const QString blackWhite = twoColourPng(37, 23, qRgb(255, 255, 255), qRgb(0, 0, 0));
    // Neither colour is black or white, so these dots have to go through the threshold.
    const QString colours = twoColourPng(37, 23, qRgb(200, 30, 30), qRgb(20, 20, 220));
    // Greys on both sides of the threshold, where the canvas's 4-bit rounding decides.
    const QString nearThreshold = twoColourPng(37, 23, qRgb(127, 127, 127), qRgb(128, 128, 128));

    // In these rows + binds tighter than <<, so the records are joined into one text before they
    // enter the column.
    QTest::newRow("texts-turned") << "80" << "60"
        << text.arg(1).arg(1).arg(1).arg(0).arg("solid") + text.arg(2).arg(1).arg(10).arg(180).arg("double")
           + QStringLiteral("<text fieldname=\"V\" static=\"true\" value=\"Up the side\" left=\"40\" top=\"20\" "
                            "width=\"30\" height=\"8\" orientation=\"90\" fontname=\"DejaVu Sans\" fontsize=\"8\"/>")
        << 8.0f << false << true;
    // 600 dpi is about 23.6 dots per millimetre, and together with the first row each border style
    // has been used once.
    QTest::newRow("texts-600dpi") << "40" << "30"
        << text.arg(1).arg(1).arg(1).arg(270).arg("dotted") + text.arg(2).arg(5).arg(9).arg(0).arg("dashed")
        << float(600 / 25.4f) << false << true;
    // The picture starts inside the text's box, so its white dots have to cover text ink and its
    // inset has to let it through.
    QTest::newRow("image-upright-over-text") << "60" << "40"
        << text.arg(1).arg(1).arg(1).arg(0).arg("solid") + image(blackWhite, 3, 2, 0) << 8.0f << false << true;
    // The turned pictures use the 203 dpi factor, where millimetres do not fall on whole dots.
    for (int orientation : {90, 180, 270}) {
        QTest::addRow("image-turned-%d", orientation) << "60" << "40"
            << text.arg(1).arg(1).arg(1).arg(0).arg("solid") + image(blackWhite, 3, 2, orientation)
            << 7.992126f << false << true;
    }
    // The last column is false, as opaque red and blue are not plain dots.
    QTest::addRow("colour-image-over-text") << "60" << "40"
        << text.arg(1).arg(1).arg(1).arg(0).arg("solid") + image(colours, 3, 2, 0) << 8.0f << false << false;
    // The order is turned round here: the text comes second and is painted over the greys.
    QTest::addRow("grey-image-then-text") << "60" << "40"
        << image(nearThreshold, 3, 2, 0) + text.arg(1).arg(1).arg(1).arg(0).arg("solid") << 8.0f << false << false;
    // The text runs off the left and bottom edges and the picture off the right and top, so
    // clipping is covered on all four sides. This works with bounds ignored; otherwise the fields
    // would be refused.
    QTest::newRow("fields-off-the-canvas") << "30" << "20"
        << text.arg(1).arg(-5).arg(15).arg(0).arg("solid") + image(blackWhite, 25, -2, 0) << 8.0f << true << true;
    // Codes are turned to all four orientations, as bars and modules must stay aligned to dots in
    // each.
    for (int orientation : {0, 90, 180, 270}) {
        QTest::addRow("qr-%d", orientation) << "60" << "60"
            << barcode("qrcode", "https://example.com/p/123456?lot=L000042", orientation, "width=\"30\" height=\"30\"")
            << 7.992126f << false << true;
        // The box is turned together with the code: 40 by 15 mm, or 15 by 40 when isAcross holds
        // for the orientation. With a fixed box the turned code would be given the short side for
        // its length.
        QTest::addRow("code128-%d", orientation) << "60" << "60"
            << barcode("code128", "ORV1000042", orientation,
                       rendering::isAcross(orientation) ? "width=\"15\" height=\"40\"" : "width=\"40\" height=\"15\"")
            << 7.992126f << false
            << true;
        QTest::addRow("ean13-%d", orientation) << "60" << "60"
            << barcode("ean13", "4600000000427", orientation, "width=\"-1\" height=\"16\"") << 11.811024f << false
            << true;
    }
    QTest::newRow("pdf417") << "80" << "60" << barcode("pdf417", "Lot 4711 use by 01.02.27", 0, "width=\"60\" height=\"20\"")
        << 7.992126f << false << true;
    QTest::newRow("datamatrix-90") << "60" << "60" << barcode("datamatrix", "Lot 4711", 90, "width=\"20\" height=\"20\"")
        << 7.992126f << false << true;
    QTest::newRow("databar-stacked") << "80" << "60"
        << barcode("databarexpandedstacked", "(01)04600000000428(10)LOT4711", 0, "width=\"50\" height=\"30\"")
        << 7.992126f << false << true;
}

// Whatever the fields hold, the label has the dots (and bytes, padding and colour table
// included) of the fields painted in turn onto the grey canvas and thresholded by Qt.
void TstRenderLabel::sameDotsAsGreyCanvas()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, records);
    QFETCH(float, dotsPerMm);
    QFETCH(bool, ignoreBounds);
    QFETCH(bool, plain);

    labels::Formatting tmpl;
    LabelData data;
    QVERIFY(readLabel(width, height, records, tmpl, data));
    LabelRenderer renderer;
    renderer.setDotsPerMm(dotsPerMm);
    renderer.setIgnoreBounds(ignoreBounds);
    // Rendered before greyCanvasLabel is called, because this call sets the label size that the
    // field calls there work with.
    const QImage label = renderer.renderLabel(tmpl, data);
    QVERIFY2(!label.isNull(), qPrintable(renderer.errorString()));
    bool plainFields = false;
    const QImage expected = greyCanvasLabel(renderer, tmpl, data, plainFields);
    // Checks the row itself: if a field's dots stopped being plain, or became so, the row would no
    // longer test the case it was written for.
    QCOMPARE(plainFields, plain);
    // Format, colour table and size are compared first, since equal bytes mean the same dots only
    // when these agree.
    QCOMPARE(label.format(), expected.format());
    QCOMPARE(label.colorTable(), expected.colorTable());
    QCOMPARE(label.size(), expected.size());
    // Two blank labels would match each other, so there has to be ink for the comparison to say
    // anything.
    QVERIFY(inkCount(label) > 0);
    // Runs before the raw bytes because it describes where the dots differ, which a failed byte
    // comparison does not.
    const QString difference = compareInk(label, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Qt pads each row of a QImage to 32 bits. A 60 mm label at 7.992126 is 479 dots wide and
    // takes 480 bits a row, so the spare bit at the end of each row must match too.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(label.constBits()), int(label.sizeInBytes())),
             QByteArray(reinterpret_cast<const char *>(expected.constBits()), int(expected.sizeInBytes())));
}

// The macro creates the application object before the tests run, which Qt needs for fonts and
// text. The moc output follows because the class is declared in this source file.
QTEST_MAIN(TstRenderLabel)
#include "tst_renderlabel.moc"
