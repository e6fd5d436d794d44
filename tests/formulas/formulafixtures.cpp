/*
 * Wraps the XML a test supplies in a small template document, runs it through TemplateReader and
 * hands back one part of the parsed result. Local times come from the C library. XML that does not
 * read ends the program through qFatal, so callers need no error check.
 */
#include "formulafixtures.h"

#include "templatereader.h"

#include <ctime>

namespace FormulaFixtures {

namespace {

labels::Formatting readTemplate(const QString &formattingAttributes, const QString &formattingChildren,
                                const QString &dataChildren)
{
    // The three-argument arg() substitutes in a single pass, so a %1 inside the supplied XML stays
    // as it is.
    const QString xml = QStringLiteral("<Data><Formatting Width=\"40\" Height=\"30\" %1>%2</Formatting>%3<Labels/></Data>")
                            .arg(formattingAttributes, formattingChildren, dataChildren);
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;
    TemplateReader reader;
    if (!reader.read(xml, tmpl, labels))
        qFatal("template does not read: %s", qPrintable(reader.errorString()));
    return tmpl;
}

} // namespace

labels::Formatting::UserFields readUserFields(const QString &userFieldsXml)
{
    return readTemplate(QStringLiteral("TolvarSmartPrint=\"04021986\""), userFieldsXml, QString()).userFields;
}

QList<labels::Formatting::ExpressionTable> readExpressionTables(const QString &tablesXml)
{
    return readTemplate(QString(), QString(),
                        QStringLiteral("<ExpressionData appId=\"2D1C6A83-6E0A-47B8-8FF0-2F916D243895\">%1</ExpressionData>")
                            .arg(tablesXml))
        .tables;
}

qint64 localMsecs(int year, int month, int day, int hour)
{
    std::tm t{};
    // tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative value makes mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    return qint64(std::mktime(&t)) * 1000;
}

} // namespace FormulaFixtures
