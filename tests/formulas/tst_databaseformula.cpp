// The database-field formula: its compact JSON text (judged by Python's json module), the
// format conversions, the readable texts of elements and the checks of an element.

#include "databaseformula.h"

#include "jsonoracle.h"

#include <QJsonDocument>
#include <QtTest>

using labels::Formatting;

namespace {

// Without a type argument the field gets "all", as Name, Shadow and Twin do below. All three texts
// are decoded as UTF-8, so a caller may pass non-ASCII bytes.
Formatting::ExpressionField field(const char *visible, const char *service, const char *type = "all")
{
    Formatting::ExpressionField f;
    f.visibleName = QString::fromUtf8(visible);
    f.serviceName = QString::fromUtf8(service);
    f.type = QString::fromUtf8(type);
    return f;
}

// Both tables hold a field with the service name price, shown as Price in goods and as Shadow in
// totals, so a lookup that ignored the table would give the wrong title. The order of the list
// matters as well: totals has to stand before its twin for the first match to be the expected one.
DatabaseFormula::Tables sampleTables()
{
    Formatting::ExpressionTable goods;
    goods.visibleName = QStringLiteral("Goods");
    goods.serviceName = QStringLiteral("goods");
    goods.fields = {field("Price", "price", "double"), field("Qty", "qty", "int"), field("DocDate", "doc_date", "datetime"),
                    field("Name", "name")};
    Formatting::ExpressionTable totals;
    totals.visibleName = QStringLiteral("Totals");
    totals.serviceName = QStringLiteral("totals");
    totals.fields = {field("Total", "total", "double"), field("Shadow", "price")};
    // A second table of the same service name is never looked at.
    Formatting::ExpressionTable twin = totals;
    // Twin takes the service name total, for which titles() expects "Total". A lookup that ran on
    // to the last match would return "Twin" and fail there.
    twin.fields = {field("Twin", "total")};
    return {goods, totals, twin};
}

// Parses one JSON value of any kind. A QJsonDocument holds an array or an object at its top, so
// the text is wrapped in brackets first: the bare string "static" becomes ["static"], and its
// first item is the value wanted.
QJsonValue json(const char *text)
{
    const QByteArray wrapped = QByteArray("[") + text + "]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // An error here lies in the test's own data, so the program stops at once instead of handing a
    // null value to the code under test.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON %s: %s", text, qPrintable(error.errorString()));
    // Only the first value is returned. A text such as 1,2 would parse inside the brackets and
    // lose its second value without notice, so pass exactly one.
    return document.array().first();
}

} // namespace

class TstDatabaseFormula : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data();
    void textForm();
    void parse_data();
    void parse();
    void formatToStored_data();
    void formatToStored();
    void storedToFormat_data();
    void storedToFormat();
    void titles();
    void elementText_data();
    void elementText();
    void formulaText();
    void validate_data();
    void validate();
};

// The rows hold well-formed arrays only, because textForm() requires each of them to parse. Broken
// texts belong in parse_data().
void TstDatabaseFormula::textForm_data()
{
    QTest::addColumn<QString>("stored");
    // The members are not in alphabetical order here, so a writer that kept the input order and
    // one that sorts would give different texts.
    QTest::newRow("built by the dialog")
        << QStringLiteral(R"([{"element_type":"static","element_value":"Total: "},{"element_type":"dynamic","element_value":[)"
                          R"({"value_type":"double","value_format":"2","save_table":"totals","save_field":"total"},)"
                          R"({"value_part_type":"variable","value_part":"price","value_part_table":"goods","value_part_action":"*"},)"
                          R"({"value_part_type":"fixed","value_part":"1.5","value_part_table":"goods"}]}])");
    // By code point the one-letter keys sort as B, Z, _, a, b, while an order that ignores case
    // would put b next to B. The row fails if the writer and the oracle sort by different rules.
    QTest::newRow("keys of every case and sign")
        << QStringLiteral(R"([{"b":"1","B":"2","_":"3","a":"4","Z":"5","element_type":"static","element_value":"x"}])");
    // The doubled backslashes leave JSON escapes in the stored text: the parser reads a quote, a
    // backslash, a line break, a tab and the control character U+0001, and the writer has to
    // escape them again. The slash needs no escape in JSON.
    QTest::newRow("texts that need escaping")
        << QStringLiteral("[{\"element_type\":\"static\",\"element_value\":\"q\\\"b\\\\s/\\n\\t\\u0001 \xc3\xa9 \xe2\x80\xa8 "
                          "\xd0\x98\xd1\x82\xd0\xbe\xd0\xb3\xd0\xbe\"}]");
    // Members and element types that the formula code has no use for still have to be written
    // back, or reading and saving a formula would lose data.
    QTest::newRow("unknown members and element types survive")
        << QStringLiteral(R"([{"element_type":"picture","element_value":{"x":["a",{"y":"z"}]},"note":"kept"},)"
                          R"({"element_type":"dynamic","element_value":[{"value_type":"int","extra":"1"},{"value_part":"7","value_part_type":"fixed","colour":"red"}]}])");
    QTest::newRow("empty") << QStringLiteral("[]");
}

// A stored formula read and written again is the canonical compact text of the same JSON.
void TstDatabaseFormula::textForm()
{
    QFETCH(QString, stored);
    QJsonArray formula;
    QString error;
    QVERIFY(DatabaseFormula::parse(stored, formula, error));
    QCOMPARE(error, QString());
    const QString written = DatabaseFormula::toText(formula);
    // The oracle gets the original text and not the parsed array, so a member that parse() dropped
    // shows up as a difference.
    QCOMPARE(written, pythonCanonicalJson(stored));
    QJsonArray again;
    QVERIFY(DatabaseFormula::parse(written, again, error));
    // Equal arrays after the second reading mean that saving a formula over and over cannot make
    // it drift.
    QCOMPARE(again, formula);
}

// Success and the number of elements are separate columns because valid JSON that is no array is
// accepted as a formula without elements: the object at top gives true, no error and 0.
void TstDatabaseFormula::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("elements");
    // An empty text counts as an empty formula and not as an error, although it is no JSON
    // document.
    QTest::newRow("empty text") << "" << true << "" << 0;
    QTest::newRow("no elements") << "[]" << true << "" << 0;
    QTest::newRow("object at top") << R"({"element_type":"static","element_value":"x"})" << true << "" << 0;
    // The error texts in the failing rows are the wordings of QJsonParseError, so a Qt that words
    // them differently would break these rows and not the formula code.
    QTest::newRow("not JSON") << "Price*Qty" << false << "illegal value" << 0;
    QTest::newRow("cut short") << R"([{"element_type":"static"})" << false << "unterminated array" << 0;
    // The parser gives up at its nesting limit, before it gets to the missing closing brackets, so
    // the error names the depth and not an unterminated array.
    QTest::newRow("nested too deep") << QString(5000, QLatin1Char('[')) << false << "too deeply nested document" << 0;
    // Items are counted but their shape is not checked: a number, a string, null, an array and an
    // empty object make 5. Judging them is left to elementText() and validateElement().
    QTest::newRow("elements of any shape") << R"([1,"x",null,[],{}])" << true << "" << 5;
}

void TstDatabaseFormula::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, elements);
    // Both outputs start filled, so a parse() that returned without resetting them is noticed:
    // failing rows expect 0 elements, and successful rows expect an empty error.
    QJsonArray formula{QStringLiteral("left over")};
    QString errorText = QStringLiteral("left over");
    QCOMPARE(DatabaseFormula::parse(text, formula, errorText), ok);
    QCOMPARE(errorText, error);
    QCOMPARE(formula.size(), elements);
}

// For numbers the stored form is a count of digits: an int counts all of them, so 0000 gives 4,
// and a double counts those after the comma, so 0,00 gives 2. A datetime stores the pattern
// itself, and a type without formats stores an empty text.
void TstDatabaseFormula::formatToStored_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::newRow("int digits") << "0000" << "int" << "4";
    QTest::newRow("int typed by the user") << "0000000" << "int" << "7";
    // The type is matched without regard to case, so INT counts digits just as int does.
    QTest::newRow("type in other case") << "00" << "INT" << "2";
    QTest::newRow("double decimals") << "0,00" << "double" << "2";
    QTest::newRow("double one decimal") << "0,0" << "double" << "1";
    QTest::newRow("datetime pattern") << "dd.MM.yyyy HH:mm" << "datetime" << "dd.MM.yyyy HH:mm";
    // The format would be a valid one for a double, so the empty result shows that the type
    // decides and not the look of the text.
    QTest::newRow("string has none") << "0,00" << "string" << "";
    QTest::newRow("unknown type") << "00" << "float" << "";
}

void TstDatabaseFormula::formatToStored()
{
    QFETCH(QString, format);
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QCOMPARE(DatabaseFormula::formatToStored(format, type), stored);
}

// The way back from the stored count to the shown pattern has to cope with any stored text. An int
// shows at least one digit, so both 0 and "four", which is no number, give 0.
void TstDatabaseFormula::storedToFormat_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    QTest::newRow("int four digits") << "4" << "int" << "0000";
    QTest::newRow("int zero gives one digit") << "0" << "int" << "0";
    QTest::newRow("int not a number") << "four" << "int" << "0";
    QTest::newRow("double one decimal") << "1" << "double" << "0,0";
    QTest::newRow("double two decimals") << "2" << "double" << "0,00";
    // A negative count adds no decimals, but the comma is still written after the leading zero.
    QTest::newRow("double negative") << "-3" << "double" << "0,";
    QTest::newRow("datetime unchanged") << "dd.MM.yy" << "datetime" << "dd.MM.yy";
    QTest::newRow("string shows nothing") << "2" << "string" << "";
    // Two billion zeros would need about 4 GB as 16-bit characters, so the count is cut to
    // maxFormatDigits. The row takes the constant itself and so follows a change of the limit.
    QTest::newRow("huge count is capped") << "2000000000" << "int"
                                          << QString(DatabaseFormula::maxFormatDigits, QLatin1Char('0'));
}

void TstDatabaseFormula::storedToFormat()
{
    QFETCH(QString, stored);
    QFETCH(QString, type);
    QFETCH(QString, format);
    QCOMPARE(DatabaseFormula::storedToFormat(stored, type), format);
}

// Type names are matched in any case, but table, field and unit names must match exactly: "Totals"
// is not "totals", and "days" is not "Days". A name that is not found gives an empty text, not the
// stored name.
void TstDatabaseFormula::titles()
{
    QCOMPARE(DatabaseFormula::valueTypeTitle(QStringLiteral("int")), QStringLiteral("Integer"));
    QCOMPARE(DatabaseFormula::valueTypeTitle(QStringLiteral("DOUBLE")), QStringLiteral("Double"));
    QCOMPARE(DatabaseFormula::valueTypeTitle(QStringLiteral("string")), QStringLiteral("Text"));
    QCOMPARE(DatabaseFormula::valueTypeTitle(QStringLiteral("DateTime")), QStringLiteral("DateTime"));
    QCOMPARE(DatabaseFormula::valueTypeTitle(QStringLiteral("float")), QString());

    const auto tables = sampleTables();
    QCOMPARE(DatabaseFormula::fieldTitle(tables, QStringLiteral("totals"), QStringLiteral("total")), QStringLiteral("Total"));
    QCOMPARE(DatabaseFormula::fieldTitle(tables, QStringLiteral("totals"), QStringLiteral("price")), QStringLiteral("Shadow"));
    QCOMPARE(DatabaseFormula::fieldTitle(tables, QStringLiteral("Totals"), QStringLiteral("total")), QString());
    QCOMPARE(DatabaseFormula::fieldTitle(tables, QStringLiteral("goods"), QStringLiteral("gone")), QString());

    const auto units = DatabaseFormula::defaultUnits();
    QCOMPARE(units.value(QStringLiteral("datetime")).keys(),
             (QStringList{"Days", "Hours", "Minutes", "Months", "Years"}));
    QCOMPARE(DatabaseFormula::unitTitle(units, QStringLiteral("datetime"), QStringLiteral("Days")), QStringLiteral("Days"));
    // In a stored formula dt marks the date field itself. It is no unit of an amount, so it has no
    // title.
    QCOMPARE(DatabaseFormula::unitTitle(units, QStringLiteral("datetime"), QStringLiteral("dt")), QString());
    QCOMPARE(DatabaseFormula::unitTitle(units, QStringLiteral("datetime"), QStringLiteral("days")), QString());
    // Units belong to a value type: Days is known for datetime and unknown for int.
    QCOMPARE(DatabaseFormula::unitTitle(units, QStringLiteral("int"), QStringLiteral("Days")), QString());
}

// The first entry of element_value holds the common parameters: the result type, the format and
// the save target. Each later entry is one value together with the action that follows it.
void TstDatabaseFormula::elementText_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    // The parts come in this order: the save field gives "Total=", the type "[Double]", the stored
    // count 2 "{0,00}", then Price with its action "*", and Qty without one.
    QTest::newRow("saved double") << R"({"element_type":"dynamic","element_value":[{"value_type":"double","value_format":"2",)"
                                     R"("save_table":"totals","save_field":"total"},{"value_part_type":"variable","value_part":"price",)"
                                     R"("value_part_table":"goods","value_part_action":"*"},{"value_part_type":"variable",)"
                                     R"("value_part":"qty","value_part_table":"goods"}]})"
                                  << "Total=[Double]{0,00}Price*Qty";
    // The blank belongs to the unit and stays when the unit has no title: dt leaves "DocDate "
    // before the plus, while Days gives "3 Days". The unknown unit Weeks further down leaves "5 "
    // for the same reason.
    QTest::newRow("datetime plus days") << R"({"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
                                           R"({"value_part_type":"variable","value_part":"doc_date","value_part_table":"goods",)"
                                           R"("value_part_unit":"dt","value_part_action":"+"},{"value_part_type":"fixed",)"
                                           R"("value_part":"3","value_part_table":"goods","value_part_unit":"Days"}]})"
                                        << "[DateTime]DocDate +3 Days";
    QTest::newRow("common parameters only") << R"({"element_type":"dynamic","element_value":[{"value_type":"int"}]})"
                                            << "[Integer]";
    QTest::newRow("no entries") << R"({"element_type":"dynamic","element_value":[]})" << "[]";
    QTest::newRow("value that is no array") << R"({"element_type":"dynamic","element_value":"x"})" << "[]";
    // A field that is gone contributes no name, but its action stays, so the text shows a bare
    // plus. The second value also shows that "Fixed" is read like "fixed".
    QTest::newRow("field no longer there") << R"({"element_type":"dynamic","element_value":[{"value_type":"int"},)"
                                              R"({"value_part_type":"variable","value_part":"gone","value_part_table":"goods",)"
                                              R"("value_part_action":"+"},{"value_part_type":"Fixed","value_part":"2"}]})"
                                           << "[Integer]+2";
    // Both save members are present, so the equals sign is written even though no title is found.
    // The next row has no save_field and therefore gets no equals sign.
    QTest::newRow("save target no longer there") << R"({"element_type":"dynamic","element_value":[{"value_type":"int",)"
                                                    R"("save_table":"old","save_field":"gone"},{"value_part_type":"fixed","value_part":"1"}]})"
                                                 << "=[Integer]1";
    QTest::newRow("save table alone is no target") << R"({"element_type":"dynamic","element_value":[{"value_type":"int",)"
                                                      R"("save_table":"totals"},{"value_part_type":"fixed","value_part":"1"}]})"
                                                   << "[Integer]1";
    // The presence of value_format brings the braces. A string has no pattern to put into them, so
    // they stay empty.
    QTest::newRow("format on a string") << R"({"element_type":"dynamic","element_value":[{"value_type":"string",)"
                                           R"("value_format":"2"},{"value_part_type":"fixed","value_part":"ab"}]})"
                                        << "[Text]{}ab";
    QTest::newRow("unknown unit") << R"({"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
                                     R"({"value_part_type":"fixed","value_part":"5","value_part_unit":"Weeks"}]})"
                                  << "[DateTime]5 ";
    // The members are read as strings only, so 7, 8 and 9 come out as empty texts: nothing in the
    // brackets, no value and no action.
    QTest::newRow("numbers read as empty") << R"({"element_type":"dynamic","element_value":[{"value_type":7},)"
                                              R"({"value_part_type":"fixed","value_part":8,"value_part_action":9}]})"
                                           << "[]";
    QTest::newRow("static") << R"({"element_type":"Static","element_value":"Best before "})" << "Best before ";
    QTest::newRow("other type") << R"({"element_type":"picture","element_value":"x"})" << "";
    QTest::newRow("no object") << R"("static")" << "";
}

void TstDatabaseFormula::elementText()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QCOMPARE(DatabaseFormula::elementText(json(element.toUtf8().constData()), sampleTables(),
                                          DatabaseFormula::defaultUnits()),
             text);
}

void TstDatabaseFormula::formulaText()
{
    QCOMPARE(DatabaseFormula::formulaText({}), QString());
    QCOMPARE(DatabaseFormula::formulaText({QStringLiteral("Total: ")}), QStringLiteral("Formula element(Total: )"));
    // An element text that holds %1 itself has to come through unchanged. Filled in by repeated
    // QString::arg calls, it could be taken for a place marker.
    QCOMPARE(DatabaseFormula::formulaText({QStringLiteral("a + b"), QStringLiteral("%1")}),
             QStringLiteral("Formula element(a + b) + Formula element(%1)"));
}

// The messages are compared as a whole, so the rows also fix the order in which the checks report.
// The leftmost message ends without a line break, so whatever is reported next follows it on the
// same line, as in the last row.
void TstDatabaseFormula::validate_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("errors");
    const QString action = QStringLiteral("Formula element contains action, but no value specified after action!\n");
    const QString leftmost = QStringLiteral("Field that contains date has to be the leftmost operand. Any date modifiers "
                                            "should be after it.");
    QTest::newRow("static text") << R"({"element_type":"static","element_value":"x"})" << true << "";
    QTest::newRow("static empty") << R"({"element_type":"static","element_value":""})" << false << "Empty static value";
    // The number 5 read as a string is empty, hence the same message as for an empty text.
    QTest::newRow("static not a string") << R"({"element_type":"static","element_value":5})" << false
                                         << "Empty static value";
    QTest::newRow("int sum") << R"({"element_type":"dynamic","element_value":[{"value_type":"int"},)"
                                R"({"value_part_type":"fixed","value_part":"1","value_part_action":"+"},)"
                                R"({"value_part_type":"fixed","value_part":"2"}]})"
                             << true << "";
    QTest::newRow("common parameters only") << R"({"element_type":"dynamic","element_value":[{"value_type":"int"}]})"
                                            << false << "No values specified in the formula element.\n";
    // An array without any entry lacks even the common parameters and is reported differently from
    // one that holds nothing else.
    QTest::newRow("no entries") << R"({"element_type":"dynamic","element_value":[]})" << false
                                << "Value part is empty!\n";
    // The first value has the unit Days instead of dt, so the date is not leftmost. There is one
    // dt only, so the check for several dates stays silent.
    QTest::newRow("datetime starting with an amount")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
           R"({"value_part_type":"fixed","value_part":"3","value_part_unit":"Days","value_part_action":"+"},)"
           R"({"value_part_type":"variable","value_part":"doc_date","value_part_unit":"dt"}]})"
        << false << leftmost;
    // Dates are counted without regard to case, so dt and DT make two. The first value has the
    // exact dt, which satisfies the leftmost check.
    QTest::newRow("two date fields")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
           R"({"value_part_type":"variable","value_part":"doc_date","value_part_unit":"dt","value_part_action":"-"},)"
           R"({"value_part_type":"variable","value_part":"doc_date","value_part_unit":"DT"}]})"
        << false << "More than one date field in the formula element.\n";
    // The leftmost check, unlike the count of dates, compares the unit exactly: DT is not taken
    // for dt here, although DATETIME is accepted as the type.
    QTest::newRow("date unit compared exactly first")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"DATETIME"},)"
           R"({"value_part_type":"variable","value_part":"doc_date","value_part_unit":"DT"}]})"
        << false << leftmost;
    QTest::newRow("ends with an action")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"double"},)"
           R"({"value_part_type":"fixed","value_part":"2","value_part_action":"+"}]})"
        << false << action;
    QTest::newRow("messages accumulate")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"double"},)"
           R"({"value_part_type":"fixed","value_part":"","value_part_action":"+"}]})"
        << false << QStringLiteral("Value part is empty!\n") + action;
    // The first value has no value_part, which gives the empty message, and the unit Days, which
    // gives the leftmost one. The values a and b both carry dt, which makes two dates, and b ends
    // with an action.
    QTest::newRow("all four at once")
        << R"({"element_type":"dynamic","element_value":[{"value_type":"datetime"},)"
           R"({"value_part_type":"fixed","value_part_unit":"Days"},{"value_part":"a","value_part_unit":"dt"},)"
           R"({"value_part":"b","value_part_unit":"dt","value_part_action":"+"}]})"
        << false
        << QStringLiteral("Value part is empty!\n") + leftmost
               + QStringLiteral("More than one date field in the formula element.\n") + action;
}

void TstDatabaseFormula::validate()
{
    QFETCH(QString, element);
    QFETCH(bool, valid);
    QFETCH(QString, errors);
    QString text;
    QCOMPARE(DatabaseFormula::validateElement(json(element.toUtf8().constData()), text), valid);
    QCOMPARE(text, errors);
}

// A core application is enough, because nothing in these tests creates a widget.
QTEST_GUILESS_MAIN(TstDatabaseFormula)
#include "tst_databaseformula.moc"
