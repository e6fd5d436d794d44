#ifndef TOLVARCATALOGUE_H
#define TOLVARCATALOGUE_H

#include "formatting.h"

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// The field catalogue of templates imported from TolvarSmartPrint: eight groups of entries,
// each entry filed under the code of its value type, plus the format lists, the barcode type
// names and the operators that formulas over these fields may use. Nothing here evaluates a
// formula; the lists only decide what the formula dialog offers.
class TolvarCatalogue
{
public:
    enum RecordType { Int = 0, Double = 1, String = 2, DateTime = 3, BarcodeOnly = 4, Any = 6 };
    enum Group { Doc = 0, DocHistory, Item, Barcode, GlobalField, Common, Text, Random, GroupCount };

    // Element 0 the formula name, element 1 the display text.
    using Entry = QStringList;
    // Value type code to entry; entries of one code list newest first.
    using GroupEntries = QMultiMap<int, QStringList>;

    // The eight group names, translated, in group order.
    static QStringList groupNames();
    // The catalogue built from a template's user fields, one multimap per group.
    static QList<GroupEntries> build(const labels::Formatting::UserFields &userFields);

    static QStringList barcodeTypes();
    static QStringList doubleFormats();
    static QStringList dateTimeFormats();
    static QStringList operators(RecordType type);

    // Codes listed, in order, for a value formula and for an expression of a type.
    static QList<int> valueCodes();
    static QList<int> expressionCodes(RecordType type);
    // The entries of the given codes, code by code, newest first within a code.
    static QList<Entry> entries(const GroupEntries &group, const QList<int> &codes);
    // A whole group: ascending codes, newest first within a code.
    static QList<Entry> wholeGroup(const GroupEntries &group);

    // Indexes of the groups each list offers.
    static QList<int> valueGroups(const QList<GroupEntries> &records);
    static QList<int> expressionGroups(const QList<GroupEntries> &records, RecordType type);
    static QList<int> saveGroups(const QList<GroupEntries> &records);
    static QList<int> barcodeGroups(const QList<GroupEntries> &records);
};

#endif
