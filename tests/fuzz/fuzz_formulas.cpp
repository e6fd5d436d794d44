// The parse-back of stored field formulas in both notations: the TolvarSmartPrint value,
// expression and barcode texts, and the database-field JSON formula with its readable texts,
// checks and compact text. Stored formulas come from templates, which are outside input.
#include "databaseformula.h"
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "tolvarcatalogue.h"
#include "tolvarformula.h"

#include <QJsonArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool isOperator(const QString &part)
{
    return part.size() == 1 && QStringLiteral("+-*/").contains(part.at(0));
}

void tolvarText(const QString &text)
{
    static const QStringList groups = TolvarCatalogue::groupNames();
    static const QStringList types = TolvarCatalogue::barcodeTypes();
    const TolvarFormula::TextFormula formula = TolvarFormula::readText(text, groups);
    if (formula.kind == TolvarFormula::ExpressionFormula) {
        // Values and operators alternate, starting and ending with a value.
        if (formula.parts.size() % 2 != 1)
            __builtin_trap();
        for (int i = 0; i < formula.parts.size(); ++i) {
            if (isOperator(formula.parts.at(i)) != (i % 2 == 1))
                __builtin_trap();
        }
        TolvarFormula::expressionText(formula.save, TolvarFormula::typeTag(formula.type), formula.parts, formula.format);
    }
    const TolvarFormula::BarcodeFormula barcode = TolvarFormula::readBarcode(text, types);
    if (barcode.isFormula && text.count(QLatin1Char(':')) <= 1
        && TolvarFormula::barcodeText(barcode.type, barcode.items) != text)
        __builtin_trap(); // a barcode formula of one colon reads back to itself
    TolvarFormula::barcodeRecordType(text);
    QString limited = TolvarFormula::removeLimit(TolvarFormula::limitText(text, QStringLiteral("5")));
    Q_UNUSED(limited)
}

void databaseFormula(const QString &text)
{
    QJsonArray formula;
    QString error;
    if (!DatabaseFormula::parse(text, formula, error)) {
        if (error.isEmpty())
            __builtin_trap(); // a failed parse always says why
        return;
    }
    static const DatabaseFormula::Units units = DatabaseFormula::defaultUnits();
    const DatabaseFormula::Tables tables;
    QStringList texts;
    for (const QJsonValue &element : qAsConst(formula)) {
        texts << DatabaseFormula::elementText(element, tables, units);
        QString errors;
        DatabaseFormula::validateElement(element, errors);
        const QJsonObject common = element.toObject().value(QLatin1String("element_value")).toArray().at(0).toObject();
        const QString format = common.value(QLatin1String("value_format")).toString();
        const QString type = common.value(QLatin1String("value_type")).toString();
        DatabaseFormula::formatToStored(DatabaseFormula::storedToFormat(format, type), type);
    }
    DatabaseFormula::formulaText(texts);
    // The compact text reads back to the same formula.
    QJsonArray again;
    if (!DatabaseFormula::parse(DatabaseFormula::toText(formula), again, error) || again != formula)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // The four date inputs of a datetime literal, each 0 to 9999 as the dialog allows.
    const int year = input.word() % 10000;
    const int month = input.word() % 10000;
    const int day = input.word() % 10000;
    const int hour = input.word() % 10000;
    TolvarFormula::dateTimeLiteral(year, month, day, hour);
    const QString text = QString::fromUtf8(input.rest());
    tolvarText(text);
    databaseFormula(text);
    return 0;
}
