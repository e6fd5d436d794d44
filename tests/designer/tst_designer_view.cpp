// The label view as a person uses it: the label on the scene, the lattice, zoom, the field
// list, the scene and the property table in step, arrow keys and Delete, fields dragged and
// resized by their edges with the mouse (barcodes of automatic length too, and zoomed out),
// big labels at 600 dpi scrolled to, and cells edited through the delegate's own editors.
// Mouse events go through the window, as a window system delivers them: a move with a button
// held reaches the widget under the implicit grab, as it does for a person's drag.
#define QTEST_QPA_MOUSE_HANDLING
#include "abstractview.h"
#include "barcodereader.h"
#include "barcodeview.h"
#include "designertest.h"
#include "enumeditor.h"
#include "fileselectoreditor.h"
#include "fontnameselectoreditor.h"
#include "imageview.h"
#include "labelmodel.h"
#include "labelview.h"
#include "orientationselectoreditor.h"
#include "outsidetext.h"
#include "rfidrecord.h"
#include "sticker.h"
#include "templatereader.h"
#include "textview.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTranslator>

using namespace designertest;
using labels::BarcodeRecord;
using labels::RecordEntry;

namespace {

// The canvas in a window, as the designer shows it.
struct Canvas
{
    // The resolution is set before the template is loaded, because label and fields are laid out
    // in dots. The window is shown and active by then, so that keys and focus work as they do for
    // a person.
    explicit Canvas(const labels::Formatting &formatting, int dpi = 203)
        : dpi(dpi)
    {
        view.setDpi(dpi);
        // Larger than the form's own size, so that the whole label shows without scrolling.
        view.resize(1700, 1000);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.loadTemplate(formatting);
        // The scene is far larger than the window, so the label has to be brought into view: mouse
        // events only reach what lies inside the viewport.
        graphics()->centerOn(sticker());
    }

    // The widgets are found by their object names in the form. A renamed widget gives null here
    // and breaks the tests that use it.
    QGraphicsView *graphics() const { return view.findChild<QGraphicsView *>(QStringLiteral("graphicsView")); }
    QListView *list() const { return view.findChild<QListView *>(QStringLiteral("listView")); }
    QTableView *table() const { return view.findChild<QTableView *>(QStringLiteral("tableView")); }
    QPushButton *button(const char *name) const { return view.findChild<QPushButton *>(QLatin1String(name)); }
    QGraphicsScene *scene() const { return graphics()->scene(); }
    // Taken from the list, whose model stays set. The table is no source for it, since it has no
    // model while nothing is selected.
    LabelModel *model() const { return static_cast<LabelModel *>(list()->model()); }
    QList<AbstractView *> items() const { return model()->items(); }
    // Gives null if the field in this row is of another kind, which editCells() uses to find out
    // what it has. The row itself must exist.
    template <typename T>
    T *item(int row) const { return qobject_cast<T *>(items().at(row)); }

    // Searches the scene on each call, so a caller gets the label that is there now, also after a
    // reload.
    Sticker *sticker() const
    {
        for (QGraphicsItem *item : scene()->items()) {
            if (auto *s = dynamic_cast<Sticker *>(item))
                return s;
        }
        return nullptr;
    }

    // Offsets of the lattice lines from the label's corner: vertical lines' x, horizontal lines' y.
    QList<int> lattice(Qt::Orientation orientation) const
    {
        QList<int> offsets;
        const QPointF corner = sticker()->pos();
        for (QGraphicsItem *item : scene()->items()) {
            // The scene also holds the label and the fields; lattice lines are told apart from
            // them by being plain line items.
            if (item->type() != QGraphicsLineItem::Type)
                continue;
            const QLineF line = static_cast<QGraphicsLineItem *>(item)->line();
            // A line whose two x values are equal is vertical, and its place is its x; for a
            // horizontal one the same holds for y.
            if (orientation == Qt::Vertical && line.x1() == line.x2())
                offsets << int(line.x1() - corner.x());
            else if (orientation == Qt::Horizontal && line.y1() == line.y2())
                offsets << int(line.y1() - corner.y());
        }
        // The scene lists its items in stacking order, not by place, so the offsets are sorted
        // before they are compared.
        std::sort(offsets.begin(), offsets.end());
        return offsets;
    }

    // Clicks the row instead of setting the selection, so that the list reacts as it does to a
    // person.
    void selectRow(int row) const { clickCell(list(), model()->index(row, 0)); }

    // The viewport point of a scene point, and the scene point it stands for in turn.
    QPoint at(const QPointF &scenePos) const { return graphics()->mapFromScene(scenePos); }
    QPointF sceneAt(const QPoint &viewportPos) const { return graphics()->mapToScene(viewportPos); }

    // Mouse events go to the viewport, the widget inside the graphics view that receives them, and
    // its coordinates are those that at() returns.
    void press(const QPoint &p) const { QTest::mousePress(graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, p); }
    void move(const QPoint &p) const { QTest::mouseMove(graphics()->viewport(), p); }
    void release(const QPoint &p) const
    {
        QTest::mouseRelease(graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void key(Qt::Key key) const { QTest::keyClick(graphics()->viewport(), key); }

    // The value cell of a property of the field shown in the table.
    QModelIndex cell(int row) const { return table()->model()->index(row, 1, table()->rootIndex()); }
    // Gives the editor that is open on the cell, or null when there is none. Tests use it both to
    // find an editor and to wait until it has closed.
    QWidget *editorOf(const QModelIndex &index) const { return table()->indexWidget(index); }

    // About 7.992126 dots per millimetre at 203 dpi. Most expected sizes below are this factor
    // times the millimetres, rounded down to whole dots.
    float dotsPerMm() const { return float(dpi) / 25.4f; }

    LabelView view;
    int dpi = 203;
};

labels::Formatting formatting(int width, int height, const QList<RecordEntry> &records)
{
    labels::Formatting f;
    f.setWidth(width);
    f.setHeight(height);
    f.records() = records;
    return f;
}

// The default box of 50 x 15 mm is the starting size in the tests that resize or edit a text
// field.
labels::TextRecord textAt(const QString &name, int left, int top, double width = 50, double height = 15)
{
    return text(name, left, top, width, height);
}

// The selection frame's blue, or one of its edge pixels, on white or on a preview.
bool isFrameBlue(QRgb pixel)
{
    return qBlue(pixel) >= 200 && qRed(pixel) <= 96 && qGreen(pixel) <= 96;
}

// A focused scene item that notes the keys the scene passes on to it.
class KeyCatcher : public QGraphicsRectItem
{
public:
    // Without the focusable flag the scene would refuse to give this item the focus, and no key
    // would reach it.
    KeyCatcher() : QGraphicsRectItem(0, 0, 1, 1) { setFlag(ItemIsFocusable); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

} // namespace

class TestDesignerView : public QObject
{
    Q_OBJECT

private slots:
    void init() { cancelAnswers(); }
    void form();
    void sceneLayout();
    void lattice_data();
    void lattice();
    void latticeFollowsSize();
    void zoom();
    void listSelectsScene();
    void sceneSelectsList();
    void emptySelectionEmptiesTable();
    void severalFieldsStaySelected();
    void arrowKeys_data();
    void arrowKeys();
    void arrowWithoutSelection();
    void deleteKey_data();
    void deleteKey();
    void deleteWithoutSelection();
    void keysTakenOrPassedOn();
    void edgeCursor_data();
    void edgeCursor();
    void rightEdgeDrag();
    void leftEdgeDrag();
    void bottomEdgeDragOfBarcode();
    void automaticSizeEdgeDrag_data();
    void automaticSizeEdgeDrag();
    void arrowKeysMoveAutomaticBarcode();
    void dragMovesField();
    void bigLabel_data();
    void bigLabel();
    void zoomedOutEdges_data();
    void zoomedOutEdges();
    void zoomedOutFrame_data();
    void zoomedOutFrame();
    void editCells_data();
    void editCells();
    void checkBoxCell();
    void fontCellLeftAlone();
    void imageCell_data();
    void imageCell();
    void imageCellLeftAlone();
    void addedFieldsAreNumberedAndSelected();
    void labelAssembly();
    void reloadWhileEditing();
    void outsideTextAsItStands_data();
    void outsideTextAsItStands();
    void pictures();
    void russianTexts();
};

void TestDesignerView::form()
{
    // The bare widget, neither shown nor resized nor loaded, so that the sizes and titles are
    // those of the form itself.
    LabelView view;
    QCOMPARE(view.objectName(), QStringLiteral("LabelView"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(view.size(), QSize(1174, 563));
    QVERIFY(!view.windowIcon().isNull());
    auto *outer = view.findChild<QSplitter *>(QStringLiteral("splitter_2"));
    auto *inner = view.findChild<QSplitter *>(QStringLiteral("splitter"));
    QVERIFY(outer && inner);
    QCOMPARE(outer->orientation(), Qt::Horizontal);
    QCOMPARE(inner->orientation(), Qt::Vertical);
    QVERIFY(!outer->childrenCollapsible());
    QVERIFY(!inner->childrenCollapsible());
    QCOMPARE(outer->widget(0)->objectName(), QStringLiteral("graphicsView"));
    QCOMPARE(outer->widget(1), inner);
    QCOMPARE(outer->widget(0)->minimumWidth(), 250);
    QCOMPARE(inner->minimumWidth(), 350);
    QCOMPARE(view.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("Fields"));
    QCOMPARE(view.findChild<QGroupBox *>(QStringLiteral("groupBox_2"))->title(), QStringLiteral("Properties"));
    QCOMPARE(view.findChild<QPushButton *>(QStringLiteral("pushButtonPlus"))->text(), QStringLiteral("+"));
    QCOMPARE(view.findChild<QPushButton *>(QStringLiteral("pushButtonMinus"))->text(), QStringLiteral("-"));
    auto *table = view.findChild<QTableView *>(QStringLiteral("tableView"));
    // With all triggers on, a single click opens an editor. The tests that edit cells depend on
    // this.
    QCOMPARE(table->editTriggers(), QAbstractItemView::AllEditTriggers);
    QCOMPARE(table->horizontalHeader()->defaultSectionSize(), 70);
    QCOMPARE(table->horizontalHeader()->minimumSectionSize(), 60);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(table->verticalHeader()->isHidden());
    auto *graphics = view.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
    // The drag mode at rest. Dragging an edge switches it off for the time of the drag and must
    // bring it back.
    QCOMPARE(graphics->dragMode(), QGraphicsView::RubberBandDrag);
    // The view and the scene have the same fixed rectangle, so the scrolling range does not change
    // with the items on the scene.
    QCOMPARE(graphics->sceneRect(), QRectF(0, 0, 8000, 8000));
    QCOMPARE(graphics->scene()->sceneRect(), QRectF(0, 0, 8000, 8000));
}

// A 100 x 80 mm label at 203 dpi: 799 x 639 dots, its rim centred in the scene.
void TestDesignerView::sceneLayout()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 5)) }));
    Sticker *sticker = c.sticker();
    QVERIFY(sticker);
    // 100 mm x 7.992126 = 799.2 and 80 mm x 7.992126 = 639.4, both rounded down.
    QCOMPARE(sticker->width(), 799);
    QCOMPARE(sticker->height(), 639);
    // The bounding box adds a rim of 5 dots on each side: 799 + 10 = 809 and 639 + 10 = 649,
    // starting at -5.
    QCOMPARE(sticker->boundingRect(), QRectF(-5, -5, 809, 649));
    // Half of what the scene leaves beside the rim: (8000 - 809) / 2 = 3595.5 and (8000 - 649) / 2
    // = 3675.5.
    QCOMPARE(sticker->pos(), QPointF(3595.5, 3675.5));
    QVERIFY(!(sticker->flags() & QGraphicsItem::ItemIsSelectable));
    QVERIFY(!(sticker->flags() & QGraphicsItem::ItemIsMovable));
    // 10 mm are 79.92 dots and 5 mm are 39.96, added to the label's corner at 3595.5 and 3675.5.
    // The small tolerance allows for the float factor.
    const QPointF corner = c.items().at(0)->sceneBoundingRect().topLeft();
    QVERIFY2(qAbs(corner.x() - 3675.42) < 0.01 && qAbs(corner.y() - 3715.46) < 0.01,
             qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
    // The fields are drawn on the label: the item's own position is in label dots.
    QCOMPARE(c.items().at(0)->pos(), QPointF(float(10) * c.dotsPerMm(), float(5) * c.dotsPerMm()));
    // The label's corner is carried by the transform and not by the position. A field's position
    // therefore turns straight into the millimetres of its record, wherever the label stands in
    // the scene.
    QCOMPARE(c.items().at(0)->transform(), QTransform::fromTranslate(3595.5, 3675.5));
}

void TestDesignerView::lattice_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    // Offsets in dots from the label's corner, in rising order, as Canvas::lattice() returns them.
    QTest::addColumn<QList<int>>("vertical");
    QTest::addColumn<QList<int>>("horizontal");
    // 25 mm: 199 dots, lines every 79 dots; 199 + 5 = 204 leaves out 237.
    QTest::newRow("25x20") << 25 << 20 << QList<int>({ 0, 79, 158 }) << QList<int>({ 0, 79, 158 });
    // 30 mm are 239 dots, and 239 + 5 = 244 still takes in the line at 237. 10 mm are 79 dots, and
    // 84 takes in 79 but not 158.
    QTest::newRow("30x10") << 30 << 10 << QList<int>({ 0, 79, 158, 237 }) << QList<int>({ 0, 79 });
}

void TestDesignerView::lattice()
{
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(QList<int>, vertical);
    QFETCH(QList<int>, horizontal);
    Canvas c(formatting(widthMm, heightMm, {}));
    // The lattice is off until it is asked for, and a loaded template does not turn it on.
    QCOMPARE(c.lattice(Qt::Vertical), QList<int>());
    c.view.setLattice(true);
    QCOMPARE(c.lattice(Qt::Vertical), vertical);
    QCOMPARE(c.lattice(Qt::Horizontal), horizontal);
    // Lines reach 15 dots beyond the label, in gray, and take no part in the selection.
    for (QGraphicsItem *item : c.scene()->items()) {
        if (item->type() != QGraphicsLineItem::Type)
            continue;
        auto *line = static_cast<QGraphicsLineItem *>(item);
        QCOMPARE(line->pen().color(), QColor(Qt::gray));
        QVERIFY(!(line->flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable)));
        // A vertical line runs over the label's height and 15 dots beyond it at either end, which
        // makes 30 more than the height.
        if (line->line().x1() == line->line().x2())
            QCOMPARE(line->line().length(), qreal(c.sticker()->height() + 30));
    }
    c.view.setLattice(false);
    // Switching the lattice off takes the lines out of the scene.
    QCOMPARE(c.lattice(Qt::Vertical), QList<int>());
}

void TestDesignerView::latticeFollowsSize()
{
    Canvas c(formatting(25, 20, {}));
    c.view.setLattice(true);
    // A new width draws the lattice again while it is on: 40 mm are 319 dots, so the lines at 237
    // and 316 join the first three.
    c.view.setLabelWidth(40);
    QCOMPARE(c.lattice(Qt::Vertical), QList<int>({ 0, 79, 158, 237, 316 }));
    c.view.setLabelHeight(30.5);
    QCOMPARE(c.sticker()->height(), 243); // floor(7.992126 x 30.5)
    // 243 + 5 = 248 takes in 237 and leaves out 316.
    QCOMPARE(c.lattice(Qt::Horizontal), QList<int>({ 0, 79, 158, 237 }));
    c.view.setLattice(false);
    // With the lattice off, a resize must not bring the lines back. 60 mm are 479 dots.
    c.view.setLabelWidth(60);
    QCOMPARE(c.lattice(Qt::Vertical), QList<int>());
    QCOMPARE(c.sticker()->width(), 479);
    // Every field stays on the label when it is resized.
    c.view.addTextField(RecordEntry(textAt(QStringLiteral("New text field"), 2, 2)));
    // A narrower label gets a new corner, because it is centred again. The fields' transforms have
    // to follow, or they would stay where the old label stood.
    c.view.setLabelWidth(10);
    QCOMPARE(c.items().at(0)->transform(), QTransform::fromTranslate(c.sticker()->x(), c.sticker()->y()));
}

void TestDesignerView::zoom()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 0, 0)) }));
    const QTransform before = c.graphics()->transform();
    QTest::mouseClick(c.button("pushButtonPlus"), Qt::LeftButton);
    QCOMPARE(c.graphics()->transform().m11(), before.m11() * 1.25);
    QTest::mouseClick(c.button("pushButtonMinus"), Qt::LeftButton);
    // Plus multiplies the current scale by 1.25 and minus by 0.75, so one of each does not lead
    // back to the start: 1.25 x 0.75 = 0.9375.
    QCOMPARE(c.graphics()->transform().m11(), before.m11() * 0.9375);
    QCOMPARE(c.graphics()->transform().m22(), before.m22() * 0.9375);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(c.button("pushButtonPlus"), Qt::LeftButton);
    // Ten more steps are all applied, to about 8.73 times, with no upper stop on the way. The
    // comparison is fuzzy because each step adds a rounding error.
    QVERIFY(qFuzzyCompare(c.graphics()->transform().m11(), 0.9375 * std::pow(1.25, 10)));
    // The scene and the records do not zoom.
    QCOMPARE(c.sticker()->width(), 479);
    // Zoom is the view's matrix alone. If it reached the record, looking closer would change the
    // printed size.
    QCOMPARE(c.item<TextView>(0)->record().width(), 50.0);
}

// A row of the field list selects exactly that field on the canvas and shows its properties.
void TestDesignerView::listSelectsScene()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2)),
                                   RecordEntry(barcode(QStringLiteral("Code"), 9, 2, 30, -1, 10)),
                                   RecordEntry(image(QStringLiteral("Logo"), 70, 2, 20, 20)) }));
    c.selectRow(1);
    // The click must replace the selection, not add to it; the second row chosen below checks this
    // once more with a field already selected.
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ c.items().at(1) }));
    QCOMPARE(c.table()->model(), c.model());
    // The table shows the same model as the list, but rooted at the field's row, so that its rows
    // are that field's properties.
    QCOMPARE(c.table()->rootIndex(), c.model()->index(1, 0));
    QCOMPARE(c.table()->model()->rowCount(c.table()->rootIndex()), 11);
    // The record holds the type as the number 9, and the cell shows the type's name instead.
    QCOMPARE(c.cell(10).data().toString(), QStringLiteral("Code 128"));
    c.selectRow(2);
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ c.items().at(2) }));
    // An image has 13 property rows where the barcode had 11, so the table has really changed over
    // to the other field.
    QCOMPARE(c.table()->model()->rowCount(c.table()->rootIndex()), 13);
}

// A field clicked on the canvas selects its row, scrolled into view, and shows its properties.
void TestDesignerView::sceneSelectsList()
{
    // Forty small fields push the title to row 40, far down the list. They end 21 mm from the left
    // and the title starts at 30 mm, so the click on its centre can hit nothing else.
    QList<RecordEntry> records;
    for (int i = 0; i < 40; ++i)
        records << RecordEntry(textAt(QStringLiteral("Field %1").arg(i), 1, i * 2, 20, 2));
    records << RecordEntry(textAt(QStringLiteral("Title"), 30, 40, 40, 20));
    Canvas c(formatting(100, 90, records));
    AbstractView *title = c.items().at(40);
    const QPoint centre = c.at(title->sceneBoundingRect().center());
    QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ title }));
    const QModelIndexList rows = c.list()->selectionModel()->selectedIndexes();
    QCOMPARE(rows, QModelIndexList({ c.model()->index(40, 0) }));
    // The row counts as scrolled into view when its rectangle meets the visible part of the list.
    QVERIFY(c.list()->viewport()->rect().intersects(c.list()->visualRect(rows.first())));
    QCOMPARE(c.table()->rootIndex(), c.model()->index(40, 0));
    // The title record was given no value, so its value cell is empty, although the canvas shows
    // the field's name as a sample.
    QCOMPARE(c.cell(1).data(Qt::EditRole).toString(), QString());
    QCOMPARE(c.table()->model()->index(0, 0, c.table()->rootIndex()).data().toString(), QStringLiteral("Static"));
}

// Ctrl-clicks and a rubber band choose several fields, and they stay chosen however the scene
// happens to order its selection: the list shows one of them and the table its properties.
void TestDesignerView::severalFieldsStaySelected()
{
    // Two rows of three fields, at 2, 17 and 32 mm from the left and 5 and 25 mm from the top.
    // Each is 12 x 8 mm, so none overlap and each centre belongs to one field.
    QList<RecordEntry> records;
    for (int i = 0; i < 6; ++i)
        records << RecordEntry(textAt(QStringLiteral("F%1").arg(i), 2 + 15 * (i % 3), 5 + 20 * (i / 3), 12, 8));
    Canvas c(formatting(60, 50, records));
    const QList<AbstractView *> items = c.items();
    // The scene gives its selection in no fixed order. Both sides are sorted by address, so that
    // the comparison is one of sets.
    auto chosen = [&] {
        QList<QGraphicsItem *> selected = c.scene()->selectedItems();
        std::sort(selected.begin(), selected.end());
        return selected;
    };
    // The list can hold only one row, while choosing a row there selects just that field on the
    // canvas. Showing one of several fields in the list must therefore not run back and clear the
    // others.
    auto shownIsOneOf = [&](const QList<QGraphicsItem *> &selected) {
        const QModelIndexList rows = c.list()->selectionModel()->selectedIndexes();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(c.table()->rootIndex(), rows.first());
        QVERIFY(selected.contains(items.at(rows.first().row())));
    };
    // All 30 ordered pairs are tried, since the field that the list ends up showing may depend on
    // which one was clicked first.
    for (int first = 0; first < items.size(); ++first) {
        for (int second = 0; second < items.size(); ++second) {
            if (first == second)
                continue;
            QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              c.at(items.at(first)->sceneBoundingRect().center()));
            QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              c.at(items.at(second)->sceneBoundingRect().center()));
            QList<QGraphicsItem *> expected({ items.at(first), items.at(second) });
            std::sort(expected.begin(), expected.end());
            QCOMPARE(chosen(), expected);
            shownIsOneOf(expected);
        }
    }
    // A rubber band from beside the label over the top row takes its three fields.
    const QPointF corner = c.sticker()->sceneBoundingRect().topLeft();
    // The press has to land on empty scene beside the label. On a field it would start a drag of
    // that field instead of a rubber band.
    const QPoint from = c.at(corner - QPointF(20, 20));
    // The band ends 5 dots past the third field. The top row ends at 13 mm and the next begins at
    // 25 mm, so the lower fields stay outside.
    const QPoint to = c.at(QPointF(items.at(2)->sceneBoundingRect().right() + 5, items.at(2)->sceneBoundingRect().bottom() + 5));
    QTest::mousePress(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Eight moves, the last of them exactly at the end point, so that the band grows step by step
    // as it does under a hand.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(c.graphics()->viewport(), from + (to - from) * step / 8);
    QTest::mouseRelease(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QList<QGraphicsItem *> topRow({ items.at(0), items.at(1), items.at(2) });
    std::sort(topRow.begin(), topRow.end());
    QCOMPARE(chosen(), topRow);
    shownIsOneOf(topRow);
}

void TestDesignerView::emptySelectionEmptiesTable()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2)) }));
    c.selectRow(0);
    QCOMPARE(c.table()->model(), c.model());
    // A click beside the label clears the selection.
    QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.at(c.sticker()->sceneBoundingRect().bottomRight() + QPointF(30, 30)));
    QVERIFY(c.scene()->selectedItems().isEmpty());
    // The table loses its model and does not merely show an empty root, so cell() cannot be used
    // until a field is selected again.
    QCOMPARE(c.table()->model(), nullptr);
    QVERIFY(c.list()->selectionModel()->selectedIndexes().isEmpty());
}

void TestDesignerView::arrowKeys_data()
{
    // Each row gives the place before the key, the key, and the place expected after it, in
    // millimetres.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("newLeft");
    QTest::addColumn<int>("newTop");
    QTest::newRow("left-at-0-stays") << 0 << 4 << int(Qt::Key_Left) << 0 << 4;
    QTest::newRow("right-from-0") << 0 << 4 << int(Qt::Key_Right) << 1 << 4;
    QTest::newRow("left") << 7 << 4 << int(Qt::Key_Left) << 6 << 4;
    QTest::newRow("up-at-0-stays") << 3 << 0 << int(Qt::Key_Up) << 3 << 0;
    QTest::newRow("up") << 3 << 9 << int(Qt::Key_Up) << 3 << 8;
    QTest::newRow("down") << 3 << 9 << int(Qt::Key_Down) << 3 << 10;
}

// An arrow moves the selected field by one millimetre, never below 0.
void TestDesignerView::arrowKeys()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, key);
    QFETCH(int, newLeft);
    QFETCH(int, newTop);
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), left, top)),
                                  RecordEntry(textAt(QStringLiteral("Other"), 5, 20)) }));
    c.selectRow(0);
    // Selecting the row left the focus in the list, where an arrow would change the row instead of
    // moving the field.
    c.graphics()->setFocus();
    c.key(Qt::Key(key));
    QCOMPARE(c.item<TextView>(0)->record().left(), newLeft);
    QCOMPARE(c.item<TextView>(0)->record().top(), newTop);
    // The item has to stand at whole millimetres turned into dots, in step with its record.
    QCOMPARE(c.items().at(0)->pos(), QPointF(float(newLeft) * c.dotsPerMm(), float(newTop) * c.dotsPerMm()));
    // Rows 2 and 3 are the left and top positions: the open table shows the new place without
    // being filled again.
    QCOMPARE(c.cell(2).data().toInt(), newLeft);
    QCOMPARE(c.cell(3).data().toInt(), newTop);
    // The field that is not selected must keep its place.
    QCOMPARE(c.item<TextView>(1)->record().left(), 5);
    QCOMPARE(c.item<TextView>(1)->record().top(), 20);
}

// Without a selected field an arrow is taken and changes nothing (the view does not scroll),
void TestDesignerView::arrowWithoutSelection()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 5, 5)) }));
    c.graphics()->setFocus();
    // A graphics view scrolls by itself on an arrow key. An unchanged scroll bar shows that the
    // key was taken before it came to that.
    QScrollBar *bar = c.graphics()->horizontalScrollBar();
    const int scroll = bar->value();
    c.key(Qt::Key_Right);
    c.key(Qt::Key_Right);
    QCOMPARE(bar->value(), scroll);
    QCOMPARE(c.item<TextView>(0)->record().left(), 5);
}

void TestDesignerView::deleteKey_data()
{
    QTest::addColumn<bool>("fromList"); // the field chosen in the field list, or on the canvas
    QTest::newRow("chosen-in-list") << true;
    QTest::newRow("chosen-on-canvas") << false;
}

// Delete removes the chosen field and leaves nothing chosen: pressed again, or held so that the
// key repeats, it removes nothing more (there is no undo).
void TestDesignerView::deleteKey()
{
    QFETCH(bool, fromList);
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2, 30, 8)),
                                  RecordEntry(barcode(QStringLiteral("Code"), 9, 2, 15, -1, 10)),
                                  RecordEntry(textAt(QStringLiteral("Price"), 2, 30, 30, 8)) }));
    AbstractView *name = c.items().at(0);
    AbstractView *code = c.items().at(1);
    AbstractView *price = c.items().at(2);
    if (fromList)
        c.selectRow(0);
    else
        QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, c.at(name->sceneBoundingRect().center()));
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ name }));
    c.graphics()->setFocus();
    c.key(Qt::Key_Delete);
    QCOMPARE(c.items(), QList<AbstractView *>({ code, price }));
    QVERIFY(c.scene()->selectedItems().isEmpty());
    QVERIFY(c.list()->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(c.table()->model(), nullptr);
    int fields = 0;
    for (QGraphicsItem *item : c.scene()->items())
        fields += item->toGraphicsObject() != nullptr;
    QCOMPARE(fields, 2);

    // Pressed a second time.
    c.key(Qt::Key_Delete);
    QCOMPARE(c.items(), QList<AbstractView *>({ code, price }));
    // Held down: the key repeats.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(c.graphics()->viewport(), &repeat);
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(c.graphics()->viewport(), &up);
    QCOMPARE(c.items(), QList<AbstractView *>({ code, price }));
    QVERIFY(c.scene()->selectedItems().isEmpty());
    QCOMPARE(c.table()->model(), nullptr);
    QCOMPARE(c.view.label().records().size(), 2);
    QCOMPARE(c.view.label().records().at(0).type(), int(RecordEntry::Barcode));

    // A field chosen afterwards is the one that goes.
    c.selectRow(1);
    c.graphics()->setFocus();
    c.key(Qt::Key_Delete);
    QCOMPARE(c.items(), QList<AbstractView *>({ code }));
    QVERIFY(c.scene()->selectedItems().isEmpty());
}

void TestDesignerView::deleteWithoutSelection()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2)) }));
    c.graphics()->setFocus();
    // With nothing selected the key must not fall back on the first or the only field.
    c.key(Qt::Key_Delete);
    QCOMPARE(c.model()->rowCount(), 1);
    // The button of the designer widget calls the same.
    c.view.deleteSelected();
    QCOMPARE(c.model()->rowCount(), 1);
}

// The arrows are the canvas's own; Delete deletes the selected fields and goes on to the scene.
void TestDesignerView::keysTakenOrPassedOn()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2)),
                                  RecordEntry(textAt(QStringLiteral("Other"), 2, 20)) }));
    auto *catcher = new KeyCatcher;
    c.scene()->addItem(catcher);
    c.graphics()->setFocus();
    // The scene passes keys to its focus item, so whatever the view lets through ends up in the
    // catcher.
    c.scene()->setFocusItem(catcher);
    QVERIFY(catcher->hasFocus());
    for (Qt::Key key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete, Qt::Key_A })
        c.key(key);
    // The four arrows are missing because the view took them, even with nothing selected. Delete
    // and A went on to the scene, and Delete has removed nothing, as the next check shows.
    QCOMPARE(catcher->keys, QList<int>({ Qt::Key_Delete, Qt::Key_A }));
    QCOMPARE(c.model()->rowCount(), 2);

    c.items().at(0)->setSelected(true);
    c.scene()->setFocusItem(catcher);
    c.key(Qt::Key_Down);
    // The arrow moves the field from 2 to 3 mm and, as the catcher's list at the end shows, again
    // does not reach the scene.
    QCOMPARE(c.item<TextView>(0)->record().top(), 3);
    c.key(Qt::Key_Delete);
    QCOMPARE(c.model()->rowCount(), 1);
    // The second Delete was passed on as well, although this time it had a field to remove.
    QCOMPARE(catcher->keys, QList<int>({ Qt::Key_Delete, Qt::Key_A, Qt::Key_Delete }));
}

void TestDesignerView::edgeCursor_data()
{
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("shape");
    QTest::newRow("left") << "left" << int(Qt::SizeHorCursor);
    QTest::newRow("top") << "top" << int(Qt::SizeVerCursor);
    QTest::newRow("right") << "right" << int(Qt::SizeHorCursor);
    QTest::newRow("bottom") << "bottom" << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << "inside" << int(Qt::ArrowCursor);
}

// Over an edge of a selected field the pointer shows how it would resize it.
void TestDesignerView::edgeCursor()
{
    QFETCH(QString, edge);
    QFETCH(int, shape);
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)) }));
    c.selectRow(0);
    // Taken in scene coordinates, where the label's corner is already included.
    const QRectF r = c.items().at(0)->sceneBoundingRect();
    // Starts at the centre, and one coordinate is then moved to 2 dots inside the named edge. The
    // case "inside" changes nothing and must show the plain arrow.
    QPointF p = r.center();
    if (edge == QLatin1String("left"))
        p.setX(r.left() + 2);
    else if (edge == QLatin1String("top"))
        p.setY(r.top() + 2);
    else if (edge == QLatin1String("right"))
        p.setX(r.right() - 2);
    else if (edge == QLatin1String("bottom"))
        p.setY(r.bottom() - 2);
    // A move without a button held: the shape has to change on hovering alone, before any press.
    c.move(c.at(p));
    QCOMPARE(int(c.graphics()->cursor().shape()), shape);
    // Without a selection no edge is offered.
    c.scene()->clearSelection();
    // One pixel further, because the pointer already stands at the first point and a move has to
    // go somewhere to be one.
    c.move(c.at(p) + QPoint(1, 0));
    QCOMPARE(int(c.graphics()->cursor().shape()), int(Qt::ArrowCursor));
}

// Dragging the right edge of a 50 mm field 3.5 mm to the right makes it 53 mm; back at the
// press point it is 50 again; dragged left past its left edge it stops at 1 mm.
void TestDesignerView::rightEdgeDrag()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)),
                                   RecordEntry(image(QStringLiteral("Logo"), 70, 10, 20, 20)) }));
    c.selectRow(0);
    auto *name = c.item<TextView>(0);
    const float d = c.dotsPerMm();
    // Taken before the drag; the grip must not wander with the edge it moves.
    const QRectF r = name->sceneBoundingRect();
    // One dot inside the right edge, where the field still lies under the pointer, and halfway
    // down, away from the corners.
    const QPoint grip = c.at(QPointF(r.right() - 1, r.center().y()));
    c.move(grip);
    QCOMPARE(c.graphics()->cursor().shape(), Qt::SizeHorCursor);
    c.press(grip);
    // The press does not grab the field: the edge drag runs instead.
    QVERIFY(!(name->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(c.items().at(1)->flags() & QGraphicsItem::ItemIsMovable); // images keep theirs
    // The rubber band is off during the edge drag, or the same mouse moves would also stretch a
    // selection frame.
    QCOMPARE(c.graphics()->dragMode(), QGraphicsView::NoDrag);

    const int step = int(std::lround(3.5 * d)); // 28 dots at the identity transform
    c.move(grip + QPoint(step, 0));
    // 28 dots are 3.5 mm, and only whole millimetres count: 50 + 3 = 53.
    QCOMPARE(name->record().width(), 53.0);
    QCOMPARE(c.cell(4).data().toDouble(), 53.0);
    // The preview is drawn again during the drag and not only on release: 53 mm are 423 whole
    // dots.
    QCOMPARE(name->preview().width(), int(std::floor(53 * double(d))));
    c.move(grip);
    // The change is measured from the press point, not added up from move to move. Otherwise the
    // rounding of each step would pile up and the way back would not end at 50.
    QCOMPARE(name->record().width(), 50.0);
    double narrowest = 50;
    // Goes on to 60 mm, past the left edge of a field 50 mm wide, and keeps the smallest width
    // seen on the way. A single value below 1 would show, even if a later move put it right.
    for (int mm = 1; mm <= 60; ++mm) {
        c.move(grip - QPoint(int(std::lround(mm * d)), 0));
        narrowest = qMin(narrowest, name->record().width());
    }
    QCOMPARE(narrowest, 1.0);
    QCOMPARE(name->record().width(), 1.0);
    // The left side stays put even when the pointer has passed it: the field does not turn over.
    QCOMPARE(name->record().left(), 10);
    c.release(grip - QPoint(int(60 * d), 0));
    // The release undoes both changes made by the press: the field can be moved again, and the
    // canvas is back to its rubber band.
    QVERIFY(name->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(c.graphics()->dragMode(), QGraphicsView::RubberBandDrag);
    // The field never moved.
    QCOMPARE(name->pos(), QPointF(float(10) * d, float(10) * d));
}

// The left edge moves the left side and keeps the right one; amounts round toward minus
// infinity, so 1.5 mm to the right of the press point moves the edge by 2 mm.
void TestDesignerView::leftEdgeDrag()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)) }));
    c.selectRow(0);
    auto *name = c.item<TextView>(0);
    const float d = c.dotsPerMm();
    const QRectF r = name->sceneBoundingRect();
    // One dot inside the left edge, the mirror image of the grip on the right.
    const QPoint grip = c.at(QPointF(r.left() + 1, r.center().y()));
    c.move(grip);
    QCOMPARE(c.graphics()->cursor().shape(), Qt::SizeHorCursor);
    c.press(grip);
    c.move(grip + QPoint(int(std::lround(1.5 * d)), 0));
    // The width changes by -1.5 mm rounded down to -2, so it becomes 48 and the left side goes to
    // 12. The right side stays at 60.
    QCOMPARE(name->record().left(), 12);
    QCOMPARE(name->record().width(), 48.0);
    c.move(grip - QPoint(int(std::lround(4 * d)), 0));
    // Counted from the press point again: 4 mm to its left give 10 - 4 = 6 and 50 + 4 = 54,
    // whatever the step before had set.
    QCOMPARE(name->record().left(), 6);
    QCOMPARE(name->record().width(), 54.0);
    // Not beyond the label's left edge: the width stays as the left side was refused.
    const QPoint last = grip - QPoint(int(std::lround(12 * d)), 0);
    // 12 mm to the left would put the side at -2. The step is refused as a whole and the last good
    // values stay; the side does not creep on to 0.
    c.move(last);
    QCOMPARE(name->record().left(), 6);
    QCOMPARE(name->record().width(), 54.0);
    c.release(last);
    // The item has moved along with its left side, while its top is where it was.
    QCOMPARE(name->pos(), QPointF(float(6) * d, float(10) * d));
}

void TestDesignerView::bottomEdgeDragOfBarcode()
{
    Canvas c(formatting(100, 80, { RecordEntry(barcode(QStringLiteral("Code"), 9, 10, 10, 40, 10)) }));
    c.selectRow(0);
    auto *code = c.item<BarcodeView>(0);
    const float d = c.dotsPerMm();
    const QRectF r = code->sceneBoundingRect();
    // One dot inside the lower edge, in the middle, so that only the height is at stake.
    const QPoint grip = c.at(QPointF(r.center().x(), r.bottom() - 1));
    c.move(grip);
    QCOMPARE(c.graphics()->cursor().shape(), Qt::SizeVerCursor);
    c.press(grip);
    c.move(grip + QPoint(0, int(std::lround(5.2 * d))));
    // 5.2 mm are 42 dots, of which 5 whole millimetres count: 10 + 5 = 15.
    QCOMPARE(code->record().height(), 15.0);
    c.release(grip + QPoint(0, int(std::lround(5.2 * d))));
    // 15 mm are 119.9 dots, rounded down to 119 rows of pixels.
    QCOMPARE(code->preview().height(), int(std::floor(15 * d)));
}

void TestDesignerView::automaticSizeEdgeDrag_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("edge");
    QTest::newRow("upright-right") << 0 << "right";
    QTest::newRow("upright-left") << 0 << "left";
    QTest::newRow("turned-90-bottom") << 90 << "bottom";
    QTest::newRow("turned-90-top") << 90 << "top";
    QTest::newRow("turned-270-bottom") << 270 << "bottom";
    QTest::newRow("turned-270-top") << 270 << "top";
}

// An EAN-13 whose length is taken from the symbol (width -1 upright, height -1 turned) resizes
// from the size it is drawn at: 3 mm outward makes it 3 mm longer than drawn and it still shows
// the symbol; back at the press point it takes its length from the symbol again.
void TestDesignerView::automaticSizeEdgeDrag()
{
    QFETCH(int, orientation);
    QFETCH(QString, edge);
    const bool upright = orientation == 0;
    const BarcodeRecord record = upright ? barcode(QStringLiteral("Code"), BarcodeRecord::Ean13, 20, 20, -1, 20)
                                         : barcode(QStringLiteral("Code"), BarcodeRecord::Ean13, 20, 20, 20, -1, orientation);
    Canvas c(formatting(100, 80, { RecordEntry(record) }));
    c.selectRow(0);
    auto *code = c.item<BarcodeView>(0);
    const float d = c.dotsPerMm();
    const QRectF r = code->sceneBoundingRect();
    const bool horizontal = edge == QLatin1String("left") || edge == QLatin1String("right");
    const int drawnMm = int((horizontal ? r.width() : r.height()) / double(d));
    QVERIFY2(drawnMm >= 25 && drawnMm <= 30, qPrintable(QString::number(drawnMm))); // about 27 mm
    const QImage automatic = code->preview();

    const int step = int(std::lround(3 * d));
    QPointF grip = r.center();
    QPoint outward;
    if (edge == QLatin1String("left")) {
        grip.setX(r.left() + 1);
        outward = QPoint(-step, 0);
    } else if (edge == QLatin1String("right")) {
        grip.setX(r.right() - 1);
        outward = QPoint(step, 0);
    } else if (edge == QLatin1String("top")) {
        grip.setY(r.top() + 1);
        outward = QPoint(0, -step);
    } else {
        grip.setY(r.bottom() - 1);
        outward = QPoint(0, step);
    }
    const QPoint at = c.at(grip);
    c.move(at);
    QCOMPARE(c.graphics()->cursor().shape(), horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    c.press(at);
    c.move(at + outward);

    const BarcodeRecord widened = code->record();
    QCOMPARE(horizontal ? double(widened.width()) : widened.height(), double(drawnMm + 3));
    QCOMPARE(horizontal ? widened.height() : double(widened.width()), 20.0);
    QCOMPARE(widened.left(), edge == QLatin1String("left") ? 17 : 20);
    QCOMPARE(widened.top(), edge == QLatin1String("top") ? 17 : 20);
    QCOMPARE(c.cell(horizontal ? 4 : 5).data().toDouble(), double(drawnMm + 3));
    // The symbol itself, at least as long as asked for, and a reader scans it.
    const QImage shown = code->preview();
    QVERIFY((horizontal ? shown.width() : shown.height()) >= int(std::floor((drawnMm + 3) * double(d))));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("widened.png"));
    QVERIFY(barcodetest::forDecoder(shown, 3, -1).save(png));
    QString error;
    const QList<QJsonObject> scanned = barcodetest::decode({ png + QStringLiteral("\tzxing") }, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(scanned.size(), 1);
    QCOMPARE(barcodetest::texts(scanned.first(), QStringLiteral("zxing")), QStringList({ "1234567891231" }));
    if (upright && edge == QLatin1String("right"))
        QVERIFY(!saveScreenshot(&c.view, QStringLiteral("designer-widened-barcode")).isEmpty());

    // Back at the press point: the length is the symbol's again, and so is the picture.
    c.move(at);
    QCOMPARE(code->record().width(), record.width());
    QCOMPARE(code->record().height(), record.height());
    QCOMPARE(code->record().left(), 20);
    QCOMPARE(code->record().top(), 20);
    const QString diff = compareImages(code->preview(), automatic);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    c.release(at);
    const auto written = c.view.label().records().at(0).record().staticCast<BarcodeRecord>();
    QCOMPARE(written->width(), record.width());
    QCOMPARE(written->height(), record.height());
}

// The arrows move a barcode whose length is taken from the symbol as they move any field.
void TestDesignerView::arrowKeysMoveAutomaticBarcode()
{
    Canvas c(formatting(100, 80, { RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Ean13, 20, 20, -1, 20)),
                                   RecordEntry(barcode(QStringLiteral("Turned"), BarcodeRecord::Ean13, 60, 20, 20, -1, 90)) }));
    c.selectRow(0);
    c.graphics()->setFocus();
    c.key(Qt::Key_Right);
    c.key(Qt::Key_Right);
    c.key(Qt::Key_Left);
    QCOMPARE(c.item<BarcodeView>(0)->record().left(), 21);
    QCOMPARE(c.item<BarcodeView>(0)->record().width(), -1);
    c.selectRow(1);
    c.graphics()->setFocus();
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Up);
    QCOMPARE(c.item<BarcodeView>(1)->record().top(), 21);
    QCOMPARE(c.item<BarcodeView>(1)->record().height(), -1.0);
}

// A field dragged by its middle follows the mouse; its record and the table follow it.
void TestDesignerView::dragMovesField()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)) }));
    auto *name = c.item<TextView>(0);
    const float d = c.dotsPerMm();
    const QPoint from = c.at(name->sceneBoundingRect().center());
    c.press(from);
    // The press alone selects the field, before any move, so the table already shows it while it
    // is dragged.
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ name }));
    const QPoint to = from + QPoint(int(std::lround(20.5 * d)), int(std::lround(7 * d)));
    // A small move first and then the long one, so that the field passes through a place in
    // between, as in a real drag.
    c.move(from + QPoint(5, 5));
    c.move(to);
    c.release(to);
    // The field starts at 79.9 dots and moves by 164, which is 30.5 mm and is stored as 30.
    // Downwards 7 mm are 56 dots, which gives 17.
    QCOMPARE(name->record().left(), 30);
    QCOMPARE(name->record().top(), 17);
    QCOMPARE(c.cell(2).data().toInt(), 30);
    QCOMPARE(c.cell(3).data().toInt(), 17);
    // Read from the assembled template as well: it must hold the new place and not the one that
    // was loaded.
    QCOMPARE(c.view.label().records().at(0).record().staticCast<labels::TextRecord>()->left(), 30);
}

void TestDesignerView::bigLabel_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::newRow("100x400") << 100 << 400;
    // The largest size the tool bar's spin boxes take.
    QTest::newRow("600x600") << 600 << 600;
    // The largest label drawn whole: 32,763 dots a side at 600 dpi (the canvas stops at 32,767).
    QTest::newRow("1387x1387") << 1387 << 1387;
}

// A big label at 600 dpi lies wholly in the scene: scrolled to, a field in each corner takes a
// click. Zoomed out, the whole label shows.
void TestDesignerView::bigLabel()
{
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    const QList<QPoint> corners = { { 0, 0 }, { widthMm - 20, 0 }, { 0, heightMm - 8 }, { widthMm - 20, heightMm - 8 } };
    QList<RecordEntry> records;
    for (int i = 0; i < corners.size(); ++i)
        records << RecordEntry(textAt(QStringLiteral("Corner %1").arg(i), corners.at(i).x(), corners.at(i).y(), 20, 8));
    Canvas c(formatting(widthMm, heightMm, records), 600);
    QCOMPARE(c.sticker()->height(), int(std::floor(double(c.dotsPerMm()) * heightMm)));
    for (int i = 0; i < corners.size(); ++i) {
        AbstractView *field = c.items().at(i);
        c.scene()->clearSelection();
        // Scrolled as a person drags the scroll bars, until the field shows.
        c.graphics()->ensureVisible(field, 50, 50);
        const QPoint centre = c.at(field->sceneBoundingRect().center());
        QVERIFY2(c.graphics()->viewport()->rect().contains(centre),
                 qPrintable(QStringLiteral("corner %1 at (%2, %3), out of sight").arg(i).arg(centre.x()).arg(centre.y())));
        QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ field }));
        QCOMPARE(c.table()->rootIndex(), c.model()->index(i, 0));
        QCOMPARE(c.item<TextView>(i)->record().left(), corners.at(i).x());
        QCOMPARE(c.item<TextView>(i)->record().top(), corners.at(i).y());
    }
    // The scene holds the label and room beside it (the lattice reaches 15 dots beyond the label,
    // and a rubber band starts beside it).
    const QRectF label = c.sticker()->sceneBoundingRect();
    const QRectF scene = c.scene()->sceneRect();
    QCOMPARE(c.graphics()->sceneRect(), scene);
    QVERIFY2(scene.contains(label.adjusted(-100, -100, 100, 100)),
             qPrintable(QStringLiteral("label (%1, %2, %3 x %4) in a scene of %5 x %6")
                            .arg(label.x()).arg(label.y()).arg(label.width()).arg(label.height())
                            .arg(scene.width()).arg(scene.height())));
    // Zoomed out with "-" until the whole label shows.
    c.view.setLattice(true);
    const auto wholeLabelShows = [&] {
        c.graphics()->centerOn(c.sticker());
        return c.graphics()->viewport()->rect().contains(c.graphics()->mapFromScene(label).boundingRect());
    };
    for (int presses = 0; presses < 30 && !wholeLabelShows(); ++presses)
        QTest::mouseClick(c.button("pushButtonMinus"), Qt::LeftButton);
    QVERIFY(wholeLabelShows());
    QVERIFY(!saveScreenshot(&c.view, QStringLiteral("designer-big-label-%1-600dpi").arg(QTest::currentDataTag())).isEmpty());
}

void TestDesignerView::zoomedOutEdges_data()
{
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("presses"); // of "-": 6 is 0.178, about what fits the window
    for (int presses : { 6, 10 }) {
        for (const char *edge : { "left", "top", "right", "bottom" })
            QTest::addRow("%s-%d", edge, presses) << QString::fromLatin1(edge) << presses;
    }
}

// Zoomed out at 600 dpi an edge still takes the pointer a few pixels beside it, and the drag
// resizes the field as at full size.
void TestDesignerView::zoomedOutEdges()
{
    QFETCH(QString, edge);
    QFETCH(int, presses);
    Canvas c(formatting(100, 150, { RecordEntry(textAt(QStringLiteral("Name"), 30, 60, 40, 15)) }), 600);
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(c.button("pushButtonMinus"), Qt::LeftButton);
    const qreal scale = c.graphics()->transform().m11();
    QVERIFY(qFuzzyCompare(scale, std::pow(0.75, presses)));
    auto *name = c.item<TextView>(0);
    c.graphics()->centerOn(name);
    QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, c.at(name->sceneBoundingRect().center()));
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ name }));

    const QRect shown = c.graphics()->mapFromScene(name->sceneBoundingRect()).boundingRect();
    QPoint beside = shown.center();
    QPoint outward;
    if (edge == QLatin1String("left")) {
        beside.setX(shown.left());
        outward = QPoint(-1, 0);
    } else if (edge == QLatin1String("top")) {
        beside.setY(shown.top());
        outward = QPoint(0, -1);
    } else if (edge == QLatin1String("right")) {
        beside.setX(shown.right());
        outward = QPoint(1, 0);
    } else {
        beside.setY(shown.bottom());
        outward = QPoint(0, 1);
    }
    const bool horizontal = outward.y() == 0;
    const Qt::CursorShape resize = horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    // Well beside the edge the pointer is an arrow; three pixels inside or outside, the edge's.
    c.move(beside + outward * 10);
    QCOMPARE(c.graphics()->cursor().shape(), Qt::ArrowCursor);
    c.move(beside - outward * 3);
    QCOMPARE(c.graphics()->cursor().shape(), resize);
    const QPoint grip = beside + outward * 3;
    c.move(grip);
    QCOMPARE(c.graphics()->cursor().shape(), resize);

    c.press(grip);
    const int pixels = int(std::lround(5.5 * double(c.dotsPerMm()) * scale));
    c.move(grip + outward * pixels);
    c.release(grip + outward * pixels);
    const labels::TextRecord r = name->record();
    QCOMPARE(r.left(), edge == QLatin1String("left") ? 25 : 30);
    QCOMPARE(r.top(), edge == QLatin1String("top") ? 55 : 60);
    QCOMPARE(r.width(), horizontal ? 45.0 : 40.0);
    QCOMPARE(r.height(), horizontal ? 15.0 : 20.0);
}

void TestDesignerView::zoomedOutFrame_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("0.178") << 6;
    QTest::newRow("0.056") << 10;
}

// Zoomed out at 600 dpi the blue frame of the selected field stays two pixels wide on screen
// (a pixel the frame's edge only partly covers shows blue too, a little lighter).
void TestDesignerView::zoomedOutFrame()
{
    QFETCH(int, presses);
    Canvas c(formatting(100, 150, { RecordEntry(textAt(QStringLiteral("Name"), 30, 60, 40, 15)),
                                    RecordEntry(barcode(QStringLiteral("Code"), BarcodeRecord::Ean13, 30, 90, -1, 20)) }),
             600);
    c.view.setLattice(true);
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(c.button("pushButtonMinus"), Qt::LeftButton);
    c.graphics()->centerOn(c.sticker());
    AbstractView *name = c.items().at(0);
    QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier, c.at(name->sceneBoundingRect().center()));
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ name }));
    QVERIFY(!saveScreenshot(&c.view, QStringLiteral("designer-zoomed-out-600dpi-%1").arg(QTest::currentDataTag())).isEmpty());
    const QImage screen = c.graphics()->viewport()->grab().toImage();
    const QRect shown = c.graphics()->mapFromScene(name->sceneBoundingRect()).boundingRect();
    const auto blueAcross = [&](QPoint from, QPoint step) {
        int count = 0;
        for (int i = 0; i < 13; ++i, from += step)
            count += screen.rect().contains(from) && isFrameBlue(screen.pixel(from));
        return count;
    };
    const int left = blueAcross(QPoint(shown.left() - 6, shown.center().y()), QPoint(1, 0));
    const int right = blueAcross(QPoint(shown.right() - 6, shown.center().y()), QPoint(1, 0));
    const int top = blueAcross(QPoint(shown.center().x(), shown.top() - 6), QPoint(0, 1));
    const int bottom = blueAcross(QPoint(shown.center().x(), shown.bottom() - 6), QPoint(0, 1));
    QVERIFY2(left >= 2 && right >= 2 && top >= 2 && bottom >= 2,
             qPrintable(QStringLiteral("blue pixels across the left, right, top, bottom edges: %1 %2 %3 %4")
                            .arg(left).arg(right).arg(top).arg(bottom)));
    // Not a smear: a few pixels at most.
    QVERIFY(left <= 4 && right <= 4 && top <= 4 && bottom <= 4);
}

void TestDesignerView::editCells_data()
{
    // The expected editor is named by its class, so a row also fixes which editor a property gets.
    // Rows with a list give the start of an entry instead of typed text.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed"); // keys a person types into the editor, then Return
    QTest::addColumn<QString>("check"); // the record field read back
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("text-value") << "text" << 1 << "QExpandingLineEdit" << "Green tea" << "value" << QVariant("Green tea");
    QTest::newRow("text-width-double") << "text" << 4 << "QDoubleSpinBox" << "33.5" << "width" << QVariant(33.5);
    // The spin box takes 0.5, but the field refuses it, and the width stays at the 50 mm it had.
    QTest::newRow("text-width-refused") << "text" << 4 << "QDoubleSpinBox" << "0.5" << "width" << QVariant(50.0);
    QTest::newRow("text-left-int") << "text" << 2 << "QSpinBox" << "25" << "left" << QVariant(25);
    QTest::newRow("text-font-size") << "text" << 7 << "QSpinBox" << "14" << "fontSize" << QVariant(14);
    QTest::newRow("text-font-name") << "text" << 8 << "FontNameSelectorEditor" << "DejaVu Serif" << "fontName"
                                    << QVariant("DejaVu Serif");
    // "27" is enough to find the entry that begins with it, and the record then holds 270.
    QTest::newRow("text-orientation") << "text" << 6 << "OrientationSelectorEditor" << "27" << "orientation"
                                      << QVariant(270);
    // The entry is chosen by its text but stored as its number, so the expected value is an int.
    QTest::newRow("text-valign") << "text" << 13 << "EnumEditor" << "Bottom" << "valign" << QVariant(2);
    QTest::newRow("text-halign") << "text" << 14 << "EnumEditor" << "Center" << "align" << QVariant(1);
    QTest::newRow("text-border-style") << "text" << 15 << "EnumEditor" << "Dashed" << "borderStyle" << QVariant(2);
    // Too large a border width is brought down to its limit, 500 to 200, and not refused as the
    // small field width is. The barcode's font size is treated alike, 100 becoming 72.
    QTest::newRow("text-border-width") << "text" << 20 << "QSpinBox" << "500" << "borderWidth" << QVariant(200);
    QTest::newRow("text-wrapping") << "text" << 22 << "EnumEditor" << "Words" << "multilineType" << QVariant(0);
    QTest::newRow("barcode-type") << "barcode" << 10 << "EnumEditor" << "QR Code" << "type" << QVariant(14);
    QTest::newRow("barcode-height") << "barcode" << 5 << "QDoubleSpinBox" << "25" << "height" << QVariant(25.0);
    // A barcode's width is a whole number and opens a QSpinBox, unlike its height. The editor must
    // accept -1, the value for an automatic width.
    QTest::newRow("barcode-width-automatic") << "barcode" << 4 << "QSpinBox" << "-1" << "width" << QVariant(-1);
    QTest::newRow("barcode-font-clamped") << "barcode" << 7 << "QSpinBox" << "100" << "fontSize" << QVariant(72);
    QTest::newRow("barcode-value") << "barcode" << 1 << "QExpandingLineEdit" << "ABC-123" << "value"
                                   << QVariant("ABC-123");
    QTest::newRow("image-width") << "image" << 4 << "QDoubleSpinBox" << "12" << "width" << QVariant(12.0);
    QTest::newRow("image-orientation") << "image" << 6 << "OrientationSelectorEditor" << "9" << "orientation"
                                       << QVariant(90);
}

// A person clicks a value cell, types into the editor that opens and presses Return.
void TestDesignerView::editCells()
{
    QFETCH(QString, kind);
    QFETCH(int, row);
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    // One field of each kind, so that each row can use the same label and merely picks its field.
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)),
                                   RecordEntry(barcode(QStringLiteral("Code"), 9, 10, 40, 30, 10)),
                                   RecordEntry(image(QStringLiteral("Logo"), 70, 10, 20, 20, pngFile())) }));
    // The number is the field's row, so it has to follow the order of the records above.
    const int field = kind == QLatin1String("text") ? 0 : kind == QLatin1String("barcode") ? 1 : 2;
    c.selectRow(field);
    const QModelIndex index = c.cell(row);
    // Kept for barcodes and images, whose new preview is only checked for being different.
    const QImage before = c.items().at(field)->preview();
    clickCell(c.table(), index);
    QWidget *opened = c.editorOf(index);
    QVERIFY2(opened, "no editor opened");
    QCOMPARE(QString::fromLatin1(opened->metaObject()->className()), editor);
    // Some editors pass the focus to a widget inside them. Typed keys have to go there, as they
    // would in a focused window.
    QWidget *target = opened->focusProxy() ? opened->focusProxy() : opened;
    if (auto *list = qobject_cast<QComboBox *>(opened)) {
        // A list: down (or up) arrow until the wanted entry shows.
        const int wanted = list->findText(typed, Qt::MatchStartsWith);
        // Without this check a missing entry would be -1, and the loop below would press Up to its
        // limit and then fail less clearly.
        QVERIFY2(wanted >= 0, qPrintable(typed));
        // The guard ends the loop if the keys do not move the list, so that a broken editor fails
        // the test and does not hang it.
        for (int guard = 0; list->currentIndex() != wanted && guard < 1000; ++guard)
            QTest::keyClick(list, list->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    } else {
        // Nothing is cleared first: the editor opens with its content selected, so the typed keys
        // replace the old value.
        QTest::keyClicks(target, typed);
    }
    QTest::keyClick(target, Qt::Key_Return);
    QTRY_VERIFY(!c.editorOf(index)); // the delegate commits on the next turn of the event loop

    // The value is read from the record and not from the table, which could show what was typed
    // without the field having taken it.
    QVariant actual;
    if (auto *t = c.item<TextView>(field)) {
        const labels::TextRecord r = t->record();
        // Enums are turned into ints, because a QVariant holding the enum would not compare equal
        // to the number in the data row.
        const QHash<QString, QVariant> fields = {
            { "value", r.value() }, { "width", r.width() }, { "left", r.left() }, { "fontSize", r.fontSize() },
            { "fontName", r.fontName() }, { "orientation", r.orientation() }, { "valign", int(r.valign()) },
            { "align", int(r.align()) }, { "borderStyle", int(r.border().style()) },
            { "borderWidth", r.border().width() }, { "multilineType", int(r.multilineType()) } };
        actual = fields.value(check);
    } else if (auto *b = c.item<BarcodeView>(field)) {
        const labels::BarcodeRecord r = b->record();
        const QHash<QString, QVariant> fields = { { "type", r.type() }, { "height", r.height() }, { "width", r.width() },
                                                  { "fontSize", r.fontSize() }, { "value", r.value() } };
        actual = fields.value(check);
    } else {
        const labels::ImageRecord r = c.item<ImageView>(field)->record();
        const QHash<QString, QVariant> fields = { { "width", r.width() }, { "orientation", r.orientation() } };
        actual = fields.value(check);
    }
    QCOMPARE(actual, expected);
    // The canvas shows what the field holds now.
    if (auto *t = c.item<TextView>(field)) {
        LabelRenderer oracle;
        setUpLikeCanvas(oracle);
        const labels::TextRecord r = t->record();
        labels::LabelData data;
        // A field that is not static shows its own name as a sample, so the expected picture is
        // drawn with the name as the value.
        data.addFieldValue(labels::FieldValue(r.fieldName(), r.fieldName()));
        const QString diff = compareImages(t->preview(), oracle.renderText(data, r));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    } else if (check != QLatin1String("value")) {
        // The row that edits a barcode's value is left out: the preview encodes a sample for its
        // type, so a new value need not change the picture.
        QVERIFY(c.items().at(field)->preview() != before);
    }
}

// A bool cell is a check box: the space bar on it toggles the record's flag.
void TestDesignerView::checkBoxCell()
{
    Canvas c(formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)) }));
    c.selectRow(0);
    auto *name = c.item<TextView>(0);
    const QModelIndex bold = c.cell(9);
    QCOMPARE(bold.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The click only makes the cell current and must not toggle it as well, or the space bar below
    // would switch the flag back off.
    clickCell(c.table(), bold);
    QVERIFY(!c.editorOf(bold)); // no editor for a check box
    QTest::keyClick(c.table()->viewport(), Qt::Key_Space);
    QVERIFY(name->record().fontStyle() & labels::TextRecord::Bold);
    // The model has to report the new state at once, since the box is drawn from this role.
    QCOMPARE(bold.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(c.table()->viewport(), Qt::Key_Space);
    QVERIFY(!(name->record().fontStyle() & labels::TextRecord::Bold));

    // Static on: the field now prints its own value.
    const QModelIndex isStatic = c.cell(0);
    // Static is row 0. It is stored apart from the font style, so it needs its own check.
    clickCell(c.table(), isStatic);
    QTest::keyClick(c.table()->viewport(), Qt::Key_Space);
    QVERIFY(name->record().isStatic());
}

// A font that this computer does not have: the font list shows no entry for it, and opening
// the cell and leaving it without a choice keeps the template's font.
void TestDesignerView::fontCellLeftAlone()
{
    // The font name is set on the record before the load, as a template from another computer
    // would bring it.
    labels::TextRecord record = textAt(QStringLiteral("Name"), 10, 10);
    record.setFontName(QStringLiteral("Printer Font Not Installed"));
    Canvas c(formatting(100, 80, { RecordEntry(record) }));
    c.selectRow(0);
    auto *name = c.item<TextView>(0);
    const QModelIndex font = c.cell(8);
    clickCell(c.table(), font);
    auto *list = qobject_cast<FontNameSelectorEditor *>(c.editorOf(font));
    QVERIFY(list);
    // No entry is current, so closing the editor has no name to hand over. Writing one all the
    // same would wipe the template's font.
    QCOMPARE(list->currentIndex(), -1);
    clickCell(c.table(), c.cell(7)); // on to the font size
    QTRY_VERIFY(!c.editorOf(font));
    QCOMPARE(name->record().fontName(), QStringLiteral("Printer Font Not Installed"));
    QCOMPARE(font.data().toString(), QStringLiteral("Printer Font Not Installed"));

    // A family chosen from the list is taken.
    clickCell(c.table(), font);
    // The first editor has closed, so its pointer is stale and the new one has to be fetched.
    list = qobject_cast<FontNameSelectorEditor *>(c.editorOf(font));
    QVERIFY(list);
    list->setCurrentIndex(list->findText(QStringLiteral("DejaVu Serif")));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!c.editorOf(font));
    QCOMPARE(name->record().fontName(), QStringLiteral("DejaVu Serif"));
}

void TestDesignerView::imageCell_data()
{
    // The third column is the description of the warning box, its parts joined by bars; it stays
    // empty where no box may appear.
    QTest::addColumn<QString>("chosen"); // "png", "text" (no image) or "" (cancelled)
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("box");
    QTest::newRow("image-chosen") << "png" << true << "";
    QTest::newRow("cancelled") << "" << false << "";
    // The file is named like a picture but holds plain words, so it is the content that has to be
    // judged and not the ending.
    QTest::newRow("not-an-image") << "text" << false << "Error|Can't read image.|OK";
}

// The image's value cell opens a "Browse" button; the file chosen in its dialog becomes the
// field's picture in one step.
void TestDesignerView::imageCell()
{
    QFETCH(QString, chosen);
    QFETCH(bool, changed);
    QFETCH(QString, box);
    QTemporaryDir dir;
    // Its size differs from the default picture, so that the old and the new bytes cannot be mixed
    // up.
    const QByteArray newPicture = pngFile(120, 40);
    const QString png = dir.filePath(QStringLiteral("new.png"));
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    // Both files are written in every row, and the path chosen further down decides which one is
    // used.
    for (const auto &file : { qMakePair(png, newPicture), qMakePair(notes, QByteArray("plain words")) }) {
        QFile out(file.first);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    const QByteArray oldPicture = pngFile();
    Canvas c(formatting(100, 80, { RecordEntry(image(QStringLiteral("Logo"), 10, 10, 20, 20, oldPicture)) }));
    c.selectRow(0);
    auto *logo = c.item<ImageView>(0);
    const QModelIndex value = c.cell(1);
    QCOMPARE(value.data().toString(), QStringLiteral("<Image>"));
    clickCell(c.table(), value);
    auto *browse = qobject_cast<FileSelectorEditor *>(c.editorOf(value));
    QVERIFY(browse);
    QCOMPARE(browse->text(), QStringLiteral("Browse"));

    QString seenBox;
    QString seenTitle;
    const QString path = chosen == QLatin1String("png") ? png : chosen == QLatin1String("text") ? notes : QString();
    // The answer is registered before the click, because the click does not return until the
    // dialog has closed. By then it would be too late to answer.
    answerModal(
        [&](QWidget *modal) {
            auto *dialog = static_cast<QFileDialog *>(modal);
            seenTitle = dialog->windowTitle();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // Likewise set up before the file is chosen, since the warning opens in the course of
            // that choice. For a proper picture no warning comes and this answer goes unused.
            answerModal(
                [&](QWidget *warning) {
                    seenBox = describeMessageBox(warning);
                    static_cast<QMessageBox *>(warning)->button(QMessageBox::Ok)->click();
                },
                "QMessageBox");
            chooseFile(dialog, path);
        },
        "QFileDialog");
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(seenTitle, QStringLiteral("Select image file"));
    QCOMPARE(seenBox, box);
    // The record holds the bytes of the file as they are, in Base64; the picture is not encoded
    // anew. After a cancel or a bad file these are still the old bytes.
    QCOMPARE(logo->record().value(), QString::fromLatin1((changed ? newPicture : oldPicture).toBase64()));
    LabelRenderer oracle;
    setUpLikeCanvas(oracle);
    // The label data is empty because the picture comes from the record's own value.
    const QString diff = compareImages(logo->preview(), oracle.renderImage(labels::LabelData(), logo->record()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// An image field without a picture: opening its value cell and leaving it, or cancelling the
// dialog, leaves it without one.
void TestDesignerView::imageCellLeftAlone()
{
    Canvas c(formatting(100, 80, { RecordEntry(image(QStringLiteral("Logo"), 10, 10, 20, 20)),
                                   RecordEntry(textAt(QStringLiteral("Name"), 40, 10)) }));
    c.selectRow(0);
    auto *logo = c.item<ImageView>(0);
    // The checks ask for a null value, not merely an empty one, so a commit that writes an empty
    // string would also fail them.
    QVERIFY(logo->record().value().isNull());
    const QModelIndex value = c.cell(1);
    QCOMPARE(value.data().toString(), QStringLiteral("<Not set>"));
    clickCell(c.table(), value);
    QVERIFY(qobject_cast<FileSelectorEditor *>(c.editorOf(value)));
    // Away to another cell: the table commits the editor and closes it.
    clickCell(c.table(), c.cell(4));
    // The editor closes on a later turn of the event loop. Checking the record before that could
    // miss a write that is still to come.
    QTRY_VERIFY(!c.editorOf(value));
    QVERIFY(logo->record().value().isNull());
    QCOMPARE(c.cell(1).data().toString(), QStringLiteral("<Not set>"));

    clickCell(c.table(), c.cell(1));
    auto *browse = qobject_cast<FileSelectorEditor *>(c.editorOf(c.cell(1)));
    QVERIFY(browse);
    // Registered before the click, since the dialog holds the click until it is rejected.
    answerModal([](QWidget *modal) { static_cast<QFileDialog *>(modal)->reject(); }, "QFileDialog");
    QTest::mouseClick(browse, Qt::LeftButton);
    QVERIFY(logo->record().value().isNull());
    QCOMPARE(c.cell(1).data().toString(), QStringLiteral("<Not set>"));
}

void TestDesignerView::addedFieldsAreNumberedAndSelected()
{
    Canvas c(formatting(60, 80, {}));
    const RecordEntry first(textAt(QStringLiteral("New text field"), 0, 0));
    c.view.addTextField(first);
    // The view passes the entry on without copying its record, so the caller can read the given
    // name from its own entry.
    QCOMPARE(first.record()->fieldName(), QStringLiteral("New text field0"));
    c.view.addBarcodeField(RecordEntry(barcode(QStringLiteral("New barcode field"), 9, 0, 0, 23, 10)));
    c.view.addImageField(RecordEntry(image(QStringLiteral("New image field"), 0, 0, 10, 10, pngFile())));
    labels::RfidRecord tag;
    tag.setFieldName(QStringLiteral("New rfid field"));
    c.view.addRfidField(RecordEntry(tag));
    // Collects the rows as the list shows them. The expected numbers run 0 to 3 across the kinds,
    // because each new field goes on from the highest number of those before it.
    QStringList rows;
    for (int row = 0; row < c.model()->rowCount(); ++row)
        rows << c.model()->index(row, 0).data().toString();
    QCOMPARE(rows, QStringList({ "New text field0 (Text)", "New barcode field1 (Barcode)", "New image field2 (Image)",
                                 "New rfid field3 ()" }));
    // The new row is selected, and the table shows it.
    QCOMPARE(c.list()->selectionModel()->selectedIndexes(), QModelIndexList({ c.model()->index(3, 0) }));
    // Checked after the last addition only: each new field takes the selection over from the one
    // before.
    QCOMPARE(c.table()->rootIndex(), c.model()->index(3, 0));
    // Every field item is on the scene, on the label.
    for (AbstractView *item : c.items()) {
        QCOMPARE(item->scene(), c.scene());
        // A field added later needs the label's corner in its transform just as a loaded one does,
        // or it would stand in the corner of the scene.
        QCOMPARE(item->transform(), QTransform::fromTranslate(c.sticker()->x(), c.sticker()->y()));
    }
}

// The template on the canvas: whole millimetres, the records in the field list's order.
void TestDesignerView::labelAssembly()
{
    labels::Formatting loaded = formatting(100, 80, { RecordEntry(textAt(QStringLiteral("Name"), 10, 10)),
                                                      RecordEntry(barcode(QStringLiteral("Code"), 9, 1, 40, -1, 10)) });
    // Three settings that differ from the defaults, to show below what does not pass through the
    // canvas.
    loaded.setColumnCount(3);
    loaded.setTemplateVersion(QStringLiteral("1.1"));
    loaded.appId = QStringLiteral("04021986");
    Canvas c(loaded);
    c.view.setLabelWidth(70.5);
    c.view.setLabelHeight(40.9);
    c.view.addTextField(RecordEntry(textAt(QStringLiteral("New text field"), 0, 0)));
    const labels::Formatting label = c.view.label();
    // Fractions are cut off, not rounded: 70.5 becomes 70 and 40.9 becomes 40, although the canvas
    // itself works with the fraction.
    QCOMPARE(label.width(), 70);
    QCOMPARE(label.height(), 40);
    // The template is assembled anew from size and fields, so the column count of 3, the version
    // and the id that were loaded are not in it. A caller that needs them has to keep them.
    QCOMPARE(label.columnCount(), 1);
    QCOMPARE(label.templateVersion(), QString());
    QCOMPARE(label.appId, QString());
    // The two loaded records and the added one, which comes last, as in the list.
    QCOMPARE(label.records().size(), 3);
    QCOMPARE(label.records().at(0).type(), int(RecordEntry::Text));
    QCOMPARE(label.records().at(1).type(), int(RecordEntry::Barcode));
    // "Name" counts as 0, so the first added field is numbered 1.
    QCOMPARE(label.records().at(2).record()->fieldName(), QStringLiteral("New text field1"));
    // Copies: the canvas keeps its own records.
    label.records().at(0).record()->setFieldName(QStringLiteral("Changed"));
    QCOMPARE(c.items().at(0)->name(), QStringLiteral("Name"));
}

// Another template loaded while a field is selected and one of its cells is being edited:
// the old fields go, nothing points at them any more.
void TestDesignerView::reloadWhileEditing()
{
    Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral("Name"), 2, 2)),
                                  RecordEntry(barcode(QStringLiteral("Code"), 9, 2, 20, -1, 10)) }));
    c.selectRow(1);
    clickCell(c.table(), c.cell(7));
    // The editor must really be open, or the load below would not test the case it is meant for.
    QVERIFY(c.editorOf(c.cell(7)));
    // A QPointer turns null by itself when its object is destroyed, so it can be asked about the
    // old item without touching freed memory.
    QPointer<AbstractView> old = c.items().at(1);
    c.view.loadTemplate(formatting(80, 50, { RecordEntry(textAt(QStringLiteral("Fresh"), 5, 5)) }));
    // Carries out deletions that were put off until the event loop runs; the test itself never
    // gets back to that loop at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QCOMPARE(c.model()->rowCount(), 1);
    QVERIFY(c.scene()->selectedItems().isEmpty());
    // The table's root was the old barcode's row. It has to be given up along with the item it
    // stood for.
    QVERIFY(!c.table()->rootIndex().isValid());
    QCOMPARE(c.sticker()->width(), 639);
    // A new selection must work after the reload and show the 23 properties of the text field, not
    // the 11 of the old barcode.
    c.selectRow(0);
    QCOMPARE(c.table()->model()->rowCount(c.table()->rootIndex()), 23);
    // Draws at once and not at some later time. A deleted item that the scene still held would be
    // painted, and found, here.
    c.graphics()->viewport()->repaint();
}

// Pictures for people to look at: a realistic label being edited, the lattice on, one field
// selected with its properties, then a barcode's type being chosen in its list.
void TestDesignerView::pictures()
{
    QFile file(QStringLiteral(SAMPLES_DIR "/sample-request.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    labels::Formatting sample;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    // The reader fills both the template and the list of labels, but only the template goes on the
    // canvas.
    QVERIFY2(reader.read(QString::fromUtf8(file.readAll()), sample, labels), qPrintable(reader.errorString()));
    Canvas c(sample);
    c.view.resize(1300, 760);
    c.view.setLattice(true);
    // Centred again, because the window has been resized since the Canvas centred the label.
    c.graphics()->centerOn(c.sticker());
    // Stays at -1 if the sample has no EAN-13 barcode, and the check after the loop then stops the
    // test. If there are several, the last one is used.
    int code = -1;
    for (int row = 0; row < c.items().size(); ++row) {
        if (auto *barcode = c.item<BarcodeView>(row)) {
            if (barcode->record().type() == BarcodeRecord::Ean13)
                code = row;
        }
    }
    QVERIFY(code >= 0);
    QTest::mouseClick(c.graphics()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.at(c.items().at(code)->sceneBoundingRect().center()));
    // Makes sure that the click met the barcode and not a field lying over it, since all the
    // pictures are about this one.
    QCOMPARE(c.scene()->selectedItems(), QList<QGraphicsItem *>({ c.items().at(code) }));
    const QString canvas = saveScreenshot(&c.view, QStringLiteral("designer-canvas"));
    QVERIFY(!canvas.isEmpty());

    clickCell(c.table(), c.cell(10));
    auto *types = qobject_cast<EnumEditor *>(c.editorOf(c.cell(10)));
    QVERIFY(types);
    // Moves one entry on with the list still open as an editor, so that the picture shows a choice
    // being made.
    QTest::keyClick(types, Qt::Key_Down);
    QVERIFY(!saveScreenshot(&c.view, QStringLiteral("designer-barcode-type")).isEmpty());
    // Escape closes the editor without a commit, so the barcode keeps its type for the last
    // picture.
    QTest::keyClick(types, Qt::Key_Escape);

    // Two steps enlarge the view 1.25 x 1.25 = 1.5625 times, after which the barcode has to be
    // brought back to the middle.
    QTest::mouseClick(c.button("pushButtonPlus"), Qt::LeftButton);
    QTest::mouseClick(c.button("pushButtonPlus"), Qt::LeftButton);
    c.graphics()->centerOn(c.items().at(code));
    QVERIFY(!saveScreenshot(&c.view, QStringLiteral("designer-zoomed")).isEmpty());
}

void TestDesignerView::outsideTextAsItStands_data()
{
    QTest::addColumn<QString>("text");
    for (const outsidetext::Sample &sample : outsidetext::samples())
        QTest::newRow(sample.name) << sample.text;
}

// A template's field names and values come from outside: the field list and the property table
// draw them as they stand, and give them to no tool tip (Qt's tool tips take markup).
void TestDesignerView::outsideTextAsItStands()
{
    QFETCH(QString, text);
    Canvas c(formatting(60, 40, { RecordEntry(textAt(text, 2, 2)),
                                  RecordEntry(barcode(text, 9, 2, 20, -1, 10)) }));
    c.item<TextView>(0)->setPropertyValue(c.item<TextView>(0)->properties().at(1), text);
    // Room for whole texts: a cut text would not show how it is drawn.
    c.view.findChild<QSplitter *>(QStringLiteral("splitter_2"))->setSizes({ 250, 1450 });
    QCoreApplication::processEvents();
    for (int row = 0; row < 2; ++row) {
        const QModelIndex field = c.model()->index(row, 0);
        QVERIFY(field.data().toString().startsWith(text));
        QVERIFY(!field.data(Qt::ToolTipRole).isValid());
    }
    // Drawn while another row is selected, so that the row lies on the list's own background.
    c.selectRow(1);
    QString drawn = outsidetext::drawnLiterally(c.list(), c.model()->index(0, 0));
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));

    c.selectRow(0);
    c.table()->horizontalHeader()->resizeSection(0, 150);
    QCoreApplication::processEvents();
    const QModelIndex value = c.cell(1);
    QCOMPARE(value.data().toString(), text);
    for (int column = 0; column < c.table()->model()->columnCount(c.table()->rootIndex()); ++column)
        QVERIFY(!c.table()->model()->index(1, column, c.table()->rootIndex()).data(Qt::ToolTipRole).isValid());
    drawn = outsidetext::drawnLiterally(c.table(), value);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
    saveScreenshot(&c.view, QStringLiteral("designer-outside-text-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// The compiled-in Russian catalogue translates the form and the texts built at run time.
void TestDesignerView::russianTexts()
{
    // Resources linked in from a static library are not registered by themselves; this call does
    // it before the icon and the catalogue are looked up.
    Q_INIT_RESOURCE(resources);
    // A QIcon can be built from a path that does not exist. Only its list of sizes tells whether
    // the picture was found.
    QVERIFY(!QIcon(QStringLiteral(":/icons/OrvantaLabelPrinterDriver/icon.png")).availableSizes().isEmpty());
    QTranslator russian;
    QVERIFY(russian.load(QStringLiteral(":/translations/LabelDesigner_ru.qm")));
    // Installed before the Canvas is built, because the form takes its texts when it is set up.
    QCoreApplication::installTranslator(&russian);
    {
        // The inner block destroys the canvas before the translator is removed, so the widgets
        // never see the language change back.
        Canvas c(formatting(60, 40, { RecordEntry(textAt(QStringLiteral(""), 2, 2)),
                                      RecordEntry(barcode(QStringLiteral("Code"), 9, 2, 20, -1, 10)) }));
        QCOMPARE(c.view.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("\u041f\u043e\u043b\u044f"));
        QCOMPARE(c.view.findChild<QGroupBox *>(QStringLiteral("groupBox_2"))->title(),
                 QStringLiteral("\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430"));
        QCOMPARE(c.items().at(0)->name(), QStringLiteral("<\u0431\u0435\u0437 \u0438\u043c\u0435\u043d\u0438>"));
        // The field's name comes from the template and stays as it is; only the kind in brackets
        // is translated.
        QCOMPARE(c.model()->index(1, 0).data().toString(),
                 QStringLiteral("Code (\u0428\u0442\u0440\u0438\u0445\u043a\u043e\u0434)"));
        c.selectRow(1);
        // The headers and property names come from the model, not from the form, so they are
        // checked apart from the group titles.
        QCOMPARE(c.table()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u043e"));
        QCOMPARE(c.table()->model()->index(10, 0, c.table()->rootIndex()).data().toString(),
                 QStringLiteral("\u0422\u0438\u043f \u0448\u0442\u0440\u0438\u0445\u043a\u043e\u0434\u0430"));
        saveScreenshot(&c.view, QStringLiteral("designer-russian"));
    }
    // The translator is a local object and is taken out before it goes, so that later tests find
    // the English texts again.
    QCoreApplication::removeTranslator(&russian);
}

DESIGNER_TEST_MAIN(TestDesignerView)
#include "tst_designer_view.moc"
