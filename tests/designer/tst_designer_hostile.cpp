// Bad input stays harmless on the canvas: hundreds of fields, fields far off the label,
// absurd sizes and font sizes, a resolution of 0 or 1 dpi from the host, an image value that
// is no image. Nothing crashes or hangs, memory stays bounded, and the template still writes.
#define QTEST_QPA_MOUSE_HANDLING
#include "abstractview.h"
#include "barcodeview.h"
#include "designertest.h"
#include "imageview.h"
#include "labeldesignerdialog.h"
#include "labelmodel.h"
#include "labelview.h"
#include "sticker.h"
#include "templatereader.h"
#include "textview.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListView>

using namespace designertest;
using labels::BarcodeRecord;
using labels::RecordEntry;

namespace {

// The lookup goes by object name, so renaming the child widget makes this return null, and the
// callers dereference the result without a check.
QGraphicsView *graphicsOf(LabelView &view)
{
    return view.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
}

// The cast is unchecked: it holds only while the list view is given the LabelModel itself, with no
// proxy model in between.
LabelModel *modelOf(LabelView &view)
{
    return static_cast<LabelModel *>(view.findChild<QListView *>(QStringLiteral("listView"))->model());
}

// Takes the first Sticker among the scene's items, so it suits a scene with one label. Callers
// dereference the result, which is null when the scene holds none.
Sticker *stickerOf(LabelView &view)
{
    for (QGraphicsItem *item : graphicsOf(view)->scene()->items()) {
        if (auto *s = dynamic_cast<Sticker *>(item))
            return s;
    }
    return nullptr;
}

// Counts every plain line item in the scene, whatever it was added for. Any other use of
// QGraphicsLineItem on the canvas would change the counts the lattice tests expect.
int latticeLines(LabelView &view)
{
    int count = 0;
    // The comparison adds 0 or 1, so items of other types pass through without effect.
    for (QGraphicsItem *item : graphicsOf(view)->scene()->items())
        count += item->type() == QGraphicsLineItem::Type;
    return count;
}

// A template document with the given records' XML, on a label of the given size.
QString document(const QString &width, const QString &height, const QString &records)
{
    // The three strings go through one arg() call, which replaces all markers in a single pass. A
    // "%1" inside the records' XML would therefore stay as it is, while chained calls would fill
    // it in.
    return QStringLiteral("<Data><Formatting Width=\"%1\" Height=\"%2\" TemplateVersion=\"1.1\">%3</Formatting>"
                          "<Labels/></Data>")
        .arg(width, height, records);
}

// The numbers are taken as text, so a row can pass "nan", "1e12" or a number beyond int that no
// numeric parameter could carry through. Nothing is escaped: a name holding a quote or "<" would
// break the XML.
QString textXml(const QString &name, const QString &left, const QString &top, const QString &width,
                const QString &height, const QString &fontSize)
{
    return QStringLiteral("<text fieldname=\"%1\" left=\"%2\" top=\"%3\" width=\"%4\" height=\"%5\" fontsize=\"%6\" "
                          "fontname=\"DejaVu Sans\" multiline=\"true\"/>")
        .arg(name, left, top, width, height, fontSize);
}

} // namespace

// Each test builds its own designer, canvas or renderer, so the tests share no state and can run
// alone or in any order. Qt Test pairs a slot with its rows by the "_data" suffix.
class TestDesignerHostile : public QObject
{
    Q_OBJECT

private slots:
    void hundredsOfFields();
    void absurdTemplates_data();
    void absurdTemplates();
    void resolutionFromHost_data();
    void resolutionFromHost();
    void absurdLabelSizes_data();
    void absurdLabelSizes();
    void imageValueThatIsNoImage();
    void gesturesAtTheLimits();
};

// 400 fields of every kind load, show, take a selection, delete and write.
void TestDesignerHostile::hundredsOfFields()
{
    QString records;
    // Each round adds four records, a text, a barcode, an image and an RFID tag, which makes the
    // 400 that is compared below. The remainders keep every field's top left corner on the 100 x
    // 80 mm label: text 95 stands at left 5, top 35.
    for (int i = 0; i < 100; ++i) {
        records += textXml(QStringLiteral("Text %1").arg(i), QString::number(i % 90), QString::number(i % 60),
                           QStringLiteral("20"), QStringLiteral("6"), QStringLiteral("8"));
        // The type name cycles through 16 entries, so 100 rounds reach each of them at least six
        // times; round 17 uses entry 1.
        records += QStringLiteral("<barcode fieldname=\"Code %1\" type=\"%2\" left=\"%3\" top=\"%4\" height=\"10\" "
                                  "fontsize=\"8\" printhri=\"true\" value=\"\"/>")
                       .arg(i).arg(BarcodeRecord::typeNames.at(i % 16)).arg(i % 50).arg(i % 40);
        // Odd rounds give a static image, even rounds one that is not static, so both ways of
        // showing an image are loaded with the same picture bytes.
        records += QStringLiteral("<image fieldname=\"Image %1\" left=\"%2\" top=\"1\" width=\"8\" height=\"8\" "
                                  "static=\"%3\" value=\"%4\"/>")
                       .arg(i).arg(i % 70).arg(i % 2 ? "true" : "false")
                       .arg(QString::fromLatin1(pngFile(16, 16).toBase64()));
        records += QStringLiteral("<rfid fieldname=\"Tag %1\" value=\"E2\"/>").arg(i);
    }
    LabelDesignerDialog designer;
    LabelView &view = canvasOf(designer);
    designer.resize(1174, 563);
    designer.show();
    QString error;
    QVERIFY2(designer.loadTemplate(document(QStringLiteral("100"), QStringLiteral("80"), records), &error),
             qPrintable(error));
    QCOMPARE(modelOf(view)->rowCount(), 400);
    view.setLattice(true);
    // The area is in scene units, one per dot. At 203 dpi the label is about 799 dots wide, so
    // 8000 covers all of it with room to spare.
    graphicsOf(view)->scene()->setSelectionArea(QPainterPath([] {
        QPainterPath path;
        path.addRect(0, 0, 8000, 8000);
        return path;
    }()));
    QVERIFY(!graphicsOf(view)->scene()->selectedItems().isEmpty());
    labels::Formatting written;
    QList<labels::LabelData> samples;
    TemplateReader reader;
    // Writing happens while the selection stands and before anything is deleted, because the count
    // of 400 needs every record still there.
    QVERIFY2(reader.read(designer.saveTemplateXml(), written, samples), qPrintable(reader.errorString()));
    QCOMPARE(written.records().size(), 400);
    view.deleteSelected();
    QVERIFY(modelOf(view)->rowCount() < 400);
}

// The sizes here are wrong but the XML is well formed, and the test requires each of these
// documents to load. A row that the reader should reject does not belong in this table.
void TestDesignerHostile::absurdTemplates_data()
{
    QTest::addColumn<QString>("xml");
    // This still fits an int, whose largest value is 2147483647, but no longer does once it is
    // turned into dots: at about 8 dots per millimetre it becomes some 8,000,000,000.
    const QString huge = QStringLiteral("1000000000");
    // The fields lie beyond the right and bottom edges, and far to the left and above. A top of
    // -1e12 does not fit an int even in millimetres.
    QTest::newRow("fields-far-off-the-label")
        << document(QStringLiteral("50"), QStringLiteral("30"),
                    textXml(QStringLiteral("Far"), huge, huge, QStringLiteral("20"), QStringLiteral("5"),
                            QStringLiteral("8"))
                        + textXml(QStringLiteral("Before"), QStringLiteral("-400"), QStringLiteral("-1e12"),
                                  QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("8"))
                        + QStringLiteral("<barcode fieldname=\"B\" type=\"qrcode\" left=\"3000000\" top=\"2\" "
                                         "width=\"20\" height=\"20\" printhri=\"false\" value=\"x\"/>"));
    // The sizes cover values beyond int once scaled, "nan" and "inf", and 1e300, which is more
    // than a float can hold. The image carries a real 8 x 8 picture, so it is the box and not the
    // value that is out of range.
    QTest::newRow("absurd-box-sizes")
        << document(QStringLiteral("50"), QStringLiteral("30"),
                    textXml(QStringLiteral("Wide"), QStringLiteral("1"), QStringLiteral("1"), huge, huge,
                            QStringLiteral("8"))
                        + textXml(QStringLiteral("Nan"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("8"))
                        + QStringLiteral("<barcode fieldname=\"Tall\" type=\"code128\" left=\"1\" top=\"1\" "
                                         "width=\"2000000000\" height=\"1e300\" printhri=\"true\" fontsize=\"8\" "
                                         "value=\"x\" static=\"true\"/>"
                                         "<image fieldname=\"I\" left=\"1\" top=\"1\" width=\"1e9\" height=\"1e9\" "
                                         "static=\"true\" value=\"%1\"/>")
                              .arg(QString::fromLatin1(pngFile(8, 8).toBase64())));
    // The sizes run from large through the largest int to a negative one, and the barcode tries
    // the same on its human readable text. The boxes stay ordinary, so only the font is at stake.
    QTest::newRow("absurd-font-sizes")
        << document(QStringLiteral("50"), QStringLiteral("30"),
                    textXml(QStringLiteral("Huge"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("40"),
                            QStringLiteral("20"), QStringLiteral("100000"))
                        + textXml(QStringLiteral("Largest"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("40"),
                                  QStringLiteral("20"), QStringLiteral("2147483647"))
                        + textXml(QStringLiteral("Negative"), QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("-30"))
                        + QStringLiteral("<barcode fieldname=\"Hri\" type=\"code128\" left=\"1\" top=\"1\" "
                                         "height=\"10\" printhri=\"true\" fontsize=\"2000000000\" value=\"x\"/>"));
}

void TestDesignerHostile::absurdTemplates()
{
    QFETCH(QString, xml);
    LabelDesignerDialog designer;
    LabelView &view = canvasOf(designer);
    designer.resize(800, 500);
    designer.show();
    QString error;
    QVERIFY2(designer.loadTemplate(xml, &error), qPrintable(error));
    view.setLattice(true);
    LabelModel *model = modelOf(view);
    // Without this check an empty model would skip both loops below and the test would pass having
    // tried nothing.
    QVERIFY(model->rowCount() > 0);
    for (AbstractView *item : model->items()) {
        // A preview that cannot be drawn is empty or a message, never beyond the renderer's limits.
        QVERIFY(item->preview().width() <= LabelRenderer::maxImageSide);
        QVERIFY(item->preview().height() <= LabelRenderer::maxImageSide);
        // The selection is left on for the repaint below, so the selected look of these items is
        // painted too.
        item->setSelected(true);
    }
    // Edits through the table's rows still work on such fields.
    for (AbstractView *item : model->items()) {
        // Each property is read in its edit form and written straight back. The result of the
        // write is not checked, since a value such as a "nan" width may be refused; what counts is
        // that the item survives it.
        const QList<ViewProperty *> properties = item->properties();
        for (int row = 0; row < properties.size(); ++row)
            item->setPropertyValue(properties.at(row), item->propertyValue(properties.at(row), Qt::EditRole));
    }
    // repaint() paints at once instead of queuing an update, so a failure while drawing shows here
    // and not later during the save.
    graphicsOf(view)->viewport()->repaint();
    const QString written = designer.saveTemplateXml();
    labels::Formatting back;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    QVERIFY2(reader.read(written, back, labels), qPrintable(reader.errorString()));
    // Compared with the model instead of a fixed number, because the rows hold different numbers
    // of fields. A field dropped on writing or reading makes the two differ.
    QCOMPARE(back.records().size(), model->rowCount());
}

void TestDesignerHostile::resolutionFromHost_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("stickerWidth"); // of a 100 mm label
    QTest::addColumn<int>("lines");
    // Below 3 dpi the value is refused: the canvas stays at 203 dpi.
    QTest::newRow("zero") << 0 << 799 << 20;
    QTest::newRow("one") << 1 << 799 << 20;
    QTest::newRow("negative") << -300 << 799 << 20;
    // 3 dpi: a 100 x 80 mm label is 11 x 9 dots, the lattice step one dot.
    QTest::newRow("three") << 3 << 11 << 30;
    // 600 / 25.4 is about 23.622 dots per millimetre, so 100 mm make 2362.2 dots, cut to 2362. The
    // default of 203 dpi gives 799.2, cut to 799.
    QTest::newRow("600") << 600 << 2362 << 20;
    // Unbounded, 100 mm would be about 393,700 dots here; the canvas stops at 32767. The largest
    // int below must end at the same width without overflowing on the way.
    QTest::newRow("huge") << 100000 << 32767 << 2;
    QTest::newRow("largest-int") << 2147483647 << 32767 << 2;
}

// The host passes 0 for a resolution that is not a number; the canvas neither hangs on a
// lattice of step 0 nor divides by zero.
void TestDesignerHostile::resolutionFromHost()
{
    QFETCH(int, dpi);
    QFETCH(int, stickerWidth);
    QFETCH(int, lines);
    LabelDesignerDialog designer;
    LabelView &view = canvasOf(designer);
    // Set before the load, so a resolution that is taken is the one the template is laid out with.
    designer.setDpi(dpi);
    QVERIFY(designer.loadTemplate(document(QStringLiteral("100"), QStringLiteral("80"),
                                           textXml(QStringLiteral("Name"), QStringLiteral("10"), QStringLiteral("10"),
                                                   QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("10")))));
    view.setLattice(true);
    QCOMPARE(stickerOf(view)->width(), stickerWidth);
    QCOMPARE(latticeLines(view), lines);
    AbstractView *item = modelOf(view)->items().at(0);
    // Fifty dots are about 6 mm at 203 dpi but only about a hundredth of a millimetre at 100000
    // dpi. The check below therefore asks that the field has not dropped under its starting 10 mm,
    // not for an exact position.
    item->setX(item->x() + 50);
    QVERIFY(qobject_cast<TextView *>(item)->record().left() >= 10);
    // Capping the canvas concerns dots only: the label keeps its 100 mm whatever the resolution.
    QCOMPARE(view.label().width(), 100);
}

// Each value is used for both sides of the label. Values that give no drawable length end at 0
// dots, and those that are too large end at the renderer's limit.
void TestDesignerHostile::absurdLabelSizes_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("dots");
    QTest::newRow("nan") << qQNaN() << 0;
    QTest::newRow("infinite") << qInf() << LabelRenderer::maxImageSide;
    QTest::newRow("negative") << -20.0 << 0;
    QTest::newRow("largest-int") << 2147483647.0 << LabelRenderer::maxImageSide;
    QTest::newRow("zero") << 0.0 << 0;
}

// The label's size on the canvas stays within what can be drawn; the lattice stays bounded.
void TestDesignerHostile::absurdLabelSizes()
{
    QFETCH(double, mm);
    QFETCH(int, dots);
    LabelView view;
    // Switched on before the sizes, so the lattice has to cope with each change, including the
    // moment when only the width is absurd.
    view.setLattice(true);
    view.setLabelWidth(mm);
    view.setLabelHeight(mm);
    QCOMPARE(stickerOf(view)->width(), dots);
    QCOMPARE(stickerOf(view)->height(), dots);
    // Each direction may have one line per 79 dots and two more. A limit of 790 dots, for example,
    // would allow 2 * (10 + 2) = 24 lines. The bound grows with the drawable side and not with the
    // millimetres asked for.
    QVERIFY(latticeLines(view) <= 2 * (LabelRenderer::maxImageSide / 79 + 2));
    const labels::Formatting label = view.label();
    // The label keeps the millimetres that were asked for, cut to a whole number, even where the
    // dots were capped. The expected value goes through truncToInt() because a plain cast of NaN
    // or infinity to int is undefined.
    QVERIFY(label.width() == labels::truncToInt(mm));
}

void TestDesignerHostile::imageValueThatIsNoImage()
{
    LabelRenderer renderer;
    setUpLikeCanvas(renderer);
    // The second value begins like a PNG file and then breaks off, so looking at the signature
    // alone would not reject it. The third is large and made of one repeated byte.
    for (const QByteArray &value : { QByteArray("just some words"), QByteArray("\x89PNG\r\n\x1a\n broken"),
                                     QByteArray(100000, '\xff') }) {
        labels::ImageRecord record = image(QStringLiteral("Picture"), 0, 0, 0, 0, value);
        const ImageView item(record, &renderer);
        // Constructing the item already draws the preview, which is why the renderer holds the
        // message before anything else is called.
        QCOMPARE(renderer.errorString(), QStringLiteral("Invalid image (field \"Picture\")"));
        // The message takes a square of 40 mm when the record gives no size; at 203 dpi that is
        // 319.7 dots, cut to 319.
        const int side = int(std::floor(renderer.dotsPerMm() * 40.0f));
        QCOMPARE(item.preview().size(), QSize(side, side));
        QVERIFY(opaqueCount(item.preview()) > 0);
        // Its size stays "its own": there is no picture to take one from.
        QCOMPARE(item.record().width(), 0.0);
    }
}

// Arrow keys and edge drags on a field whose geometry is at the int range's end.
void TestDesignerHostile::gesturesAtTheLimits()
{
    LabelDesignerDialog designer;
    LabelView &view = canvasOf(designer);
    designer.resize(1000, 700);
    designer.show();
    designer.activateWindow();
    // Key clicks need a focused widget, and setFocus() takes effect only in an active window, so
    // the test waits here first.
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    // The order of the two fields matters: "Near" is picked out as item 1 further down. "Edge"
    // mixes positions and sizes beyond int with a top at exactly the largest int.
    QVERIFY(designer.loadTemplate(document(
        QStringLiteral("100"), QStringLiteral("80"),
        textXml(QStringLiteral("Edge"), QStringLiteral("1e15"), QStringLiteral("2147483647"), QStringLiteral("1e15"),
                QStringLiteral("1e15"), QStringLiteral("8"))
            + textXml(QStringLiteral("Near"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("30"),
                      QStringLiteral("10"), QStringLiteral("8")))));
    QGraphicsView *graphics = graphicsOf(view);
    for (AbstractView *item : modelOf(view)->items())
        item->setSelected(true);
    graphics->setFocus();
    // Down and up cancel out, as do one right and the left. One step right remains, so "Near" goes
    // from 10 to 11.
    for (Qt::Key key : { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right })
        QTest::keyClick(graphics->viewport(), key);
    auto *near = qobject_cast<TextView *>(modelOf(view)->items().at(1));
    // Every selected field is moved with the geometry remembered for it.
    QCOMPARE(near->record().left(), 11);
    // An edge drag over a field that also stands selected far away.
    graphics->centerOn(near);
    // Taken after centerOn(), because scrolling changes what mapFromScene() returns.
    const QRectF r = near->sceneBoundingRect();
    // One dot inside the right edge and halfway down, so the press lands on the edge and clear of
    // the corners.
    const QPoint grip = graphics->mapFromScene(QPointF(r.right() - 1, r.center().y()));
    QTest::mouseMove(graphics->viewport(), grip);
    QTest::mousePress(graphics->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(graphics->viewport(), grip + QPoint(300, 0));
    // In an unscaled view this pulls the edge past the field's own left side, since 30 mm are only
    // about 240 dots at 203 dpi. The width must then stop at 1 or more and not turn zero or
    // negative.
    QTest::mouseMove(graphics->viewport(), grip - QPoint(300, 0));
    QTest::mouseRelease(graphics->viewport(), Qt::LeftButton, Qt::NoModifier, grip - QPoint(300, 0));
    QVERIFY(near->record().width() >= 1.0);
    QVERIFY(!designer.saveTemplateXml().isEmpty());
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it. Without that include the meta-object that lists the test slots would not
// link.
DESIGNER_TEST_MAIN(TestDesignerHostile)
#include "tst_designer_hostile.moc"
