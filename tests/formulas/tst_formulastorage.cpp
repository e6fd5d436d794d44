// Formulas stored in a template: a database-field formula in the jsonValue and formulaString
// attributes of text and barcode records and a TolvarSmartPrint formula in their value are
// written with the template and read back unchanged, characters that XML escapes included.

#include "databaseformula.h"
#include "tolvarcatalogue.h"
#include "tolvarformula.h"

#include "barcoderecord.h"
#include "templatereader.h"
#include "textrecord.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using labels::BarcodeRecord;
using labels::Formatting;
using labels::TextRecord;

namespace {

// The order of the members matters: roundTrip() fills a Stored from a brace list, and as the first
// three are all QString, swapping them would compile and put texts in the wrong places. Rows that
// leave formula at false hold a TolvarSmartPrint text in value.
struct Stored
{
    QString value;
    QString formulaString;
    QString jsonValue;
    bool formula = false;
};

// A function template, because text and barcode records are filled through setters of the same
// names, whatever their common base offers.
template<typename Record>
void store(Record &record, const Stored &stored)
{
    record.setValue(stored.value);
    record.setFormulaString(stored.formulaString);
    record.setJsonValue(stored.jsonValue);
    record.setFormula(stored.formula);
}

// A template of one text and one barcode field, written with the records' own writers.
QString templateWith(const Stored &stored)
{
    TextRecord text;
    text.setFieldName(QStringLiteral("Caption"));
    text.setFontSize(10);
    text.setWidth(30);
    text.setHeight(8);
    store(text, stored);
    BarcodeRecord barcode;
    barcode.setFieldName(QStringLiteral("Code"));
    barcode.setType(BarcodeRecord::Ean13);
    barcode.setHeight(12);
    barcode.setFontSize(8);
    barcode.setPrintHri(true);
    store(barcode, stored);

    QDomDocument document;
    // The tree has a Data root with Formatting, which holds the records, and Labels beside it.
    // Labels stays empty, since only the records are compared.
    QDomElement data = document.createElement(QStringLiteral("Data"));
    document.appendChild(data);
    QDomElement formatting = document.createElement(QStringLiteral("Formatting"));
    formatting.setAttribute(QStringLiteral("Width"), 40);
    formatting.setAttribute(QStringLiteral("Height"), 30);
    data.appendChild(formatting);
    QDomElement textElement = document.createElement(QStringLiteral("text"));
    formatting.appendChild(text.toElement(textElement));
    QDomElement barcodeElement = document.createElement(QStringLiteral("barcode"));
    formatting.appendChild(barcode.toElement(barcodeElement));
    data.appendChild(document.createElement(QStringLiteral("Labels")));
    // Turning the tree into text brings XML escaping into the round trip. Without this step
    // special characters would never be escaped and read back.
    return document.toString();
}

} // namespace

// QtTest carries the column values in a QVariant, so Stored has to be declared to the metatype
// system before addColumn and QFETCH use it. The macro specialises a Qt template and must stand at
// global scope.
Q_DECLARE_METATYPE(Stored)

class TstFormulaStorage : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
};

void TstFormulaStorage::roundTrip_data()
{
    QTest::addColumn<Stored>("stored");

    QJsonObject common{{QStringLiteral("value_type"), QStringLiteral("string")}};
    QJsonObject part{{QStringLiteral("value_part_type"), QStringLiteral("fixed")},
                     {QStringLiteral("value_part"), QStringLiteral("<a href=\"x\">&amp;</a> \xc2\xab'\xc2\xbb\tend")},
                     {QStringLiteral("value_part_table"), QString()}};
    QJsonArray formula{QJsonObject{{QStringLiteral("element_type"), QStringLiteral("static")},
                                   {QStringLiteral("element_value"), QStringLiteral("Line one\nLine two")}},
                       QJsonObject{{QStringLiteral("element_type"), QStringLiteral("dynamic")},
                                   {QStringLiteral("element_value"), QJsonArray{common, part}}}};
    Stored database;
    database.jsonValue = DatabaseFormula::toText(formula);
    QStringList texts;
    // No tables are passed, since the only value in the formula is a fixed one and needs no field
    // title.
    for (const QJsonValue &element : formula)
        texts << DatabaseFormula::elementText(element, {}, DatabaseFormula::defaultUnits());
    // Here the tab and the line break stand raw, while the JSON text holds them as escapes. XML
    // turns a raw tab or line break in an attribute into a blank on reading, so this text survives
    // only if they are written as character references.
    database.formulaString = DatabaseFormula::formulaText(texts);
    database.value = database.formulaString;
    database.formula = true;
    QTest::newRow("database formula") << database;

    Stored tolvar;
    tolvar.value = TolvarFormula::expressionText(QStringLiteral("Doc.F3"), QStringLiteral("[string]"),
                                                 {QStringLiteral("T(<b> & \"c\")"), QStringLiteral("+"), QStringLiteral("Doc.Number")},
                                                 QStringLiteral("0.00"));
    QTest::newRow("TolvarSmartPrint expression") << tolvar;
    Stored barcode;
    barcode.value = TolvarFormula::barcodeText(QStringLiteral("EAN 13 + 5"), {QStringLiteral("Item.PrefixWeight"), QStringLiteral("S(1&2)")});
    QTest::newRow("TolvarSmartPrint barcode") << barcode;
}

void TstFormulaStorage::roundTrip()
{
    QFETCH(Stored, stored);
    Formatting tmpl;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    QVERIFY2(reader.read(templateWith(stored), tmpl, labels), qPrintable(reader.errorString()));
    QCOMPARE(tmpl.records().size(), 2);
    for (const labels::RecordEntry &entry : tmpl.records()) {
        Stored back;
        // The type has to be checked before the static cast. templateWith() writes one text and
        // one barcode record, so whatever is not Text is the barcode.
        if (entry.type() == labels::RecordEntry::Text) {
            const auto *text = static_cast<const TextRecord *>(entry.record().get());
            back = {text->value(), text->formulaString(), text->jsonValue(), text->isFormula()};
        } else {
            const auto *code = static_cast<const BarcodeRecord *>(entry.record().get());
            back = {code->value(), code->formulaString(), code->jsonValue(), code->isFormula()};
        }
        QCOMPARE(back.value, stored.value);
        QCOMPARE(back.formulaString, stored.formulaString);
        QCOMPARE(back.jsonValue, stored.jsonValue);
        QCOMPARE(back.formula, stored.formula);
    }
    // And the stored texts still read as the formulas they were.
    QJsonArray formula;
    QString error;
    // The TolvarSmartPrint rows set no jsonValue, and parse() takes an empty text as a formula
    // without elements, so this line holds for them too.
    QVERIFY(DatabaseFormula::parse(stored.jsonValue, formula, error));
    // The value of the database row is its readable text and no TolvarSmartPrint formula, so that
    // row is left out. The others hold either an expression or a barcode text, and being
    // recognised by one of the two readers is enough.
    if (!stored.value.isEmpty() && !stored.formula)
        QVERIFY(TolvarFormula::readText(stored.value, TolvarCatalogue::groupNames()).kind != TolvarFormula::NoFormula
                || TolvarFormula::readBarcode(stored.value, TolvarCatalogue::barcodeTypes()).isFormula);
}

QTEST_GUILESS_MAIN(TstFormulaStorage)
#include "tst_formulastorage.moc"
