#include "labelview.h"
#include "ui_labelview.h"

#include "abstractview.h"
#include "barcodeview.h"
#include "enumeditorcreator.h"
#include "enumtexts.h"
#include "fontname.h"
#include "fontnameselectorcreator.h"
#include "imageview.h"
#include "itemdelegate.h"
#include "itemeditorfactory.h"
#include "labelmodel.h"
#include "orientation.h"
#include "orientationselectorcreator.h"
#include "recorddesigner.h"
#include "rfidview.h"
#include "sticker.h"
#include "textview.h"
#include "tolvarformula.h"
#include "tolvarrecorddesigner.h"
#include "viewproperty.h"

#include <QDebug>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Every scene event is logged; off unless QT_LOGGING_RULES asks for "orvanta.designer.scene".
Q_LOGGING_CATEGORY(sceneEvents, "orvanta.designer.scene", QtInfoMsg)

// The least side of the scene; a label that does not fit in it with sceneMarginMm around it
// gets a scene that does, so that every part of it can be scrolled to.
constexpr int sceneSide = 8000;
constexpr double sceneMarginMm = 25.0;
constexpr int minimumDpi = 3;
constexpr int edgeReach = 4;     // dots either side of a field's edge that grab it
constexpr int edgeReachPixels = 4; // and never fewer screen pixels, however far zoomed out
constexpr int latticeOvershoot = 15;

// What an edge gesture changes, in millimetres, remembered before it starts; and where the
// press that started an edge drag was. One label view exists at a time.
struct Geometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // A barcode's side stored as -1 (taken from the symbol): width and height above are then the
    // drawn size, and a drag that comes back to its press point stores -1 again.
    bool automaticWidth = false;
    bool automaticHeight = false;
};
// captureGeometry fills this and changeGeometry counts from it, so a capture has to come before
// the first change of a gesture.
Geometry remembered;
QPointF pressPoint;

// The label's side on the canvas: floor(d × mm), kept to what an image may be, so that an
// absurd template size cannot overflow the sticker or flood the scene with lattice lines.
int stickerDots(double mm, float d)
{
    const double dots = std::floor(static_cast<double>(d) * mm);
    // Not-a-number and negative sizes are caught before the conversion to int, which is undefined
    // for values an int cannot hold. 60 mm at 8 dots per millimetre gives 480.
    if (std::isnan(dots) || dots < 0)
        return 0;
    return static_cast<int>(qMin(dots, double(LabelRenderer::maxImageSide)));
}

// floor of a quotient of dots by dots per millimetre, kept far inside the int range.
int floorMm(double dots, float d)
{
    // Rounds towards minus infinity: at 8 dots per millimetre, 15 dots give 1 and -1 dot already
    // gives -1. A quotient that is not finite, as from a division by zero, counts as no movement.
    const double mm = std::floor(dots / static_cast<double>(d));
    if (!std::isfinite(mm))
        return 0;
    return static_cast<int>(qBound(-double(1 << 24), mm, double(1 << 24)));
}

// Gives null for a null item and for scene items that are no field, such as the lattice lines, so
// callers can pass whatever the scene returns.
AbstractView *fieldItem(QGraphicsItem *item)
{
    QGraphicsObject *object = item ? item->toGraphicsObject() : nullptr;
    return object ? qobject_cast<AbstractView *>(object) : nullptr;
}

// The formula notations a template's application id names, and where a formula goes: the
// value cell of a field's "Value" row; a TolvarSmartPrint barcode formula also sets the type.
const QLatin1String tolvarAppId("04021986");
const QLatin1String databaseAppId("2D1C6A83-6E0A-47B8-8FF0-2F916D243895");
// These are positions in the list an item's properties() returns, as are the numbers 2 to 5 in
// changeGeometry. Reordering that list means changing them too.
constexpr int valueRow = 1;
constexpr int valueColumn = 1;
constexpr int barcodeTypeRow = 10;

void setProperty(AbstractView *item, int row, const QVariant &value)
{
    const QList<ViewProperty *> properties = item->properties();
    // An item with a shorter property list is left as it is.
    if (row < properties.size())
        item->setPropertyValue(properties.at(row), value);
}

// True when the dialog was accepted.
bool runFormulaDialog(QDialog &dialog)
{
    dialog.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    return dialog.exec() == QDialog::Accepted;
}

// The value becomes the accepted formula line; a barcode formula names its barcode's type.
void editTolvarFormula(AbstractView *item, bool barcode, const labels::Formatting::UserFields &userFields)
{
    // Needs an item that has the value row; the caller guarantees it, since that very row was
    // pressed.
    const QString value = item->propertyValue(item->properties().at(valueRow), Qt::EditRole).toString();
    TolvarRecordDesigner dialog(!barcode, barcode, value, userFields);
    if (!runFormulaDialog(dialog))
        return;
    setProperty(item, valueRow, dialog.result);
    const int type = barcode ? TolvarFormula::barcodeRecordType(dialog.result) : -1;
    // A negative type, which a text field always has here, leaves the item's type row untouched.
    if (type >= 0)
        setProperty(item, barcodeTypeRow, type);
}

// A formula with elements is stored whole (its text also as the value); one without any
// clears the field's formula.
template <typename View>
void editDatabaseFormula(View *item, const QList<labels::Formatting::ExpressionTable> &tables)
{
    RecordDesigner dialog(item->jsonValue(), tables);
    if (!runFormulaDialog(dialog))
        return;
    const QString formulaString = dialog.formulaString();
    const QString jsonValue = dialog.jsonValue();
    // Only an empty element list together with an empty text means no formula; if either holds
    // something, the formula is kept.
    const bool formula = !(jsonValue == QLatin1String("[]") && formulaString.isEmpty());
    setProperty(item, valueRow, formula ? formulaString : QStringLiteral(""));
    item->setFormulaString(formula ? formulaString : QStringLiteral(""));
    item->setJsonValue(formula ? jsonValue : QStringLiteral(""));
    item->setFormula(formula);
}

// Text, barcode and image fields have a geometry of their own; RFID fields none.
bool isPlaced(const AbstractView *item)
{
    return qobject_cast<const TextView *>(item) || qobject_cast<const BarcodeView *>(item)
           || qobject_cast<const ImageView *>(item);
}

} // namespace

// Builds the scene, the model and the property editors, and connects them. The model and the scene
// are created without a parent, so the destructor has to delete them.
LabelView::LabelView(QWidget *parent)
    : QWidget(parent), ui(new Ui::LabelView)
{
    ui->setupUi(this);
    // A field partly off the label still gets a preview.
    renderer.setIgnoreBounds(true);
    renderer.setExactWidth(true);
    renderer.setDesignerFlag(true);
    renderer.setDpi(203);

    sticker = new Sticker(0, 0);
    scene = new QGraphicsScene();
    connect(scene, &QGraphicsScene::selectionChanged, this, &LabelView::onScene_SelectionChanged);
    ui->graphicsView->setScene(scene);
    ui->graphicsView->setSceneRect(0, 0, sceneSide, sceneSide);
    // A fixed rectangle keeps the scene's size constant. Without it the size would grow with the
    // items, and placeSticker, which centres on it, would put the label somewhere else each time.
    scene->setSceneRect(0, 0, sceneSide, sceneSide);
    scene->installEventFilter(this);
    ui->graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
    // Moves without a pressed button reach the scene, for the edge cursors.
    ui->graphicsView->setMouseTracking(true);
    ui->graphicsView->viewport()->setMouseTracking(true);
    scene->addItem(sticker);

    model = new LabelModel(&renderer);
    // Both ends of a reset matter: before it the old items leave the scene, after it the new ones
    // enter.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &LabelView::onLabelModel_AboutToBeReset);
    connect(model, &QAbstractItemModel::modelReset, this, &LabelView::onLabelModel_Reset);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LabelView::onLabelModel_RowsInserted);
    ui->listView->setModel(model);
    // Must follow setModel, which gives the list a new selection model; a connection made earlier
    // would listen to the old one.
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LabelView::onListViewFields_CurrentSelectionChanged);

    // Chooses an editor by the meta type of the edited value: orientation, font name and the
    // enumerations have their own, and types not registered here fall through to Qt's default
    // factory.
    editorFactory = new ItemEditorFactory();
    editorFactory->registerEditor(qMetaTypeId<Orientation>(), new OrientationSelectorCreator());
    editorFactory->registerEditor(qMetaTypeId<FontName>(), new FontNameSelectorCreator());
    editorFactory->registerEditor(qMetaTypeId<labels::BorderAttrs::BorderStyle>(),
                                  new EnumEditorCreator(EnumTexts::borderStyle()));
    editorFactory->registerEditor(qMetaTypeId<labels::TextRecord::MType>(),
                                  new EnumEditorCreator(EnumTexts::multilineType()));
    editorFactory->registerEditor(qMetaTypeId<labels::TextRecord::VAlign>(),
                                  new EnumEditorCreator(EnumTexts::verticalAlign()));
    editorFactory->registerEditor(qMetaTypeId<labels::TextRecord::HAlign>(),
                                  new EnumEditorCreator(EnumTexts::horizontalAlign()));
    editorFactory->registerEditor(qMetaTypeId<labels::BarcodeRecord::BarcodeType>(),
                                  new EnumEditorCreator(EnumTexts::barcodeType()));
    editorFactory->setFallbackFactory(QItemEditorFactory::defaultFactory());
    delegate = new ItemDelegate(this);
    delegate->setItemEditorFactory(editorFactory);
    ui->tableView->setItemDelegate(delegate);

    ui->tableView->setColumnWidth(0, static_cast<int>(width() * 0.6));
    ui->tableView->setColumnWidth(1, static_cast<int>(width() * 0.4));
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
}

LabelView::~LabelView()
{
    // The scene's items go first, while nothing listens to the scene any more.
    disconnect(scene, nullptr, this, nullptr);
    disconnect(ui->listView->selectionModel(), nullptr, this, nullptr);
    scene->removeEventFilter(this);
    // Deleting the scene deletes the field items in it. The model goes afterwards and merely drops
    // its list of pointers, without touching the items.
    delete scene;
    delete model;
    delete ui;
    delete editorFactory;
}

// Only later conversions use the new value: items already in the scene keep the dots they were
// placed with.
void LabelView::setDpi(int dpi)
{
    if (dpi < minimumDpi) {
        qWarning() << Q_FUNC_INFO << "Resolution" << dpi << "dpi refused, keeping" << renderer.dpi();
        return;
    }
    renderer.setDpi(dpi);
}

void LabelView::loadTemplate(const labels::Formatting &formatting)
{
    // The fields come first, so they are already in the scene when the two size calls move the
    // sticker and shift them along with it.
    model->setFormatting(formatting);
    setLabelHeight(formatting.height());
    setLabelWidth(formatting.width());
}

void LabelView::setLabelWidth(double mm)
{
    labelWidthMm = mm;
    // The switch is saved because setLattice(false) overwrites it. The lines are taken away before
    // the resize, since they were drawn for the old size and placeSticker would shift them like
    // fields, and are drawn again at the end.
    const bool shown = latticeShown;
    setLattice(false);
    sticker->setWidth(stickerDots(mm, renderer.dotsPerMm()));
    placeSticker();
    setLattice(shown);
}

void LabelView::setLabelHeight(double mm)
{
    // The size is kept in millimetres as given, so label() need not work it back from the rounded
    // dots of the sticker.
    labelHeightMm = mm;
    const bool shown = latticeShown;
    setLattice(false);
    sticker->setHeight(stickerDots(mm, renderer.dotsPerMm()));
    placeSticker();
    setLattice(shown);
}

void LabelView::placeSticker()
{
    const QRectF bounds = sticker->boundingRect();
    const qreal margin = std::ceil(sceneMarginMm * static_cast<double>(renderer.dotsPerMm()));
    const QRectF sceneRect(0, 0, qMax<qreal>(sceneSide, bounds.width() + 2 * margin),
                           qMax<qreal>(sceneSide, bounds.height() + 2 * margin));
    if (sceneRect != scene->sceneRect()) {
        scene->setSceneRect(sceneRect);
        ui->graphicsView->setSceneRect(sceneRect);
    }
    sticker->setPos(scene->width() / 2 - bounds.width() / 2, scene->height() / 2 - bounds.height() / 2);
    const QTransform onLabel = QTransform::fromTranslate(sticker->x(), sticker->y());
    for (QGraphicsItem *item : scene->items()) {
        if (item != sticker)
            item->setTransform(onLabel);
    }
}

void LabelView::setLattice(bool show)
{
    latticeShown = show;
    for (QGraphicsItem *item : scene->items()) {
        // Every line item in the scene is taken for a lattice line and deleted, so a line added
        // for another purpose would vanish here too. The loop runs over a copy of the item list,
        // which the removal does not disturb.
        if (item->type() == QGraphicsLineItem::Type) {
            scene->removeItem(item);
            delete item;
        }
    }
    // One line every 10 mm: 80 dots at 8 dots per millimetre. Below a tenth of a dot per
    // millimetre the step would be 0 and the loops would never end, hence the check below.
    const int step = static_cast<int>(std::floor(renderer.dotsPerMm() * 10.0f));
    if (show && step > 0) {
        const qreal left = sticker->x();
        const qreal top = sticker->y();
        const int w = sticker->width();
        const int h = sticker->height();
        const QPen pen(Qt::gray);
        // The 5 extra dots let a line fall on the far edge: with a step of 80, a width of 480 gets
        // its last line at 480, and so does a width of 478.
        for (int x = 0; x < w + 5; x += step)
            scene->addLine(left + x, top - latticeOvershoot, left + x, top + h + latticeOvershoot, pen);
        for (int y = 0; y < h + 5; y += step)
            scene->addLine(left - latticeOvershoot, top + y, left + w + latticeOvershoot, top + y, pen);
    }
    scene->update();
}

void LabelView::addTextField(const labels::RecordEntry &entry)
{
    // When the model returns, its insert signal has already put the item into the scene, so
    // selecting the row can select the item as well.
    selectRow(model->addTextField(entry));
}

void LabelView::addImageField(const labels::RecordEntry &entry)
{
    selectRow(model->addImageField(entry));
}

void LabelView::addBarcodeField(const labels::RecordEntry &entry)
{
    selectRow(model->addBarcodeField(entry));
}

void LabelView::addRfidField(const labels::RecordEntry &entry)
{
    selectRow(model->addRfidField(entry));
}

void LabelView::selectRow(const QModelIndex &index)
{
    // A refused entry gives an invalid index and leaves the selection as it was.
    if (index.isValid())
        ui->listView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void LabelView::deleteSelected()
{
    setTableModel(nullptr);
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    // The current row goes too: a single-selection list moves a removed current row on to the
    // next field and selects it, and a second Delete would remove a field nobody chose.
    ui->listView->selectionModel()->clear();
    for (QGraphicsItem *graphicsItem : selected) {
        AbstractView *item = fieldItem(graphicsItem);
        const int row = itemRow(item);
        if (row < 0)
            continue;
        model->removeRows(row, 1);
        scene->removeItem(item);
        delete item;
    }
}

// Rebuilds a template from the items in the order of the model. Only the size and the records are
// filled in; whatever else a Formatting holds stays at its defaults, so the caller has to add it.
labels::Formatting LabelView::label() const
{
    labels::Formatting result;
    result.setWidth(labels::truncToInt(labelWidthMm));
    result.setHeight(labels::truncToInt(labelHeightMm));
    for (AbstractView *item : model->items()) {
        if (auto *barcode = qobject_cast<BarcodeView *>(item))
            result.records().append(labels::RecordEntry(barcode->record()));
        else if (auto *text = qobject_cast<TextView *>(item))
            result.records().append(labels::RecordEntry(text->record()));
        else if (auto *image = qobject_cast<ImageView *>(item))
            result.records().append(labels::RecordEntry(image->record()));
        else if (auto *rfid = qobject_cast<RfidView *>(item))
            result.records().append(labels::RecordEntry(rfid->record()));
    }
    return result;
}

void LabelView::onLabelModel_AboutToBeReset()
{
    for (AbstractView *item : model->items()) {
        // Only items of this scene may be handed to removeItem; one that is not in it is left
        // alone.
        if (item->scene() == scene)
            scene->removeItem(item);
    }
}

void LabelView::onLabelModel_Reset()
{
    for (AbstractView *item : model->items())
        showItem(item);
}

void LabelView::onLabelModel_RowsInserted(QModelIndex parent, int first, int last)
{
    // Rows under a field are properties and have no item of their own to show.
    if (parent.isValid())
        return;
    const QList<AbstractView *> items = model->items();
    for (int row = qMax(0, first); row <= last && row < items.size(); ++row)
        showItem(items.at(row));
}

void LabelView::showItem(AbstractView *item)
{
    // The same shift as in placeSticker, so a field added later lines up with those already on the
    // label.
    item->setTransform(QTransform::fromTranslate(sticker->x(), sticker->y()));
    item->setPos(item->pos());
    scene->addItem(item);
}

// Carries the scene's selection to the list and the property table. Of several selected fields,
// only the first one the scene names is shown in them; all stay selected in the scene. An empty
// selection clears both.
void LabelView::onScene_SelectionChanged()
{
    const QList<QGraphicsItem *> selected = scene->selectedItems();
    if (selected.isEmpty()) {
        setTableModel(nullptr);
        ui->listView->selectionModel()->clearSelection();
        return;
    }
    AbstractView *item = fieldItem(selected.first());
    if (!item)
        return;
    const int row = itemRow(item);
    if (row < 0) {
        setTableModel(nullptr);
        ui->listView->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex idx = model->index(row, 0);
    showProperties(idx);
    // The list follows the scene here, not the other way round: its own reaction would clear
    // the scene's selection down to this one field, and a Ctrl-click or a rubber band chose
    // several (which of them the scene names first is not fixed, so it collapsed at random).
    disconnect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
               &LabelView::onListViewFields_CurrentSelectionChanged);
    ui->listView->selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect);
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LabelView::onListViewFields_CurrentSelectionChanged);
    ui->listView->scrollTo(idx);
}

void LabelView::onListViewFields_CurrentSelectionChanged(QItemSelection newIdx, QItemSelection prevIdx)
{
    Q_UNUSED(prevIdx);
    // Clearing and setting the scene's selection would otherwise call the scene's handler, which
    // would change the list again while it is still reporting its own change.
    disconnect(scene, &QGraphicsScene::selectionChanged, this, &LabelView::onScene_SelectionChanged);
    scene->clearSelection();
    // Holds only the newly selected rows, so it is empty when the list's selection was merely
    // cleared.
    if (newIdx.isEmpty()) {
        setTableModel(nullptr);
    } else {
        const QModelIndex idx = newIdx.indexes().first();
        showProperties(idx);
        const QList<AbstractView *> items = model->items();
        if (idx.row() >= 0 && idx.row() < items.size())
            items.at(idx.row())->setSelected(true);
    }
    // Every path through the method has to reach this, or the scene's selections would no longer
    // arrive at the table.
    connect(scene, &QGraphicsScene::selectionChanged, this, &LabelView::onScene_SelectionChanged);
}

void LabelView::on_pushButtonPlus_clicked()
{
    // The factor multiplies the current zoom: two presses give 1.5625.
    ui->graphicsView->scale(1.25, 1.25);
}

void LabelView::on_pushButtonMinus_clicked()
{
    ui->graphicsView->scale(0.75, 0.75);
}

// Opens the formula dialog for the value cell of a text or barcode field when the template's
// application id names one of the two notations. Any other cell, kind of field or id is left to
// the table's ordinary editing.
void LabelView::on_tableView_pressed(QModelIndex index)
{
    qDebug() << Q_FUNC_INFO << "appId is" << appId;
    // The field whose row was pressed: the one the table shows for the scene's selection.
    const QList<AbstractView *> items = model->items();
    // The pressed index is a property row, so its parent's row is the field's position in the
    // model's list.
    const int row = index.model() == model ? index.parent().row() : -1;
    AbstractView *item = row >= 0 && row < items.size() ? items.at(row) : nullptr;
    auto *text = qobject_cast<TextView *>(item);
    auto *barcode = qobject_cast<BarcodeView *>(item);
    if ((!text && !barcode) || index.row() != valueRow || index.column() != valueColumn)
        return;
    // A static field has a typed value and no formula, so its cell keeps the ordinary editor.
    if (text ? text->record().isStatic() : barcode->record().isStatic())
        return;
    const bool tolvar = appId == tolvarAppId;
    if (!tolvar && appId.compare(databaseAppId, Qt::CaseInsensitive) != 0)
        return;

    // The press may have opened the cell's editor on the old value; closed uncommitted, it
    // cannot write that value back over the formula when it loses the focus.
    if (QWidget *editor = ui->tableView->indexWidget(index))
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (tolvar)
        editTolvarFormula(item, barcode != nullptr, formatting.userFields);
    else if (text)
        editDatabaseFormula(text, formatting.tables);
    else
        editDatabaseFormula(barcode, formatting.tables);
    // The formula was written straight to the item, past the model's setData, so the table is told
    // to repaint.
    ui->tableView->viewport()->update();
}

// An item's position in the model's list is also its row; null and items that are no field give
// -1.
int LabelView::itemRow(QGraphicsItem *item) const
{
    AbstractView *field = fieldItem(item);
    return field ? model->items().indexOf(field) : -1;
}

// Null empties the table, which is how the property display is cleared when no field is chosen.
void LabelView::setTableModel(QAbstractItemModel *tableModel)
{
    QItemSelectionModel *old = ui->tableView->selectionModel();
    ui->tableView->setModel(tableModel);
    // The view makes a selection model per model and keeps the old ones as its children.
    if (old && old != ui->tableView->selectionModel())
        old->deleteLater();
}

void LabelView::showProperties(const QModelIndex &field)
{
    // The model is set before the root, because a root index only counts in a view that shows the
    // index's own model. With a field as the root, the table lists that field's properties.
    setTableModel(model);
    ui->tableView->setRootIndex(field);
    // The names are read in full; the values take the rest of the table.
    ui->tableView->resizeColumnToContents(0);
}

bool LabelView::changeGeometry(QGraphicsItem *graphicsItem, int i, int a)
{
    AbstractView *item = fieldItem(graphicsItem);
    if (!item || !isPlaced(item))
        return false;
    // Wide arithmetic: a remembered side may be anything a template held.
    const qint64 l = remembered.left, t = remembered.top, w = remembered.width, h = remembered.height;
    qint64 value = 0;
    switch (i) {
    case 2:
        if (l + a < 0 || w - a < 1)
            return false;
        value = l + a;
        break;
    case 3:
        if (t + a < 0 || h - a < 1)
            return false;
        value = t + a;
        break;
    case 4:
        if (w + a < 1)
            return false;
        value = a == 0 && remembered.automaticWidth ? -1 : w + a;
        break;
    case 5:
        if (h + a < 1)
            return false;
        value = a == 0 && remembered.automaticHeight ? -1 : h + a;
        break;
    default:
        return false;
    }
    const QList<ViewProperty *> properties = item->properties();
    if (i < properties.size())
        item->setPropertyValue(properties.at(i), static_cast<double>(value));
    showProperties(model->index(itemRow(item), 0));
    return true;
}

void LabelView::captureGeometry(QGraphicsItem *graphicsItem)
{
    AbstractView *item = fieldItem(graphicsItem);
    if (auto *text = qobject_cast<TextView *>(item)) {
        const labels::TextRecord record = text->record();
        remembered = { record.left(), record.top(), labels::truncToInt(record.width()),
                       labels::truncToInt(record.height()) };
    } else if (auto *barcode = qobject_cast<BarcodeView *>(item)) {
        const labels::BarcodeRecord record = barcode->record();
        // A side taken from the symbol is resized from what the person sees, not from -1.
        const QRectF drawn = barcode->boundingRect();
        const float d = renderer.dotsPerMm();
        const bool automaticWidth = record.width() == -1;
        const bool automaticHeight = record.height() == -1.0;
        remembered = { record.left(),
                       record.top(),
                       automaticWidth ? floorMm(drawn.width(), d) : record.width(),
                       automaticHeight ? floorMm(drawn.height(), d) : labels::truncToInt(record.height()),
                       automaticWidth,
                       automaticHeight };
    } else if (auto *image = qobject_cast<ImageView *>(item)) {
        const labels::ImageRecord record = image->record();
        remembered = { record.left(), record.top(), labels::truncToInt(record.width()),
                       labels::truncToInt(record.height()) };
    }
}

void LabelView::setItemsMovable(bool movable)
{
    for (QGraphicsItem *item : scene->items()) {
        // The sticker and the lattice have to stay put, and images keep whatever movable flag they
        // already have.
        if (item == sticker || item->type() == QGraphicsLineItem::Type || qobject_cast<ImageView *>(fieldItem(item)))
            continue;
        item->setFlag(QGraphicsItem::ItemIsMovable, movable);
    }
    // False marks an edge drag in progress, which the mouse move branch of eventFilter reads as a
    // sign to resize.
    ItemMoveState = movable;
}

qreal LabelView::edgeReachDots() const
{
    const qreal scale = QStyleOptionGraphicsItem::levelOfDetailFromTransform(ui->graphicsView->transform());
    return scale > 0 ? qMax<qreal>(edgeReach, edgeReachPixels / scale) : edgeReach;
}

// Turns the way from the press point to the pointer into whole millimetres. Both the press point
// and the remembered geometry stay fixed during a drag, so each call works out the full change
// again.
void LabelView::resizeSelected(const QPointF &pos)
{
    const float d = renderer.dotsPerMm();
    for (QGraphicsItem *item : scene->selectedItems()) {
        switch (cursorState) {
        case c_left: {
            // Positive when the pointer went left: from 4000 to 3984 at 8 dots per millimetre
            // gives 2, so left shrinks by 2 and the width grows by 2, which holds the right edge
            // in place.
            const int e = floorMm(pressPoint.x() - pos.x(), d);
            // The width follows only if the new left was accepted; otherwise the right edge would
            // move in its stead.
            if (changeGeometry(item, 2, -e))
                changeGeometry(item, 4, e);
            break;
        }
        case c_top: {
            const int e = floorMm(pressPoint.y() - pos.y(), d);
            if (changeGeometry(item, 3, -e))
                changeGeometry(item, 5, e);
            break;
        }
        case c_right:
            // On the right and bottom edges only the side changes, as the field's origin stays
            // where it is.
            changeGeometry(item, 4, floorMm(pos.x() - pressPoint.x(), d));
            break;
        case c_bottom:
            changeGeometry(item, 5, floorMm(pos.y() - pressPoint.y(), d));
            break;
        case c_none:
            break;
        }
    }
}

bool LabelView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != scene)
        return QWidget::eventFilter(watched, event);
    qCDebug(sceneEvents) << Q_FUNC_INFO << event->type();

    switch (event->type()) {
    case QEvent::KeyPress: {
        int dx = 0;
        int dy = 0;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        case Qt::Key_Delete:
            deleteSelected();
            return QWidget::eventFilter(watched, event);
        default:
            return QWidget::eventFilter(watched, event);
        }
        // One millimetre per press, through the same rule as an edge drag.
        for (QGraphicsItem *item : scene->selectedItems()) {
            captureGeometry(item);
            if (dx != 0)
                changeGeometry(item, 2, dx);
            else
                changeGeometry(item, 3, dy);
        }
        return true;
    }
    case QEvent::GraphicsSceneMouseMove: {
        const QPointF pos = static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos();
        if (!ItemMoveState) {
            qCDebug(sceneEvents) << Q_FUNC_INFO << "!ItemMoveState";
            if (cursorState != c_none)
                resizeSelected(pos);
            else
                return true;
            break;
        }
        const int x = labels::truncToInt(pos.x());
        const int y = labels::truncToInt(pos.y());
        cursorState = c_none;
        Qt::CursorShape shape = Qt::ArrowCursor;
        const qreal reach = edgeReachDots();
        for (QGraphicsItem *item : scene->selectedItems()) {
            const QRectF bounds = item->sceneBoundingRect();
            const int left = labels::truncToInt(bounds.left());
            const int top = labels::truncToInt(bounds.top());
            const int right = labels::truncToInt(bounds.right());
            const int bottom = labels::truncToInt(bounds.bottom());
            const bool acrossY = top <= y && y <= bottom;
            const bool acrossX = left <= x && x <= right;
            CursorState edge = c_none;
            Qt::CursorShape edgeShape = Qt::ArrowCursor;
            if (std::abs(qint64(x) - left) <= reach && acrossY) {
                edge = c_left;
                edgeShape = Qt::SizeHorCursor;
            } else if (std::abs(qint64(y) - top) <= reach && acrossX) {
                edge = c_top;
                edgeShape = Qt::SizeVerCursor;
            } else if (std::abs(qint64(x) - right) <= reach && acrossY) {
                edge = c_right;
                edgeShape = Qt::SizeHorCursor;
            } else if (std::abs(qint64(y) - bottom) <= reach && acrossX) {
                edge = c_bottom;
                edgeShape = Qt::SizeVerCursor;
            }
            if (edge == c_none)
                continue;
            if (cursorState == c_none)
                captureGeometry(item);
            cursorState = edge;
            shape = edgeShape;
        }
        qCDebug(sceneEvents) << Q_FUNC_INFO << "item->setCursor(setCur);";
        ui->graphicsView->setCursor(shape);
        break;
    }
    case QEvent::GraphicsSceneMousePress:
        qCDebug(sceneEvents) << Q_FUNC_INFO << "GraphicsSceneMousePress";
        if (cursorState != c_none) {
            qCDebug(sceneEvents) << Q_FUNC_INFO << "GraphicsSceneMousePress CursorState!=c_none";
            setItemsMovable(false);
            ui->graphicsView->setDragMode(QGraphicsView::NoDrag);
            pressPoint = static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos();
            return true;
        }
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (cursorState != c_none) {
            setItemsMovable(true);
            ui->graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LabelView::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
    // Keeps the label in the middle of the visible part of the scene, which is far larger than the
    // window.
    ui->graphicsView->centerOn(sticker);
}
