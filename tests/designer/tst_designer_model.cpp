// The property model: the two-level tree of fields and their properties, its roles, flags
// and writes, the numbering of added fields, removal, a template's load and moved items.
#include "abstractview.h"
#include "barcodeview.h"
#include "designertest.h"
#include "labelmodel.h"
#include "rfidrecord.h"
#include "textview.h"

#include <QGraphicsScene>
#include <QSignalSpy>

using namespace designertest;
using labels::BarcodeRecord;
using labels::RecordEntry;

namespace {

// Sets nothing but the name: the tests below give this record no place or size and expect its item
// at the label's origin.
labels::RfidRecord rfid(const QString &name)
{
    labels::RfidRecord r;
    r.setFieldName(name);
    return r;
}

// A model whose items live in a scene, as in the label view (the scene deletes them).
struct Fixture
{
    Fixture() { setUpLikeCanvas(renderer); }
    ~Fixture()
    {
        // Items a test has removed are no longer in items(), so they are not handed over here;
        // such a test has to delete them itself.
        for (AbstractView *item : model.items())
            scene.addItem(item);
    }
    void load(const QList<RecordEntry> &entries)
    {
        labels::Formatting formatting;
        formatting.setWidth(60);
        formatting.setHeight(40);
        formatting.records() = entries;
        model.setFormatting(formatting); // deletes the old items
    }

    // The model is built with this renderer's address, so the renderer stands first. Members are
    // destroyed in reverse order: the scene goes first and deletes the items, then the model, and
    // the renderer last.
    LabelRenderer renderer;
    LabelModel model{ &renderer };
    QGraphicsScene scene;
};

} // namespace

// Qt Test runs each private slot as a test of its own, and numbering_data() feeds its rows to
// numbering(). Every test builds its own Fixture, so no state passes between them.
class TestDesignerModel : public QObject
{
    Q_OBJECT

private slots:
    void tree();
    void fieldRows();
    void propertyRows();
    void flags();
    void writes();
    void headers();
    void numbering_data();
    void numbering();
    void addedFieldIsPlaced();
    void removal();
    void loadPlacesItems();
    void movedItemAnnouncesRows();
    void editRedrawsOnlyThatField();
    void loadEndsStackedFitting();
};

void TestDesignerModel::tree()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 1, 2, 30, 10)),
             RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 12, -1, 10)) });
    LabelModel &m = f.model;
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 1);
    const QModelIndex text = m.index(0, 0);
    const QModelIndex code = m.index(1, 0);
    QVERIFY(text.isValid());
    // A field row carries a null internal pointer, while a property row carries its field's item.
    // That difference is what tells the two levels apart and lets parent() find the way back.
    QCOMPARE(text.internalPointer(), nullptr);
    QVERIFY(!m.index(2, 0).isValid());
    QVERIFY(!m.index(0, 1).isValid());
    QVERIFY(!m.index(-1, 0).isValid());
    // A text field has property rows 0 to 22 and a barcode 0 to 10. The other tests address
    // properties by these row numbers, so inserting a property shifts the numbers they use.
    QCOMPARE(m.rowCount(text), 23);
    QCOMPARE(m.rowCount(code), 11);
    QCOMPARE(m.columnCount(text), 2);

    // Row 10 is the barcode's last property. Column 2 is accepted although columnCount() reports
    // only two columns: views show columns 0 and 1, and the third can be asked for by index.
    // Column 3 is refused.
    const QModelIndex type = m.index(10, 2, code);
    QVERIFY(type.isValid());
    QCOMPARE(type.internalPointer(), static_cast<void *>(m.items().at(1)));
    QCOMPARE(m.parent(type), code);
    QVERIFY(!m.parent(code).isValid());
    QVERIFY(!m.index(11, 0, code).isValid());
    QVERIFY(!m.index(0, 3, code).isValid());
    // A property row has no children.
    QVERIFY(!m.index(0, 0, type).isValid());
    QCOMPARE(m.rowCount(type), 0);
    QCOMPARE(m.columnCount(type), 0);
}

void TestDesignerModel::fieldRows()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 1, 2, 30, 10)),
             RecordEntry(image(QStringLiteral("Logo"), 0, 0, 10, 10)),
             RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 0, 12, -1, 10)),
             RecordEntry(rfid(QStringLiteral("Tag"))) });
    LabelModel &m = f.model;
    QCOMPARE(m.data(m.index(0, 0)), QVariant(QStringLiteral("Name (Text)")));
    QCOMPARE(m.data(m.index(1, 0)), QVariant(QStringLiteral("Logo (Image)")));
    QCOMPARE(m.data(m.index(2, 0)), QVariant(QStringLiteral("Code (Barcode)")));
    QCOMPARE(m.data(m.index(3, 0)), QVariant(QStringLiteral("Tag ()")));
    // The edit role gives the bare name, so an editor does not start with the kind in brackets and
    // write it back into the name.
    QCOMPARE(m.data(m.index(0, 0), Qt::EditRole), QVariant(QStringLiteral("Name")));
    QVERIFY(!m.data(m.index(0, 0), Qt::CheckStateRole).isValid());
    QVERIFY(!m.data(QModelIndex()).isValid());
}

void TestDesignerModel::propertyRows()
{
    Fixture f;
    // The width of 30.5 is fractional on purpose: row 4 has to hand it out as a double, not cut to
    // 30.
    labels::TextRecord record = text(QStringLiteral("Name"), 4, 2, 30.5, 10, QStringLiteral("Tea"));
    record.setFontStyle(labels::TextRecord::Bold);
    f.load({ RecordEntry(record) });
    LabelModel &m = f.model;
    const QModelIndex field = m.index(0, 0);
    const QModelIndex valueName = m.index(1, 0, field);
    const QModelIndex value = m.index(1, 1, field);
    QCOMPARE(m.data(valueName), QVariant(QStringLiteral("Value")));
    QCOMPARE(m.data(valueName, Qt::EditRole), QVariant(QStringLiteral("Value")));
    QCOMPARE(m.data(value), QVariant(QStringLiteral("Tea")));
    QCOMPARE(m.data(m.index(4, 1, field)), QVariant(30.5));
    // A bool shows no text but a check state.
    const QModelIndex bold = m.index(9, 1, field);
    QVERIFY(!m.data(bold).isValid());
    QCOMPARE(m.data(bold, Qt::EditRole), QVariant(true));
    QCOMPARE(m.data(bold, Qt::CheckStateRole), QVariant(int(Qt::Checked)));
    QCOMPARE(m.data(m.index(10, 1, field), Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QVERIFY(!m.data(value, Qt::CheckStateRole).isValid());
    // The check state belongs to the value column alone; the name cell of the same bool row has
    // none, so no second box is drawn.
    QVERIFY(!m.data(m.index(9, 0, field), Qt::CheckStateRole).isValid());
    // The third column holds the declared type in both roles.
    QCOMPARE(m.data(m.index(4, 2, field)), QVariant(int(QMetaType::Int)));
    // The declared type can differ from the type of the value: row 4 holds the double 30.5 but
    // declares Int, and row 2, the whole-number left position, declares Double. Code that picks an
    // editor by this column would therefore get another one than by the value.
    QCOMPARE(m.data(m.index(2, 2, field), Qt::EditRole), QVariant(int(QMetaType::Double)));
    QVERIFY(!m.data(value, Qt::ToolTipRole).isValid());
}

void TestDesignerModel::flags()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 0, 0, 30, 10)) });
    LabelModel &m = f.model;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const QModelIndex field = m.index(0, 0);
    QCOMPARE(m.flags(field), base | Qt::ItemIsEditable);
    // A bool cell can be checked but not edited, so a view toggles it in place and opens no editor
    // over it.
    QCOMPARE(m.flags(m.index(0, 1, field)), base | Qt::ItemIsUserCheckable); // Static
    QCOMPARE(m.flags(m.index(1, 1, field)), base | Qt::ItemIsEditable);      // Value
    QCOMPARE(m.flags(m.index(1, 0, field)), base);
    QCOMPARE(m.flags(m.index(1, 2, field)), base);
    // An invalid index still gets the base flags, not an empty set.
    QCOMPARE(m.flags(QModelIndex()), base);
}

void TestDesignerModel::writes()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 0, 0, 30, 10)) });
    LabelModel &m = f.model;
    auto *item = qobject_cast<TextView *>(m.items().at(0));
    const QModelIndex field = m.index(0, 0);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    QVERIFY(m.setData(m.index(1, 1, field), QStringLiteral("Green tea")));
    QCOMPARE(item->record().value(), QStringLiteral("Green tea"));
    // The check state arrives as the number of Qt::Checked, not as a bool, and has to be turned
    // into the Bold bit of the font style. Unchecking clears the bit again.
    QVERIFY(m.setData(m.index(9, 1, field), int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(item->record().fontStyle() & labels::TextRecord::Bold);
    QVERIFY(m.setData(m.index(9, 1, field), int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(!(item->record().fontStyle() & labels::TextRecord::Bold));
    // Refused by the item, or not a value cell, or not an edit role.
    QVERIFY(!m.setData(m.index(4, 1, field), 0.5));
    // A refused write leaves the old value whole: after 0.5 the width is still 30, not rounded or
    // raised to the nearest allowed one.
    QCOMPARE(item->record().width(), 30.0);
    QVERIFY(!m.setData(m.index(1, 0, field), QStringLiteral("x")));
    QVERIFY(!m.setData(m.index(1, 1, field), QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!m.setData(QModelIndex(), QStringLiteral("x")));
    QCOMPARE(changed.count(), 0); // the editing view repaints the cell itself

    // A field row's edit renames the item and its record, and redraws.
    const QImage before = item->preview();
    QVERIFY(m.setData(field, QStringLiteral("Title")));
    QCOMPARE(item->name(), QStringLiteral("Title"));
    QCOMPARE(item->record().fieldName(), QStringLiteral("Title"));
    // The preview of a field that is not static draws the field's own name as its sample text, so
    // a new name must give a new picture.
    QVERIFY(item->preview() != before);
    QCOMPARE(m.data(field), QVariant(QStringLiteral("Title (Text)")));
}

void TestDesignerModel::headers()
{
    Fixture f;
    QCOMPARE(f.model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Property")));
    QCOMPARE(f.model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Value")));
    // Section 5 lies outside the two columns and still gets the title of section 1: the section
    // number is not checked against the column count.
    QCOMPARE(f.model.headerData(5, Qt::Horizontal), QVariant(QStringLiteral("Value")));
    QVERIFY(!f.model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!f.model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
}

void TestDesignerModel::numbering_data()
{
    QTest::addColumn<QStringList>("existing"); // "text:Name", "rfid:Name"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");

    // With no fields there is no highest number to go on from, and numbering starts at 0.
    QTest::newRow("empty-template") << QStringList() << "text" << "New text field0";
    // The highest number counts across the kinds: 3 from the text, 9 from the barcode and 0 from
    // the image give 9 + 1 = 10, even for a new text field.
    QTest::newRow("after-highest") << QStringList({ "text:New text field3", "barcode:New barcode field9", "image:Logo" })
                                   << "text" << "New text field10";
    QTest::newRow("rfid-counts-for-rfid") << QStringList({ "rfid:New rfid field4" }) << "rfid" << "New rfid field5";
    // For a new text field the number 4 in an RFID field's name is not used and the field counts
    // as 0, which gives 1. The row above shows that a new RFID field does use it: 4 + 1 = 5.
    QTest::newRow("rfid-not-for-text") << QStringList({ "rfid:New rfid field4" }) << "text" << "New text field1";
    QTest::newRow("plain-name-is-zero") << QStringList({ "text:Price" }) << "barcode" << "New barcode field1";
    // A name that is nothing but a number counts with its value, so 12 leads to 13 although the
    // existing field is of another kind.
    QTest::newRow("number-name") << QStringList({ "text:12" }) << "image" << "New image field13";
    // The base name without digits does not count as 0, unlike "Price" above, which leads to 1.
    // Here the new field still gets 0.
    QTest::newRow("bare-base-name") << QStringList({ "text:New text field" }) << "text" << "New text field0";
    // 2147483647 is the largest 32-bit int. The next number has to be formed in a wider type, or
    // it would overflow.
    QTest::newRow("largest-int") << QStringList({ "text:New text field2147483647" }) << "text"
                                 << "New text field2147483648";
}

void TestDesignerModel::numbering()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    Fixture f;
    QList<RecordEntry> entries;
    for (const QString &spec : existing) {
        // Takes all that follows the first colon, so a name may itself contain spaces or further
        // colons.
        const QString name = spec.section(QLatin1Char(':'), 1);
        if (spec.startsWith(QLatin1String("rfid")))
            entries << RecordEntry(rfid(name));
        else if (spec.startsWith(QLatin1String("barcode")))
            entries << RecordEntry(barcode(name, BarcodeRecord::Code128, 0, 0, -1, 10));
        else if (spec.startsWith(QLatin1String("image")))
            entries << RecordEntry(image(name, 0, 0, 10, 10));
        else
            entries << RecordEntry(text(name, 0, 0, 20, 10));
    }
    f.load(entries);

    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QModelIndex row;
    if (kind == QLatin1String("text")) {
        // The entry is const, yet its name changes: the entry holds its record by pointer, and the
        // model writes the new name into that shared record.
        const RecordEntry entry(text(QStringLiteral("New text field"), 0, 0, 50, 15));
        row = f.model.addTextField(entry);
        QCOMPARE(entry.record()->fieldName(), expected); // the caller's entry is renamed too
    } else if (kind == QLatin1String("barcode")) {
        row = f.model.addBarcodeField(RecordEntry(barcode(QStringLiteral("New barcode field"), 9, 0, 0, 23, 10)));
    } else if (kind == QLatin1String("image")) {
        row = f.model.addImageField(RecordEntry(image(QStringLiteral("New image field"), 0, 0, 10, 10)));
    } else {
        row = f.model.addRfidField(RecordEntry(rfid(QStringLiteral("New rfid field"))));
    }
    // New fields go to the end, so the returned index is the old number of rows.
    QCOMPARE(row, f.model.index(existing.size(), 0));
    QCOMPARE(f.model.items().last()->name(), expected);
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row; both equal the old count
    // when a single row is appended.
    QCOMPARE(inserted.at(0).at(1).toInt(), existing.size());
    QCOMPARE(inserted.at(0).at(2).toInt(), existing.size());
    // An adder of another kind adds nothing.
    QVERIFY(!f.model.addTextField(RecordEntry(rfid(QStringLiteral("x")))).isValid());
    // The refused call above must leave no trace: the count has grown only by the first field.
    QCOMPARE(f.model.rowCount(), existing.size() + 1);
}

void TestDesignerModel::addedFieldIsPlaced()
{
    Fixture f;
    f.load({});
    const float d = f.renderer.dotsPerMm();
    f.model.addBarcodeField(RecordEntry(barcode(QStringLiteral("New barcode field"), 9, 7, 11, 23, 10)));
    QCOMPARE(f.model.items().at(0)->pos(), QPointF(float(7) * d, float(11) * d));
    f.model.addRfidField(RecordEntry(rfid(QStringLiteral("New rfid field"))));
    // An RFID record has no position, so its item stays at the origin.
    QCOMPARE(f.model.items().at(1)->pos(), QPointF(0, 0));
}

void TestDesignerModel::removal()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("A"), 0, 0, 20, 10)), RecordEntry(text(QStringLiteral("B"), 0, 0, 20, 10)),
             RecordEntry(text(QStringLiteral("C"), 0, 0, 20, 10)) });
    QSignalSpy removing(&f.model, &QAbstractItemModel::rowsAboutToBeRemoved);
    // Kept before the removal, since afterwards the model no longer lists the item and the test
    // must still delete it.
    AbstractView *last = f.model.items().at(2);
    QVERIFY(f.model.removeRows(2, 1));
    QCOMPARE(removing.count(), 1);
    QCOMPARE(removing.at(0).at(1).toInt(), 2);
    QCOMPARE(removing.at(0).at(2).toInt(), 2);
    QCOMPARE(f.model.rowCount(), 2);
    // Taken out, not deleted: its scene (here the test) disposes of it.
    QCOMPARE(last->name(), QStringLiteral("C"));
    delete last;
    // Only top-level rows can be removed. A property row belongs to its field and stays as long as
    // the field does.
    QVERIFY(!f.model.removeRows(0, 1, f.model.index(0, 0)));
    // Rows 1 to 5 reach past the two that are left. The whole call is refused; it is not cut down
    // to the one row that exists.
    QVERIFY(!f.model.removeRows(1, 5));
    QCOMPARE(f.model.rowCount(), 2);
}

// A template's fields stand at their records' positions in dots, in the template's order.
void TestDesignerModel::loadPlacesItems()
{
    Fixture f;
    QSignalSpy aboutToReset(&f.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
    f.load({ RecordEntry(text(QStringLiteral("Name"), 10, 5, 30, 10)),
             RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 3, 21, -1, 10)),
             RecordEntry(rfid(QStringLiteral("Tag"))) });
    // A load is one reset, not a run of row insertions, so views drop all their old indexes at
    // once. The old items are deleted, and an index kept across the load would point at one of
    // them.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    const float d = f.renderer.dotsPerMm();
    const QList<AbstractView *> items = f.model.items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->pos(), QPointF(float(10) * d, float(5) * d));
    QCOMPARE(items.at(1)->pos(), QPointF(float(3) * d, float(21) * d));
    QCOMPARE(items.at(2)->pos(), QPointF(0, 0));
    // A moved item writes its place back to its record. Placing it in dots during the load must
    // not change the millimetres by rounding, for example 10 to 9.
    QCOMPARE(qobject_cast<TextView *>(items.at(0))->record().left(), 10);
    QCOMPARE(qobject_cast<TextView *>(items.at(0))->record().top(), 5);
    QCOMPARE(qobject_cast<BarcodeView *>(items.at(1))->record().top(), 21);
}

// A moved item announces its property rows, so that Left and Top show the new place.
void TestDesignerModel::movedItemAnnouncesRows()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 10, 5, 30, 10)),
             RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Code128, 3, 21, -1, 10)) });
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    AbstractView *code = f.model.items().at(1);
    code->setX(code->x() + 40);
    QCOMPARE(changed.count(), 1);
    const QModelIndex field = f.model.index(1, 0);
    // The announced range starts and ends under the field's own index and covers columns 0 and 1
    // of rows 0 to 10, that is, all that a table shows of this barcode.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), f.model.index(0, 0, field));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), f.model.index(10, 1, field));
    // At about 8 dots per millimetre, 40 dots are 5 mm, so the left position goes from 3 to 8.
    QCOMPARE(f.model.data(f.model.index(2, 1, field)), QVariant(8));
    // Each axis is announced by itself: a move in x and y adds two signals to the one before,
    // which makes three.
    code->setPos(code->x() + 10, code->y() + 10);
    QCOMPARE(changed.count(), 3);
}

// An edit renders the edited field again and leaves every other preview as it was.
void TestDesignerModel::editRedrawsOnlyThatField()
{
    Fixture f;
    QList<RecordEntry> entries;
    for (int i = 0; i < 6; ++i) {
        // Texts get the even rows and barcodes the odd ones, so the rows 4 and 5 edited below are
        // one field of each kind.
        entries << RecordEntry(text(QStringLiteral("Text %1").arg(i), 1, i * 5, 30, 5));
        entries << RecordEntry(barcode(QStringLiteral("Code %1").arg(i), BarcodeRecord::Code128, 40, i * 12, -1, 10));
    }
    f.load(entries);
    // A cache key changes when an image is replaced, even by one with the same pixels. Comparing
    // keys therefore also shows a needless redraw, which comparing pixels would not.
    QList<qint64> before;
    for (AbstractView *item : f.model.items())
        before << item->preview().cacheKey();
    QVERIFY(f.model.setData(f.model.index(7, 1, f.model.index(4, 0)), 14));
    QVERIFY(f.model.setData(f.model.index(10, 1, f.model.index(5, 0)), int(BarcodeRecord::QrCode)));
    for (int row = 0; row < f.model.rowCount(); ++row) {
        const bool edited = row == 4 || row == 5;
        QCOMPARE(f.model.items().at(row)->preview().cacheKey() != before.at(row), edited);
    }
}

// Once a template's fields are built the renderer stops searching for the segments per row of
// a stacked GS1 DataBar Expanded: a field added later draws with the two it is given.
void TestDesignerModel::loadEndsStackedFitting()
{
    Fixture f;
    f.load({ RecordEntry(text(QStringLiteral("Name"), 1, 2, 30, 10)) });
    const BarcodeRecord record = barcode(QStringLiteral("New barcode field"), BarcodeRecord::DataBarExpandedStacked,
                                         0, 0, 70, 25);
    f.model.addBarcodeField(RecordEntry(record));
    const auto *item = qobject_cast<BarcodeView *>(f.model.items().last());
    QVERIFY(item);

    // Draws the added field with a fresh renderer, once for each setting of the search, so that
    // nothing set for one picture carries over to the other. It uses the item's record, because
    // the model has renamed the field.
    const auto symbol = [&record, item](bool fit) {
        LabelRenderer oracle;
        setUpLikeCanvas(oracle);
        oracle.setStackedLayout(record.width(), record.height(), 2);
        oracle.setFitStackedSegments(fit);
        labels::LabelData data;
        // The value must be the sample for this barcode type, as that is what the item's preview
        // encodes.
        data.addFieldValue(labels::FieldValue(item->record().fieldName(), BarcodeView::sampleValue(record.type())));
        return oracle.renderBarcode(data, item->record());
    };
    const QImage twoPerRow = symbol(false);
    const QImage searched = symbol(true);
    QVERIFY(!twoPerRow.isNull());
    QVERIFY(!searched.isNull());
    // Guards the comparison below: if both settings gave the same symbol, a match with the preview
    // would prove nothing.
    QVERIFY(twoPerRow != searched); // the search would pick another layout for this box
    const float d = f.renderer.dotsPerMm();
    // The preview is the field's box in whole dots, but at least as wide as the symbol. The
    // expected symbol is put on a white ground of that size before the two are compared.
    const QSize canvas(qMax(int(std::floor(70 * double(d))), twoPerRow.width()), int(std::floor(25 * double(d))));
    const QString diff = compareImages(item->preview(), onWhite(twoPerRow, canvas));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

DESIGNER_TEST_MAIN(TestDesignerModel)
#include "tst_designer_model.moc"
