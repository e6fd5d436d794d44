// The TolvarSmartPrint field catalogue and the three text forms of its formulas: what the
// catalogue offers, how stored values read back, and that what the dialog writes reads back
// to the same pieces.

#include "tolvarcatalogue.h"
#include "tolvarformula.h"

#include "formulafixtures.h"

#include <QtTest>

using labels::Formatting;
using Catalogue = TolvarCatalogue;
using Formula = TolvarFormula;
using FormulaFixtures::localMsecs;
using FormulaFixtures::readUserFields;

// Test table columns keep their cells as Qt metatypes, so these two enums have to be registered
// before the first addColumn or QFETCH that names them. The macro specialises a Qt template and
// therefore has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TolvarFormula::Kind)
Q_DECLARE_METATYPE(TolvarCatalogue::RecordType)

namespace {

// Keeps the order of the entries, so a comparison with an expected list checks the sequence as
// well as the content.
QStringList names(const QList<Catalogue::Entry> &entries)
{
    QStringList result;
    for (const Catalogue::Entry &entry : entries)
        result << entry.value(0);
    return result;
}

// Reads position 1 of an entry, the text shown to the user: for the field stored as Doc.F3 that is
// "Lot".
QStringList displays(const QList<Catalogue::Entry> &entries)
{
    QStringList result;
    for (const Catalogue::Entry &entry : entries)
        result << entry.value(1);
    return result;
}

// Turns group indices into their names, which makes a failed comparison readable. Each number has
// to be a valid index into groupNames().
QStringList groupTitles(const QList<int> &groups)
{
    QStringList result;
    for (int g : groups)
        result << Catalogue::groupNames().at(g);
    return result;
}

} // namespace

// QTest::qExec calls the private slots in the order of declaration. A slot whose name ends in
// _data is not a test of its own: it runs just before the slot of the same name and fills the rows
// that one fetches. A new test has to be declared among these slots, or it is never called.
class TstTolvarFormula : public QObject
{
    Q_OBJECT

private slots:
    void builtInOrder_data();
    void builtInOrder();
    void userFieldsFollowTemplateOrder();
    void emptyGroupsAreNotOffered();
    void expressionLists_data();
    void expressionLists();
    void fixedLists();

    void readText_data();
    void readText();
    void readBarcode_data();
    void readBarcode();
    void builtFormulasReadBack_data();
    void builtFormulasReadBack();
    void limits();
    void removingTheLastPart_data();
    void removingTheLastPart();

    void dateTimeLiteral_data();
    void dateTimeLiteral();
    void barcodeRecordType_data();
    void barcodeRecordType();
};

// The expected lists hold built-in fields only, in catalogue order, which is not the order in
// which a filtered list returns them; expressionLists and fixedLists cover that one.
void TstTolvarFormula::builtInOrder_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Doc") << int(Catalogue::Doc)
                         << QStringList{"Doc.UserName", "Doc.UserID", "Doc.Number", "Doc.Date"};
    QTest::newRow("DocHistory") << int(Catalogue::DocHistory)
                                << QStringList{"DocHistory.Price", "DocHistory.WeightNetto", "DocHistory.WeightBrutto",
                                               "DocHistory.MainBarcode", "DocHistory.ItemBarcode",
                                               "DocHistory.BestBefore", "DocHistory.PrintDateTime"};
    QTest::newRow("Item") << int(Catalogue::Item)
                          << QStringList{"Item.Price", "Item.PrinterName", "Item.BestBeforeUnit", "Item.BestBefore",
                                         "Item.PrefixWeight"};
    // This group and GlobalField have no built-in fields. Their content comes from the template's
    // user fields alone, which is why emptyGroupsAreNotOffered expects them to be absent without
    // any.
    QTest::newRow("Barcode") << int(Catalogue::Barcode) << QStringList();
    QTest::newRow("GlobalField") << int(Catalogue::GlobalField) << QStringList();
    QTest::newRow("Common") << int(Catalogue::Common) << QStringList{"TotalCount", "TotalPrice", "TotalWeight"};
    // The names S( and T( stop at the open parenthesis; the content and the closing one come
    // later, as in T(1.5).
    QTest::newRow("Text") << int(Catalogue::Text) << QStringList{"Insert", "S(", "T("};
    QTest::newRow("Random") << int(Catalogue::Random) << QStringList{"Random"};
}

void TstTolvarFormula::builtInOrder()
{
    QFETCH(int, group);
    QFETCH(QStringList, names);
    // With no user fields the result still has eight records, the empty groups included, so a
    // group's enum value can serve directly as an index into the list.
    const auto records = Catalogue::build(Formatting::UserFields());
    QCOMPARE(records.size(), 8);
    // The leading :: is needed because QFETCH has declared a local variable called names, which
    // hides the helper function.
    QCOMPARE(::names(Catalogue::wholeGroup(records.at(group))), names);
}

void TstTolvarFormula::userFieldsFollowTemplateOrder()
{
    // The rows are chosen for their edges: 3 stands before 1 to show that numbers are not sorted,
    // "document" in lower case lands in the same group as "DOCUMENT", zero and negative numbers
    // are kept, and the last field has no number at all.
    const auto userFields = readUserFields(QStringLiteral(
        "<UserField Number=\"3\" Name=\"Lot\" Table=\"DOCUMENT\"/>"
        "<UserField Number=\"1\" Name=\"Shift\" Table=\"document\"/>"
        "<UserField Number=\"0\" Name=\"Zero\" Table=\"ITEM\"/>"
        "<UserField Number=\"-2\" Name=\"Minus\" Table=\"ITEM\"/>"
        "<UserField Number=\"7\" Name=\"Pallet\" Table=\"BARCODE\"/>"
        "<UserField Number=\"9\" Name=\"Shop\" Table=\"GLOBALFIELD\"/>"
        "<UserField Name=\"Unnumbered\" Table=\"DOCHISTORY\"/>"));
    const auto records = Catalogue::build(userFields);
    // Filtering by the code Any alone leaves just the user fields of the groups checked here;
    // their built-in fields carry other codes.
    const auto userEntries = [&](int group) { return Catalogue::entries(records.at(group), {Catalogue::Any}); };
    QCOMPARE(names(userEntries(Catalogue::Doc)), (QStringList{"Doc.F3", "Doc.F1"}));
    QCOMPARE(displays(userEntries(Catalogue::Doc)), (QStringList{"Lot", "Shift"}));
    QCOMPARE(names(userEntries(Catalogue::Item)), (QStringList{"Item.F0", "Item.F-2"}));
    QCOMPARE(names(userEntries(Catalogue::Barcode)), QStringList{"Barcode.F7"});
    // Global fields are named by the bare number, without the F that the other groups put before
    // it.
    QCOMPARE(names(userEntries(Catalogue::GlobalField)), QStringList{"GlobalField.9"});
    // A field without a Number attribute is given number 1.
    QCOMPARE(names(userEntries(Catalogue::DocHistory)), QStringList{"DocHistory.F1"});
    // User fields come after the built-ins of their group.
    QCOMPARE(names(Catalogue::wholeGroup(records.at(Catalogue::Doc))),
             (QStringList{"Doc.UserName", "Doc.UserID", "Doc.Number", "Doc.Date", "Doc.F3", "Doc.F1"}));
}

void TstTolvarFormula::emptyGroupsAreNotOffered()
{
    const auto bare = Catalogue::build(Formatting::UserFields());
    // Barcode and GlobalField drop out because they are empty. Text and Random have built-in
    // entries but are not value groups, so they are missing here and appear only in the barcode
    // list below.
    QCOMPARE(groupTitles(Catalogue::valueGroups(bare)), (QStringList{"Doc", "DocHistory", "Item", "Common"}));
    // A result can be saved only into a user field, so without user fields there is no group to
    // save to, even though Doc and Item have built-in entries.
    QCOMPARE(groupTitles(Catalogue::saveGroups(bare)), QStringList());
    QCOMPARE(groupTitles(Catalogue::barcodeGroups(bare)),
             (QStringList{"Doc", "DocHistory", "Item", "Common", "Text", "Random"}));

    // The template names the BARCODE field first, yet Item precedes Barcode in both results:
    // groups follow the catalogue order, and the template order matters only within a group.
    const auto withFields = Catalogue::build(readUserFields(QStringLiteral(
        "<UserField Number=\"1\" Name=\"Pallet\" Table=\"BARCODE\"/><UserField Number=\"2\" Name=\"Lot\" Table=\"ITEM\"/>")));
    QCOMPARE(groupTitles(Catalogue::valueGroups(withFields)), (QStringList{"Doc", "DocHistory", "Item", "Barcode", "Common"}));
    QCOMPARE(groupTitles(Catalogue::saveGroups(withFields)), (QStringList{"Item", "Barcode"}));
}

void TstTolvarFormula::expressionLists_data()
{
    QTest::addColumn<Catalogue::RecordType>("type");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("commonFields");
    QTest::addColumn<QStringList>("textFields");
    // DocHistory and Item are missing because they hold nothing of type int and the test's single
    // user field belongs to Doc.
    QTest::newRow("int") << Catalogue::Int << QStringList{"Doc", "Common", "Text"} << QStringList{"TotalCount"}
                         << QStringList{"T("};
    QTest::newRow("double") << Catalogue::Double << QStringList{"Doc", "DocHistory", "Item", "Common", "Text"}
                            << QStringList{"TotalPrice", "TotalWeight"} << QStringList{"T("};
    QTest::newRow("datetime") << Catalogue::DateTime << QStringList{"Doc", "DocHistory", "Item", "Text"}
                              << QStringList() << QStringList{"T("};
    // TotalCount comes last here although it is first in the catalogue. Entries are collected code
    // by code in the order of the requested codes, so reordering expressionCodes changes what the
    // user sees.
    QTest::newRow("string") << Catalogue::String << QStringList{"Doc", "DocHistory", "Item", "Common", "Text"}
                            << QStringList{"TotalPrice", "TotalWeight", "TotalCount"} << QStringList{"Insert", "T("};
}

void TstTolvarFormula::expressionLists()
{
    QFETCH(Catalogue::RecordType, type);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, commonFields);
    QFETCH(QStringList, textFields);
    // One DOCUMENT user field: the Doc group is offered to every type through it.
    const auto records = Catalogue::build(readUserFields(QStringLiteral("<UserField Number=\"4\" Name=\"Lot\" Table=\"DOCUMENT\"/>")));
    QCOMPARE(groupTitles(Catalogue::expressionGroups(records, type)), groups);
    // The code Any has to close the list: entries are returned in code order, so this is what puts
    // user fields after the built-in ones, as the Doc.F4 check at the end confirms.
    const QList<int> codes = Catalogue::expressionCodes(type);
    QCOMPARE(codes.last(), int(Catalogue::Any));
    QVERIFY(!codes.contains(Catalogue::BarcodeOnly));
    QCOMPARE(names(Catalogue::entries(records.at(Catalogue::Common), codes)), commonFields);
    QCOMPARE(names(Catalogue::entries(records.at(Catalogue::Text), codes)), textFields);
    QCOMPARE(names(Catalogue::entries(records.at(Catalogue::Doc), codes)).last(), QStringLiteral("Doc.F4"));
}

void TstTolvarFormula::fixedLists()
{
    QCOMPARE(Catalogue::barcodeTypes().size(), 16);
    // The position matters as well as the spelling. barcodeRecordType returns 10 for this type,
    // and readBarcode accepts it only with the small k.
    QCOMPARE(Catalogue::barcodeTypes().at(10), QStringLiteral("Code 16k"));
    QCOMPARE(Catalogue::doubleFormats(),
             (QStringList{"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"}));
    QCOMPARE(Catalogue::dateTimeFormats().size(), 15);
    // The same format stands in the list twice, at 2 and at 11. Removing the duplicate would shift
    // the entries after it, and a search by text finds the first of the two.
    QCOMPARE(Catalogue::dateTimeFormats().indexOf(QStringLiteral("dd.MM.yy")), 2);
    QCOMPARE(Catalogue::dateTimeFormats().lastIndexOf(QStringLiteral("dd.MM.yy")), 11);
    QCOMPARE(Catalogue::operators(Catalogue::Int), (QStringList{"+", "-", "*", "/"}));
    QCOMPARE(Catalogue::operators(Catalogue::DateTime), (QStringList{"+", "-"}));
    QCOMPARE(Catalogue::operators(Catalogue::String), QStringList{"+"});
    // The value list never offers barcode-only entries.
    const auto records = Catalogue::build(Formatting::UserFields());
    // Item.PrefixWeight is left out, and the order differs from wholeGroup, where Item.Price comes
    // first, because the entries are grouped by code.
    QCOMPARE(names(Catalogue::entries(records.at(Catalogue::Item), Catalogue::valueCodes())),
             (QStringList{"Item.PrinterName", "Item.BestBeforeUnit", "Item.Price", "Item.BestBefore"}));
}

void TstTolvarFormula::readText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<Formula::Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("save");
    QTest::addColumn<Catalogue::RecordType>("type");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("format");

    // Double is only a filler in these rows: readText compares the type for expressions alone.
    // Save target and parts must come back empty for a plain value.
    const auto value = [](const char *row, const char *text, const char *name, const char *format) {
        QTest::newRow(row) << QString(text) << Formula::ValueFormula << QString(name) << QString() << Catalogue::Double
                           << QStringList() << QString(format);
    };
    // The name column stays empty, since an expression reports its content through parts and its
    // target through save.
    const auto expression = [](const char *row, const char *text, const char *save, Catalogue::RecordType type,
                               const QStringList &parts, const char *format) {
        QTest::newRow(row) << QString(text) << Formula::ExpressionFormula << QString() << QString(save) << type << parts
                           << QString(format);
    };
    // For text that is no formula the name, save target and parts still have to be empty; type and
    // format are not compared.
    const auto none = [](const char *row, const char *text) {
        QTest::newRow(row) << QString(text) << Formula::NoFormula << QString() << QString() << Catalogue::Double
                           << QStringList() << QString();
    };

    // The text in the trailing braces becomes the format and is cut from the name. Empty braces
    // are cut too and leave an empty format.
    value("date with format", "Doc.Date{dd.MM.yy}", "Doc.Date", "dd.MM.yy");
    value("price with format", "DocHistory.Price{0.000}", "DocHistory.Price", "0.000");
    value("user field", "GlobalField.9", "GlobalField.9", "");
    value("empty braces", "Doc.Date{}", "Doc.Date", "");
    value("group name alone", "Text", "Text", "");
    // Only the group name at the start decides that this is a value; whether the field exists in
    // the catalogue is not checked.
    value("unknown field of a group", "Item.Colour", "Item.Colour", "");
    // Totals carry no "Common" prefix, so a bare TotalCount matches no group name and is not taken
    // for a formula. Inside a tagged expression it is an ordinary part.
    none("common group total", "TotalCount");
    // The limit marker stands first, so the text does not begin with a group name. A caller has to
    // take the limit off with removeLimit before reading such a value.
    none("limited value", "CountStrart(Item.PrinterNameCountStop20)");
    none("plain text", "Hello world");
    none("empty", "");
    // Type tags are matched with regard to case.
    none("upper-case tag", "[INT]TotalCount");
    none("lone closing brace", "abc}");

    // The text before "=" is the save target, the tag gives the type, the braces give the format,
    // and the rest is split at the operators, which stay in the list as parts of their own.
    expression("saved double with literal", "Doc.F3=[double]DocHistory.Price*T(1.5){0.00}", "Doc.F3", Catalogue::Double,
               {"DocHistory.Price", "*", "T(1.5)"}, "0.00");
    // The split takes no account of parentheses: the minus inside T(-5) also separates, giving
    // "T(", "-" and "5)". Joined together the parts still give the original text.
    expression("negative int literal", "[int]T(-5)", "", Catalogue::Int, {"T(", "-", "5)"}, "");
    expression("datetime sum", "[datetime]Doc.Date+T(86400000){dd.MM.yyyy}", "", Catalogue::DateTime,
               {"Doc.Date", "+", "T(86400000)"}, "dd.MM.yyyy");
    // An equals sign after the tag belongs to the literal. Only one in front of the tag separates
    // a save target.
    expression("string with equals literal", "[string]T(a=b)", "", Catalogue::String, {"T(a=b)"}, "");
    expression("saved string with equals literal", "Doc.F1=[string]T(a=b)+Doc.Number", "Doc.F1", Catalogue::String,
               {"T(a=b)", "+", "Doc.Number"}, "");
    expression("tag after a prefix without equals", "x[int]TotalCount", "", Catalogue::Int, {"TotalCount"}, "");
    // The word in the brackets need not be an exact type name: "dateint" contains "int" and reads
    // as Int. Only the first tag is consumed, so "[double]" stays in the part.
    expression("type word decides by content", "[dateint][double]TotalPrice", "", Catalogue::Int, {"[double]TotalPrice"},
               "");
    // The empty part after the operator keeps the alternation of values and operators, so the
    // count stays odd. For the same reason a tag with nothing after it gives one empty part and
    // not an empty list.
    expression("trailing operator keeps an empty part", "[int]TotalCount-", "", Catalogue::Int, {"TotalCount", "-", ""},
               "");
    expression("tag alone", "[double]", "", Catalogue::Double, {""}, "");
    expression("lone closing brace stays in the part", "[int]X}", "", Catalogue::Int, {"X}"}, "");
    // Limit markers are not parts. The opening one stays attached to the part it precedes and the
    // closing one, with its count, to the part it follows, the same layout that limitParts
    // produces.
    expression("limited parts", "[double]CountStrart(TotalPrice*T(2)CountStop5)", "", Catalogue::Double,
               {"CountStrart(TotalPrice", "*", "T(2)CountStop5)"}, "");
}

void TstTolvarFormula::readText()
{
    QFETCH(QString, value);
    QFETCH(Formula::Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, save);
    QFETCH(Catalogue::RecordType, type);
    QFETCH(QStringList, parts);
    QFETCH(QString, format);
    // The group names are passed in, so the reader recognises values by the same list the
    // catalogue uses.
    const Formula::TextFormula formula = Formula::readText(value, Catalogue::groupNames());
    QCOMPARE(formula.kind, kind);
    QCOMPARE(formula.name, name);
    QCOMPARE(formula.save, save);
    // Rows of the other kinds carry a filler type, so comparing it would test nothing meaningful.
    if (kind == Formula::ExpressionFormula)
        QCOMPARE(formula.type, type);
    QCOMPARE(formula.parts, parts);
    if (kind != Formula::NoFormula)
        QCOMPARE(formula.format, format);
}

void TstTolvarFormula::readBarcode_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isFormula");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("three items") << "EAN 13:Item.PrefixWeight,DocHistory.F2,Random.5" << true << "EAN 13"
                                 << QStringList{"Item.PrefixWeight", "DocHistory.F2", "Random.5"};
    // No colon gives an empty item list, while a colon with nothing after it gives one empty item.
    // The two must stay distinct, or barcodeText could not restore the colon.
    QTest::newRow("type alone") << "QR Code" << true << "QR Code" << QStringList();
    QTest::newRow("empty item list") << "EAN 8:" << true << "EAN 8" << QStringList{""};
    // Reading stops at the second colon, so the rest of the literal and the item after it do not
    // come back. Commas split inside a literal as well, but there the items joined again give the
    // same text.
    QTest::newRow("literal with colon is cut") << "Code 128:T(a:b),Doc.Date" << true << "Code 128" << QStringList{"T(a"};
    QTest::newRow("literal with comma is cut") << "Code 128:T(a,b)" << true << "Code 128" << QStringList{"T(a", "b)"};
    QTest::newRow("empty items kept") << "ITF 14:,Doc.Date," << true << "ITF 14" << QStringList{"", "Doc.Date", ""};
    // The type has to match an entry of barcodeTypes() exactly, unlike in barcodeRecordType, which
    // ignores case and spaces.
    QTest::newRow("type in other case") << "ean 13:Doc.Date" << false << "" << QStringList();
    QTest::newRow("capital K") << "Code 16K:Doc.Date" << false << "" << QStringList();
    QTest::newRow("empty") << "" << false << "" << QStringList();
    QTest::newRow("plain value") << "4601234567893" << false << "" << QStringList();
}

void TstTolvarFormula::readBarcode()
{
    QFETCH(QString, value);
    QFETCH(bool, isFormula);
    QFETCH(QString, type);
    QFETCH(QStringList, items);
    const Formula::BarcodeFormula formula = Formula::readBarcode(value, Catalogue::barcodeTypes());
    QCOMPARE(formula.isFormula, isFormula);
    QCOMPARE(formula.type, type);
    QCOMPARE(formula.items, items);
    // The way back to text is checked unless a second colon has cut the items. Without any colon
    // indexOf gives -1, mid(0) is the whole value, and the check still runs, so a type alone is
    // covered too.
    if (isFormula && !value.mid(value.indexOf(QLatin1Char(':')) + 1).contains(QLatin1Char(':')))
        QCOMPARE(Formula::barcodeText(formula.type, formula.items), value);
}

void TstTolvarFormula::builtFormulasReadBack_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<Catalogue::RecordType>("type");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("format");
    QTest::newRow("int sum") << "" << Catalogue::Int << QStringList{"TotalCount", "+", "T(2)"} << "";
    // These three parts come back as five: "T(", "-", "5)", "*" and "TotalCount".
    QTest::newRow("int negative literal") << "" << Catalogue::Int << QStringList{"T(-5)", "*", "TotalCount"} << "";
    QTest::newRow("double saved, formatted") << "Doc.F3" << Catalogue::Double
                                             << QStringList{"DocHistory.Price", "*", "T(1.5)"} << "0.00";
    // The exponent sign splits as well: "T(1e", "-", "05)", "/" and "Item.Price".
    QTest::newRow("double small literal") << "" << Catalogue::Double << QStringList{"T(1e-05)", "/", "Item.Price"}
                                          << "0.0000";
    QTest::newRow("datetime plus day") << "" << Catalogue::DateTime << QStringList{"Doc.Date", "+", "T(86400000)"}
                                       << "dd.MM.yy HH:mm";
    // The literal holds both an equals sign and a minus. The first must not be taken for the save
    // separator, and the second turns five written parts into seven read ones.
    QTest::newRow("string saved") << "GlobalField.9" << Catalogue::String
                                  << QStringList{"Doc.Number", "+", "T(a=b-c)", "+", "Item.PrinterName"} << "0.0";
    QTest::newRow("limited") << "" << Catalogue::Double << QStringList{"CountStrart(TotalPrice", "-", "T(3)CountStop12)"}
                             << "";
}

// What the expression tab writes reads back to parts that give the same text again, with the
// same save target, type and format.
void TstTolvarFormula::builtFormulasReadBack()
{
    QFETCH(QString, save);
    QFETCH(Catalogue::RecordType, type);
    QFETCH(QStringList, parts);
    QFETCH(QString, format);
    const QString text = Formula::expressionText(save, Formula::typeTag(type), parts, format);
    const Formula::TextFormula formula = Formula::readText(text, Catalogue::groupNames());
    QCOMPARE(formula.kind, Formula::ExpressionFormula);
    QCOMPARE(formula.save, save);
    QCOMPARE(formula.type, type);
    QCOMPARE(formula.format, format);
    // The lists themselves may differ, because a literal containing an operator is read as several
    // parts. Only the joined text is required to agree.
    QCOMPARE(formula.parts.join(QString()), parts.join(QString()));
    QCOMPARE(Formula::expressionText(formula.save, Formula::typeTag(formula.type), formula.parts, formula.format), text);
    // An expression built in the dialog ends with a value: an odd number of parts.
    QCOMPARE(formula.parts.size() % 2, 1);
}

void TstTolvarFormula::limits()
{
    // The count is written between the CountStop marker and the closing parenthesis, directly
    // after the limited text. The markers' spelling is part of the stored form, so changing it
    // would make existing formulas unreadable.
    QCOMPARE(Formula::limitText(QStringLiteral("Item.PrinterName"), QStringLiteral("20")),
             QStringLiteral("CountStrart(Item.PrinterNameCountStop20)"));
    QCOMPARE(Formula::removeLimit(QStringLiteral("CountStrart(Item.PrinterNameCountStop20)")),
             QStringLiteral("Item.PrinterName"));
    // Only the markers and the count go. Text after the limit stays, so both brace groups end up
    // side by side.
    QCOMPARE(Formula::removeLimit(QStringLiteral("CountStrart(Doc.Date{dd.MM.yy}CountStop5){yyyy}")),
             QStringLiteral("Doc.Date{dd.MM.yy}{yyyy}"));
    QStringList items{"Doc.Date", "T(ab)", "Random.5"};
    // The limit runs from the given index to the end of the list: the opening marker goes before
    // item 1 and the closing one after the last item. Item 0 is untouched.
    Formula::limitParts(items, 1, QStringLiteral("7"));
    QCOMPARE(items, (QStringList{"Doc.Date", "CountStrart(T(ab)", "Random.5CountStop7)"}));
    QCOMPARE(Formula::barcodeText(QStringLiteral("EAN 13"), items),
             QStringLiteral("EAN 13:Doc.Date,CountStrart(T(ab),Random.5CountStop7)"));
    Formula::limitParts(items, 5, QStringLiteral("3")); // no such item: nothing changes
    QCOMPARE(items.last(), QStringLiteral("Random.5CountStop7)"));
}

void TstTolvarFormula::removingTheLastPart_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("no limit") << QStringList{"A", "B"} << QStringList{"A"};
    // Removing the last part takes CountStop12) with it, so the opening marker that it closed has
    // to be taken from the first part too.
    QTest::newRow("limit over both") << QStringList{"CountStrart(A", "BCountStop12)"} << QStringList{"A"};
    QTest::newRow("limit over the last") << QStringList{"A", "CountStrart(BCountStop12)"} << QStringList{"A"};
    // The limit of 3 opens and closes within the last part and disappears with it. Only the limit
    // of 9 has an opening marker left to remove.
    QTest::newRow("two limits ending together")
        << QStringList{"CountStrart(A", "CountStrart(BCountStop3)CountStop9)"} << QStringList{"A"};
    // Both limits end in the last part and both begin in the first, so two opening markers are
    // removed from the same part.
    QTest::newRow("two limits from one part")
        << QStringList{"CountStrart(CountStrart(A", "B", "CCountStop3)CountStop9)"} << QStringList{"A", "B"};
    // This limit closes before the last part, so it does not depend on it and is kept whole.
    QTest::newRow("limit ending earlier") << QStringList{"CountStrart(A", "BCountStop4)", "C"}
                                          << QStringList{"CountStrart(A", "BCountStop4)"};
    // Markers pair by nesting: CountStop7 belongs to the outer opening marker, so that one goes
    // while the limit of 2 around B keeps both of its ends.
    QTest::newRow("inner limit kept") << QStringList{"CountStrart(A", "CountStrart(BCountStop2)", "CCountStop7)"}
                                      << QStringList{"A", "CountStrart(BCountStop2)"};
    QTest::newRow("only part") << QStringList{"CountStrart(ACountStop5)"} << QStringList();
    QTest::newRow("no parts") << QStringList() << QStringList();
}

// What is left after the last part goes has every limit closed again.
void TstTolvarFormula::removingTheLastPart()
{
    QFETCH(QStringList, parts);
    QFETCH(QStringList, left);
    // The row itself has to be balanced, otherwise the same check after the removal would prove
    // nothing.
    QVERIFY(Formula::limitsBalanced(parts.join(QString())));
    Formula::removeLastPart(parts);
    QCOMPARE(parts, left);
    QVERIFY(Formula::limitsBalanced(parts.join(QString())));
    QVERIFY(!Formula::limitsBalanced(QStringLiteral("CountStrart(A")));
    // The numbers of opening and closing markers agree here, but the closing one comes first: the
    // order counts too.
    QVERIFY(!Formula::limitsBalanced(QStringLiteral("ACountStop5)CountStrart(")));
}

void TstTolvarFormula::dateTimeLiteral_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("one day") << 0 << 0 << 1 << 0 << qint64(86400000);
    QTest::newRow("one hour") << 0 << 0 << 0 << 1 << qint64(3600000);
    // Thirty days are 2592000000 ms, more than a 32-bit int holds, so the product has to start
    // from a qint64.
    QTest::newRow("month of thirty days") << 0 << 1 << 0 << 0 << qint64(30) * 86400000;
    // As a duration nothing is clamped: 9 years of 365 days, 9999 months of 30 days and 9999 days
    // make 313254 days, or 7518096 hours, and the 9999 hours are added to that.
    QTest::newRow("all limits as duration") << 9 << 9999 << 9999 << 9999
                                            << ((qint64(9) * 365 + 9999 * 30 + 9999) * 24 + 9999) * 3600000;
    // The year decides the meaning. Up to 1970 the four numbers are a length of time, from 1971 on
    // they are a local calendar instant; this row and the 1971 one hold the boundary from both
    // sides.
    QTest::newRow("1970 is still a duration") << 1970 << 0 << 0 << 0 << qint64(1970) * 365 * 86400000;
    // In a date, zero month and day are raised to 1, giving 1 January.
    QTest::newRow("2020 alone") << 2020 << 0 << 0 << 0 << localMsecs(2020, 1, 1, 0);
    QTest::newRow("1971 first instant") << 1971 << 1 << 1 << 0 << localMsecs(1971, 1, 1, 0);
    // The day is limited to the length of the month in that year, so 31 February 2020 becomes the
    // 29th, and in 2021 the limit is the 28th.
    QTest::newRow("leap day clamps") << 2020 << 2 << 31 << 10 << localMsecs(2020, 2, 29, 10);
    QTest::newRow("february clamps") << 2021 << 2 << 30 << 0 << localMsecs(2021, 2, 28, 0);
    // Excess values are clamped and not carried over: month 13 stays in 2022 as December, and hour
    // 99 becomes 23 of the same day.
    QTest::newRow("month above twelve") << 2022 << 13 << 5 << 0 << localMsecs(2022, 12, 5, 0);
    QTest::newRow("hour above 23") << 2022 << 6 << 15 << 99 << localMsecs(2022, 6, 15, 23);
    QTest::newRow("year 9999") << 9999 << 12 << 31 << 23 << localMsecs(9999, 12, 31, 23);
}

void TstTolvarFormula::dateTimeLiteral()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(qint64, expected);
    QCOMPARE(Formula::dateTimeLiteral(year, month, day, hour), expected);
}

void TstTolvarFormula::barcodeRecordType_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("type");
    QTest::newRow("EAN 13") << "EAN 13:Doc.Date" << 1;
    // Case and spaces are ignored, so this reduces to the same type as "EAN 13". Only the text
    // before the colon is looked at.
    QTest::newRow("ean13 in any case and spacing") << " e A n 1 3 :x" << 1;
    // The whole type text is compared: a match on the beginning would return 1, the number of EAN
    // 13.
    QTest::newRow("EAN 13 + 5") << "EAN 13 + 5:Doc.Date" << 2;
    QTest::newRow("GS1 Stacked Omnidirectional") << "GS1 Stacked Omnidirectional:x" << 5;
    QTest::newRow("Code 16k") << "Code 16k:x" << 10;
    QTest::newRow("type without items") << "QR Code" << 14;
    QTest::newRow("ITF 14") << "ITF 14:x,y" << 15;
    // A type that is not in the list gives -1, as does an empty formula; 0 could not serve for
    // that, being a valid list index.
    QTest::newRow("unknown type") << "Code 11:x" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstTolvarFormula::barcodeRecordType()
{
    QFETCH(QString, formula);
    QFETCH(int, type);
    QCOMPARE(Formula::barcodeRecordType(formula), type);
}

int main(int argc, char **argv)
{
    // A zone with an offset from UTC, so that a local instant differs from a UTC one; the
    // POSIX form needs no zone database.
    qputenv("TZ", "MSK-3");
    // Makes the C library read the new TZ value. Both lines have to come before any local time is
    // computed, which is why the program has its own main. In the POSIX form the sign is reversed:
    // MSK-3 lies three hours east of UTC.
    tzset();
    QCoreApplication app(argc, argv);
    TstTolvarFormula test;
    // The result is the number of failed tests, so the process exits with zero only if none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tolvarformula.moc"
