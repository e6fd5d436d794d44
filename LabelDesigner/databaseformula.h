#ifndef DATABASEFORMULA_H
#define DATABASEFORMULA_H

#include "formatting.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The database-field formula: a JSON array of static and dynamic elements over the template's
// expression tables. This class holds the rules of the format (its compact text, the format
// conversions, the readable texts and the element checks) without any widget, so that the
// formula dialog and anything else that reads a stored formula share them. The texts it makes
// are translated in the dialog's context. Nothing here evaluates a formula.
class DatabaseFormula
{
    Q_DECLARE_TR_FUNCTIONS(RecordDesigner)

public:
    using Tables = QList<labels::Formatting::ExpressionTable>;
    // Value type to (unit key to title); only "datetime" has units.
    using Units = QMap<QString, QMap<QString, QString>>;

    static Units defaultUnits();

    // The compact JSON text: no whitespace, keys in ascending order; "[]" without elements.
    static QString toText(const QJsonArray &formula);
    // A stored text read back: false with the parser's description when it is not JSON. A
    // document whose top level is an object gives no elements; nothing else is checked.
    static bool parse(const QString &text, QJsonArray &formula, QString &errorText);

    static QString formatToStored(const QString &format, const QString &valueType);
    static QString storedToFormat(const QString &stored, const QString &valueType);

    static QString valueTypeTitle(const QString &valueType);
    static QString fieldTitle(const Tables &tables, const QString &table, const QString &field);
    static QString unitTitle(const Units &units, const QString &valueType, const QString &unit);

    static QString dynamicElementText(const QJsonArray &valueArray, const Tables &tables, const Units &units);
    // A static element's text, a dynamic element's readable text, empty for other types.
    static QString elementText(const QJsonValue &element, const Tables &tables, const Units &units);
    // The readable formula: each element text wrapped and joined by " + ".
    static QString formulaText(const QStringList &elementTexts);

    static bool validateStaticElement(const QJsonValue &value, QString &errorText);
    static bool validateDynamicElement(const QJsonValue &value, QString &errorText);
    // The check by element type; false with an empty text for an element of another type.
    static bool validateElement(const QJsonValue &element, QString &errorText);

    static QString elementType(const QJsonValue &element);
    static bool isType(const QString &text, const char *type);

    // The largest number of digits a stored format is shown with; stored formats are outside
    // input, and a count in the millions would only exhaust memory.
    static constexpr int maxFormatDigits = 100;
};

#endif
