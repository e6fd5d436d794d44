/*
 * Supplies the lists that fill the formula dialog: field entries per group, barcode type names,
 * formats and operators. build() makes one multimap per group with the value type code as key; the
 * group functions then pick which groups a list shows, and entries() or wholeGroup() reads the
 * entries out of one of them. Groups are passed around as indexes, so groupNames(), the Group enum
 * and the list from build() must keep the same order. Nothing is stored between calls: the caller
 * keeps the list from build() and hands it back in.
 */
#include "tolvarcatalogue.h"

#include <QObject>

namespace {

using labels::Formatting;

void add(TolvarCatalogue::GroupEntries &group, const QString &formulaName, const QString &display, int code)
{
    // A multimap keeps earlier entries of the same code and returns the latest first, so the add()
    // calls of one code show up in the dialog in reverse order.
    group.insert(code, QStringList{formulaName, display});
}

// User fields are listed after the built-ins of their group, in the order the template lists them.
void addUserFields(TolvarCatalogue::GroupEntries &group, const Formatting::UserFields &userFields,
                   Formatting::Table table, const QString &prefix)
{
    // The fields go in under Any, the highest code, which puts them behind the built-ins when a
    // whole group is read. Prefix and number form the formula name: number 3 with the prefix
    // "Doc.F" gives "Doc.F3".
    for (const Formatting::UserField &field : userFields.values(table))
        add(group, prefix + QString::number(field.number), field.name, TolvarCatalogue::Any);
}

bool hasCode(const TolvarCatalogue::GroupEntries &group, int code)
{
    return group.contains(code);
}

} // namespace

QStringList TolvarCatalogue::groupNames()
{
    // The dialog turns a shown name back into a group index with indexOf() on this list, so two
    // names must not translate to the same text.
    return {QObject::tr("Doc"), QObject::tr("DocHistory"), QObject::tr("Item"), QObject::tr("Barcode"),
            QObject::tr("GlobalField"), QObject::tr("Common"), QObject::tr("Text"), QObject::tr("Random")};
}

QList<TolvarCatalogue::GroupEntries> TolvarCatalogue::build(const Formatting::UserFields &userFields)
{
    QList<GroupEntries> records;
    // The groups exist before references into the list are taken; an append after that could move
    // the elements and leave the references dangling.
    for (int i = 0; i < GroupCount; ++i)
        records.append(GroupEntries());

    GroupEntries &doc = records[Doc];
    add(doc, QStringLiteral("Doc.Date"), QObject::tr("Date"), DateTime);
    add(doc, QStringLiteral("Doc.Number"), QObject::tr("Number"), String);
    add(doc, QStringLiteral("Doc.UserID"), QObject::tr("UserID"), String);
    add(doc, QStringLiteral("Doc.UserName"), QObject::tr("UserName"), String);
    addUserFields(doc, userFields, Formatting::DOCUMENT, QStringLiteral("Doc.F"));

    GroupEntries &history = records[DocHistory];
    add(history, QStringLiteral("DocHistory.PrintDateTime"), QObject::tr("PrintDateTime"), DateTime);
    add(history, QStringLiteral("DocHistory.WeightBrutto"), QObject::tr("WeightBrutto"), Double);
    add(history, QStringLiteral("DocHistory.WeightNetto"), QObject::tr("WeightNetto"), Double);
    add(history, QStringLiteral("DocHistory.BestBefore"), QObject::tr("DocHistory.BestBefore"), DateTime);
    add(history, QStringLiteral("DocHistory.Price"), QObject::tr("DocHistory.Price"), Double);
    add(history, QStringLiteral("DocHistory.ItemBarcode"), QObject::tr("ItemBarcode"), String);
    add(history, QStringLiteral("DocHistory.MainBarcode"), QObject::tr("MainBarcode"), String);
    addUserFields(history, userFields, Formatting::DOCHISTORY, QStringLiteral("DocHistory.F"));

    GroupEntries &item = records[Item];
    add(item, QStringLiteral("Item.BestBefore"), QObject::tr("Item.BestBefore"), DateTime);
    add(item, QStringLiteral("Item.BestBeforeUnit"), QObject::tr("BestBeforeUnit"), String);
    add(item, QStringLiteral("Item.Price"), QObject::tr("Item.Price"), Double);
    add(item, QStringLiteral("Item.PrinterName"), QObject::tr("PrinterName"), String);
    // BarcodeOnly is in neither valueCodes() nor expressionCodes(), so this entry reaches the user
    // through wholeGroup() alone.
    add(item, QStringLiteral("Item.PrefixWeight"), QObject::tr("PrefixWeight"), BarcodeOnly);
    addUserFields(item, userFields, Formatting::ITEM, QStringLiteral("Item.F"));

    addUserFields(records[Barcode], userFields, Formatting::BARCODE, QStringLiteral("Barcode.F"));
    // These names have no F after the dot: number 3 gives "GlobalField.3".
    addUserFields(records[GlobalField], userFields, Formatting::GLOBALFIELD, QStringLiteral("GlobalField."));

    GroupEntries &common = records[Common];
    add(common, QStringLiteral("TotalCount"), QObject::tr("TotalCount"), Int);
    add(common, QStringLiteral("TotalWeight"), QObject::tr("TotalWeight"), Double);
    add(common, QStringLiteral("TotalPrice"), QObject::tr("TotalPrice"), Double);

    GroupEntries &text = records[Text];
    // The open parenthesis belongs to the name. The dialog recognises a literal by it and adds the
    // typed text and the closing one, as in "T(abc)".
    add(text, QStringLiteral("T("), QObject::tr("T"), Any);
    add(text, QStringLiteral("S("), QObject::tr("S"), BarcodeOnly);
    add(text, QStringLiteral("Insert"), QObject::tr("Insert"), String);

    add(records[Random], QStringLiteral("Random"), QObject::tr("Random"), BarcodeOnly);
    return records;
}

QStringList TolvarCatalogue::barcodeTypes()
{
    return {QStringLiteral("EAN 8"), QStringLiteral("EAN 13"), QStringLiteral("EAN 13 + 5"),
            QStringLiteral("EAN 128"), QStringLiteral("GS1 Omnidirectional"),
            QStringLiteral("GS1 Stacked Omnidirectional"), QStringLiteral("GS1 Expanded"),
            QStringLiteral("GS1 Stacked Expanded"), QStringLiteral("Code 39"), QStringLiteral("Code 128"),
            QStringLiteral("Code 16k"), QStringLiteral("Code 93"), QStringLiteral("PDF 417"),
            QStringLiteral("Data Matrix"), QStringLiteral("QR Code"), QStringLiteral("ITF 14")};
}

QStringList TolvarCatalogue::doubleFormats()
{
    // The dialog preselects position 2 of this list and of the date list, here "0.00" and there
    // "dd.MM.yy", so inserting in front of them changes the default.
    return {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
            QStringLiteral("0.0000"), QStringLiteral("0.00000")};
}

QStringList TolvarCatalogue::dateTimeFormats()
{
    return {QStringLiteral("yyyy"), QStringLiteral("MM.yyyy"), QStringLiteral("dd.MM.yy"),
            QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yyyy HH"), QStringLiteral("dd.MM.yyyy HH:mm"),
            QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("yy"), QStringLiteral("yy.MM.dd"),
            QStringLiteral("yyyy.MM"), QStringLiteral("MM.yy"), QStringLiteral("dd.MM.yy"),
            QStringLiteral("dd.MM.yy HH"), QStringLiteral("dd.MM.yy HH:mm"), QStringLiteral("dd.MM.yy HH:mm:ss")};
}

QStringList TolvarCatalogue::operators(RecordType type)
{
    switch (type) {
    case Int:
    case Double:
        return {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    case DateTime:
        return {QStringLiteral("+"), QStringLiteral("-")};
    case String:
        return {QStringLiteral("+")};
    default:
        // BarcodeOnly and Any are no expression types and get no operators.
        return {};
    }
}

QList<int> TolvarCatalogue::valueCodes()
{
    return {String, Int, Double, DateTime, Any};
}

QList<int> TolvarCatalogue::expressionCodes(RecordType type)
{
    switch (type) {
    case Int: return {Int, Any};
    case Double: return {Double, Any};
    case DateTime: return {DateTime, Any};
    // A string expression takes the other value types too; the order of the codes is the order in
    // which the dialog lists their entries.
    case String: return {DateTime, Double, Int, String, Any};
    default: return {};
    }
}

QList<TolvarCatalogue::Entry> TolvarCatalogue::entries(const GroupEntries &group, const QList<int> &codes)
{
    // For the DocHistory group and the codes Double and Any this gives Price, WeightNetto,
    // WeightBrutto and then the user fields. A code without entries adds nothing.
    QList<Entry> result;
    for (int code : codes)
        result += group.values(code);
    return result;
}

QList<TolvarCatalogue::Entry> TolvarCatalogue::wholeGroup(const GroupEntries &group)
{
    // The dialog uses a row number of its barcode field list as an index into this result, so both
    // must come from the same order.
    return group.values();
}

QList<int> TolvarCatalogue::valueGroups(const QList<GroupEntries> &records)
{
    QList<int> groups;
    // Stopping at Common leaves out Text and Random, whose entries are no plain values. The size
    // check allows a list shorter than the enum.
    for (int g = Doc; g <= Common && g < records.size(); ++g) {
        if (!records.at(g).isEmpty())
            groups.append(g);
    }
    return groups;
}

QList<int> TolvarCatalogue::expressionGroups(const QList<GroupEntries> &records, RecordType type)
{
    QList<int> groups;
    for (int g = 0; g < records.size(); ++g) {
        const GroupEntries &group = records.at(g);
        // Without user fields, Int gives the groups 5 and 6 (Common and Text), and DateTime gives
        // 0, 1, 2 and 6. Text qualifies for each type because "T(" is filed under Any.
        const bool offered = type == String ? g <= Text && !group.isEmpty()
                                            : hasCode(group, type) || hasCode(group, Any);
        if (offered)
            groups.append(g);
    }
    return groups;
}

QList<int> TolvarCatalogue::saveGroups(const QList<GroupEntries> &records)
{
    QList<int> groups;
    for (int g = Doc; g <= GlobalField && g < records.size(); ++g) {
        // Up to GlobalField, Any marks user fields alone, so a group without them cannot be a save
        // target.
        if (hasCode(records.at(g), Any))
            groups.append(g);
    }
    return groups;
}

QList<int> TolvarCatalogue::barcodeGroups(const QList<GroupEntries> &records)
{
    QList<int> groups;
    for (int g = 0; g < records.size(); ++g) {
        // Barcode and GlobalField hold nothing but user fields and drop out when the template has
        // none.
        if (!records.at(g).isEmpty())
            groups.append(g);
    }
    return groups;
}
