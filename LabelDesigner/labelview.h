#ifndef LABELVIEW_H
#define LABELVIEW_H

#include "formatting.h"
#include "labelrenderer.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QPointF>
#include <QWidget>

class AbstractView;
class ItemDelegate;
class ItemEditorFactory;
class LabelModel;
class QAbstractItemModel;
class QGraphicsItem;
class QGraphicsScene;
class Sticker;

namespace Ui {
class LabelView;
}

// The designer's canvas: the label on a graphics scene with one item per field, the list of
// the fields and the property table of the selected one, kept showing the same field. Fields
// move with the mouse and the arrow keys, text, barcode and image fields resize by their
// edges, and the view zooms and shows a 10 mm lattice. The scene is measured in printer dots.
class LabelView : public QWidget
{
    Q_OBJECT

public:
    // Which edge of a selected field the pointer is on.
    enum CursorState { c_none = 0, c_left = 1, c_top = 2, c_right = 3, c_bottom = 4 };

    explicit LabelView(QWidget *parent = nullptr);
    ~LabelView() override;

    // The resolution of the previews; nothing is redrawn, so it comes before a template.
    // Below 3 dpi the canvas is not defined (no lattice step, millimetres of no dots): such a
    // value is refused and the resolution stays as it was.
    void setDpi(int dpi);
    void loadTemplate(const labels::Formatting &formatting);
    void setLabelWidth(double mm);
    void setLabelHeight(double mm);
    void setLattice(bool show);

    // The adders number the field's name and select the new row.
    void addTextField(const labels::RecordEntry &entry);
    void addImageField(const labels::RecordEntry &entry);
    void addBarcodeField(const labels::RecordEntry &entry);
    void addRfidField(const labels::RecordEntry &entry);
    void deleteSelected();

    // The template on the canvas: whole-millimetre size and copies of the fields' records in
    // the field list's order; orientation, columns, version and expression data are defaults.
    labels::Formatting label() const;

    // Written by the designer widget when it loads a template; read by the formula dialogs.
    QString appId;
    labels::Formatting formatting;

public slots:
    void onLabelModel_AboutToBeReset();
    void onLabelModel_Reset();
    void onListViewFields_CurrentSelectionChanged(QItemSelection newIdx, QItemSelection prevIdx);
    void onScene_SelectionChanged();
    void onLabelModel_RowsInserted(QModelIndex parent, int first, int last);
    void on_pushButtonPlus_clicked();
    void on_pushButtonMinus_clicked();
    void on_tableView_pressed(QModelIndex index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Applies a step of property i (2 Left, 3 Top, 4 Width, 5 Height) to the geometry
    // remembered before the gesture; false when refused.
    bool changeGeometry(QGraphicsItem *item, int i, int a);
    void captureGeometry(QGraphicsItem *item);
    void setItemsMovable(bool movable);
    void resizeSelected(const QPointF &pos);
    // How far beside a field's edge, in dots, the pointer grabs it at the view's zoom.
    qreal edgeReachDots() const;
    // Centres the label in the scene and keeps every field on it.
    void placeSticker();
    // Puts a field item of the model on the scene, on the label.
    void showItem(AbstractView *item);
    // The property table's model; a selection model it leaves behind is released.
    void setTableModel(QAbstractItemModel *model);
    // The property table on one field's rows.
    void showProperties(const QModelIndex &field);
    void selectRow(const QModelIndex &index);
    int itemRow(QGraphicsItem *item) const;

    LabelModel *model;
    LabelRenderer renderer;
    double labelWidthMm = 0;
    double labelHeightMm = 0;
    CursorState cursorState = c_none;
    bool ItemMoveState = true;
    bool latticeShown = false;
    Sticker *sticker;
    QGraphicsScene *scene;
    ItemEditorFactory *editorFactory;
    ItemDelegate *delegate;
    Ui::LabelView *ui;
};

#endif // LABELVIEW_H
