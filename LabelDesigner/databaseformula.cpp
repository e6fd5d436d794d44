/*
 * Converts database formulas between JSON text and arrays, describes them in readable translated
 * form, and checks their elements. A formula is an array of elements, each holding a type and a
 * value. A static value is plain text; a dynamic one is an array whose entry 0 holds the common
 * settings and whose later entries are the operands, each with an optional action joining it to
 * the next. The functions share no state: table and unit titles are passed in, and error texts go
 * out through reference parameters.
 */
#include "databaseformula.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

QString text(const QJsonObject &object, const char *key)
{
    // A missing key, or a value that is not a JSON string, reads as an empty string; a number
    // stored without quotes therefore counts as empty.
    return object.value(QLatin1String(key)).toString();
}

// A missing entry reads as an empty object.
QJsonObject entry(const QJsonArray &array, int index)
{
    return index < array.size() ? array.at(index).toObject() : QJsonObject();
}

} // namespace

DatabaseFormula::Units DatabaseFormula::defaultUnits()
{
    // The keys are the unit names looked up from stored formulas and stay untranslated; only the
    // titles go through tr.
    QMap<QString, QString> dateTime;
    dateTime.insert(QStringLiteral("Days"), tr("Days"));
    dateTime.insert(QStringLiteral("Hours"), tr("Hours"));
    dateTime.insert(QStringLiteral("Minutes"), tr("Minutes"));
    dateTime.insert(QStringLiteral("Months"), tr("Months"));
    dateTime.insert(QStringLiteral("Years"), tr("Years"));
    Units units;
    units.insert(QStringLiteral("datetime"), dateTime);
    return units;
}

QString DatabaseFormula::toText(const QJsonArray &formula)
{
    // Qt keeps the keys of an object sorted, and the compact form has no whitespace.
    return QString::fromUtf8(QJsonDocument(formula).toJson(QJsonDocument::Compact));
}

bool DatabaseFormula::parse(const QString &text, QJsonArray &formula, QString &errorText)
{
    // Both outputs are reset first, so a failed parse leaves an empty formula and not the caller's
    // previous one.
    formula = QJsonArray();
    errorText.clear();
    // Empty text means no formula. The JSON parser would report it as an error, so it is accepted
    // before parsing.
    if (text.isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        errorText = error.errorString();
        return false;
    }
    // Valid JSON whose top level is an object also returns true, but yields an empty formula.
    if (document.isArray())
        formula = document.array();
    return true;
}

bool DatabaseFormula::isType(const QString &text, const char *type)
{
    return text.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

QString DatabaseFormula::formatToStored(const QString &format, const QString &valueType)
{
    // Numeric formats are stored as a digit count: "00000" for an integer becomes "5". For a
    // double the leading "0," is not counted, so "0,00" becomes "2". Dates keep the format text
    // itself.
    if (isType(valueType, "int"))
        return QString::number(format.size());
    if (isType(valueType, "double"))
        return QString::number(format.size() - 2);
    if (isType(valueType, "datetime"))
        return format;
    return QString();
}

QString DatabaseFormula::storedToFormat(const QString &stored, const QString &valueType)
{
    const bool datetime = isType(valueType, "datetime");
    if (datetime)
        return stored;
    // Text that is not a number reads as 0, and the upper bound keeps a huge stored count from
    // building a huge string. An integer shows at least one digit, so 0 gives "0", while a double
    // with 2 gives "0,00".
    const int digits = qBound(0, stored.toInt(), int(maxFormatDigits));
    if (isType(valueType, "int"))
        return QString(qMax(digits, 1), QLatin1Char('0'));
    if (isType(valueType, "double"))
        return QStringLiteral("0,") + QString(digits, QLatin1Char('0'));
    return QString();
}

QString DatabaseFormula::valueTypeTitle(const QString &valueType)
{
    if (isType(valueType, "int"))
        return tr("Integer");
    if (isType(valueType, "double"))
        return tr("Double");
    if (isType(valueType, "datetime"))
        return tr("DateTime");
    if (isType(valueType, "string"))
        return tr("Text");
    return QString();
}

QString DatabaseFormula::fieldTitle(const Tables &tables, const QString &table, const QString &field)
{
    for (const labels::Formatting::ExpressionTable &t : tables) {
        if (t.serviceName != table)
            continue;
        for (const labels::Formatting::ExpressionField &f : t.fields) {
            if (f.serviceName == field)
                return f.visibleName;
        }
        // The first table with the service name decides; a field missing there is not searched for
        // in later tables.
        return QString();
    }
    return QString();
}

QString DatabaseFormula::unitTitle(const Units &units, const QString &valueType, const QString &unit)
{
    if (!isType(valueType, "datetime"))
        return QString();
    // Unknown units, or a map without a "datetime" entry, give an empty title because value()
    // falls back to an empty default.
    return units.value(QStringLiteral("datetime")).value(unit);
}

QString DatabaseFormula::dynamicElementText(const QJsonArray &valueArray, const Tables &tables, const Units &units)
{
    // With value type "int", format "3", a literal 5 with action "+" and a literal 7, the
    // untranslated result is "[Integer]{000}5+7".
    const QJsonObject common = entry(valueArray, 0);
    const QString valueType = text(common, "value_type");
    QString result;
    // The target is shown only if both keys are present; a table or field that cannot be found
    // leaves just the equals sign.
    if (common.contains(QLatin1String("save_table")) && common.contains(QLatin1String("save_field")))
        result += fieldTitle(tables, text(common, "save_table"), text(common, "save_field")) + QLatin1Char('=');
    result += QLatin1Char('[') + valueTypeTitle(valueType) + QLatin1Char(']');
    if (common.contains(QLatin1String("value_format")))
        result += QLatin1Char('{') + storedToFormat(text(common, "value_format"), valueType) + QLatin1Char('}');
    const bool datetime = isType(valueType, "datetime");
    for (int i = 1; i < valueArray.size(); ++i) {
        const QJsonObject part = valueArray.at(i).toObject();
        // Variables are shown by the field's visible name, whereas any other part type is taken
        // literally.
        if (isType(text(part, "value_part_type"), "variable"))
            result += fieldTitle(tables, text(part, "value_part_table"), text(part, "value_part"));
        else
            result += text(part, "value_part");
        // The space is added even if the unit has no title in the map.
        if (datetime)
            result += QLatin1Char(' ') + unitTitle(units, valueType, text(part, "value_part_unit"));
        if (part.contains(QLatin1String("value_part_action")))
            result += text(part, "value_part_action");
    }
    return result;
}

QString DatabaseFormula::elementType(const QJsonValue &element)
{
    return text(element.toObject(), "element_type");
}

QString DatabaseFormula::elementText(const QJsonValue &element, const Tables &tables, const Units &units)
{
    const QString type = elementType(element);
    const QJsonValue value = element.toObject().value(QLatin1String("element_value"));
    if (isType(type, "static"))
        return value.toString();
    if (isType(type, "dynamic"))
        return dynamicElementText(value.toArray(), tables, units);
    // An unknown element type has no text, and validateElement rejects it too.
    return QString();
}

QString DatabaseFormula::formulaText(const QStringList &elementTexts)
{
    // Each element is prefixed with the three-character separator and the first one is cut off at
    // the end. "A" and "B" give "Formula element(A) + Formula element(B)" untranslated; an empty
    // list gives an empty string.
    QString result;
    for (const QString &element : elementTexts)
        result += QStringLiteral(" + ") + tr("Formula element(%1)").arg(element);
    return result.mid(3); // the leading " + "
}

bool DatabaseFormula::validateStaticElement(const QJsonValue &value, QString &errorText)
{
    // A value that is not a JSON string counts as empty here too. The error text is replaced on
    // failure and cleared on success, unlike in the dynamic check, which appends.
    if (value.toString().isEmpty()) {
        errorText = tr("Empty static value");
        return false;
    }
    errorText.clear();
    return true;
}

bool DatabaseFormula::validateDynamicElement(const QJsonValue &value, QString &errorText)
{
    const QJsonArray array = value.toArray();
    // Only the common settings are present, so the operand checks below would add nothing useful.
    // A wholly empty array passes this test and fails on the empty first operand instead.
    if (array.size() == 1) {
        errorText += tr("No values specified in the formula element.\n");
        return false;
    }
    // From here on problems are collected rather than returned at once, so one call can report
    // several. Messages are appended, and text already in errorText stays in front of them.
    bool valid = true;
    const QJsonObject common = entry(array, 0);
    const QJsonObject first = entry(array, 1);
    if (text(first, "value_part").isEmpty()) {
        errorText += tr("Value part is empty!\n");
        valid = false;
    }
    // In a date element the first operand must carry the unit "dt", which marks the date field;
    // the operands after it are modifiers such as a number of days.
    if (isType(text(common, "value_type"), "datetime") && text(first, "value_part_unit") != QLatin1String("dt")) {
        errorText += tr("Field that contains date has to be the leftmost operand. Any date modifiers should be after it.");
        valid = false;
    }
    int dateFields = 0;
    // Counting starts at 1 to skip the common settings, and it runs for all value types, not just
    // dates.
    for (int i = 1; i < array.size(); ++i) {
        if (isType(text(array.at(i).toObject(), "value_part_unit"), "dt"))
            ++dateFields;
    }
    if (dateFields > 1) {
        errorText += tr("More than one date field in the formula element.\n");
        valid = false;
    }
    // An action joins an operand to the one after it, so the last entry must not have one: 5 "+" 7
    // passes, 5 "+" 7 "+" does not.
    if (!array.isEmpty() && array.last().toObject().contains(QLatin1String("value_part_action"))) {
        errorText += tr("Formula element contains action, but no value specified after action!\n");
        valid = false;
    }
    return valid;
}

bool DatabaseFormula::validateElement(const QJsonValue &element, QString &errorText)
{
    const QString type = elementType(element);
    const QJsonValue value = element.toObject().value(QLatin1String("element_value"));
    if (isType(type, "static"))
        return validateStaticElement(value, errorText);
    if (isType(type, "dynamic"))
        return validateDynamicElement(value, errorText);
    // An unknown or missing type is invalid, and errorText is left as the caller passed it.
    return false;
}
