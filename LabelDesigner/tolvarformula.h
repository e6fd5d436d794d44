#ifndef TOLVARFORMULA_H
#define TOLVARFORMULA_H

#include "tolvarcatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

// The three text forms of a TolvarSmartPrint field formula (value, expression, barcode):
// reading a stored field value back into its pieces, and writing the pieces as text.
// A formula is plain text with no quoting or escaping; nothing here evaluates it.
class TolvarFormula
{
public:
    using RecordType = TolvarCatalogue::RecordType;

    enum Kind { NoFormula, ValueFormula, ExpressionFormula };

    // A text field's value read back.
    struct TextFormula
    {
        Kind kind = NoFormula;
        QString format;      // the text inside the trailing braces; empty when there are none
        QString name;        // value formula: the formula name
        QString save;        // expression: the save target before "="; empty when none
        RecordType type = TolvarCatalogue::Double; // expression: its type
        QStringList parts;   // expression: values and operator characters, in order
    };

    // A barcode field's value read back.
    struct BarcodeFormula
    {
        bool isFormula = false;
        QString type;
        QStringList items;
    };

    static TextFormula readText(const QString &value, const QStringList &groupNames);
    static BarcodeFormula readBarcode(const QString &value, const QStringList &barcodeTypes);

    // "[int]", "[double]", "[datetime]" or "[string]"; empty for the other codes.
    static QString typeTag(RecordType type);
    static QString expressionText(const QString &save, const QString &typeTag, const QStringList &parts,
                                  const QString &format);
    static QString barcodeText(const QString &type, const QStringList &items);

    // The character limit: the whole text wrapped, or the wrapping taken off again.
    static QString limitText(const QString &text, const QString &limit);
    static QString removeLimit(const QString &text);
    // The limit over a list of parts or items: opened in front of one, closed after the last.
    static void limitParts(QStringList &parts, int start, const QString &limit);
    // Every limit start has its end after it, and every end a start before it.
    static bool limitsBalanced(const QString &text);
    // The last part or item taken away together with the starts of the limits it ended.
    static void removeLastPart(QStringList &parts);

    // A datetime literal in milliseconds from the four date inputs (each 0 to 9999).
    static qint64 dateTimeLiteral(int year, int month, int day, int hour);

    // The barcode record type named at the head of a barcode formula (the names of the
    // barcode records, spaces removed, any case), or -1 when the head names none.
    static int barcodeRecordType(const QString &formula);

private:
    // A limit's start ("CountStrart(") or end ("CountStop" N ")") inside a list of parts.
    struct LimitMark
    {
        int part;
        int at;
        int length;
        bool open;
    };
    static QList<LimitMark> limitMarks(const QStringList &parts);
};

#endif
