#ifndef FORMULAFIXTURES_H
#define FORMULAFIXTURES_H

#include "formatting.h"

#include <QList>
#include <QString>

// Expression data as the template reader reads it from template XML, and local times as the
// C library reckons them: the inputs and oracles the formula tests share.
namespace FormulaFixtures {

// The user fields of a template with the TolvarSmartPrint tag and these UserField elements.
labels::Formatting::UserFields readUserFields(const QString &userFieldsXml);
// The expression tables of a template with the database id and these Table elements.
QList<labels::Formatting::ExpressionTable> readExpressionTables(const QString &tablesXml);
// Milliseconds since 1970 UTC of a local time, by mktime.
qint64 localMsecs(int year, int month, int day, int hour = 0);

} // namespace FormulaFixtures

#endif
