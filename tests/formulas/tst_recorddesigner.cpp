// The database-field formula dialog driven as a person uses it: elements added and removed,
// fields picked, fixed values typed, operators, types, formats and save targets chosen, and
// the boxes it shows answered. The stored text is judged by Python's json module.

#include "recorddesigner.h"

#include "formulafixtures.h"
#include "formulatestkit.h"
#include "jsonoracle.h"
#include "modalscript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace FormulaTestKit;
using labels::Formatting;

namespace {

// Goods has a field for each of three value types, plus two special cases: Name has no type and is
// offered for every value type, while Count is typed "Int" with a capital and is offered for none.
// Archive is closed for saving, so it appears among the source tables but not among the save
// tables.
QList<Formatting::ExpressionTable> sampleTables()
{
    return FormulaFixtures::readExpressionTables(QStringLiteral(
        "<Table visibleName=\"Goods\" serviceName=\"goods\">"
        "<Field visibleName=\"Price\" serviceName=\"price\" type=\"double\"/>"
        "<Field visibleName=\"Qty\" serviceName=\"qty\" type=\"int\"/>"
        "<Field visibleName=\"DocDate\" serviceName=\"doc_date\" type=\"datetime\"/>"
        "<Field visibleName=\"Name\" serviceName=\"name\"/>"
        "<Field visibleName=\"Count\" serviceName=\"count\" type=\"Int\"/></Table>"
        "<Table visibleName=\"Totals\" serviceName=\"totals\">"
        "<Field visibleName=\"Total\" serviceName=\"total\" type=\"double\"/>"
        "<Field visibleName=\"Note\" serviceName=\"note\" type=\"string\"/></Table>"
        "<Table visibleName=\"Archive\" serviceName=\"archive\" availableForSaving=\"false\">"
        "<Field visibleName=\"Old\" serviceName=\"old\"/></Table>"));
}

// Owns the dialog, which is destroyed with this object at the end of the test. Raw pointers taken
// from it, such as the d used throughout, must not outlive it.
struct Opened
{
    std::unique_ptr<RecordDesigner> dialog;
    QStringList boxes; // what the boxes shown while it was built said
};

// Builds and shows a dialog for a stored formula. A script is alive during construction even when
// no answer is asked for, so an unexpected box is rejected and turns up in boxes instead of
// blocking the test.
Opened open(const QString &json, const QList<Formatting::ExpressionTable> &tables = sampleTables(),
            bool answerBox = false)
{
    Opened opened;
    ModalScript script;
    // The answer must be queued before the constructor runs, because a parse error is reported
    // from inside it.
    if (answerBox)
        script.then(ModalScript::press(QStringLiteral("OK")));
    opened.dialog.reset(new RecordDesigner(json, tables));
    opened.boxes = script.log();
    // Showing the dialog is needed for all that follows, since the input helpers refuse widgets
    // that are not visible.
    opened.dialog->show();
    if (!QTest::qWaitForWindowExposed(opened.dialog.get()))
        qWarning("dialog not exposed");
    return opened;
}

// The formula that several tests build, reopen and change. The first item of a dynamic element's
// array is a header with type, format and save target; the items after it are the values. An
// action belongs to the value before it, so price with "*" followed by 1.5 reads Price*1.5.
// Spacing and key order do not matter, as the text goes through pythonCanonicalJson before it is
// compared.
const char *const builtFormula = R"([
  {"element_type": "static", "element_value": "Total: "},
  {"element_type": "dynamic", "element_value": [
    {"value_type": "double", "value_format": "2", "save_table": "totals", "save_field": "total"},
    {"value_part_type": "variable", "value_part": "price", "value_part_table": "goods", "value_part_action": "*"},
    {"value_part_type": "fixed", "value_part": "1.5", "value_part_table": "goods"}]}
])";

} // namespace

// Each test opens its own dialog, so the tests do not depend on their order. What they share is
// the application's default locale, which cleanup resets.
class TstRecordDesigner : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void opensEmptyText();
    void opensEmptyFormula();
    void buildsAFormula();
    void reopensWhatItBuilt();
    void removingSaveAndFormat();
    void dateTimeUnits();
    void fieldTypesOffered_data();
    void fieldTypesOffered();
    void fieldsFollowTheCurrentElement();
    void typeChangeDropsTheFormatOnly();
    void fixedValuesFollowTheType();
    void removingValuesAndActions();
    void removingElements();
    void addingAfterAFaultyElement();
    void okWithAFaultyElement();
    void cancelledStaticInputKeepsTheElementEditable();
    void threeElementsOpenOnTheLast();
    void notJsonShowsOneBox();
    void objectAtTopOpensEmpty();
    void unknownMembersSurviveAnEdit();
    void unknownValueTypeIsNotRewritten();
    void emptyValueArray();
    void templateWithoutTables();
    void hostileFormulas_data();
    void hostileFormulas();
    void longTextsKeepTheDialogSize_data();
    void longTextsKeepTheDialogSize();
    void outsideTextsShownAsText_data();
    void outsideTextsShownAsText();
    void parseErrorShownAsText();
    void decimalSeparators_data();
    void decimalSeparators();
    void cleanup();
};

void TstRecordDesigner::cleanup()
{
    // QtTest calls this after every test function and data row, also after a failed one. Without
    // it, a locale set by decimalSeparators would carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

// Pins the form as it opens: sizes, list contents, tool tips and which page shows. Later tests
// pick entries by these texts, so a renamed entry breaks them as well.
void TstRecordDesigner::layout()
{
    auto opened = open(QString());
    QWidget *d = opened.dialog.get();
    QCOMPARE(d->windowTitle(), QStringLiteral("Label fields formula designer"));
    QCOMPARE(d->size(), QSize(534, 550));
    QCOMPARE(items(list(d, "valueTypeComboBox")), (QStringList{"Integer", "Double", "Text", "DateTime"}));
    // The entry shows "DateTime" but carries the name used in the stored JSON as its data.
    QCOMPARE(list(d, "valueTypeComboBox")->itemData(3).toString(), QStringLiteral("datetime"));
    QCOMPARE(items(list(d, "dbTablesComboBox")), (QStringList{"Goods", "Totals", "Archive"}));
    // Archive is missing here because its table has availableForSaving="false".
    QCOMPARE(items(list(d, "dbSaveTablesComboBox")), (QStringList{"Goods", "Totals"}));
    QCOMPARE(items(list(d, "formatComboBox")), (QStringList{"00", "000", "0000", "00000"}));
    QCOMPARE(items(list(d, "actionsComboBox")), (QStringList{"+", "-", "*", "/"}));
    QCOMPARE(widget<QCheckBox>(d, "enableUnitsCheckBox")->width(), 130);
    QCOMPARE(widget<QLabel>(d, "tableFieldTitle")->width(), 78);
    QCOMPARE(button(d, "addElementButton")->toolTip(), QStringLiteral("Add a new element to the end of the formula."));
    QCOMPARE(widget<QLabel>(d, "formulaLabel")->toolTip().split(QLatin1Char('\n')).size(), 5);
    // With no element there is no value to add, so neither source is selected yet; adding a
    // dynamic element selects the database field.
    QVERIFY(!radio(d, "dbFieldRadioButton")->isChecked());
    QVERIFY(!radio(d, "fixedValueRadioButton")->isChecked());
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));
}

// An empty text is no parse error: no box appears and the dialog opens without elements. Its
// controls are off, unlike after "[]", yet both give "[]" as the stored value.
void TstRecordDesigner::opensEmptyText()
{
    auto opened = open(QString());
    QWidget *d = opened.dialog.get();
    QCOMPARE(opened.boxes, QStringList());
    QCOMPARE(list(d, "formulaElementsComboBox")->count(), 0);
    QVERIFY(!list(d, "valueTypeComboBox")->isEnabled());
    QVERIFY(!button(d, "dbSaveButton")->isEnabled());
    QVERIFY(!widget<QStackedWidget>(d, "stackedWidget")->isEnabled());
    QCOMPARE(opened.dialog->formulaString(), QString());
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
    QSignalSpy accepted(opened.dialog.get(), &QDialog::accepted);
    // A formula without elements passes the check on OK, so the dialog closes without asking
    // anything.
    QVERIFY(click(ok(d)));
    QCOMPARE(accepted.count(), 1);
}

void TstRecordDesigner::opensEmptyFormula()
{
    auto opened = open(QStringLiteral("[]"));
    QWidget *d = opened.dialog.get();
    QCOMPARE(list(d, "formulaElementsComboBox")->count(), 0);
    // The type list is usable before there is any element. Tests that choose a type first and then
    // add an element open "[]" for this reason.
    QVERIFY(list(d, "valueTypeComboBox")->isEnabled());
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
    QCOMPARE(opened.dialog->formulaString(), QString());
}

// Builds the sample formula from nothing by user input alone and expects the same JSON as
// builtFormula. The order matters: the dialog alternates between a page for values and a page for
// actions, so a value, an action and a value have to be added in turn.
void TstRecordDesigner::buildsAFormula()
{
    auto opened = open(QString());
    QWidget *d = opened.dialog.get();
    QVERIFY(addElement(d, QStringLiteral("Static"), QStringLiteral("Total: ")));
    // A static element has no value type, so adding one turns the list off until a dynamic element
    // is current.
    QVERIFY(!list(d, "valueTypeComboBox")->isEnabled());
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    // The element just added becomes the current one, so the steps below act on the dynamic
    // element and not on the static text.
    QCOMPARE(list(d, "formulaElementsComboBox")->currentIndex(), 1);
    QVERIFY(radio(d, "dbFieldRadioButton")->isChecked());
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Double")));
    // For a double the formats differ in the number of decimals, whereas an integer's formats
    // differ in the number of digits.
    QCOMPARE(items(list(d, "formatComboBox")), (QStringList{"0,00", "0,000", "0,0000", "0,00000"}));

    QVERIFY(choose(list(d, "dbSaveTablesComboBox"), QStringLiteral("Totals")));
    // The save fields follow the chosen save table and are not filtered by type: the text field
    // Note is offered for a double.
    QCOMPARE(items(list(d, "dbSaveFieldsComboBox")), (QStringList{"Total", "Note"}));
    QVERIFY(choose(list(d, "dbSaveFieldsComboBox"), QStringLiteral("Total")));
    QCOMPARE(button(d, "dbSaveButton")->text(), QStringLiteral("Save to database"));
    // One button both sets and removes the save target; its text tells which of the two the next
    // click does.
    QVERIFY(click(button(d, "dbSaveButton")));
    QCOMPARE(button(d, "dbSaveButton")->text(), QStringLiteral("Remove save"));
    QCOMPARE(button(d, "dbSaveButton")->toolTip(),
             QStringLiteral("Press to remove the result of calculation of the current element from the database."));
    // The target is locked while it is set, so it has to be removed before another can be chosen.
    QVERIFY(!list(d, "dbSaveTablesComboBox")->isEnabled());

    QVERIFY(choose(list(d, "formatComboBox"), QStringLiteral("0,00")));
    QVERIFY(click(button(d, "formatButton")));
    QCOMPARE(button(d, "formatButton")->text(), QStringLiteral("Remove format"));
    QVERIFY(!list(d, "formatComboBox")->isEnabled());

    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Price")));
    // After a value the dialog shows the actions page, so two values cannot be added without an
    // operator between them.
    QCOMPARE(page(d)->objectName(), QStringLiteral("actionsPage"));
    QVERIFY(addAction(d, QStringLiteral("*")));
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));
    QVERIFY(addFixed(d, QStringLiteral("1.5")));
    QCOMPARE(page(d)->objectName(), QStringLiteral("actionsPage"));

    // The formula line uses the visible names, with the save field in front of "=" and the format
    // in braces, while the JSON below holds the service names and the format as a count: {0,00} is
    // stored as "2".
    QCOMPARE(opened.dialog->formulaString(),
             QStringLiteral("Formula element(Total: ) + Formula element(Total=[Double]{0,00}Price*1.5)"));
    QCOMPARE(items(list(d, "formulaElementsComboBox")), (QStringList{"Total: ", "Total=[Double]{0,00}Price*1.5"}));
    // Python sorts the keys and drops the spaces, so the comparison also shows that the dialog's
    // own output is in that canonical form.
    QCOMPARE(opened.dialog->jsonValue(), pythonCanonicalJson(QString::fromLatin1(builtFormula)));
    saveScreenshot(d, QStringLiteral("record_designer"));
    QSignalSpy accepted(opened.dialog.get(), &QDialog::accepted);
    QVERIFY(click(ok(d)));
    QCOMPARE(accepted.count(), 1);
}

// Opening must restore the state the formula was left in, not just its text: the last element is
// current, both buttons offer removal, and the actions page shows because the last value has no
// action after it.
void TstRecordDesigner::reopensWhatItBuilt()
{
    const QString stored = pythonCanonicalJson(QString::fromLatin1(builtFormula));
    auto opened = open(stored);
    QWidget *d = opened.dialog.get();
    QCOMPARE(list(d, "formulaElementsComboBox")->currentIndex(), 1);
    QCOMPARE(list(d, "valueTypeComboBox")->currentText(), QStringLiteral("Double"));
    QCOMPARE(button(d, "dbSaveButton")->text(), QStringLiteral("Remove save"));
    QCOMPARE(button(d, "formatButton")->text(), QStringLiteral("Remove format"));
    QCOMPARE(page(d)->objectName(), QStringLiteral("actionsPage"));
    // Opening alone must leave the stored text unchanged.
    QCOMPARE(opened.dialog->jsonValue(), stored);
    QCOMPARE(opened.dialog->formulaString(),
             QStringLiteral("Formula element(Total: ) + Formula element(Total=[Double]{0,00}Price*1.5)"));
    // The static element: its controls are off.
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("Total: ")));
    QVERIFY(!list(d, "valueTypeComboBox")->isEnabled());
    QVERIFY(!widget<QStackedWidget>(d, "stackedWidget")->isEnabled());
}

// Takes the save target and the format away one after the other and checks that each removal
// leaves the rest alone, then sets both again with other choices.
void TstRecordDesigner::removingSaveAndFormat()
{
    auto opened = open(pythonCanonicalJson(QString::fromLatin1(builtFormula)));
    QWidget *d = opened.dialog.get();
    QVERIFY(click(button(d, "dbSaveButton")));
    QCOMPARE(button(d, "dbSaveButton")->text(), QStringLiteral("Save to database"));
    QCOMPARE(button(d, "dbSaveButton")->toolTip(),
             QStringLiteral("Press to add the result of calculation of the current element to the database."));
    QVERIFY(list(d, "dbSaveTablesComboBox")->isEnabled());
    QVERIFY(list(d, "dbSaveFieldsComboBox")->isEnabled());
    // Without a save target the "Total=" in front disappears; type, format and values stay.
    QCOMPARE(opened.dialog->formulaString(),
             QStringLiteral("Formula element(Total: ) + Formula element([Double]{0,00}Price*1.5)"));
    QVERIFY(click(button(d, "formatButton")));
    QCOMPARE(button(d, "formatButton")->text(), QStringLiteral("Set format"));
    QCOMPARE(button(d, "formatButton")->toolTip(), QStringLiteral("Press to apply format to the current element."));
    QVERIFY(list(d, "formatComboBox")->isEnabled());
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(Total: ) + Formula element([Double]Price*1.5)"));
    // Removing deletes the members from the header instead of leaving them empty, so value_type is
    // all that remains there.
    QCOMPARE(opened.dialog->jsonValue(),
             pythonCanonicalJson(QStringLiteral(
                 R"([{"element_type":"static","element_value":"Total: "},{"element_type":"dynamic","element_value":[)"
                 R"({"value_type":"double"},{"value_part_type":"variable","value_part":"price","value_part_table":"goods",)"
                 R"("value_part_action":"*"},{"value_part_type":"fixed","value_part":"1.5","value_part_table":"goods"}]}])")));
    // Set again: a save target of the chosen table and field, a format of the chosen list entry.
    QVERIFY(choose(list(d, "dbSaveTablesComboBox"), QStringLiteral("Goods")));
    // The field is chosen after the table, because the new table brings its own list of fields.
    QVERIFY(choose(list(d, "dbSaveFieldsComboBox"), QStringLiteral("Qty")));
    QVERIFY(click(button(d, "dbSaveButton")));
    QVERIFY(choose(list(d, "formatComboBox"), QStringLiteral("0,0000")));
    QVERIFY(click(button(d, "formatButton")));
    QCOMPARE(opened.dialog->formulaString(),
             QStringLiteral("Formula element(Total: ) + Formula element(Qty=[Double]{0,0000}Price*1.5)"));
    // The expected piece has its keys in sorted order, as jsonValue writes them. The format 0,0000
    // has four decimals and is stored as "4".
    QVERIFY(opened.dialog->jsonValue().contains(
        QLatin1String(R"({"save_field":"qty","save_table":"goods","value_format":"4","value_type":"double"})")));
}

// Builds a date plus an amount of time. The amount carries the unit chosen in the list, while the
// date field carries the fixed unit "dt".
void TstRecordDesigner::dateTimeUnits()
{
    auto opened = open(QStringLiteral("[]"));
    QWidget *d = opened.dialog.get();
    // The type is chosen while there is no element yet, and the element added next takes it over.
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("DateTime")));
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    QCOMPARE(items(list(d, "unitsComboBox")), (QStringList{"Days", "Hours", "Minutes", "Months", "Years"}));
    // Dates can be moved forward or back, so multiplication and division are not offered.
    QCOMPARE(items(list(d, "actionsComboBox")), (QStringList{"+", "-"}));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("DocDate")));
    QVERIFY(addAction(d, QStringLiteral("+")));
    // The units stay off until their check box is ticked, so the click below has to come before
    // choosing Days.
    QVERIFY(!list(d, "unitsComboBox")->isEnabled());
    QVERIFY(click(widget<QCheckBox>(d, "enableUnitsCheckBox")));
    QVERIFY(choose(list(d, "unitsComboBox"), QStringLiteral("Days")));
    // Amounts are whole and not negative.
    QVERIFY(click(radio(d, "fixedValueRadioButton")));
    // Both characters are refused as they are typed, which leaves the field empty.
    QVERIFY(typeInto(widget<QLineEdit>(d, "fixedValueEdit"), QStringLiteral("x-")));
    QCOMPARE(widget<QLineEdit>(d, "fixedValueEdit")->text(), QString());
    // The minus is dropped and the 3 is kept, so the formula reads DocDate +3 Days. The sign comes
    // from the action chosen before it.
    QVERIFY(addFixed(d, QStringLiteral("-3")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([DateTime]DocDate +3 Days)"));
    QCOMPARE(opened.dialog->jsonValue(),
             pythonCanonicalJson(QStringLiteral(
                 R"([{"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
                 R"({"value_part_type":"variable","value_part":"doc_date","value_part_table":"goods","value_part_unit":"dt","value_part_action":"+"},)"
                 R"({"value_part_type":"fixed","value_part":"3","value_part_table":"goods","value_part_unit":"Days"}]}])")));
    QSignalSpy accepted(opened.dialog.get(), &QDialog::accepted);
    QVERIFY(click(ok(d)));
    QCOMPARE(accepted.count(), 1);
}

// Each row lists the Goods fields offered for one value type. Name is in all of them because it
// has no type, and Count is in none because "Int" is not taken for "int".
void TstRecordDesigner::fieldTypesOffered_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("int") << "Integer" << QStringList{"Qty", "Name"};
    QTest::newRow("double") << "Double" << QStringList{"Price", "Name"};
    QTest::newRow("string") << "Text" << QStringList{"Name"};
    QTest::newRow("datetime") << "DateTime" << QStringList{"DocDate", "Name"};
}

void TstRecordDesigner::fieldTypesOffered()
{
    QFETCH(QString, type);
    QFETCH(QStringList, fields);
    auto opened = open(QStringLiteral("[]"));
    QWidget *d = opened.dialog.get();
    QVERIFY(choose(list(d, "valueTypeComboBox"), type));
    // The element is added after the type is chosen, so the field list is judged for a new element
    // of that type.
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    QVERIFY(choose(list(d, "dbTablesComboBox"), QStringLiteral("Goods")));
    QCOMPARE(items(list(d, "dbTableFieldsComboBox")), fields);
}

// Elements of different types: the field list offers the fields of the element shown, also
// when the element is opened or chosen rather than given a new type.
void TstRecordDesigner::fieldsFollowTheCurrentElement()
{
    // Both elements end in an action, so each of them opens on the values page and takes another
    // field at once.
    const QString stored = QStringLiteral(
        R"([{"element_type":"dynamic","element_value":[{"value_type":"int"},{"value_part_type":"variable","value_part":"qty",)"
        R"("value_part_table":"goods","value_part_action":"+"}]},)"
        R"({"element_type":"dynamic","element_value":[{"value_type":"double"},{"value_part_type":"variable",)"
        R"("value_part":"price","value_part_table":"goods","value_part_action":"*"}]}])");
    auto opened = open(stored);
    QWidget *d = opened.dialog.get();
    // The dialog opens on the last element, here the double.
    QCOMPARE(list(d, "valueTypeComboBox")->currentText(), QStringLiteral("Double"));
    QCOMPARE(items(list(d, "dbTableFieldsComboBox")), (QStringList{"Price", "Name"}));
    // Elements are picked by their text in the list, so the text must match the element's current
    // content: after another Qty is added, this entry would read [Integer]Qty+Qty.
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("[Integer]Qty+")));
    QCOMPARE(list(d, "valueTypeComboBox")->currentText(), QStringLiteral("Integer"));
    QCOMPARE(items(list(d, "dbTableFieldsComboBox")), (QStringList{"Qty", "Name"}));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Qty")));
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("[Double]Price*")));
    QCOMPARE(items(list(d, "dbTableFieldsComboBox")), (QStringList{"Price", "Name"}));
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Price")));
    QCOMPARE(opened.dialog->formulaString(),
             QStringLiteral("Formula element([Integer]Qty+Qty) + Formula element([Double]Price*Price)"));
}

// A new type makes the old format meaningless, as "3" is three decimals for a double but three
// digits for an integer. The save target does not depend on the type and stays.
void TstRecordDesigner::typeChangeDropsTheFormatOnly()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"double","value_format":"3",)"
                                      R"("save_table":"totals","save_field":"total"},{"value_part_type":"variable","value_part":"price",)"
                                      R"("value_part_table":"goods"}]}])"));
    QWidget *d = opened.dialog.get();
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(Total=[Double]{0,000}Price)"));
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Integer")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(Total=[Integer]Price)"));
    QCOMPARE(button(d, "formatButton")->text(), QStringLiteral("Set format"));
    QCOMPARE(button(d, "dbSaveButton")->text(), QStringLiteral("Remove save"));
    QVERIFY(choose(list(d, "formatComboBox"), QStringLiteral("0000")));
    QVERIFY(click(button(d, "formatButton")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(Total=[Integer]{0000}Price)"));
    // For an integer all the zeros are counted, so 0000 is stored as "4"; for a double the zeros
    // after the comma are counted, so 0,000 is "3".
    QVERIFY(opened.dialog->jsonValue().contains(QLatin1String(R"("value_format":"4")")));
    // A format typed by the user is stored by the same rule.
    QVERIFY(click(button(d, "formatButton")));
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Double")));
    QVERIFY(typeInto(list(d, "formatComboBox"), QStringLiteral("0,0")));
    QTest::keyClick(list(d, "formatComboBox"), Qt::Key_Delete); // the completed rest of "0,00"
    QCOMPARE(list(d, "formatComboBox")->currentText(), QStringLiteral("0,0"));
    QVERIFY(click(button(d, "formatButton")));
    // One zero after the comma gives "1", the same rule as for the entries offered in the list.
    QVERIFY(opened.dialog->jsonValue().contains(QLatin1String(R"("value_format":"1")")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(Total=[Double]{0,0}Price)"));
}

// The value type decides which characters the edit field accepts, which actions are offered and
// whether a format can be set.
void TstRecordDesigner::fixedValuesFollowTheType()
{
    auto opened = open(QStringLiteral("[]"));
    QWidget *d = opened.dialog.get();
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Text")));
    QVERIFY(addElement(d, QStringLiteral("Dynamic")));
    // Text has no number formats, and joining with "+" is its one action.
    QVERIFY(!list(d, "formatComboBox")->isEnabled());
    QCOMPARE(items(list(d, "actionsComboBox")), QStringList{"+"});
    QVERIFY(click(radio(d, "fixedValueRadioButton")));
    QVERIFY(typeInto(widget<QLineEdit>(d, "fixedValueEdit"), QStringLiteral("abc")));
    // Switched to a number type, the typed text no longer fits and is not added.
    QVERIFY(choose(list(d, "valueTypeComboBox"), QStringLiteral("Integer")));
    QVERIFY(click(radio(d, "fixedValueRadioButton")));
    // The text typed under the old type is still in the field, so the check has to be made when
    // the value is added, not just while typing.
    QCOMPARE(widget<QLineEdit>(d, "fixedValueEdit")->text(), QStringLiteral("abc"));
    // The click itself succeeds; that no value was added shows in the formula line below.
    QVERIFY(click(button(d, "addValueButton")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer])"));
    // The letter is refused while typing and the digits around it are kept, so 12a3 becomes 123.
    QVERIFY(addFixed(d, QStringLiteral("12a3")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer]123)"));
    // An empty fixed value adds nothing.
    QVERIFY(addAction(d, QStringLiteral("-")));
    QVERIFY(typeInto(widget<QLineEdit>(d, "fixedValueEdit"), QString()));
    QVERIFY(click(button(d, "addValueButton")));
    // The formula still ends in its action, waiting for a value.
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer]123-)"));
}

// Removes an action and a value again and expects the element to return to the exact JSON it
// started from.
void TstRecordDesigner::removingValuesAndActions()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"int"}]}])"));
    QWidget *d = opened.dialog.get();
    const QString before = opened.dialog->jsonValue();
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));
    // With no value there is no action to remove, so the click must change neither the formula nor
    // the page.
    QVERIFY(click(button(d, "removePreviousAction")));
    QCOMPARE(opened.dialog->jsonValue(), before);
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));

    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Qty")));
    QVERIFY(addAction(d, QStringLiteral("/")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer]Qty/)"));
    QVERIFY(click(button(d, "removePreviousAction")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer]Qty)"));
    // Once the action is gone the element ends in a value, so the next thing to add is an action.
    QCOMPARE(page(d)->objectName(), QStringLiteral("actionsPage"));
    QVERIFY(click(button(d, "removePreviousValueButton")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element([Integer])"));
    QCOMPARE(opened.dialog->jsonValue(), before);
    // With its last value removed the element holds just its header and asks for a value again.
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));
}

// Removal acts on the current element, so the first of the two is chosen beforehand; otherwise the
// last, which is current on opening, would go.
void TstRecordDesigner::removingElements()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"static","element_value":"a"},{"element_type":"static","element_value":"b"}])"));
    QWidget *d = opened.dialog.get();
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("a")));
    QVERIFY(click(button(d, "removeElementButton")));
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral(R"([{"element_type":"static","element_value":"b"}])"));
    // No choice is needed here, as the remaining element has become the current one.
    QVERIFY(click(button(d, "removeElementButton")));
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
    QCOMPARE(opened.dialog->formulaString(), QString());
    // An emptied formula turns the type list off, while one opened as "[]" has it on.
    QVERIFY(!list(d, "valueTypeComboBox")->isEnabled());
    // Removing from an empty formula must be harmless and leave "[]".
    QVERIFY(click(button(d, "removeElementButton")));
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
}

// A new element cannot be added while the last one has errors. The fixed part is at fault twice,
// for its own empty value and for an action with nothing after it, and one box reports both.
void TstRecordDesigner::addingAfterAFaultyElement()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"double"},)"
                                      R"({"value_part_type":"fixed","value_part":"","value_part_action":"+"}]}])"));
    ModalScript script;
    script.then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(opened.dialog.get(), "addElementButton")));
    QTRY_VERIFY(script.done());
    // The log holds just the error box, which shows that the question for the element type was
    // never asked.
    QCOMPARE(script.log(),
             QStringList{"Error | Last formula element contain errors: Value part is empty!\nFormula element contains action, "
                         "but no value specified after action!\n\nPlease correct errors, before adding new element."});
    QCOMPARE(list(opened.dialog.get(), "formulaElementsComboBox")->count(), 1);
}

// Checks both answers to the error box on one dialog: OK returns to editing and Cancel closes it
// without accepting.
void TstRecordDesigner::okWithAFaultyElement()
{
    // The static element is valid, so the error comes from the dynamic one, which has a header and
    // no values.
    const QString faulty = QStringLiteral(R"([{"element_type":"static","element_value":"ok"},)"
                                          R"({"element_type":"dynamic","element_value":[{"value_type":"int"}]}])");
    const QString box = QStringLiteral("Error | Formula contains errors: No values specified in the formula element.\n\n"
                                       "Press Ok to edit formula or Cancel to discard changes.");
    auto opened = open(faulty);
    QSignalSpy accepted(opened.dialog.get(), &QDialog::accepted);
    QSignalSpy rejected(opened.dialog.get(), &QDialog::rejected);
    ModalScript script;
    script.then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(ok(opened.dialog.get())));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{box});
    QVERIFY(opened.dialog->isVisible());
    // Neither signal may have been sent, since the user chose to go on editing.
    QCOMPARE(accepted.count() + rejected.count(), 0);
    QCOMPARE(opened.dialog->jsonValue(), pythonCanonicalJson(faulty));

    // The log grows with every box, so without clearing it the comparison below would find two
    // entries.
    script.clearLog();
    script.then(ModalScript::press(QStringLiteral("Cancel")));
    // The formula was not changed in between, so the same box appears again and this time Cancel
    // rejects the dialog.
    QVERIFY(click(ok(opened.dialog.get())));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{box});
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
}

// Giving up on a new element must leave the current one as it was, including its enabled controls,
// which a completed static element would have turned off.
void TstRecordDesigner::cancelledStaticInputKeepsTheElementEditable()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"int"},)"
                                      R"({"value_part_type":"fixed","value_part":"1"}]}])"));
    QWidget *d = opened.dialog.get();
    // Cancelling the text box and confirming it with no text must have the same effect: nothing is
    // added.
    for (const ModalScript::Answer &textAnswer : {ModalScript::cancel(), ModalScript::typeText(QString())}) {
        ModalScript script;
        script.then(ModalScript::chooseItem(QStringLiteral("Static"))).then(textAnswer);
        QVERIFY(click(button(d, "addElementButton")));
        QTRY_VERIFY(script.done());
        QCOMPARE(list(d, "formulaElementsComboBox")->count(), 1);
        QVERIFY(list(d, "valueTypeComboBox")->isEnabled());
        QVERIFY(widget<QStackedWidget>(d, "stackedWidget")->isEnabled());
    }
    // Here the first box, which asks for the type, is cancelled, so no second box may follow.
    ModalScript script;
    script.then(ModalScript::cancel());
    QVERIFY(click(button(d, "addElementButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(list(d, "formulaElementsComboBox")->count(), 1);
}

// Mixes three types so that the state shown can be traced to the last element: Text comes from the
// third one, not from the datetime before it.
void TstRecordDesigner::threeElementsOpenOnTheLast()
{
    auto opened = open(QStringLiteral(
        R"([{"element_type":"dynamic","element_value":[{"value_type":"datetime"}]},{"element_type":"static","element_value":"-"},)"
        R"({"element_type":"dynamic","element_value":[{"value_type":"string"},{"value_part_type":"fixed","value_part":"x",)"
        R"("value_part_table":"","value_part_action":"+"}]}])"));
    QWidget *d = opened.dialog.get();
    QCOMPARE(list(d, "formulaElementsComboBox")->currentIndex(), 2);
    QCOMPARE(list(d, "valueTypeComboBox")->currentText(), QStringLiteral("Text"));
    // The last value ends in "+", so the dialog waits for another value.
    QCOMPARE(page(d)->objectName(), QStringLiteral("valuesPage"));
    // The source follows the kind of the last value, which is a fixed one, instead of the database
    // field that a new element starts with.
    QVERIFY(radio(d, "fixedValueRadioButton")->isChecked());
    QCOMPARE(items(list(d, "formulaElementsComboBox")), (QStringList{"[DateTime]", "-", "[Text]x+"}));
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("[DateTime]")));
    QCOMPARE(list(d, "valueTypeComboBox")->currentText(), QStringLiteral("DateTime"));
    // Going back to the datetime element must fill the units list with its five entries again.
    QCOMPARE(items(list(d, "unitsComboBox")).size(), 5);
}

// A text that is not JSON gives exactly one box and then a dialog without elements, so what was
// stored is not carried into the new value.
void TstRecordDesigner::notJsonShowsOneBox()
{
    auto opened = open(QStringLiteral("Price*Qty"), sampleTables(), true);
    QCOMPARE(opened.boxes, QStringList{"Error | Failed to parse formula. Error: illegal value"});
    QCOMPARE(list(opened.dialog.get(), "formulaElementsComboBox")->count(), 0);
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
    QCOMPARE(opened.dialog->formulaString(), QString());
}

// The text is valid JSON but no array, so no box appears. The object is not taken for a single
// element, even though its members look like one.
void TstRecordDesigner::objectAtTopOpensEmpty()
{
    auto opened = open(QStringLiteral(R"({"element_type":"static","element_value":"x"})"));
    QCOMPARE(opened.boxes, QStringList());
    QCOMPARE(list(opened.dialog.get(), "formulaElementsComboBox")->count(), 0);
    QCOMPARE(opened.dialog->jsonValue(), QStringLiteral("[]"));
}

// Members and element types that the dialog does not know must pass through unchanged, also when
// another part of the same element is edited. Unknown data is placed at every level: beside the
// element's members, inside the header, inside a value and as a whole element.
void TstRecordDesigner::unknownMembersSurviveAnEdit()
{
    const QString stored = QStringLiteral(
        R"([{"element_type":"picture","element_value":{"src":"logo.png"},"note":"kept"},)"
        R"({"element_type":"dynamic","colour":"red","element_value":[{"value_type":"int","extra":{"a":["b"]}},)"
        R"({"value_part_type":"fixed","value_part":"7","weight":"heavy","value_part_action":"+"}]}])");
    auto opened = open(stored);
    QWidget *d = opened.dialog.get();
    QCOMPARE(opened.dialog->jsonValue(), pythonCanonicalJson(stored));
    // The last element ends in "+", so the field can be added at once; in the expected text it is
    // a new item after the untouched ones.
    QVERIFY(addField(d, QStringLiteral("Goods"), QStringLiteral("Qty")));
    const QString edited = QStringLiteral(
        R"([{"element_type":"picture","element_value":{"src":"logo.png"},"note":"kept"},)"
        R"({"element_type":"dynamic","colour":"red","element_value":[{"value_type":"int","extra":{"a":["b"]}},)"
        R"({"value_part_type":"fixed","value_part":"7","weight":"heavy","value_part_action":"+"},)"
        R"({"value_part_type":"variable","value_part":"qty","value_part_table":"goods"}]}])");
    QCOMPARE(opened.dialog->jsonValue(), pythonCanonicalJson(edited));
    QCOMPARE(items(list(d, "formulaElementsComboBox")), (QStringList{"", "[Integer]7+Qty"}));
    // An element of a type the dialog does not know is no fault and no static text.
    QSignalSpy accepted(opened.dialog.get(), &QDialog::accepted);
    QVERIFY(click(ok(d)));
    QCOMPARE(accepted.count(), 1);
}

// Showing an element puts its type into the list, and that must not be taken for a choice by the
// user. An unknown type such as "float" would otherwise be replaced, and "INT", which is shown as
// Integer, would be rewritten in lower case.
void TstRecordDesigner::unknownValueTypeIsNotRewritten()
{
    const QString stored = QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"float"},)"
                                          R"({"value_part_type":"fixed","value_part":"1"}]},)"
                                          R"({"element_type":"dynamic","element_value":[{"value_type":"INT"}]}])");
    auto opened = open(stored);
    QWidget *d = opened.dialog.get();
    // The last element is current on opening, so choosing the first and then the last again shows
    // each of them once more.
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("[]1")));
    QVERIFY(choose(list(d, "formulaElementsComboBox"), QStringLiteral("[Integer]")));
    QCOMPARE(opened.dialog->jsonValue(), pythonCanonicalJson(stored));
}

// The element lacks even the header that holds type, format and save target, so there is nothing
// to write these into. The clicks below go through, but the stored text must stay the same.
void TstRecordDesigner::emptyValueArray()
{
    const QString stored = QStringLiteral(R"([{"element_type":"dynamic","element_value":[]}])");
    auto opened = open(stored);
    QWidget *d = opened.dialog.get();
    QCOMPARE(items(list(d, "formulaElementsComboBox")), QStringList{"[]"});
    QVERIFY(addFixed(d, QStringLiteral("5")));
    QVERIFY(click(button(d, "dbSaveButton")));
    QVERIFY(click(button(d, "formatButton")));
    // The stored text is already compact with sorted keys, so it can be compared directly.
    QCOMPARE(opened.dialog->jsonValue(), stored);
    ModalScript script;
    script.then(ModalScript::press(QStringLiteral("Cancel")));
    QVERIFY(click(ok(d)));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{"Error | Formula contains errors: Value part is empty!\n\n"
                                       "Press Ok to edit formula or Cancel to discard changes."});
}

// Without tables no field can be picked, but fixed values must still work.
void TstRecordDesigner::templateWithoutTables()
{
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"int"}]}])"),
                       QList<Formatting::ExpressionTable>());
    QWidget *d = opened.dialog.get();
    QCOMPARE(list(d, "dbTablesComboBox")->count(), 0);
    QCOMPARE(list(d, "dbSaveTablesComboBox")->count(), 0);
    QVERIFY(radio(d, "dbFieldRadioButton")->isChecked());
    // The database field is the selected source and there is none to add, so the button is off.
    // Choosing the fixed value inside addFixed makes it usable.
    QVERIFY(!button(d, "addValueButton")->isEnabled());
    QVERIFY(addFixed(d, QStringLiteral("42")));
    QVERIFY(opened.dialog->jsonValue().contains(
        QLatin1String(R"({"value_part":"42","value_part_table":"","value_part_type":"fixed"})")));
    QVERIFY(click(button(d, "dbSaveButton")));
    QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(=[Integer]42)"));
}

// Each row gives a stored text and the number of boxes it should cause: none if it is valid JSON,
// however odd its content, and one if it cannot be parsed.
void TstRecordDesigner::hostileFormulas_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("boxes");
    QString many = QStringLiteral("[");
    for (int i = 0; i < 3000; ++i)
        many += QStringLiteral(R"({"element_type":"dynamic","element_value":[{"value_type":"double","value_format":"2"},)"
                               R"({"value_part_type":"variable","value_part":"price","value_part_table":"goods","value_part_action":"+"}]},)");
    // This last element has no comma after it and closes the array, which makes the long text
    // valid JSON.
    many += QStringLiteral(R"({"element_type":"static","element_value":"end"}])");
    QTest::newRow("thousands of elements") << many << 0;
    // The format is a count of zeros, here the largest 32-bit integer; the dialog has to open
    // without building a text of that length.
    QTest::newRow("huge format count") << R"([{"element_type":"dynamic","element_value":[{"value_type":"int","value_format":"2147483647"}]}])" << 0;
    // So many open brackets go far beyond the nesting that Qt's JSON parser accepts, so this ends
    // in a parse error.
    QTest::newRow("nested too deep") << QString(100000, QLatin1Char('[')) << 1;
    // Valid JSON in which elements, members and values have the wrong kind, such as a number for
    // an element or an object in place of the value array.
    QTest::newRow("elements of any shape") << R"([1,"static",null,[[]],{"element_type":5},{"element_type":"dynamic"},)"
                                              R"({"element_type":"dynamic","element_value":{"value_type":"int"}},)"
                                              R"({"element_type":"dynamic","element_value":[5,"x",null]}])"
                                           << 0;
    QTest::newRow("half a document") << R"([{"element_type":"static","element_value":"x)" << 1;
    QTest::newRow("binary noise") << QString::fromLatin1("\x01\x02[\xff{") << 1;
}

void TstRecordDesigner::hostileFormulas()
{
    QFETCH(QString, stored);
    QFETCH(int, boxes);
    QElapsedTimer timer;
    timer.start();
    // An answer is armed just for the rows that expect a box. In the others a box would be logged
    // as unexpected and fail the count below.
    auto opened = open(stored, sampleTables(), boxes > 0);
    QVERIFY(timer.elapsed() < 30000);
    QCOMPARE(opened.boxes.size(), boxes);
    QWidget *d = opened.dialog.get();
    // Whatever opened can be worked on.
    for (const char *name : {"addValueButton", "removePreviousAction", "addActionButton", "removePreviousValueButton",
                             "dbSaveButton", "formatButton"}) {
        QAbstractButton *b = button(d, name);
        // Which buttons are usable depends on what was opened, so disabled and hidden ones are
        // skipped here; click() would warn about them.
        if (b->isEnabled() && b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton);
    }
    QVERIFY(!opened.dialog->jsonValue().isEmpty());
    // The row with thousands of elements is far longer than 100000 characters, so this check
    // leaves it out; the one above covers it.
    if (boxes == 0 && stored.size() < 100000)
        QVERIFY(opened.dialog->jsonValue().startsWith(QLatin1Char('[')));
}

namespace {

QList<QWidget *> okAndCancel(QWidget *dialog)
{
    auto *box = widget<QDialogButtonBox>(dialog, "buttonBox");
    return {box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel)};
}

// 279 characters, as long as the text that once pushed OK and Cancel off a 1,920 px screen.
QString longText()
{
    // The sentence has 78 characters and each addition 35, so six additions make 288, which is
    // then cut to 279.
    QString text = QStringLiteral("Keep refrigerated between +2 and +6 degrees, once opened use within three days");
    while (text.size() < 279)
        text += QStringLiteral(" and keep away from direct sunlight");
    return text.left(279);
}

} // namespace

// A row either types its element through the dialog or opens it as stored, and leaves the other
// column empty. The last row puts the long text into the table and field names instead.
void TstRecordDesigner::longTextsKeepTheDialogSize_data()
{
    QTest::addColumn<QString>("typed");  // a static element added through the dialog
    QTest::addColumn<QString>("stored"); // or a stored formula
    QTest::addColumn<QString>("tablesXml");
    const QString shortTables = QStringLiteral(
        "<Table visibleName=\"Goods\" serviceName=\"goods\"><Field visibleName=\"Price\" serviceName=\"price\"/></Table>");
    QTest::newRow("static element typed") << longText() << QString() << shortTables;
    // A single word offers no place to wrap, and W is among the widest letters, so this row asks
    // for the most width.
    QTest::newRow("one long word typed") << QString(279, QLatin1Char('W')) << QString() << shortTables;
    QTest::newRow("static element stored")
        << QString() << QStringLiteral(R"([{"element_type":"static","element_value":"%1"}])").arg(longText()) << shortTables;
    QTest::newRow("table and field names")
        << QString()
        << QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"int","save_table":"t","save_field":"f"},)"
                          R"({"value_part_type":"variable","value_part":"f","value_part_table":"t"}]}])")
        << QStringLiteral("<Table visibleName=\"%1\" serviceName=\"t\"><Field visibleName=\"%1\" serviceName=\"f\"/></Table>")
               .arg(longText());
}

// What the elements hold never sets the window's width: the lists that show element, table
// and field texts cut them, and OK and Cancel stay on a 1,920 px screen.
void TstRecordDesigner::longTextsKeepTheDialogSize()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, tablesXml);
    const QList<Formatting::ExpressionTable> tables = FormulaFixtures::readExpressionTables(tablesXml);
    // A short element gives the usual width on this machine, since minimum widths depend on the
    // font and style in use.
    auto baseline = open(QStringLiteral(R"([{"element_type":"static","element_value":"Best before"}])"),
                         FormulaFixtures::readExpressionTables(QStringLiteral(
                             "<Table visibleName=\"Goods\" serviceName=\"goods\"><Field visibleName=\"Price\" serviceName=\"price\"/></Table>")));
    const int usual = baseline.dialog->minimumSizeHint().width();

    auto opened = open(stored, tables);
    QWidget *d = opened.dialog.get();
    // Typing covers the growth of a dialog that is already open, and the stored rows cover the
    // layout on opening.
    if (!typed.isEmpty())
        QVERIFY(addElement(d, QStringLiteral("Static"), typed));
    if (!typed.isEmpty())
        QCOMPARE(list(d, "formulaElementsComboBox")->currentText(), typed);
    // The 20 px leave room for small differences between layouts; a line of 279 characters would
    // exceed them many times over.
    QVERIFY2(d->minimumSizeHint().width() <= usual + 20,
             qPrintable(QStringLiteral("%1 px against %2 px").arg(d->minimumSizeHint().width()).arg(usual)));
    QVERIFY(d->minimumWidth() < 1000);
    QCOMPARE(d->size(), QSize(534, 550));
    QVERIFY(fitsScreenWidth(d, okAndCancel(d), 1920));
    if (!typed.isEmpty()) {
        saveScreenshot(d, QStringLiteral("record_designer_long_element_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The text is shortened in display alone; the formula itself keeps every character.
        QCOMPARE(opened.dialog->formulaString(), QStringLiteral("Formula element(%1)").arg(typed));
    }
}

void TstRecordDesigner::outsideTextsShownAsText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tablesXml");
    QTest::addColumn<QString>("elementText");
    // outsideTextsShownAsText builds the same path and writes the picture there, so the two names
    // must stay equal.
    const QString picture = QDir::temp().filePath(QStringLiteral("orvanta-formula-red.png"));
    // A row without tables of its own is opened with sampleTables.
    QTest::newRow("tags") << QStringLiteral(R"([{"element_type":"static","element_value":"Grade <A> or <B>"}])") << QString()
                          << QStringLiteral("Grade <A> or <B>");
    QTest::newRow("picture") << QStringLiteral(R"([{"element_type":"static","element_value":"<img src='%1'>"}])").arg(picture)
                             << QString() << QStringLiteral("<img src='%1'>").arg(picture);
    // The quotes are escaped for JSON in the stored text and plain in the expected one, while the
    // entities stay as written: &lt;5&gt; must not turn into <5>.
    QTest::newRow("entities and a link")
        << QStringLiteral(R"([{"element_type":"static","element_value":"<b>&lt;5&gt;</b> &amp; <a href=\"http://127.0.0.1/\">more</a>"}])")
        << QString() << QStringLiteral("<b>&lt;5&gt;</b> &amp; <a href=\"http://127.0.0.1/\">more</a>");
    // Reading the XML removes one level of escaping, so &amp;amp; arrives as &amp; and has to be
    // shown like that. The field serves as both save target and value, so its name is expected
    // twice, before and after "=[Integer]".
    QTest::newRow("table and field names")
        << QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"int","save_table":"t","save_field":"f"},)"
                          R"({"value_part_type":"variable","value_part":"f","value_part_table":"t"}]}])")
        << QStringLiteral("<Table visibleName=\"&lt;i&gt;Stock&lt;/i&gt;\" serviceName=\"t\">"
                          "<Field visibleName=\"&lt;img src='%1'&gt; &amp;amp; &lt;b&gt;Qty\" serviceName=\"f\"/></Table>")
               .arg(picture)
        << QStringLiteral("<img src='%1'> &amp; <b>Qty=[Integer]<img src='%1'> &amp; <b>Qty").arg(picture);
}

// Stored formulas and the template's names are shown as they are, in the formula line and in
// every list: tags, entities and links are text, and no file a text names is loaded.
void TstRecordDesigner::outsideTextsShownAsText()
{
    QFETCH(QString, stored);
    QFETCH(QString, tablesXml);
    QFETCH(QString, elementText);
    const QString picture = QDir::temp().filePath(QStringLiteral("orvanta-formula-red.png"));
    // The picture has to exist: if the file were missing, finding no red pixels would prove
    // nothing.
    QVERIFY(writeColourPicture(picture, Qt::red));
    auto opened = open(stored, tablesXml.isEmpty() ? sampleTables() : FormulaFixtures::readExpressionTables(tablesXml));
    QWidget *d = opened.dialog.get();
    QCOMPARE(items(list(d, "formulaElementsComboBox")), QStringList{elementText});
    QLabel *line = widget<QLabel>(d, "formulaLabel");
    QCOMPARE(line->text(), QStringLiteral("Formula element(%1)").arg(elementText));
    // The text can be right while its display is not, as a label may render tags, so the painted
    // result is compared as well.
    QVERIFY(looksLikePlainText(line, QStringLiteral("record_designer_markup_%1").arg(QTest::currentDataTag()).replace(' ', '_')));
    // The picture is pure red, so a single pixel of that colour would show that it was loaded
    // somewhere in the dialog.
    QCOMPARE(pixelsOf(d->grab().toImage(), Qt::red), 0);
    if (!tablesXml.isEmpty()) {
        const QString field = QStringLiteral("<img src='%1'> &amp; <b>Qty").arg(picture);
        QCOMPARE(items(list(d, "dbTablesComboBox")), QStringList{"<i>Stock</i>"});
        QCOMPARE(items(list(d, "dbSaveTablesComboBox")), QStringList{"<i>Stock</i>"});
        QCOMPARE(items(list(d, "dbTableFieldsComboBox")), QStringList{field});
        QCOMPARE(items(list(d, "dbSaveFieldsComboBox")), QStringList{field});
    }
    // Wrapping the tag in a QByteArray compares the characters; two plain char pointers would
    // compare addresses.
    if (QByteArray(QTest::currentDataTag()) == "tags")
        saveScreenshot(d, QStringLiteral("record_designer_markup"));
}

// The box shows an error about a text from outside, so its format must be plain text and not left
// for Qt to guess.
void TstRecordDesigner::parseErrorShownAsText()
{
    ModalScript script;
    Qt::TextFormat format = Qt::AutoText;
    // The format has to be read while the box is open, so the answer itself reads it and then runs
    // the usual press answer on the same box. The variable is captured by reference and must live
    // until the script is done.
    script.then([&format](QWidget *box) {
        format = qobject_cast<QMessageBox *>(box)->textFormat();
        ModalScript::press(QStringLiteral("OK"))(box);
    });
    // The box opens inside this constructor, so the script above has to be armed first.
    RecordDesigner dialog(QStringLiteral("<b>not json</b>"), sampleTables());
    QCOMPARE(script.log(), QStringList{"Error | Failed to parse formula. Error: illegal value"});
    QCOMPARE(format, Qt::PlainText);
}

// The comma is the decimal sign in Russian but separates thousands in English. Both rows with 1,5
// expect 1.5, so the stored value must not depend on the locale. The number column is what Python
// prints for the float, which is why 42 becomes 42.0.
void TstRecordDesigner::decimalSeparators_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("number"); // as Python's json and float read it
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Russian, point") << russian << "1.5" << "1.5" << "1.5";
    QTest::newRow("Russian, comma") << russian << "1,5" << "1.5" << "1.5";
    QTest::newRow("Russian, negative") << russian << "-12345,678" << "-12345.678" << "-12345.678";
    QTest::newRow("English, point") << english << "1.5" << "1.5" << "1.5";
    QTest::newRow("English, comma") << english << "1,5" << "1.5" << "1.5";
    QTest::newRow("English, whole") << english << "42" << "42" << "42.0";
}

// A fixed double value is kept as typed, in any interface language, and stored with the "."
// that JSON readers take as a number.
void TstRecordDesigner::decimalSeparators()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, number);
    // The locale is set before the dialog is built, so that widgets and validators created in it
    // start with that locale.
    QLocale::setDefault(locale);
    auto opened = open(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"double"}]}])"));
    QWidget *d = opened.dialog.get();
    QVERIFY(click(radio(d, "fixedValueRadioButton")));
    QVERIFY(typeInto(widget<QLineEdit>(d, "fixedValueEdit"), typed));
    // The edit field keeps the separator as typed; the comma is replaced in the stored value, not
    // in front of the user.
    QCOMPARE(widget<QLineEdit>(d, "fixedValueEdit")->text(), typed);
    QVERIFY(click(button(d, "addValueButton")));
    QCOMPARE(page(d)->objectName(), QStringLiteral("actionsPage"));
    // Index 0 of element_value is the header, so the value added is at index 1. Python prints it
    // as stored and then as a number: a stored 1.5 gives "1.5 1.5", while 1,5 would give "1,5 no
    // number" and fail the comparison.
    const QString read = QString::fromUtf8(pythonOutput(
        QStringLiteral("import json,sys\n"
                       "v = json.loads(sys.stdin.read())[0]['element_value'][1]['value_part']\n"
                       "try:\n    print(v, float(v), end='')\nexcept ValueError:\n    print(v, 'no number', end='')"),
        opened.dialog->jsonValue().toUtf8()));
    QCOMPARE(read, stored + QLatin1Char(' ') + number);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Sets the C locale for the first test too, as cleanup runs after a test; otherwise the
    // machine's own locale would apply there.
    QLocale::setDefault(QLocale::c());
    TstRecordDesigner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recorddesigner.moc"
