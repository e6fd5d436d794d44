/*
 * Gives the published methods small, predictable results, so that a test can check how arguments,
 * output parameters and return values cross the bridge. Each method first appends a line to calls
 * with its name and, in most cases, the arguments as they arrived. The alias functions look names
 * up in two maps filled by the constructor, and canInvoke consults the refused list.
 */
#include "testcomponent.h"

TestComponent::TestComponent(QObject *parent)
    : OneCSupport(QStringLiteral("Test component"), parent)
{
    // Keyed by the published name. Methods left out, such as Length and Forget, have no alias, so
    // methodAlias reports them as not found.
    methodAliases = {
        {QStringLiteral("GetVersion"), QStringLiteral("ПолучитьНомерВерсии")},
        {QStringLiteral("GetDescription"), QStringLiteral("ПолучитьОписание")},
        {QStringLiteral("Concatenate"), QStringLiteral("Соединить")},
        {QStringLiteral("Scale"), QStringLiteral("Масштаб")},
        {QStringLiteral("AddDays"), QStringLiteral("ДобавитьДни")},
        {QStringLiteral("Count"), QStringLiteral("Посчитать")},
        {QStringLiteral("Negate"), QStringLiteral("Отрицание")},
    };
    propertyAliases = {
        {QStringLiteral("PrinterName"), QStringLiteral("Принтер")},
        {QStringLiteral("Stamp"), QStringLiteral("Отметка")},
        {QStringLiteral("Ratio"), QStringLiteral("Отношение")},
        {QStringLiteral("Enabled"), QStringLiteral("Включено")},
    };
}

QString TestComponent::methodAlias(const QString &name, int aliasIndex, bool &found)
{
    // Only index 1 holds an alias: "Scale" gives "Масштаб" there, and at index 0 comes back
    // unchanged with found set to false.
    if (aliasIndex == 1 && methodAliases.contains(name)) {
        found = true;
        return methodAliases.value(name);
    }
    found = false;
    return name;
}

bool TestComponent::canInvoke(const QMetaMethod &method)
{
    // Matches by name alone; while the list is empty, nothing is refused.
    return !refused.contains(methodName(method));
}

QString TestComponent::propertyAlias(const QString &name, int aliasIndex, bool &found)
{
    if (aliasIndex == 1 && propertyAliases.contains(name)) {
        found = true;
        return propertyAliases.value(name);
    }
    found = false;
    return name;
}

QString TestComponent::GetVersion()
{
    calls << QStringLiteral("GetVersion");
    return QStringLiteral("3.0.2");
}

bool TestComponent::GetDescription(QString &name, QString &description, QString &equipmentType,
                                   qint32 &interfaceRevision, bool &integrationLibrary,
                                   bool &mainDriverInstalled, QString &getDownloadURL)
{
    // Logged before the strings are overwritten below, or the record would lose what the caller
    // passed in.
    calls << QStringLiteral("GetDescription(%1,%2,%3,%4,%5,%6,%7)")
                 .arg(name, description, equipmentType)
                 .arg(interfaceRevision)
                 .arg(integrationLibrary)
                 .arg(mainDriverInstalled)
                 .arg(getDownloadURL);
    // The four strings go back null, while the revision and the two flags keep the values they
    // came with.
    name = QString();
    description = QString();
    equipmentType = QString();
    getDownloadURL = QString();
    return true;
}

QString TestComponent::Concatenate(QString text, qint32 number)
{
    calls << QStringLiteral("Concatenate(%1,%2)").arg(text).arg(number);
    // "ab" and 5 give "ab|5".
    return text + QLatin1Char('|') + QString::number(number);
}

double TestComponent::Scale(double value, int factor)
{
    calls << QStringLiteral("Scale(%1,%2)").arg(value).arg(factor);
    return value * factor;
}

QDateTime TestComponent::AddDays(QDateTime moment, int days)
{
    calls << QStringLiteral("AddDays");
    // The moment is kept as a value instead of in the call text, so a test can compare it whole.
    receivedMoment = moment;
    return moment.addDays(days);
}

qint32 TestComponent::Count(QString &text)
{
    calls << QStringLiteral("Count(%1)").arg(text);
    // Taken before the conversion, which can change the length: "straße" returns 6, yet the text
    // becomes "STRASSE" with 7 characters.
    const qint32 length = text.size();
    text = text.toUpper();
    return length;
}

qint32 TestComponent::Length(QString text)
{
    calls << QStringLiteral("Length(%1)").arg(text);
    // Takes its text by value, so unlike Count it leaves the caller's string alone.
    return text.size();
}

bool TestComponent::Negate(bool value)
{
    calls << QStringLiteral("Negate(%1)").arg(value);
    return !value;
}

void TestComponent::Forget()
{
    calls << QStringLiteral("Forget");
}

QStringList TestComponent::Names()
{
    calls << QStringLiteral("Names");
    return namesValue;
}

bool TestComponent::Move(QPoint point)
{
    calls << QStringLiteral("Move(%1,%2)").arg(point.x()).arg(point.y());
    return true;
}

bool TestComponent::TakePointer(QString *text)
{
    // A null pointer is logged as "null" instead of being followed.
    calls << QStringLiteral("TakePointer(%1)").arg(text ? *text : QStringLiteral("null"));
    return true;
}

bool TestComponent::Eleven(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j,
                           int k)
{
    // Logs the sum, so a lost argument shows: 1 to 11 give 66. Two swapped arguments would not
    // show.
    calls << QStringLiteral("Eleven(%1)").arg(a + b + c + d + e + f + g + h + i + j + k);
    return true;
}
