// The TolvarSmartPrint formula dialog driven as a person uses it: lists picked with the
// keyboard, buttons and tabs clicked, input dialogs and message boxes answered; the formula
// line and the result are what the person built.

#include "tolvarrecorddesigner.h"

#include "formulafixtures.h"
#include "formulatestkit.h"
#include "modalscript.h"
#include "tolvarcatalogue.h"
#include "tolvarformula.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace FormulaTestKit;
using FormulaFixtures::localMsecs;
using labels::Formatting;

namespace {

// Six user fields over five tables. Formulas address a field by its Number while the lists show
// its Name, so Lot is Doc.F3, Gross is DocHistory.F2 and Shop is GlobalField.9, without the F. The
// numbers are out of order on purpose of the expectations below: lists must give "Lot", "Shift" in
// the order of the XML, not of the numbers 3 and 1.
const char *const sampleUserFields =
    "<UserField Number=\"3\" Name=\"Lot\" Table=\"DOCUMENT\"/>"
    "<UserField Number=\"1\" Name=\"Shift\" Table=\"DOCUMENT\"/>"
    "<UserField Number=\"2\" Name=\"Gross\" Table=\"DOCHISTORY\"/>"
    "<UserField Number=\"5\" Name=\"Colour\" Table=\"ITEM\"/>"
    "<UserField Number=\"7\" Name=\"Pallet\" Table=\"BARCODE\"/>"
    "<UserField Number=\"9\" Name=\"Shop\" Table=\"GLOBALFIELD\"/>";

// Parses the sample unless a test passes its own XML. Tests that depend on clashing, odd or very
// long names do so, and the sample can then keep its names, which many expected lists spell out in
// full.
Formatting::UserFields userFields(const QString &xml = QString::fromLatin1(sampleUserFields))
{
    return FormulaFixtures::readUserFields(xml);
}

// Opens a dialog for one kind of field and hands its ownership to the caller, so it is destroyed
// when the test function returns, also when a failed check returns early. The default argument is
// evaluated anew for each call that leaves it out. A window that is not exposed gives a warning
// and not a failure, because QVERIFY returns without a value and cannot stand in a function that
// returns one.
std::unique_ptr<TolvarRecordDesigner> open(bool barcode, const QString &value,
                                           const Formatting::UserFields &fields = userFields())
{
    // The first two flags are opposites here, so a dialog under test edits either a text field or
    // a barcode field. This decides which tabs are enabled.
    std::unique_ptr<TolvarRecordDesigner> dialog(new TolvarRecordDesigner(!barcode, barcode, value, fields));
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("dialog not exposed");
    return dialog;
}

// Reads the text set on the label, not what is painted. A label that rendered markup would give
// the same string, which is why formulaLineShowsMarkupAsText also looks at the pixels.
QString line(QWidget *dialog)
{
    return widget<QLabel>(dialog, "FormulaLabel")->text();
}

// Tab indexes used by the tests are 0 for Value, 1 for Expression and 2 for Barcode; layout()
// checks that order.
QTabWidget *tabs(QWidget *dialog)
{
    return widget<QTabWidget>(dialog, "tabWidget");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once per row when
// a slot of the same name with _data exists. Each test opens its own dialogs, so a new test need
// not undo what an earlier one clicked. What does outlast a test is the default locale, which
// cleanup() puts back, and a picture in the temporary directory.
class TstTolvarDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void opensValueFormulaWithFormat();
    void opensValueFormulaOfItsEntry_data();
    void opensValueFormulaOfItsEntry();
    void opensSavedExpression();
    void opensNoFormula_data();
    void opensNoFormula();
    void opensStringExpressionWithoutFormat();
    void buildsValueFormula();
    void valueLimitAndFormat();
    void buildsExpression();
    void expressionLiterals_data();
    void expressionLiterals();
    void dateTimeLiterals();
    void removingPartsKeepsTheAlternation();
    void expressionLimit();
    void expressionFormatFollowsTheList();
    void expressionTypes();
    void enteringATabDiscardsTheOtherFormula();
    void removingSaveKeepsALiteralWithEquals();
    void duplicateDisplayNamesStayApart();
    void opensBarcodeFormula();
    void opensBarcodeNonFormula_data();
    void opensBarcodeNonFormula();
    void buildsBarcodeFormula();
    void cancelGivesNothing();
    void removingALimitKeepsTheFormatAfterIt();
    void removingTheItemThatEndsALimit_data();
    void removingTheItemThatEndsALimit();
    void formulaLineShowsMarkupAsText_data();
    void formulaLineShowsMarkupAsText();
    void longFieldNamesKeepTheDialogSize_data();
    void longFieldNamesKeepTheDialogSize();
    void doubleLiteralsInAnyLanguage_data();
    void doubleLiteralsInAnyLanguage();
    void cleanup();
    void hostileValues_data();
    void hostileValues();
    void manyUserFields();
};

// Called by Qt Test after each test function and each data row, also after a failed one.
// doubleLiteralsInAnyLanguage changes the default locale, and a reset at its own end would be
// skipped by an early return, leaving later tests to run in Russian.
void TstTolvarDialog::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// Pins what is fixed when the dialog opens: window and tab sizes, tab order, and which groups each
// list offers for a text field, for a barcode field and with no user fields.
void TstTolvarDialog::layout()
{
    auto text = open(false, QString());
    QCOMPARE(text->windowTitle(), QStringLiteral("TolvarSmartPrint constructor"));
    QCOMPARE(text->size(), QSize(748, 564));
    QCOMPARE(tabs(text.get())->height(), 250);
    QCOMPARE(tabs(text.get())->tabText(0), QStringLiteral("Value"));
    QCOMPARE(tabs(text.get())->tabText(1), QStringLiteral("Expression"));
    QCOMPARE(tabs(text.get())->tabText(2), QStringLiteral("Barcode"));
    QVERIFY(tabs(text.get())->isTabEnabled(0));
    QVERIFY(tabs(text.get())->isTabEnabled(1));
    QVERIFY(!tabs(text.get())->isTabEnabled(2));
    QCOMPARE(button(text.get(), "ExpressionAddValueButton")->size(), QSize(175, 23));
    // The value list offers Common, the save list two lines down does not: a total can be printed
    // but is no field that could receive a result.
    QCOMPARE(items(list(text.get(), "ValueTableComboBox")),
             (QStringList{"Doc", "DocHistory", "Item", "Barcode", "GlobalField", "Common"}));
    QCOMPARE(items(list(text.get(), "ExpressionDBTableComboBox")),
             (QStringList{"Doc", "DocHistory", "Item", "Barcode", "GlobalField"}));

    auto code = open(true, QString());
    // For a barcode field the enabled tabs are reversed, and the dialog must start on the one tab
    // that can be used.
    QVERIFY(!tabs(code.get())->isTabEnabled(0));
    QVERIFY(!tabs(code.get())->isTabEnabled(1));
    QCOMPARE(tabs(code.get())->currentIndex(), 2);
    QCOMPARE(items(list(code.get(), "BarcodeTypeComboBox")), TolvarCatalogue::barcodeTypes());
    // Text and Random are offered here as sources of barcode items, on top of the groups of the
    // value list.
    QCOMPARE(items(list(code.get(), "BarcodeTableComboBox")),
             (QStringList{"Doc", "DocHistory", "Item", "Barcode", "GlobalField", "Common", "Text", "Random"}));

    // Without DOCUMENT to GLOBALFIELD user fields nothing can receive a result.
    auto bare = open(false, QString(), Formatting::UserFields());
    // Both the list and its button must be off, otherwise a save could be started with no target
    // selected.
    QVERIFY(!list(bare.get(), "ExpressionDBTableComboBox")->isEnabled());
    QVERIFY(!button(bare.get(), "ExpressionDBButton")->isEnabled());
    // Barcode and GlobalField disappear because their entries come from user fields alone. Doc,
    // DocHistory, Item and Common stay, as they have entries of their own.
    QCOMPARE(items(list(bare.get(), "ValueTableComboBox")), (QStringList{"Doc", "DocHistory", "Item", "Common"}));
}

// A stored formula is split into group, field and format, and each list must show its share:
// DocHistory, DocHistory.Price and 0.000. OK without a change must give back the same text.
void TstTolvarDialog::opensValueFormulaWithFormat()
{
    auto dialog = open(false, QStringLiteral("DocHistory.Price{0.000}"));
    QCOMPARE(tabs(dialog.get())->currentIndex(), 0);
    QCOMPARE(list(dialog.get(), "ValueTableComboBox")->currentText(), QStringLiteral("DocHistory"));
    // This entry is displayed with its group in front, unlike WeightNetto of the same group, which
    // is displayed bare. Tests that pick entries by text have to use the displayed form.
    QCOMPARE(list(dialog.get(), "ValueFieldComboBox")->currentText(), QStringLiteral("DocHistory.Price"));
    QCOMPARE(items(list(dialog.get(), "ValueFormatComboBox")), TolvarCatalogue::doubleFormats());
    QCOMPARE(list(dialog.get(), "ValueFormatComboBox")->currentText(), QStringLiteral("0.000"));
    // The format button is a toggle whose caption tells the state: "Remove format" while a format
    // is applied, "Set format" otherwise. Tests read the caption for that reason.
    QCOMPARE(button(dialog.get(), "ValueFormatButton")->text(), QStringLiteral("Remove format"));
    QCOMPARE(line(dialog.get()), QStringLiteral("DocHistory.Price{0.000}"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("DocHistory.Price{0.000}"));
}

// Each row is a lookup that could land on the wrong entry or on none. The group and field columns
// hold what the two lists must show; the formula itself must survive in all of them.
void TstTolvarDialog::opensValueFormulaOfItsEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("field"); // empty: no field of the list selected
    // "Doc.Date" is both the formula name of Date in Doc and the display name of ITEM field 4. The
    // formula name must win, so the group is Doc and not Item.
    QTest::newRow("formula name over a field that shows it") << "Doc.Date{dd.MM.yy}" << "Doc" << "Date";
    // No entry has the formula name "Doc.Lot" with these fields, so the display name decides and
    // leads to field 6 in Item, although the text begins with "Doc.".
    QTest::newRow("display text of a user field") << "Doc.Lot" << "Item" << "Doc.Lot";
    // PrefixWeight is offered for barcodes but not for values. The group is still found, and the
    // field list stays without a selection instead of settling on a neighbour.
    QTest::newRow("entry the value list does not offer") << "Item.PrefixWeight" << "Item" << "";
    QTest::newRow("group the value list does not offer") << "Random" << "" << "";
}

// A stored value formula opens on its own entry; the formula line keeps it whatever the lists show.
void TstTolvarDialog::opensValueFormulaOfItsEntry()
{
    QFETCH(QString, value);
    QFETCH(QString, group);
    QFETCH(QString, field);
    // ITEM user fields that show a formula name of the Doc group and a name of none.
    const auto fields = userFields(QStringLiteral("<UserField Number=\"4\" Name=\"Doc.Date\" Table=\"ITEM\"/>"
                                                  "<UserField Number=\"6\" Name=\"Doc.Lot\" Table=\"ITEM\"/>"));
    auto dialog = open(false, value, fields);
    QCOMPARE(tabs(dialog.get())->currentIndex(), 0);
    QCOMPARE(list(dialog.get(), "ValueTableComboBox")->currentText(), group);
    QCOMPARE(list(dialog.get(), "ValueFieldComboBox")->currentText(), field);
    // Two of the rows leave a list without a selection, so the formula line cannot be rebuilt from
    // the lists here; it has to keep the stored text, and OK has to return that text.
    QCOMPARE(line(dialog.get()), value);
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, value);
}

// Opening must take one string apart into save target Doc.F3 (shown as Lot), type double, the
// parts and the format. The parts are then removed one at a time to show that target, type and
// format are held apart from them.
void TstTolvarDialog::opensSavedExpression()
{
    const QString value = QStringLiteral("Doc.F3=[double]DocHistory.Price*T(1.5){0.00}");
    auto dialog = open(false, value);
    QCOMPARE(tabs(dialog.get())->currentIndex(), 1);
    QVERIFY(widget<QRadioButton>(dialog.get(), "DoubleRadioButton")->isChecked());
    QCOMPARE(button(dialog.get(), "ExpressionDBButton")->text(), QStringLiteral("Remove saving"));
    QCOMPARE(list(dialog.get(), "ExpressionDBTableComboBox")->currentText(), QStringLiteral("Doc"));
    QCOMPARE(list(dialog.get(), "ExpressionDBFieldComboBox")->currentText(), QStringLiteral("Lot"));
    QCOMPARE(list(dialog.get(), "ExpressionFormatComboBox")->currentText(), QStringLiteral("0.00"));
    QCOMPARE(button(dialog.get(), "ExpressionFormatButton")->text(), QStringLiteral("Remove format"));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QCOMPARE(line(dialog.get()), value);
    // Three parts: removing the last one leaves the operator and waits for a value.
    QVERIFY(click(button(dialog.get(), "ExpressionDeleteButton")));
    // The parts were "DocHistory.Price", "*" and "T(1.5)". With the last one gone the expression
    // ends in an operator, so OK is off, while the format stays behind the remaining parts.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.F3=[double]DocHistory.Price*{0.00}"));
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "ExpressionDeleteButton")));
    QVERIFY(click(button(dialog.get(), "ExpressionDeleteButton")));
    // After three removals nothing is left to delete, but the save target, the type tag and the
    // format are still there, ready for new parts.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.F3=[double]{0.00}"));
    QVERIFY(!button(dialog.get(), "ExpressionDeleteButton")->isEnabled());
}

// Texts that the dialog does not take up as a value formula or an expression. The limited value is
// among them: a limit on a value is not read back, unlike a limit inside an expression, which
// expressionLimit opens again.
void TstTolvarDialog::opensNoFormula_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("common total") << "TotalCount";
    QTest::newRow("limited value") << "CountStrart(Item.PrinterNameCountStop20)";
    QTest::newRow("plain text") << "Best before";
    QTest::newRow("empty") << "";
}

// Such a text is replaced by the starting choice Doc.UserName, and OK is enabled at once. Cancel
// therefore matters: it must leave an empty result and hand back neither the starting choice nor
// the stored text.
void TstTolvarDialog::opensNoFormula()
{
    QFETCH(QString, value);
    auto dialog = open(false, value);
    QCOMPARE(tabs(dialog.get())->currentIndex(), 0);
    QCOMPARE(list(dialog.get(), "ValueTableComboBox")->currentText(), QStringLiteral("Doc"));
    QCOMPARE(list(dialog.get(), "ValueFieldComboBox")->currentText(), QStringLiteral("UserName"));
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.UserName"));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "CancelBtn")));
    QCOMPARE(dialog->result, QString());
}

// A format stored behind a string expression is dropped on opening, and the button caption agrees
// with that. Applying a format to a string expression by hand does work, as
// expressionFormatFollowsTheList shows.
void TstTolvarDialog::opensStringExpressionWithoutFormat()
{
    auto dialog = open(false, QStringLiteral("[string]Doc.Number+Item.PrinterName{0.00}"));
    QVERIFY(widget<QRadioButton>(dialog.get(), "StringRadioButton")->isChecked());
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]Doc.Number+Item.PrinterName"));
    QCOMPARE(button(dialog.get(), "ExpressionFormatButton")->text(), QStringLiteral("Set format"));
}

// Follows one value formula through changes of group, field and format. The format list depends on
// the kind of the chosen field: date formats for Date, number formats for WeightNetto, disabled
// for a text field.
void TstTolvarDialog::buildsValueFormula()
{
    auto dialog = open(false, QString());
    QVERIFY(choose(list(dialog.get(), "ValueTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(dialog.get(), "ValueFieldComboBox"), QStringLiteral("Date")));
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date"));
    QCOMPARE(items(list(dialog.get(), "ValueFormatComboBox")), TolvarCatalogue::dateTimeFormats());
    QCOMPARE(list(dialog.get(), "ValueFormatComboBox")->currentText(), QStringLiteral("dd.MM.yy"));
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date{dd.MM.yy}"));
    QVERIFY(choose(list(dialog.get(), "ValueFormatComboBox"), QStringLiteral("yyyy")));
    // While a format is applied, a new choice in the list replaces it at once, without another
    // click on the button.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date{yyyy}"));
    // A user field of another group; a text field offers no format.
    QVERIFY(choose(list(dialog.get(), "ValueTableComboBox"), QStringLiteral("GlobalField")));
    // Changing the group selects a field of the new group and drops the format: "Doc.Date{yyyy}"
    // becomes "GlobalField.9". A date format carried over to a text field would make no sense.
    QCOMPARE(line(dialog.get()), QStringLiteral("GlobalField.9"));
    QVERIFY(!list(dialog.get(), "ValueFormatComboBox")->isEnabled());
    QVERIFY(!button(dialog.get(), "ValueFormatButton")->isEnabled());
    QVERIFY(choose(list(dialog.get(), "ValueTableComboBox"), QStringLiteral("DocHistory")));
    QVERIFY(choose(list(dialog.get(), "ValueFieldComboBox"), QStringLiteral("WeightNetto")));
    QCOMPARE(items(list(dialog.get(), "ValueFormatComboBox")), TolvarCatalogue::doubleFormats());
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("DocHistory.WeightNetto{0.00}"));
    // What the dialog wrote opens again as the same choice.
    auto again = open(false, dialog->result);
    QCOMPARE(list(again.get(), "ValueFieldComboBox")->currentText(), QStringLiteral("WeightNetto"));
    QCOMPARE(line(again.get()), dialog->result);
}

// Limit and format can be applied in either order and are removed independently. The steps go
// through both orders and check after each one that the other part is left whole.
void TstTolvarDialog::valueLimitAndFormat()
{
    auto dialog = open(false, QString());
    QVERIFY(choose(list(dialog.get(), "ValueTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(dialog.get(), "ValueFieldComboBox"), QStringLiteral("Date")));
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    ModalScript script;
    // Answers are queued before the click because the click itself brings up the modal boxes they
    // answer. Zero is refused with a message box, which needs its own OK press.
    script.then(ModalScript::typeNumber(QStringLiteral("0"))).then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    // Spins the event loop until the queued answers are used up; the formula and the log are
    // checked after that, not directly after the click.
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), (QStringList{"Input dialog | Input number: ",
                                        "Input text error! | Input number can't be empty or zero!"}));
    // A refused number must leave the formula as it was, with no half-written limit marks.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date{dd.MM.yy}"));

    script.clearLog();
    script.then(ModalScript::typeNumber(QStringLiteral("20")));
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    QTRY_VERIFY(script.done());
    // The limit wraps the whole formula as it stands, so a format set earlier ends up inside the
    // marks. The marks are part of the stored text and have to be spelled exactly like this.
    QCOMPARE(line(dialog.get()), QStringLiteral("CountStrart(Doc.Date{dd.MM.yy}CountStop20)"));
    QCOMPARE(button(dialog.get(), "limitHaracterValueButton")->text(), QStringLiteral("Delete limit characters"));
    // The format set before the limit comes off without breaking the limit.
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    // The format now sits in the middle of the string, before "CountStop20)". Cutting off the end
    // of the line would destroy the limit, so the format has to be removed from where it is.
    QCOMPARE(line(dialog.get()), QStringLiteral("CountStrart(Doc.DateCountStop20)"));
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    // Set again while the limit exists, the format goes behind the closing bracket. This is the
    // second of the two positions the dialog has to recognise.
    QCOMPARE(line(dialog.get()), QStringLiteral("CountStrart(Doc.DateCountStop20){dd.MM.yy}"));
    // The format set after the limit stays when the limit goes.
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    // Removing the limit takes away its opening and closing marks only:
    // "CountStrart(Doc.DateCountStop20){dd.MM.yy}" becomes "Doc.Date{dd.MM.yy}", and both captions
    // must follow.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date{dd.MM.yy}"));
    QCOMPARE(button(dialog.get(), "limitHaracterValueButton")->text(), QStringLiteral("Limit characters"));
    QCOMPARE(button(dialog.get(), "ValueFormatButton")->text(), QStringLiteral("Remove format"));
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date"));
    script.then(ModalScript::cancel());
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.Date"));
    // The entries are joined so that one search covers every box seen since the log was cleared.
    QVERIFY(!script.log().join(QLatin1Char('\n')).contains(QLatin1String("UNEXPECTED")));
}

// The longest path through the expression tab. Values and operators must alternate, and the
// buttons enforce it: after a value the add button for values is off, after an operator OK is off.
// Format and save target are then put around the finished parts, and the result is opened again.
void TstTolvarDialog::buildsExpression()
{
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(widget<QRadioButton>(dialog.get(), "DoubleRadioButton")->isChecked());
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]"));
    // A type tag without parts is no finished formula, so OK stays off until the first value is
    // added.
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("DocHistory")));
    // The field list is filtered by the chosen type. For double it holds the numeric entries of
    // DocHistory and the user field Gross.
    QCOMPARE(items(list(dialog.get(), "ExpressionFieldComboBox")),
             (QStringList{"DocHistory.Price", "WeightNetto", "WeightBrutto", "Gross"}));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("DocHistory.Price")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]DocHistory.Price"));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(!button(dialog.get(), "ExpressionAddValueButton")->isEnabled());
    // The operators depend on the type: four for double, "+" and "-" for datetime, and "+" alone
    // for string.
    QCOMPARE(items(list(dialog.get(), "ExpressionActionComboBox")), (QStringList{"+", "-", "*", "/"}));
    QVERIFY(choose(list(dialog.get(), "ExpressionActionComboBox"), QStringLiteral("*")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddActionButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]DocHistory.Price*"));
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    // "T" stands for a literal. Adding it asks for the number first and then writes it as T(1.5).
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    ModalScript script;
    script.then(ModalScript::typeNumber(QStringLiteral("1.5")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{"Input dialog | Input number: "});
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]DocHistory.Price*T(1.5)"));
    QCOMPARE(list(dialog.get(), "ExpressionFormatComboBox")->currentText(), QStringLiteral("0.00"));
    QVERIFY(click(button(dialog.get(), "ExpressionFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]DocHistory.Price*T(1.5){0.00}"));
    QVERIFY(choose(list(dialog.get(), "ExpressionDBTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(dialog.get(), "ExpressionDBFieldComboBox"), QStringLiteral("Lot")));
    QVERIFY(click(button(dialog.get(), "ExpressionDBButton")));
    QCOMPARE(button(dialog.get(), "ExpressionDBButton")->text(), QStringLiteral("Remove saving"));
    const QString expected = QStringLiteral("Doc.F3=[double]DocHistory.Price*T(1.5){0.00}");
    QCOMPARE(line(dialog.get()), expected);
    // Moving the target to another field keeps one save prefix.
    QVERIFY(choose(list(dialog.get(), "ExpressionDBFieldComboBox"), QStringLiteral("Shift")));
    // Lot has number 3 and Shift number 1, so the prefix changes from Doc.F3= to Doc.F1=. It has
    // to be replaced in place; putting a second one in front would give a line with two targets.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.F1=[double]DocHistory.Price*T(1.5){0.00}"));
    QVERIFY(choose(list(dialog.get(), "ExpressionDBFieldComboBox"), QStringLiteral("Lot")));
    saveScreenshot(dialog.get(), QStringLiteral("tolvar_expression"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, expected);
    auto again = open(false, dialog->result);
    // Opening the result again must rebuild the same line, with the save target, the parts and the
    // format each read back from the text.
    QCOMPARE(line(again.get()), expected);
}

// The log column also tells whether the input is accepted: one entry means the question alone, two
// mean that a refusal followed. The test derives the extra OK press and the expected state of the
// OK button from its length.
void TstTolvarDialog::expressionLiterals_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("log");
    const QString number = QStringLiteral("Input dialog | Input number: ");
    const QString text = QStringLiteral("Input dialog | Input text: ");
    const QString zero = QStringLiteral("Input text error! | Input number can't be empty or zero!");
    QTest::newRow("int") << "IntRadioButton" << "-5" << "[int]T(-5)" << QStringList{number};
    QTest::newRow("int zero") << "IntRadioButton" << "0" << "[int]" << QStringList{number, zero};
    // Six significant digits are kept, counted from the first digit: 1234.5678 becomes 1234.57,
    // four before the point and two after it.
    QTest::newRow("double rounded to six digits") << "DoubleRadioButton" << "1234.5678" << "[double]T(1234.57)"
                                                  << QStringList{number};
    QTest::newRow("string") << "StringRadioButton" << "Lot 5" << "[string]T(Lot 5)" << QStringList{text};
    // For a string, "0" is refused just like an empty text, and with the message about numbers.
    // The question before it is still the one for text.
    QTest::newRow("string zero") << "StringRadioButton" << "0" << "[string]" << QStringList{text, zero};
    QTest::newRow("string empty") << "StringRadioButton" << "" << "[string]" << QStringList{text, zero};
}

void TstTolvarDialog::expressionLiterals()
{
    QFETCH(QString, radio);
    QFETCH(QString, input);
    QFETCH(QString, formula);
    QFETCH(QStringList, log);
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    // The temporary byte array lives until the end of the full expression, so the pointer passed
    // as the object name is valid for the whole lookup and click.
    QVERIFY(click(widget<QRadioButton>(dialog.get(), radio.toLatin1().constData())));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    ModalScript script;
    script.then(ModalScript::typeText(input));
    // A refused input brings up a message box after the input dialog; without a queued press it
    // would stay open.
    if (log.size() > 1)
        script.then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), log);
    QCOMPARE(line(dialog.get()), formula);
    // An accepted literal is the only part and ends the expression with a value, so OK is on.
    // After a refusal there are no parts and it stays off.
    QCOMPARE(button(dialog.get(), "OkBtn")->isEnabled(), log.size() == 1);
}

// A datetime literal is typed into the edit fields of the tab and not into an input dialog. The
// same fields give two kinds of literal: a span when the year is 0, a date when a year is given.
void TstTolvarDialog::dateTimeLiterals()
{
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(click(widget<QRadioButton>(dialog.get(), "DateTimeRadioButton")));
    QCOMPARE(items(list(dialog.get(), "ExpressionActionComboBox")), (QStringList{"+", "-"}));
    QCOMPARE(items(list(dialog.get(), "ExpressionFormatComboBox")), TolvarCatalogue::dateTimeFormats());
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Doc")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("Date")));
    // The edit fields are enabled only where they can be used: not while a field such as Date is
    // chosen, but once "T" is chosen and a value is due.
    QVERIFY(!widget<QLineEdit>(dialog.get(), "AddDayLineEdit")->isEnabled());
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddActionButton")));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    QVERIFY(widget<QLineEdit>(dialog.get(), "AddDayLineEdit")->isEnabled());

    ModalScript script;
    // With all edit fields empty the click asks nothing and reports "Nothing to add!". The formula
    // must keep its trailing operator and go on waiting for a value.
    script.then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{"Input text error! | Nothing to add!"});
    QCOMPARE(line(dialog.get()), QStringLiteral("[datetime]Doc.Date+"));

    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddYearLineEdit"), QStringLiteral("0")));
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddMonthLineEdit"), QStringLiteral("0")));
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddDayLineEdit"), QStringLiteral("1")));
    // The fields take no more than four digits.
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddHourLineEdit"), QStringLiteral("123456")));
    QCOMPARE(widget<QLineEdit>(dialog.get(), "AddHourLineEdit")->text(), QStringLiteral("1234"));
    // Emptied again, because the 1234 hours left by the digit check would otherwise count towards
    // the span.
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddHourLineEdit"), QString()));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    // One day as a span is 24 * 60 * 60 * 1000 = 86400000 milliseconds.
    QCOMPARE(line(dialog.get()), QStringLiteral("[datetime]Doc.Date+T(86400000)"));
    // The literal was a value, so an operator is due next and the edit fields are off again until
    // then.
    QVERIFY(!widget<QLineEdit>(dialog.get(), "AddDayLineEdit")->isEnabled());

    QVERIFY(click(button(dialog.get(), "ExpressionAddActionButton")));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddYearLineEdit"), QStringLiteral("2020")));
    // The day is emptied, so the year alone decides. Month and day then fall back to the first,
    // and the literal is 1 January 2020.
    QVERIFY(typeInto(widget<QLineEdit>(dialog.get(), "AddDayLineEdit"), QString()));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QCOMPARE(line(dialog.get()),
             QStringLiteral("[datetime]Doc.Date+T(86400000)+T(%1)").arg(localMsecs(2020, 1, 1)));
}

// The limit of an expression asks two questions, the part it starts at and the number of
// characters. The end mark goes behind the last part, inside the type tag. Nothing may change
// unless both questions are answered.
void TstTolvarDialog::expressionLimit()
{
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    ModalScript script;
    // Without parts there is nothing to limit: no question is asked.
    QVERIFY(click(button(dialog.get(), "limitHaracterExpButton")));
    // A box would need a moment to appear, so the empty log means something only after a short run
    // of the event loop.
    QTest::qWait(50);
    QCOMPARE(script.log(), QStringList());
    QVERIFY(click(widget<QRadioButton>(dialog.get(), "IntRadioButton")));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Common")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("TotalCount")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QVERIFY(choose(list(dialog.get(), "ExpressionActionComboBox"), QStringLiteral("+")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddActionButton")));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    script.then(ModalScript::typeNumber(QStringLiteral("2")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]TotalCount+T(2)"));

    // Cancelled at either question: nothing changes.
    script.then(ModalScript::cancel());
    QVERIFY(click(button(dialog.get(), "limitHaracterExpButton")));
    QTRY_VERIFY(script.done());
    // The start items are numbered from 1 and operators count too: 1.TotalCount, 2.+, 3.T(2). Here
    // the first question is answered and the second one cancelled.
    script.then(ModalScript::chooseItem(QStringLiteral("3.T(2)"))).then(ModalScript::cancel());
    QVERIFY(click(button(dialog.get(), "limitHaracterExpButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]TotalCount+T(2)"));

    script.clearLog();
    script.then(ModalScript::chooseItem(QStringLiteral("1.TotalCount"))).then(ModalScript::typeNumber(QStringLiteral("5")));
    QVERIFY(click(button(dialog.get(), "limitHaracterExpButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), (QStringList{"Input dialog | Select the start item: ", "Input dialog | Input number: "}));
    // The opening mark stands before the chosen first part and the closing mark with the number
    // after the last one.
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]CountStrart(TotalCount+T(2)CountStop5)"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("[int]CountStrart(TotalCount+T(2)CountStop5)"));
    // The limited expression opens again as it was.
    auto again = open(false, dialog->result);
    // The marks are stuck to the text of the parts, so reading the expression back must neither
    // lose them nor take them for something unfinished; OK has to be on.
    QVERIFY(widget<QRadioButton>(again.get(), "IntRadioButton")->isChecked());
    QCOMPARE(line(again.get()), dialog->result);
    QVERIFY(button(again.get(), "OkBtn")->isEnabled());
}

// A format chosen anew while one is applied replaces it; braces inside a literal stay whole.
void TstTolvarDialog::expressionFormatFollowsTheList()
{
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(click(widget<QRadioButton>(dialog.get(), "StringRadioButton")));
    QCOMPARE(items(list(dialog.get(), "ExpressionFormatComboBox")), TolvarCatalogue::doubleFormats());
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    ModalScript script;
    // The braces belong to the literal. A search for the first brace would take "{a}" for the
    // format; the one to replace or remove is the last, behind the closing bracket of T({a}).
    script.then(ModalScript::typeText(QStringLiteral("{a}")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QVERIFY(click(button(dialog.get(), "ExpressionFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]T({a}){0.00}"));
    QVERIFY(choose(list(dialog.get(), "ExpressionFormatComboBox"), QStringLiteral("0.0")));
    // The chosen format takes the place of {0.00}; appending it instead would leave two formats in
    // the line.
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]T({a}){0.0}"));
    QCOMPARE(button(dialog.get(), "ExpressionFormatButton")->text(), QStringLiteral("Remove format"));
    QVERIFY(click(button(dialog.get(), "ExpressionFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]T({a})"));
    QCOMPARE(button(dialog.get(), "ExpressionFormatButton")->text(), QStringLiteral("Set format"));
    // Without a format applied, choosing one applies nothing.
    QVERIFY(choose(list(dialog.get(), "ExpressionFormatComboBox"), QStringLiteral("0.000")));
    // The list choice is remembered for the next click on the button but changes the line only
    // while a format is applied.
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]T({a})"));
}

// The type decides which groups, fields, operators and formats are offered. Parts picked under one
// type may not exist under the next, so a change of type has to clear the expression and not carry
// it over.
void TstTolvarDialog::expressionTypes()
{
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(click(button(dialog.get(), "ExpressionFormatButton")));
    // A format may be set before there are any parts. This also gives the change to int below
    // something to clear.
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]{0.00}"));
    // Another type starts anew: no parts, no format, its own lists.
    QVERIFY(click(widget<QRadioButton>(dialog.get(), "IntRadioButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]"));
    // An int expression takes no format, so list and button are off and the caption is back at
    // "Set format".
    QVERIFY(!list(dialog.get(), "ExpressionFormatComboBox")->isEnabled());
    QVERIFY(!button(dialog.get(), "ExpressionFormatButton")->isEnabled());
    QCOMPARE(button(dialog.get(), "ExpressionFormatButton")->text(), QStringLiteral("Set format"));
    QCOMPARE(items(list(dialog.get(), "ExpressionTableComboBox")), (QStringList{"Doc", "DocHistory", "Item", "Barcode", "GlobalField", "Common", "Text"}));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Doc")));
    // Under int, Doc offers the user fields alone; under string, further down, it offers Date,
    // UserName, UserID and Number as well.
    QCOMPARE(items(list(dialog.get(), "ExpressionFieldComboBox")), (QStringList{"Lot", "Shift"}));

    QVERIFY(click(widget<QRadioButton>(dialog.get(), "StringRadioButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]"));
    QVERIFY(list(dialog.get(), "ExpressionFormatComboBox")->isEnabled());
    QCOMPARE(list(dialog.get(), "ExpressionFormatComboBox")->currentText(), QStringLiteral("0.00"));
    QCOMPARE(items(list(dialog.get(), "ExpressionActionComboBox")), QStringList{"+"});
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Doc")));
    QCOMPARE(items(list(dialog.get(), "ExpressionFieldComboBox")),
             (QStringList{"Date", "UserName", "UserID", "Number", "Lot", "Shift"}));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QCOMPARE(items(list(dialog.get(), "ExpressionFieldComboBox")), (QStringList{"Insert", "T"}));
    // A cancelled literal adds nothing and asks nothing more.
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    ModalScript script;
    // Cancelling differs from entering an empty text, which brings up the error box in
    // expressionLiterals. The wait after it gives a wrongly opened box time to reach the log.
    script.then(ModalScript::cancel());
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QTest::qWait(50);
    QCOMPARE(script.log(), QStringList{"Input dialog | Input text: "});
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]"));
    QVERIFY(button(dialog.get(), "ExpressionAddValueButton")->isEnabled());
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("Insert")));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    // Insert is written as it is, with no question and without the brackets of a literal.
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]Insert"));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
}

// Reading back splits at operator characters even inside a literal, so "[int]T(-5)" has three
// parts. Whether a value or an operator is due follows from the number of parts: three or one end
// with a value and allow OK, two end with an operator and do not.
void TstTolvarDialog::removingPartsKeepsTheAlternation()
{
    auto dialog = open(false, QStringLiteral("[int]T(-5)"));
    // Read back as "T(", "-" and "5)": still an expression that ends with a value.
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]T(-5)"));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "ExpressionDeleteButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[int]T(-"));
    QVERIFY(button(dialog.get(), "ExpressionAddValueButton")->isEnabled());
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "ExpressionDeleteButton")));
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("[int]T("));
}

// Clicking a tab starts its formula anew instead of returning to an earlier state. The dialog was
// opened with an int expression, yet coming back to the tab gives an empty one of type double.
void TstTolvarDialog::enteringATabDiscardsTheOtherFormula()
{
    auto dialog = open(false, QStringLiteral("[int]TotalCount+T(2)"));
    QVERIFY(clickTab(tabs(dialog.get()), 0));
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.UserName"));
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(widget<QRadioButton>(dialog.get(), "DoubleRadioButton")->isChecked());
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]"));
    QVERIFY(!button(dialog.get(), "ExpressionDeleteButton")->isEnabled());
}

// The line holds two "=" signs. Only the one before the type tag ends the save prefix; cutting at
// the last one would leave "b)" of the literal.
void TstTolvarDialog::removingSaveKeepsALiteralWithEquals()
{
    auto dialog = open(false, QStringLiteral("Doc.F1=[string]T(a=b)"));
    QCOMPARE(button(dialog.get(), "ExpressionDBButton")->text(), QStringLiteral("Remove saving"));
    QCOMPARE(list(dialog.get(), "ExpressionDBFieldComboBox")->currentText(), QStringLiteral("Shift"));
    QVERIFY(click(button(dialog.get(), "ExpressionDBButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[string]T(a=b)"));
    QCOMPARE(button(dialog.get(), "ExpressionDBButton")->text(), QStringLiteral("Save result to DB"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("[string]T(a=b)"));
}

void TstTolvarDialog::duplicateDisplayNamesStayApart()
{
    // Two DOCUMENT user fields of one name: each list entry is its own field.
    const auto fields = userFields(QStringLiteral("<UserField Number=\"1\" Name=\"Weight\" Table=\"DOCUMENT\"/>"
                                                  "<UserField Number=\"2\" Name=\"Weight\" Table=\"DOCUMENT\"/>"));
    auto dialog = open(false, QString(), fields);
    QVERIFY(choose(list(dialog.get(), "ValueFieldComboBox"), QStringLiteral("Weight")));
    // Choosing by text stops at the first of the two entries, which is field 1.
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.F1"));
    // Down moves a closed list to its next entry, which bears the same text. The line must change
    // to Doc.F2, so the dialog has to identify the field by the entry itself and not look it up by
    // its name.
    QTest::keyClick(list(dialog.get(), "ValueFieldComboBox"), Qt::Key_Down);
    QCOMPARE(line(dialog.get()), QStringLiteral("Doc.F2"));

    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Doc")));
    QComboBox *fieldsList = list(dialog.get(), "ExpressionFieldComboBox");
    QVERIFY(choose(fieldsList, QStringLiteral("Weight")));
    QTest::keyClick(fieldsList, Qt::Key_Down);
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]Doc.F2"));
    auto again = open(false, QStringLiteral("Doc.F2"), fields);
    // findText returns the first entry named Weight, so one more is the second, field 2. Comparing
    // the current text would pass for either of them.
    QCOMPARE(list(again.get(), "ValueFieldComboBox")->currentIndex(), 1 + list(again.get(), "ValueFieldComboBox")->findText(QStringLiteral("Weight")));
}

// The type stands before the colon and the items after it, separated by commas. Removing an item
// takes its comma along, and removing the last one takes the colon too, which leaves the bare type
// and OK off.
void TstTolvarDialog::opensBarcodeFormula()
{
    auto dialog = open(true, QStringLiteral("EAN 13:Doc.F1,T(ab)"));
    QCOMPARE(list(dialog.get(), "BarcodeTypeComboBox")->currentText(), QStringLiteral("EAN 13"));
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13:Doc.F1,T(ab)"));
    QVERIFY(button(dialog.get(), "BarcodeDeleteButton")->isEnabled());
    QVERIFY(button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(click(button(dialog.get(), "BarcodeDeleteButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13:Doc.F1"));
    QVERIFY(click(button(dialog.get(), "BarcodeDeleteButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13"));
    QVERIFY(!button(dialog.get(), "BarcodeDeleteButton")->isEnabled());
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
}

// Where the head before the colon is no known type, the whole text is dropped and the list stays
// at EAN 8. A known type without items is kept, so "QR Code" opens as itself.
void TstTolvarDialog::opensBarcodeNonFormula_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::newRow("unknown head") << "Code 11:Doc.Date" << "EAN 8";
    QTest::newRow("plain digits") << "4601234567893" << "EAN 8";
    QTest::newRow("empty") << "" << "EAN 8";
    QTest::newRow("type alone") << "QR Code" << "QR Code";
}

// All rows end with a type and no items. That is not a finished barcode, so there is nothing to
// delete and nothing to accept.
void TstTolvarDialog::opensBarcodeNonFormula()
{
    QFETCH(QString, value);
    QFETCH(QString, type);
    auto dialog = open(true, value);
    QCOMPARE(list(dialog.get(), "BarcodeTypeComboBox")->currentText(), type);
    QCOMPARE(line(dialog.get()), type);
    QVERIFY(!button(dialog.get(), "OkBtn")->isEnabled());
    QVERIFY(!button(dialog.get(), "BarcodeDeleteButton")->isEnabled());
}

// Collects items from a built-in field, a user field, a random number and a literal, then limits
// the tail of the list. Refused inputs are mixed in to show that they add neither an item nor a
// comma.
void TstTolvarDialog::buildsBarcodeFormula()
{
    auto dialog = open(true, QString());
    QVERIFY(choose(list(dialog.get(), "BarcodeTypeComboBox"), QStringLiteral("EAN 13")));
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13"));
    QVERIFY(choose(list(dialog.get(), "BarcodeTableComboBox"), QStringLiteral("Item")));
    // The barcode list of Item is longer than the value list; PrefixWeight, for one, is not
    // offered for values.
    QCOMPARE(items(list(dialog.get(), "BarcodeFieldComboBox")),
             (QStringList{"Item.Price", "PrinterName", "BestBeforeUnit", "Item.BestBefore", "PrefixWeight", "Colour"}));
    QVERIFY(choose(list(dialog.get(), "BarcodeFieldComboBox"), QStringLiteral("PrefixWeight")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QVERIFY(choose(list(dialog.get(), "BarcodeTableComboBox"), QStringLiteral("DocHistory")));
    QVERIFY(choose(list(dialog.get(), "BarcodeFieldComboBox"), QStringLiteral("Gross")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QVERIFY(choose(list(dialog.get(), "BarcodeTableComboBox"), QStringLiteral("Random")));

    ModalScript script;
    // Random has no field to pick but asks for a number. Zero is refused, so the same click is
    // made again with 5, and exactly one item Random.5 must result.
    script.then(ModalScript::typeNumber(QStringLiteral("0"))).then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QTRY_VERIFY(script.done());
    script.then(ModalScript::typeNumber(QStringLiteral("5")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13:Item.PrefixWeight,DocHistory.F2,Random.5"));

    QVERIFY(choose(list(dialog.get(), "BarcodeTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "BarcodeFieldComboBox"), QStringLiteral("S")));
    // Empty text is refused here with a message of its own, different from the one about numbers.
    script.then(ModalScript::typeText(QString())).then(ModalScript::press(QStringLiteral("OK")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QTRY_VERIFY(script.done());
    script.then(ModalScript::typeText(QStringLiteral("77")));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QTRY_VERIFY(script.done());
    // The log was not cleared since the first question, so it lists both attempts at Random and
    // both at the literal in order.
    QCOMPARE(script.log(), (QStringList{"Input dialog | Input number: ",
                                        "Input text error! | Input number can't be empty or zero!",
                                        "Input dialog | Input number: ", "Input dialog | Input text: ",
                                        "Input text error! | Input text can't be empty!", "Input dialog | Input text: "}));
    QCOMPARE(line(dialog.get()), QStringLiteral("EAN 13:Item.PrefixWeight,DocHistory.F2,Random.5,S(77)"));

    script.clearLog();
    script.then(ModalScript::chooseItem(QStringLiteral("2.DocHistory.F2"))).then(ModalScript::typeNumber(QStringLiteral("12")));
    QVERIFY(click(button(dialog.get(), "limitHaracterBarcodeButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), (QStringList{"Input dialog | Select the start item: ", "Input dialog | Input number: "}));
    // Items are numbered from 1, so the chosen start is the second. The mark goes behind the comma
    // that precedes it, and the limit runs to the last item: PrefixWeight stays outside.
    const QString expected = QStringLiteral("EAN 13:Item.PrefixWeight,CountStrart(DocHistory.F2,Random.5,S(77)CountStop12)");
    QCOMPARE(line(dialog.get()), expected);
    saveScreenshot(dialog.get(), QStringLiteral("tolvar_barcode"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, expected);
    QCOMPARE(TolvarFormula::barcodeRecordType(dialog->result), 1);
    auto again = open(true, expected);
    QCOMPARE(line(again.get()), expected);
}

// An item is added first, so there is a changed formula that could slip out. The result must be
// empty nevertheless, and the dialog closed.
void TstTolvarDialog::cancelGivesNothing()
{
    auto dialog = open(true, QStringLiteral("EAN 13:Doc.F1"));
    QVERIFY(click(button(dialog.get(), "BarcodeAddButton")));
    QVERIFY(click(button(dialog.get(), "CancelBtn")));
    QCOMPARE(dialog->result, QString());
    QCOMPARE(dialog->isVisible(), false);
}

// Sets the limit before any format, so the format has only ever stood behind the closing mark.
// valueLimitAndFormat comes to the same state by another way, with a format set first and moved.
void TstTolvarDialog::removingALimitKeepsTheFormatAfterIt()
{
    auto dialog = open(false, QString());
    QVERIFY(choose(list(dialog.get(), "ValueTableComboBox"), QStringLiteral("DocHistory")));
    QVERIFY(choose(list(dialog.get(), "ValueFieldComboBox"), QStringLiteral("DocHistory.Price")));
    ModalScript script;
    script.then(ModalScript::typeNumber(QStringLiteral("20")));
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    QTRY_VERIFY(script.done());
    QVERIFY(choose(list(dialog.get(), "ValueFormatComboBox"), QStringLiteral("0.00")));
    QVERIFY(click(button(dialog.get(), "ValueFormatButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("CountStrart(DocHistory.PriceCountStop20){0.00}"));
    QVERIFY(click(button(dialog.get(), "limitHaracterValueButton")));
    QCOMPARE(line(dialog.get()), QStringLiteral("DocHistory.Price{0.00}"));
    QCOMPARE(button(dialog.get(), "limitHaracterValueButton")->text(), QStringLiteral("Limit characters"));
    QCOMPARE(button(dialog.get(), "ValueFormatButton")->text(), QStringLiteral("Remove format"));
    QVERIFY(click(button(dialog.get(), "OkBtn")));
    QCOMPARE(dialog->result, QStringLiteral("DocHistory.Price{0.00}"));
    // One entry in the log: setting the limit asks for a number, removing it asks nothing.
    QCOMPARE(script.log(), QStringList{"Input dialog | Input number: "});
}

// A limit is stored as a mark before its first item and a mark behind its last. The rows place the
// marks differently around the items to be deleted; removals is the number of clicks, and 0 checks
// the formula as opened.
void TstTolvarDialog::removingTheItemThatEndsALimit_data()
{
    QTest::addColumn<bool>("barcode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("removals");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("okEnabled");
    // Deleting DocHistory.F2 takes the end mark with it. The start mark on the other item must go
    // as well, which leaves a plain PrefixWeight.
    QTest::newRow("barcode, limit over two items")
        << true << "EAN 13:CountStrart(Item.PrefixWeight,DocHistory.F2CountStop12)" << 1 << "EAN 13:Item.PrefixWeight" << true;
    QTest::newRow("barcode, limit over the last item")
        << true << "EAN 13:Item.PrefixWeight,CountStrart(DocHistory.F2CountStop12)" << 1 << "EAN 13:Item.PrefixWeight" << true;
    // The first click takes Random.5 and leaves both limits alone. The second takes DocHistory.F2
    // and with it two end marks, so two start marks have to go, one of them on Doc.F1.
    QTest::newRow("barcode, two limits ending on one item")
        << true << "EAN 13:CountStrart(Doc.F1,CountStrart(DocHistory.F2CountStop3)CountStop9),Random.5" << 2 << "EAN 13:Doc.F1"
        << true;
    // The deleted item lies outside the limit, so both marks stay and OK remains on.
    QTest::newRow("barcode, limit ending before the item")
        << true << "EAN 13:CountStrart(Doc.F1,DocHistory.F2CountStop4),Random.5" << 1
        << "EAN 13:CountStrart(Doc.F1,DocHistory.F2CountStop4)" << true;
    // Nothing is deleted. The stored text is shown unchanged, but its limit has no end, so OK must
    // be off although there is an item.
    QTest::newRow("barcode, stored limit without its end") << true << "EAN 13:CountStrart(Item.PrefixWeight" << 0
                                                             << "EAN 13:CountStrart(Item.PrefixWeight" << false;
    // Deleting T(2) ends the limit and gives "TotalCount+"; the second click takes the operator,
    // and TotalCount alone may be accepted.
    QTest::newRow("expression, limit over all parts")
        << false << "[int]CountStrart(TotalCount+T(2)CountStop5)" << 2 << "[int]TotalCount" << true;
    // The limit starts at the operator itself. After T(2) is gone the mark before "+" goes too,
    // and OK is off because the expression ends in an operator.
    QTest::newRow("expression, limit from an operator")
        << false << "[int]TotalCountCountStrart(+T(2)CountStop5)" << 1 << "[int]TotalCount+" << false;
    QTest::newRow("expression, stored limit without its end") << false << "[int]CountStrart(TotalCount" << 0
                                                                << "[int]CountStrart(TotalCount" << false;
}

// Removing the item or part that ends a limit takes the limit with it, and OK never hands
// back a limit without its end.
void TstTolvarDialog::removingTheItemThatEndsALimit()
{
    QFETCH(bool, barcode);
    QFETCH(QString, value);
    QFETCH(int, removals);
    QFETCH(QString, formula);
    QFETCH(bool, okEnabled);
    auto dialog = open(barcode, value);
    QCOMPARE(line(dialog.get()), value);
    for (int i = 0; i < removals; ++i)
        QVERIFY(click(button(dialog.get(), barcode ? "BarcodeDeleteButton" : "ExpressionDeleteButton")));
    QCOMPARE(line(dialog.get()), formula);
    QCOMPARE(button(dialog.get(), "OkBtn")->isEnabled(), okEnabled);
    // For rows with OK off, the disabled button is the whole check, since no result can be taken
    // from it.
    if (okEnabled) {
        QVERIFY(click(button(dialog.get(), "OkBtn")));
        QCOMPARE(dialog->result, formula);
    }
}

// Formulas that a label would render if it guessed the text format: plain tags, a picture,
// entities with a link, and a value formula. The path of the picture must match the file the test
// writes.
void TstTolvarDialog::formulaLineShowsMarkupAsText_data()
{
    const QString picture = QDir::temp().filePath(QStringLiteral("orvanta-tolvar-red.png"));
    QTest::addColumn<bool>("barcode");
    QTest::addColumn<QString>("value");
    QTest::newRow("tags in a literal") << false << "[string]T(Grade <A> or <B>)";
    QTest::newRow("picture in a literal") << true << QStringLiteral("EAN 13:T(<img src='%1'>)").arg(picture);
    QTest::newRow("entities and a link") << false << "[string]T(<b>&lt;5&gt;</b> &amp; <a href=\"http://127.0.0.1/\">more</a>)";
    QTest::newRow("value formula") << false << "Doc.<i>Lot</i>";
}

// A stored formula is shown in the formula line as it is: no markup, no file loaded.
void TstTolvarDialog::formulaLineShowsMarkupAsText()
{
    QFETCH(bool, barcode);
    QFETCH(QString, value);
    // The picture has to exist, otherwise a label that did load it would show nothing red and the
    // check of the pixels would pass for the wrong reason.
    QVERIFY(writeColourPicture(QDir::temp().filePath(QStringLiteral("orvanta-tolvar-red.png")), Qt::red));
    // User field names with markup, shown as they are in the lists.
    const auto fields = userFields(QStringLiteral("<UserField Number=\"1\" Name=\"&lt;b&gt;Lot&lt;/b&gt; &amp;amp;\" Table=\"DOCUMENT\"/>"));
    auto dialog = open(barcode, value, fields);
    // This compares the text set on the label and would hold even if it were rendered; the two
    // checks of the painted window after it settle that.
    QCOMPARE(line(dialog.get()), value);
    QVERIFY(looksLikePlainText(widget<QLabel>(dialog.get(), "FormulaLabel"),
                               QStringLiteral("tolvar_markup_%1").arg(QTest::currentDataTag()).replace(' ', '_')));
    // The picture is pure red, so a single red pixel in the grabbed window means that the file was
    // loaded and drawn.
    QCOMPARE(pixelsOf(dialog->grab().toImage(), Qt::red), 0);
    const QString name = QStringLiteral("<b>Lot</b> &amp;");
    if (barcode) {
        QVERIFY(choose(list(dialog.get(), "BarcodeTableComboBox"), QStringLiteral("Doc")));
        QVERIFY(items(list(dialog.get(), "BarcodeFieldComboBox")).contains(name));
    } else {
        // Which list is filled depends on the tab the value opened, the field list of Value or the
        // save list of Expression, so the name may be in either.
        QVERIFY(items(list(dialog.get(), "ValueFieldComboBox")).contains(name)
                || items(list(dialog.get(), "ExpressionDBFieldComboBox")).contains(name));
    }
    if (!barcode && value.startsWith(QLatin1Char('[')))
        saveScreenshot(dialog.get(), QStringLiteral("tolvar_markup"));
}

void TstTolvarDialog::longFieldNamesKeepTheDialogSize_data()
{
    QTest::addColumn<bool>("barcode");
    QTest::newRow("text field") << false;
    QTest::newRow("barcode field") << true;
}

// User field names of any length never set the window's width.
void TstTolvarDialog::longFieldNamesKeepTheDialogSize()
{
    QFETCH(bool, barcode);
    QString name = QStringLiteral("Lot number as printed on the pallet label");
    // Appends whole phrases until the name has at least 279 characters; the cut after the loop
    // makes it exactly 279.
    while (name.size() < 279)
        name += QStringLiteral(" and on the box");
    name.truncate(279);
    // One call of arg fills both places marked %1, so the two tables get the same long name.
    const QString xml = QStringLiteral("<UserField Number=\"1\" Name=\"%1\" Table=\"DOCUMENT\"/>"
                                       "<UserField Number=\"2\" Name=\"%1\" Table=\"DOCHISTORY\"/>")
                            .arg(name);
    // A dialog with a short name serves as the measure, which keeps the check independent of the
    // font and style of the machine.
    auto usual = open(barcode, QString(), userFields(QStringLiteral("<UserField Number=\"1\" Name=\"Lot\" Table=\"DOCUMENT\"/>")));
    auto dialog = open(barcode, barcode ? QStringLiteral("EAN 13:Doc.F1") : QStringLiteral("Doc.F1"), userFields(xml));
    QWidget *d = dialog.get();
    if (!barcode) {
        QCOMPARE(list(d, "ValueFieldComboBox")->currentText(), name);
        QVERIFY(clickTab(tabs(d), 1));
        // The long name is made current in each list that can show it, since a list may ask for
        // more room for its selected entry than for its others.
        QVERIFY(choose(list(d, "ExpressionTableComboBox"), QStringLiteral("Doc")));
        QVERIFY(choose(list(d, "ExpressionFieldComboBox"), name));
        QVERIFY(choose(list(d, "ExpressionDBFieldComboBox"), name));
    } else {
        QVERIFY(choose(list(d, "BarcodeTableComboBox"), QStringLiteral("Doc")));
        QVERIFY(choose(list(d, "BarcodeFieldComboBox"), name));
    }
    // Compared are the layout's own minimum widths, with 20 pixels of tolerance. A list that sized
    // itself to 279 characters would exceed that many times over.
    QVERIFY2(d->minimumSizeHint().width() <= usual->minimumSizeHint().width() + 20,
             qPrintable(QStringLiteral("%1 px against %2 px").arg(d->minimumSizeHint().width()).arg(usual->minimumSizeHint().width())));
    QVERIFY(d->minimumWidth() < 1000);
    // The size layout() expects, still in force after the long names were selected.
    QCOMPARE(d->size(), QSize(748, 564));
    QVERIFY(fitsScreenWidth(d, {button(d, "OkBtn"), button(d, "CancelBtn")}, 1920));
    saveScreenshot(d, QStringLiteral("tolvar_long_field_%1").arg(barcode ? "barcode" : "text"));
}

// Pairs each interface language with its own decimal separator and with the foreign one. All four
// must give the same number.
void TstTolvarDialog::doubleLiteralsInAnyLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Russian, point") << russian << "1.5";
    QTest::newRow("Russian, comma") << russian << "1,5";
    QTest::newRow("English, point") << english << "1.5";
    QTest::newRow("English, comma") << english << "1,5";
}

// A double literal typed with either separator is the same number in any interface language.
void TstTolvarDialog::doubleLiteralsInAnyLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    // Set before the dialog is created, so that its widgets and input dialogs start under this
    // language. cleanup() restores the C locale.
    QLocale::setDefault(locale);
    auto dialog = open(false, QString());
    QVERIFY(clickTab(tabs(dialog.get()), 1));
    QVERIFY(choose(list(dialog.get(), "ExpressionTableComboBox"), QStringLiteral("Text")));
    QVERIFY(choose(list(dialog.get(), "ExpressionFieldComboBox"), QStringLiteral("T")));
    ModalScript script;
    script.then(ModalScript::typeNumber(typed));
    QVERIFY(click(button(dialog.get(), "ExpressionAddValueButton")));
    QTRY_VERIFY(script.done());
    QCOMPARE(script.log(), QStringList{"Input dialog | Input number: "});
    // The stored literal has a point whatever was typed and whatever the language, so the formula
    // does not depend on the interface that wrote it.
    QCOMPARE(line(dialog.get()), QStringLiteral("[double]T(1.5)"));
}

// Very long, malformed or unknown stored texts. No expected formula is given: opening must end in
// reasonable time, and what OK returns must be what the line showed.
void TstTolvarDialog::hostileValues_data()
{
    QTest::addColumn<bool>("barcode");
    QTest::addColumn<QString>("value");
    QTest::newRow("long plain text") << false << QString(200000, QLatin1Char('x'));
    // Every plus sign is an operator, so this is an expression of about 20000 parts and not merely
    // a long string.
    QTest::newRow("many operators") << false << QStringLiteral("[int]") + QString(20000, QLatin1Char('+'));
    QTest::newRow("braces only") << false << QStringLiteral("{{{{}}}}");
    QTest::newRow("tag inside a save") << false << QStringLiteral("a[int]=b");
    QTest::newRow("unclosed tag") << false << QStringLiteral("=[datetime");
    // The tag and the format are well formed but the save target is not among the user fields, so
    // the save lists have no entry for it.
    QTest::newRow("save of an unknown field") << false << QStringLiteral("Doc.F99=[double]TotalPrice{0.00}");
    QTest::newRow("unknown format") << false << QStringLiteral("[datetime]Doc.Date{HH:mm:ss.zzz}");
    QTest::newRow("value of an unknown field") << false << QStringLiteral("Item.Colour{0.00}");
    // Commas alone separate empty items, which makes some 20000 of them.
    QTest::newRow("barcode of many items") << true << QStringLiteral("EAN 13:") + QString(20000, QLatin1Char(','));
    QTest::newRow("barcode colons") << true << QStringLiteral("EAN 13::::");
}

void TstTolvarDialog::hostileValues()
{
    QFETCH(bool, barcode);
    QFETCH(QString, value);
    QElapsedTimer timer;
    timer.start();
    auto dialog = open(barcode, value);
    // The bound is generous, since the time includes waiting for the window. It is meant to catch
    // work that grows with the square of the length, not small delays.
    QVERIFY(timer.elapsed() < 20000);
    // Some rows may leave OK off, which is allowed. Where it is on, the line and the result must
    // be the same text.
    if (button(dialog.get(), "OkBtn")->isEnabled()) {
        const QString shown = line(dialog.get());
        QVERIFY(click(button(dialog.get(), "OkBtn")));
        QCOMPARE(dialog->result, shown);
    }
}

// Opens on the last of 3000 fields, so the whole list has to be filled and searched. The XML is
// parsed before the timer starts and is not part of the measured time.
void TstTolvarDialog::manyUserFields()
{
    QString xml;
    for (int i = 0; i < 3000; ++i)
        xml += QStringLiteral("<UserField Number=\"%1\" Name=\"Field %1\" Table=\"ITEM\"/>").arg(i);
    const auto fields = userFields(xml);
    QElapsedTimer timer;
    timer.start();
    auto dialog = open(false, QStringLiteral("Item.F2999"), fields);
    QVERIFY(timer.elapsed() < 20000);
    QCOMPARE(list(dialog.get(), "ValueFieldComboBox")->currentText(), QStringLiteral("Field 2999"));
    QCOMPARE(line(dialog.get()), QStringLiteral("Item.F2999"));
}

int main(int argc, char **argv)
{
    // POSIX counts the offset westwards, so "MSK-3" means three hours ahead of UTC. It is set, and
    // read by tzset, before any date is converted; the date literal in dateTimeLiterals depends on
    // local time.
    qputenv("TZ", "MSK-3");
    tzset();
    QApplication app(argc, argv);
    // cleanup() runs after a test, so the first test needs the C locale from here.
    QLocale::setDefault(QLocale::c());
    TstTolvarDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tolvardialog.moc"
