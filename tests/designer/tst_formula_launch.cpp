// The formula dialogs as a person reaches them from the designer: a template with expression
// data is loaded, a field chosen in the field list, the value cell of its "Value" row pressed
// in the property table, the dialog that opens worked and closed; the field then holds the
// formula, and the template written with it carries the formula (read by Python's
// ElementTree, and by our reader).

#include "abstractview.h"
#include "barcodeview.h"
#include "designertest.h"
#include "labeldesignerdialog.h"
#include "labelview.h"
#include "designertest.h"
#include "formulatestkit.h"
#include "jsonoracle.h"
#include "labelmodel.h"
#include "modalscript.h"
#include "templatereader.h"
#include "textview.h"

#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTableView>

#include <functional>
#include <memory>

using FormulaTestKit::addAction;
using FormulaTestKit::addElement;
using FormulaTestKit::addField;
using FormulaTestKit::button;
using FormulaTestKit::choose;
using FormulaTestKit::click;
using FormulaTestKit::clickTab;
using FormulaTestKit::items;
using FormulaTestKit::list;
using FormulaTestKit::radio;
using FormulaTestKit::widget;

namespace {

// This must match the id in database-goods-label.xml letter for letter, because databaseTemplate()
// finds it with a case-sensitive replace. If the two drift apart, the replace changes nothing and
// the tests that ask for another id run on the file's own one.
const QString databaseId = QStringLiteral("2D1C6A83-6E0A-47B8-8FF0-2F916D243895");
// Rows count from 0 within the property list of the selected field: 0 is the Static row, 1 the
// Value row, 2 the Left row. Column 0 holds the property names and column 1 the values.
constexpr int valueRow = 1;
constexpr int valueColumn = 1;
// This row is used with barcode fields only.
constexpr int barcodeTypeRow = 10;

// A file that cannot be opened ends the whole test program through qFatal, so callers need not
// check for an empty result caused by a wrong path.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

QString tolvarTemplate()
{
    return readFile(QStringLiteral(DESIGNER_DATA_DIR "/tolvar-shop-label.xml"));
}

// The goods label with the database id as given (upper or lower case, or another text).
QString databaseTemplate(const QString &appId = databaseId)
{
    return readFile(QStringLiteral(DESIGNER_DATA_DIR "/database-goods-label.xml")).replace(databaseId, appId);
}

// The designer's canvas in a window, with the template loaded as the designer widget loads it.
struct Designer
{
    explicit Designer(const QString &xml)
    {
        // The outcome is stored instead of checked here, so a test can report the reader's message
        // with QVERIFY2(designer.loaded, ...).
        loaded = holder.loadTemplate(xml, &error);
        holder.resize(1400, 800);
        holder.show();
        // The tests click at positions inside the views, which need a window that is laid out and
        // on screen. A window that is not exposed in time gives a warning, and the test carries
        // on.
        if (!QTest::qWaitForWindowExposed(&holder))
            qWarning("designer not exposed");
    }

    QTableView *table() const { return holder.findChild<QTableView *>(QStringLiteral("tableView")); }
    QListView *fields() const { return holder.findChild<QListView *>(QStringLiteral("listView")); }
    // The cast is unchecked: it holds as long as the list view is given the LabelModel itself.
    // With a proxy model in between, the pointer would be wrong and the rows would no longer match
    // items().
    LabelModel *model() const { return static_cast<LabelModel *>(fields()->model()); }

    // Finds the position of a field by name, which serves both as index into items() and as
    // top-level row of the model. If a name occurs twice the first one counts; an unknown name
    // gives -1.
    int row(const QString &name) const
    {
        const QList<AbstractView *> items = model()->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i)->name() == name)
                return i;
        }
        return -1;
    }
    // Null for an unknown name. text() and barcode() pass that null through qobject_cast, and also
    // give null when the field exists but is of the other kind, so a test must ask for the kind
    // the template has.
    AbstractView *field(const QString &name) const
    {
        const int i = row(name);
        return i < 0 ? nullptr : model()->items().at(i);
    }
    TextView *text(const QString &name) const { return qobject_cast<TextView *>(field(name)); }
    BarcodeView *barcode(const QString &name) const { return qobject_cast<BarcodeView *>(field(name)); }

    // A click on the field's line in the field list; the property table then shows the field.
    bool select(const QString &name) const
    {
        const int i = row(name);
        if (i < 0)
            return false;
        designertest::clickCell(fields(), model()->index(i, 0));
        // The list and the property table share one model: fields are top-level rows and their
        // properties are children. The table shows a field by having that field's index as its
        // root, so comparing the root's row tells whether the click really switched the table.
        return table()->model() == model() && table()->rootIndex().row() == i;
    }
    // The index is taken under the table's current root, so the same row and column mean another
    // field after select(). Call it after the selection and do not keep the result across one.
    QModelIndex cell(int row, int column) const { return table()->model()->index(row, column, table()->rootIndex()); }
    // A click on a cell of the property table, as a person presses it.
    void press(int row, int column) const { designertest::clickCell(table(), cell(row, column)); }
    // The text a person sees in the value column. Tests compare it apart from the record, since a
    // record could change without the table's view of it following.
    QString shown(int row) const { return cell(row, valueColumn).data(Qt::DisplayRole).toString(); }

    LabelDesignerDialog holder;
    bool loaded = false;
    QString error;
};

// What a press brought up: the class and title of the modal widget, and whether it had an icon.
struct Seen
{
    // Stays empty when no dialog came up, which is what nothingOpens() checks.
    QString className;
    QString title;
    bool icon = false;
};

// Arms the answer to the dialog that the next press opens: work runs on it as a person would
// (and presses OK or Cancel); a dialog it leaves open is rejected, so that no test hangs.
std::shared_ptr<Seen> onDialog(const std::function<void(QWidget *)> &work = nullptr)
{
    // The record is shared between the test and the armed callback. A test may therefore drop the
    // returned pointer, as the write-and-read-back tests do, and the callback still writes to a
    // live object.
    auto seen = std::make_shared<Seen>();
    designertest::answerModal([seen, work](QWidget *dialog) {
        // The name comes from the meta-object, so the tests can tell the dialog classes apart
        // without including their headers.
        seen->className = QString::fromLatin1(dialog->metaObject()->className());
        seen->title = dialog->windowTitle();
        seen->icon = designertest::iconLoaded(dialog->windowIcon());
        // An empty function means that the dialog is just recorded and then rejected.
        if (work)
            work(dialog);
        // After OK or Cancel the dialog is hidden and nothing more happens. It is still visible
        // when no work was given, or when a failed QVERIFY returned early from the work. The
        // queued call lets this callback finish before the dialog closes, and goes by name because
        // a QWidget pointer has no reject().
        if (dialog->isVisible())
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    return seen;
}

// Reads the formula line of the TolvarSmartPrint dialog. The database dialog's label is spelled
// "formulaLabel" with a small f, and object names are case-sensitive, so this helper does not
// serve there.
QString formulaLine(QWidget *dialog)
{
    return widget<QLabel>(dialog, "FormulaLabel")->text();
}

// Value, formula string, JSON value, formula flag and (for a barcode) type of a field.
QString state(const AbstractView *item)
{
    // A generic lambda, so that text and barcode records go through the same format; it needs
    // nothing but the getters used here. The four strings are filled in by one arg() call, which
    // takes strings only, and the number follows in its own call.
    auto describe = [](const auto &record, int type) {
        return QStringLiteral("value=%1|formulaString=%2|jsonValue=%3|formula=%4|type=%5")
            .arg(record.value(), record.formulaString(), record.jsonValue(),
                 record.isFormula() ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(type);
    };
    // A text has no barcode type, so -1 stands in its place and both kinds give a string of the
    // same shape.
    if (auto *text = qobject_cast<const TextView *>(item))
        return describe(text->record(), -1);
    if (auto *barcode = qobject_cast<const BarcodeView *>(item))
        return describe(barcode->record(), barcode->record().type());
    // Images and RFID fields are described by the edit value of their Value row alone, without the
    // key=value form. A null item gives an empty string.
    return item ? item->propertyValue(item->properties().at(valueRow), Qt::EditRole).toString() : QString();
}

// The text, barcode and image elements of a written template by field name, with the
// attributes that carry a field's formula, as Python's ElementTree reads them.
QJsonObject writtenFields(const QString &xml)
{
    // A second, independent XML reader shows that the file itself is right, not merely that our
    // writer and reader agree. Attributes that are absent are left out of the result, so a
    // comparison of a whole object also fails when one of the five keys appears where it should
    // not.
    const QByteArray json = pythonOutput(
        QStringLiteral("import json,sys,xml.etree.ElementTree as ET\n"
                       "f=ET.fromstring(sys.stdin.buffer.read()).find('Formatting')\n"
                       "keys=('value','formulaString','jsonValue','formula','type')\n"
                       "out={e.get('fieldname'):{k:e.get(k) for k in keys if e.get(k) is not None} for e in f}\n"
                       "sys.stdout.write(json.dumps(out))"),
        xml.toUtf8());
    // Output that is not valid JSON ends up as an empty object, so the comparisons in the tests
    // fail instead of the helper.
    return QJsonDocument::fromJson(json).object();
}

// The written template read back by our reader: the text or barcode record of a field.
template <typename Record>
Record readBack(const QString &xml, const QString &fieldName)
{
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    // A failed read is only a warning here. The field is then normally not found, and the caller's
    // comparison fails on the default record.
    if (!reader.read(xml, tmpl, labels))
        qWarning("written template does not read: %s", qPrintable(reader.errorString()));
    for (const labels::RecordEntry &entry : tmpl.records()) {
        // The cast does not check the kind of record: the caller must name the type that the field
        // has in the template, TextRecord for Price or BarcodeRecord for Code. A copy is returned
        // because the template is local to this function.
        if (entry.record()->fieldName() == fieldName)
            return *static_cast<const Record *>(entry.record().data());
    }
    return Record();
}

// On the Expression tab: the document-history price times 1.5 with two decimals, saved into
// the DOCUMENT user field Lot (number 3).
const QString priceExpression = QStringLiteral("Doc.F3=[double]DocHistory.Price*T(1.5){0.00}");

// Works the tab in the order in which a person builds the formula: first operand, action, second
// operand, format, save target. A failed QVERIFY leaves this helper but not the lambda that called
// it, so the caller goes on to press its OK or Cancel; the failure is still recorded.
void buildPriceExpression(QWidget *d)
{
    QVERIFY(clickTab(widget<QTabWidget>(d, "tabWidget"), 1));
    QVERIFY(choose(list(d, "ExpressionTableComboBox"), QStringLiteral("DocHistory")));
    QVERIFY(choose(list(d, "ExpressionFieldComboBox"), QStringLiteral("DocHistory.Price")));
    // Choosing a table and a field changes nothing in the formula until the button adds the pair;
    // likewise for the action and the save target below.
    QVERIFY(click(button(d, "ExpressionAddValueButton")));
    QVERIFY(choose(list(d, "ExpressionActionComboBox"), QStringLiteral("*")));
    QVERIFY(click(button(d, "ExpressionAddActionButton")));
    QVERIFY(choose(list(d, "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(d, "ExpressionFieldComboBox"), QStringLiteral("T")));
    // The constant T asks for its number in a further modal dialog, opened by the click. The
    // script has to be armed before that click, since nothing after it could type the number while
    // the dialog is waiting.
    ModalScript script;
    script.then(ModalScript::typeNumber(QStringLiteral("1.5")));
    QVERIFY(click(button(d, "ExpressionAddValueButton")));
    // Makes sure the number was really entered before the formula is built further.
    QTRY_VERIFY(script.done());
    // No format is chosen first, so the one the dialog offers at the start is used; it appears in
    // the result as {0.00}.
    QVERIFY(click(button(d, "ExpressionFormatButton")));
    // The save target is set last but stands at the head of the result: Lot of Doc becomes
    // "Doc.F3=".
    QVERIFY(choose(list(d, "ExpressionDBTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(d, "ExpressionDBFieldComboBox"), QStringLiteral("Lot")));
    QVERIFY(click(button(d, "ExpressionDBButton")));
    QCOMPARE(formulaLine(d), priceExpression);
}

// On the Barcode tab: a type, and the DOCUMENT user field Lot added as the last item.
void buildBarcode(QWidget *d, const QString &type)
{
    QVERIFY(choose(list(d, "BarcodeTypeComboBox"), type));
    QVERIFY(choose(list(d, "BarcodeTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(d, "BarcodeFieldComboBox"), QStringLiteral("Lot")));
    QVERIFY(click(button(d, "BarcodeAddButton")));
    // Only the head and the tail are compared, not the whole line, so the helper also works on a
    // field that already has a formula, such as Ean in tolvarCancel().
    QVERIFY(formulaLine(d).startsWith(type + QLatin1Char(':')));
    QVERIFY(formulaLine(d).endsWith(QLatin1String("Doc.F3")));
}

// After the stored static "Sum: ": the goods price times the quantity as a double with two
// decimals, saved into Totals.Total.
const QString totalFormula = QStringLiteral("Formula element(Sum: ) + Formula element(Total=[Double]{0,00}Price*Qty)");
// In a dynamic element the first object describes the whole (type, format and save target) and
// each further object is one operand. An action sits on the operand before it, so "*" belongs to
// price and qty has none. The format is stored as "2" where the dialog lists "0,00", and table and
// field names are in lower case although the formula line shows them as Price and Qty.
const char *const totalJson = R"([
  {"element_type": "static", "element_value": "Sum: "},
  {"element_type": "dynamic", "element_value": [
    {"value_type": "double", "value_format": "2", "save_table": "totals", "save_field": "total"},
    {"value_part_type": "variable", "value_part": "price", "value_part_table": "goods", "value_part_action": "*"},
    {"value_part_type": "variable", "value_part": "qty", "value_part_table": "goods"}]}
])";

// Expects the dialog to hold the static element "Sum: " already, as the field Total does: the new
// element is added after it, and the final comparison covers both.
void buildTotal(QWidget *d)
{
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Double")));
    // The two choices take effect through dbSaveButton, and give the "Total=" in the formula line.
    // The format works the same way through its own button.
    QVERIFY(choose(list(d, "dbSaveTablesComboBox"), QStringLiteral("Totals")));
    QVERIFY(choose(list(d, "dbSaveFieldsComboBox"), QStringLiteral("Total")));
    QVERIFY(click(button(d, "dbSaveButton")));
    QVERIFY(choose(list(d, "formatComboBox"), QStringLiteral("0,00")));
    QVERIFY(click(button(d, "formatButton")));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Price")));
    QVERIFY(addAction(d, QStringLiteral("*")));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Qty")));
    QCOMPARE(widget<QLabel>(d, "formulaLabel")->text(), totalFormula);
}

// A text element of the goods' barcode field.
const QString barcodeFormula = QStringLiteral("Formula element([Text]Barcode)");
// With neither a format nor a save target, the leading object holds just the value type; "Text" in
// the dialog is "string" here.
const char *const barcodeJson = R"([{"element_type": "dynamic", "element_value": [
    {"value_type": "string"},
    {"value_part_type": "variable", "value_part": "barcode", "value_part_table": "goods"}]}])";

// Expects a dialog without elements, since the formula line must consist of the new element alone.
void buildBarcodeElement(QWidget *d)
{
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Text")));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Barcode")));
    QCOMPARE(widget<QLabel>(d, "formulaLabel")->text(), barcodeFormula);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// supplies the rows for the test of that name, which then runs once for each row, with init() and
// cleanup() around every run.
class TestFormulaLaunch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(resources); } // the icon, as the library registers it
    // An answer that was armed but met no dialog, as in nothingOpens(), would otherwise wait for
    // the first dialog of a later test and work it with the wrong steps.
    void init() { designertest::cancelAnswers(); }
    void cleanup() { designertest::cancelAnswers(); }
    void tolvarTextExpression();
    void tolvarTextOpensItsValue();
    void editorOfAnInactiveWindow();
    void fieldTheTableShows();
    void tolvarBarcodeType_data();
    void tolvarBarcodeType();
    void tolvarStoredBarcodeFormula();
    void tolvarCancel_data();
    void tolvarCancel();
    void databaseText_data();
    void databaseText();
    void databaseBarcode_data();
    void databaseBarcode();
    void databaseOkWithoutElements();
    void databaseCancel();
    void nothingOpens_data();
    void nothingOpens();
    void tolvarWrittenAndReadBack();
    void databaseWrittenAndReadBack();
};

// The full path for a text field in a TolvarSmartPrint template, from the press to the stored
// formula, including what the dialog looks like when it opens.
void TestFormulaLaunch::tolvarTextExpression()
{
    Designer designer(tolvarTemplate());
    QVERIFY2(designer.loaded, qPrintable(designer.error));
    QVERIFY(designer.select(QStringLiteral("Price")));
    auto seen = onDialog([](QWidget *d) {
        // The field's empty value is no formula: the dialog starts on the Value tab.
        QCOMPARE(widget<QTabWidget>(d, "tabWidget")->currentIndex(), 0);
        // Tab 2 is the Barcode tab, which is of no use to a text field. For a barcode field the
        // dialog starts on it, as tolvarBarcodeType() checks.
        QVERIFY(!widget<QTabWidget>(d, "tabWidget")->isTabEnabled(2));
        buildPriceExpression(d);
        FormulaTestKit::saveScreenshot(d, QStringLiteral("launch_tolvar_text"));
        QVERIFY(click(button(d, "OkBtn")));
    });
    // The dialog is opened and worked inside this call. The tests read what was seen straight
    // after it, so the answer has to be armed before the press.
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(seen->title, QStringLiteral("TolvarSmartPrint constructor"));
    QVERIFY(seen->icon);

    // This dialog stores its formula as the plain value: the formula string, the JSON and the flag
    // stay unset. The database dialog fills all four, as databaseText() shows.
    QCOMPARE(state(designer.text(QStringLiteral("Price"))),
             QStringLiteral("value=%1|formulaString=|jsonValue=|formula=false|type=-1").arg(priceExpression));
    QCOMPARE(designer.shown(valueRow), priceExpression);
    // Going on to another cell commits nothing stale over the formula.
    designer.press(2, valueColumn);
    // Column 0 is a property name, so this press also leaves the Left value that was pressed just
    // before.
    designer.press(0, 0);
    QCOMPARE(designer.text(QStringLiteral("Price"))->record().value(), priceExpression);
}

// The dialog opens on the field's own value formula, and what is chosen replaces it.
void TestFormulaLaunch::tolvarTextOpensItsValue()
{
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Title")));
    auto seen = onDialog([](QWidget *d) {
        // The stored value is Doc.F3, and the dialog translates the number back to the name of the
        // user field: number 3 of Doc is Lot. On OK the way is reversed, and Colour of Item is
        // stored as Item.F5.
        QCOMPARE(list(d, "ValueTableComboBox")->currentText(), QStringLiteral("Doc"));
        QCOMPARE(list(d, "ValueFieldComboBox")->currentText(), QStringLiteral("Lot"));
        QCOMPARE(formulaLine(d), QStringLiteral("Doc.F3"));
        QVERIFY(choose(list(d, "ValueTableComboBox"), QStringLiteral("Item")));
        QVERIFY(choose(list(d, "ValueFieldComboBox"), QStringLiteral("Colour")));
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(state(designer.text(QStringLiteral("Title"))),
             QStringLiteral("value=Item.F5|formulaString=|jsonValue=|formula=false|type=-1"));
}

// Pressed while another window is active, the cell's editor opens without the focus and so
// is not closed by the dialog taking it; what it holds must not come back over the formula.
void TestFormulaLaunch::editorOfAnInactiveWindow()
{
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Price")));
    // The other window is activated after the field was selected, so that the designer is inactive
    // at the moment of the press. Activation takes effect through the window system, hence the
    // wait; without it the press could still meet an active designer.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    auto seen = onDialog([](QWidget *d) {
        buildPriceExpression(d);
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(designer.text(QStringLiteral("Price"))->record().value(), priceExpression);
    // With the designer active again, the presses on other cells would commit an editor that is
    // still open. If it held the old empty value, the formula would be lost here.
    designer.holder.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&designer.holder));
    designer.press(2, valueColumn);
    designer.press(0, 0);
    QCOMPARE(designer.text(QStringLiteral("Price"))->record().value(), priceExpression);
}

// Two fields selected and moved with an arrow key: the table then shows the one moved last,
// which need not be the first of the scene's selection. The formula goes to the field whose
// "Value" was pressed, the one the table shows, and the other keeps its value.
void TestFormulaLaunch::fieldTheTableShows()
{
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Title")));
    auto *view = designer.holder.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
    QGraphicsItem *price = designer.field(QStringLiteral("Price"));
    // The click below goes to a viewport position computed from the scene, which hits the field
    // only if it is scrolled into view.
    view->ensureVisible(price);
    // Ctrl adds Price to the selection instead of replacing Title. The event goes to the viewport,
    // because that is the widget of a graphics view that receives the mouse.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->mapFromScene(price->sceneBoundingRect().center()));
    QCOMPARE(view->scene()->selectedItems().size(), 2);
    QTest::keyClick(view, Qt::Key_Right);
    // Both positions are checked to show that the key moved the two fields together, which is what
    // makes the table follow one of them.
    QCOMPARE(designer.text(QStringLiteral("Title"))->record().left(), 3);
    QCOMPARE(designer.text(QStringLiteral("Price"))->record().left(), 31);
    // Which of the two the table shows is read from its root index and not assumed, so the test
    // does not depend on the order in which the scene moves its items.
    const QString shown = designer.model()->items().at(designer.table()->rootIndex().row())->name();
    const QString other = shown == QLatin1String("Title") ? QStringLiteral("Price") : QStringLiteral("Title");
    const QString otherBefore = state(designer.field(other));
    auto seen = onDialog([](QWidget *d) {
        QVERIFY(choose(list(d, "ValueTableComboBox"), QStringLiteral("Item")));
        QVERIFY(choose(list(d, "ValueFieldComboBox"), QStringLiteral("Colour")));
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(designer.text(shown)->record().value(), QStringLiteral("Item.F5"));
    // Comparing the full state, not just the value, also catches a change to the other field's
    // formula string, JSON or flag.
    QCOMPARE(state(designer.field(other)), otherBefore);
}

void TestFormulaLaunch::tolvarBarcodeType_data()
{
    QTest::addColumn<QString>("name"); // as the dialog lists it
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("shown"); // the type as the property table shows it
    // The numbers run from 0 to 15 without a gap. The two names are the same in each row but one:
    // the dialog lists "Code 16k" and the property table "Code 16K", which is why the table has a
    // column of its own.
    const QList<std::tuple<const char *, int, const char *>> rows = {
        {"EAN 8", 0, "EAN 8"},
        {"EAN 13", 1, "EAN 13"},
        {"EAN 13 + 5", 2, "EAN 13 + 5"},
        {"EAN 128", 3, "EAN 128"},
        {"GS1 Omnidirectional", 4, "GS1 Omnidirectional"},
        {"GS1 Stacked Omnidirectional", 5, "GS1 Stacked Omnidirectional"},
        {"GS1 Expanded", 6, "GS1 Expanded"},
        {"GS1 Stacked Expanded", 7, "GS1 Stacked Expanded"},
        {"Code 39", 8, "Code 39"},
        {"Code 128", 9, "Code 128"},
        {"Code 16k", 10, "Code 16K"},
        {"Code 93", 11, "Code 93"},
        {"PDF 417", 12, "PDF 417"},
        {"Data Matrix", 13, "Data Matrix"},
        {"QR Code", 14, "QR Code"},
        {"ITF 14", 15, "ITF 14"},
    };
    for (const auto &[name, type, shown] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << type << QString::fromLatin1(shown);
}

// The barcode type follows the name at the head of the barcode formula.
void TestFormulaLaunch::tolvarBarcodeType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, shown);
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Code")));
    auto seen = onDialog([name](QWidget *d) {
        // For a barcode field the dialog opens on the Barcode tab, which buildBarcode() relies on
        // since it does not change tabs.
        QCOMPARE(widget<QTabWidget>(d, "tabWidget")->currentIndex(), 2);
        buildBarcode(d, name);
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    // For the row "EAN 13" this expects value=EAN 13:Doc.F3 and type=1. The exact match also shows
    // that the field Code had no formula items before.
    QCOMPARE(state(designer.barcode(QStringLiteral("Code"))),
             QStringLiteral("value=%1:Doc.F3|formulaString=|jsonValue=|formula=false|type=%2").arg(name).arg(type));
    QCOMPARE(designer.shown(barcodeTypeRow), shown);
}

// A stored barcode formula opens as it was; OK sets the type it names.
void TestFormulaLaunch::tolvarStoredBarcodeFormula()
{
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Ean")));
    // The template stores a type that differs from the one in the formula: the property says Code
    // 39, the formula EAN 13. The dialog goes by the formula, and OK brings the property into
    // line, from Code 39 to type 1.
    QCOMPARE(designer.shown(barcodeTypeRow), QStringLiteral("Code 39"));
    auto seen = onDialog([](QWidget *d) {
        QCOMPARE(list(d, "BarcodeTypeComboBox")->currentText(), QStringLiteral("EAN 13"));
        QCOMPARE(formulaLine(d), QStringLiteral("EAN 13:Doc.F1,T(ab)"));
        // Random needs a number, which a further modal dialog asks for; the 5 typed there becomes
        // "Random.5" and is put after the items already stored.
        QVERIFY(choose(list(d, "BarcodeTableComboBox"), QStringLiteral("Random")));
        ModalScript script;
        script.then(ModalScript::typeNumber(QStringLiteral("5")));
        QVERIFY(click(button(d, "BarcodeAddButton")));
        QTRY_VERIFY(script.done());
        QCOMPARE(formulaLine(d), QStringLiteral("EAN 13:Doc.F1,T(ab),Random.5"));
        FormulaTestKit::saveScreenshot(d, QStringLiteral("launch_tolvar_barcode"));
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(state(designer.barcode(QStringLiteral("Ean"))),
             QStringLiteral("value=EAN 13:Doc.F1,T(ab),Random.5|formulaString=|jsonValue=|formula=false|type=1"));
    QCOMPARE(designer.shown(barcodeTypeRow), QStringLiteral("EAN 13"));
}

// One field of each kind, so that both branches of the answer in tolvarCancel() are run.
void TestFormulaLaunch::tolvarCancel_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("text") << "Title";
    QTest::newRow("barcode") << "Ean";
}

void TestFormulaLaunch::tolvarCancel()
{
    QFETCH(QString, field);
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(field));
    const QString before = state(designer.field(field));
    auto seen = onDialog([](QWidget *d) {
        // The tab on which the dialog opens tells the kind of field: Ean starts on the Barcode
        // tab, Title does not. Either way the formula is really changed before Cancel, or an
        // unchanged state would prove nothing.
        if (widget<QTabWidget>(d, "tabWidget")->currentIndex() == 2)
            buildBarcode(d, QStringLiteral("QR Code"));
        else
            buildPriceExpression(d);
        QVERIFY(click(button(d, "CancelBtn")));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("TolvarRecordDesigner"));
    QCOMPARE(state(designer.field(field)), before);
}

void TestFormulaLaunch::databaseText_data()
{
    QTest::addColumn<QString>("appId");
    QTest::newRow("database id") << databaseId;
    // The id must be recognised whatever the case of its letters.
    QTest::newRow("database id in lower case") << databaseId.toLower();
}

void TestFormulaLaunch::databaseText()
{
    QFETCH(QString, appId);
    Designer designer(databaseTemplate(appId));
    QVERIFY2(designer.loaded, qPrintable(designer.error));
    // The id is kept as it was written in the template, not turned into upper case on loading.
    QCOMPARE(designertest::canvasOf(designer.holder).appId, appId);
    QVERIFY(designer.select(QStringLiteral("Total")));
    // Screenshots are taken for one of the two rows, so that the second does not write the same
    // pictures again.
    const bool picture = appId == databaseId;
    auto seen = onDialog([picture](QWidget *d) {
        // The field's stored formula is the one the dialog edits.
        QCOMPARE(items(list(d, "formulaElementsComboBox")), QStringList{"Sum: "});
        // Archive can be read from but is not offered as a place to save to, so the two lists
        // differ by that table.
        QCOMPARE(items(list(d, "dbTablesComboBox")), (QStringList{"Goods", "Totals", "Archive"}));
        QCOMPARE(items(list(d, "dbSaveTablesComboBox")), (QStringList{"Goods", "Totals"}));
        buildTotal(d);
        if (picture)
            FormulaTestKit::saveScreenshot(d, QStringLiteral("launch_database_text"));
        QVERIFY(click(FormulaTestKit::ok(d)));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("RecordDesigner"));
    QCOMPARE(seen->title, QStringLiteral("Label fields formula designer"));
    QVERIFY(seen->icon);

    const labels::TextRecord total = designer.text(QStringLiteral("Total"))->record();
    QCOMPARE(total.value(), totalFormula);
    QCOMPARE(total.formulaString(), totalFormula);
    // Only the expected text is put into canonical form. The stored JSON is compared as it stands,
    // so the field has to hold exactly that form, spacing and key order included.
    QCOMPARE(total.jsonValue(), pythonCanonicalJson(QString::fromLatin1(totalJson)));
    QVERIFY(total.isFormula());
    QCOMPARE(designer.shown(valueRow), totalFormula);
    if (picture)
        designertest::saveScreenshot(&designer.holder, QStringLiteral("launch_database_designer"));
    designer.press(2, valueColumn);
    designer.press(0, 0);
    QCOMPARE(designer.text(QStringLiteral("Total"))->record().value(), totalFormula);
}

void TestFormulaLaunch::databaseBarcode_data()
{
    // Called from here, the other function adds its column and rows to the data of this test.
    databaseText_data();
}

// A database formula on a barcode: stored like a text's; the barcode type stays.
void TestFormulaLaunch::databaseBarcode()
{
    QFETCH(QString, appId);
    Designer designer(databaseTemplate(appId));
    QVERIFY(designer.select(QStringLiteral("Code")));
    auto seen = onDialog([](QWidget *d) {
        // The field starts without elements, which buildBarcodeElement() depends on.
        QVERIFY(items(list(d, "formulaElementsComboBox")).isEmpty());
        buildBarcodeElement(d);
        QVERIFY(click(FormulaTestKit::ok(d)));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("RecordDesigner"));
    const labels::BarcodeRecord code = designer.barcode(QStringLiteral("Code"))->record();
    QCOMPARE(code.value(), barcodeFormula);
    QCOMPARE(code.formulaString(), barcodeFormula);
    QCOMPARE(code.jsonValue(), pythonCanonicalJson(QString::fromLatin1(barcodeJson)));
    QVERIFY(code.isFormula());
    // A database formula names no barcode type, unlike "EAN 13:..." in a TolvarSmartPrint one, so
    // the property must stay as the template has it.
    QCOMPARE(code.type(), int(labels::BarcodeRecord::Code128));
}

// OK on a formula whose elements were all removed clears the field's formula.
void TestFormulaLaunch::databaseOkWithoutElements()
{
    Designer designer(databaseTemplate());
    QVERIFY(designer.select(QStringLiteral("Total")));
    // Without a formula at the start, the cleared state at the end would say nothing.
    QVERIFY(designer.text(QStringLiteral("Total"))->record().isFormula());
    auto seen = onDialog([](QWidget *d) {
        // One click is enough, since the stored formula has the single element "Sum: ".
        QVERIFY(click(button(d, "removeElementButton")));
        QVERIFY(items(list(d, "formulaElementsComboBox")).isEmpty());
        QVERIFY(click(FormulaTestKit::ok(d)));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("RecordDesigner"));
    QCOMPARE(state(designer.text(QStringLiteral("Total"))),
             QStringLiteral("value=|formulaString=|jsonValue=|formula=false|type=-1"));
    QCOMPARE(designer.shown(valueRow), QString());
}

void TestFormulaLaunch::databaseCancel()
{
    Designer designer(databaseTemplate());
    QVERIFY(designer.select(QStringLiteral("Total")));
    const QString before = state(designer.text(QStringLiteral("Total")));
    // Guards the comparison at the end: it shows that there was a stored formula which Cancel
    // could have lost.
    QVERIFY(before.contains(QLatin1String("formula=true")));
    auto seen = onDialog([](QWidget *d) {
        buildTotal(d);
        QVERIFY(click(widget<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Cancel)));
    });
    designer.press(valueRow, valueColumn);
    QCOMPARE(seen->className, QStringLiteral("RecordDesigner"));
    QCOMPARE(state(designer.text(QStringLiteral("Total"))), before);
}

// Each row changes one condition for opening a dialog: the static setting, the kind of field, the
// cell that is pressed, or the data that ties the template to a kind of expression.
void TestFormulaLaunch::nothingOpens_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const QString tolvar = tolvarTemplate();
    const QString database = databaseTemplate();
    QTest::newRow("static text, TolvarSmartPrint") << tolvar << "Caption" << valueRow << valueColumn;
    QTest::newRow("static text, database") << database << "Caption" << valueRow << valueColumn;
    QTest::newRow("image, TolvarSmartPrint") << tolvar << "Logo" << valueRow << valueColumn;
    QTest::newRow("image, database") << database << "Logo" << valueRow << valueColumn;
    QTest::newRow("RFID, TolvarSmartPrint") << tolvar << "Tag" << valueRow << valueColumn;
    QTest::newRow("RFID, database") << database << "Tag" << valueRow << valueColumn;
    // The right row and field but column 0: a press on the name must not open what a press on the
    // value does.
    QTest::newRow("name of the Value row") << tolvar << "Price" << valueRow << 0;
    QTest::newRow("Static row") << tolvar << "Price" << 0 << valueColumn;
    QTest::newRow("Left row") << database << "Name" << 2 << valueColumn;
    QTest::newRow("Barcode type row") << database << "Code" << barcodeTypeRow << valueColumn;
    // The quotes are part of the search, so only a complete attribute value is replaced. If the
    // text were not found, the template would stay as it is and the dialog would open, failing
    // this row.
    QTest::newRow("another TolvarSmartPrint tag")
        << QString(tolvar).replace(QStringLiteral("\"04021986\""), QStringLiteral("\"04021987\"")) << "Price"
        << valueRow << valueColumn;
    // The first eight characters of the id, "2D1C6A83", take the place of the whole; a mere
    // beginning must not count as the id.
    QTest::newRow("part of the database id") << databaseTemplate(databaseId.left(8)) << "Name" << valueRow
                                             << valueColumn;
    QTest::newRow("no expression data") << readFile(QStringLiteral(DESIGNER_DATA_DIR "/rotated-and-framed.xml"))
                                        << "Up" << valueRow << valueColumn;
}

void TestFormulaLaunch::nothingOpens()
{
    QFETCH(QString, xml);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(int, column);
    Designer designer(xml);
    QVERIFY2(designer.loaded, qPrintable(designer.error));
    QVERIFY(designer.select(field));
    const QString before = state(designer.field(field));
    // Armed although no dialog is expected: if one does open, it is recorded and rejected, and the
    // test fails on the class name instead of hanging.
    auto seen = onDialog();
    designer.press(row, column);
    // Gives a dialog that is opened later from the event loop time to appear before its absence is
    // checked.
    QTest::qWait(50);
    QCOMPARE(seen->className, QString());
    QCOMPARE(state(designer.field(field)), before);
}

// The formulas built through the designer are in the template it writes.
void TestFormulaLaunch::tolvarWrittenAndReadBack()
{
    Designer designer(tolvarTemplate());
    QVERIFY(designer.select(QStringLiteral("Price")));
    // The record of what was seen is not needed, because the result is judged by the written
    // template. One answer serves one dialog, so the second press below gets its own.
    onDialog([](QWidget *d) {
        buildPriceExpression(d);
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);
    QVERIFY(designer.select(QStringLiteral("Code")));
    onDialog([](QWidget *d) {
        buildBarcode(d, QStringLiteral("QR Code"));
        QVERIFY(click(button(d, "OkBtn")));
    });
    designer.press(valueRow, valueColumn);

    const QString xml = designer.holder.saveTemplateXml();
    const QJsonObject written = writtenFields(xml);
    QCOMPARE(written.value(QStringLiteral("Price")).toObject().value(QStringLiteral("value")).toString(),
             priceExpression);
    const QJsonObject code = written.value(QStringLiteral("Code")).toObject();
    QCOMPARE(code.value(QStringLiteral("value")).toString(), QStringLiteral("QR Code:Doc.F3"));
    // The file holds the type by name, while the record holds a number; reading it back below must
    // give the number again.
    QCOMPARE(code.value(QStringLiteral("type")).toString(), QStringLiteral("qrcode"));
    // The stored fields the dialogs did not touch are written as they came.
    QCOMPARE(written.value(QStringLiteral("Title")).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("Doc.F3"));
    QCOMPARE(written.value(QStringLiteral("Ean")).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("EAN 13:Doc.F1,T(ab)"));

    // The same text once more through our own reader, which also shows that the characters of the
    // formula, such as [ ], { } and *, survive the way out and back.
    QCOMPARE(readBack<labels::TextRecord>(xml, QStringLiteral("Price")).value(), priceExpression);
    const auto back = readBack<labels::BarcodeRecord>(xml, QStringLiteral("Code"));
    QCOMPARE(back.value(), QStringLiteral("QR Code:Doc.F3"));
    QCOMPARE(back.type(), int(labels::BarcodeRecord::QrCode));
}

void TestFormulaLaunch::databaseWrittenAndReadBack()
{
    Designer designer(databaseTemplate());
    QVERIFY(designer.select(QStringLiteral("Total")));
    onDialog([](QWidget *d) {
        buildTotal(d);
        QVERIFY(click(FormulaTestKit::ok(d)));
    });
    designer.press(valueRow, valueColumn);
    QVERIFY(designer.select(QStringLiteral("Code")));
    onDialog([](QWidget *d) {
        buildBarcodeElement(d);
        QVERIFY(click(FormulaTestKit::ok(d)));
    });
    designer.press(valueRow, valueColumn);

    const QString xml = designer.holder.saveTemplateXml();
    const QJsonObject written = writtenFields(xml);
    const QString json = pythonCanonicalJson(QString::fromLatin1(totalJson));
    // The whole object is compared, so a text must be written without a type attribute. The flag
    // is the text "true", as all XML attributes are strings.
    QCOMPARE(written.value(QStringLiteral("Total")).toObject(),
             (QJsonObject{{"value", totalFormula}, {"formulaString", totalFormula}, {"jsonValue", json},
                          {"formula", "true"}}));
    const QString codeJson = pythonCanonicalJson(QString::fromLatin1(barcodeJson));
    // The barcode has the same four attributes plus its type, which is still the one it had before
    // the dialog.
    QCOMPARE(written.value(QStringLiteral("Code")).toObject(),
             (QJsonObject{{"value", barcodeFormula}, {"formulaString", barcodeFormula}, {"jsonValue", codeJson},
                          {"formula", "true"}, {"type", "code128"}}));
    // A field without a formula keeps its flag off.
    QCOMPARE(written.value(QStringLiteral("Name")).toObject().value(QStringLiteral("formula")).toString(),
             QStringLiteral("false"));

    // The value was compared above in the written file. Here the formula string, the JSON and the
    // flag are checked, since a field that lost any of them would not come back as a formula.
    const auto total = readBack<labels::TextRecord>(xml, QStringLiteral("Total"));
    QCOMPARE(total.formulaString(), totalFormula);
    QCOMPARE(total.jsonValue(), json);
    QVERIFY(total.isFormula());
    const auto back = readBack<labels::BarcodeRecord>(xml, QStringLiteral("Code"));
    QCOMPARE(back.jsonValue(), codeJson);
    QVERIFY(back.isFormula());
}

// The test class is declared in this source file and not in a header, so the code that moc
// generates for it has to be included after the class; without it the meta-object would be missing
// when linking.
DESIGNER_TEST_MAIN(TestFormulaLaunch)
#include "tst_formula_launch.moc"
