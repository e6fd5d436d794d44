/*
 * Converts between the text of a field's formula and the pieces a dialog edits, holding no state
 * between calls. Reading sorts a text into a value formula, an expression with save target, type,
 * parts and format, or plain text; the building functions put such pieces together in the order
 * the reader expects. Limits are no pieces of their own: they are start and end marks embedded in
 * the parts, so an edit that adds or removes a part has to keep the marks paired.
 */
#include "tolvarformula.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QRegularExpression>
#include <QTime>

namespace {

// Part of the formula text itself: the writers and the mark search share this exact spelling, so
// changing it would leave limits in existing texts unrecognised.
const QString limitOpen = QStringLiteral("CountStrart(");
const QString limitClose = QStringLiteral("CountStop");

// The end of a limit as the dialog writes it: "CountStop", the count, ")".
const QRegularExpression &limitEnd()
{
    static const QRegularExpression end(QStringLiteral("CountStop[0-9]+\\)"));
    return end;
}

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// Each piece followed by the operator that ended it; empty pieces are kept, so the parts
// joined give the text back unchanged.
QStringList splitParts(const QString &text)
{
    // Operands land on even indexes and operators on odd ones, with an odd number of parts in
    // total. A sign counts as an operator too: "-5" becomes "", "-", "5".
    QStringList parts;
    QString piece;
    for (const QChar c : text) {
        if (isOperator(c)) {
            parts << piece << QString(c);
            piece.clear();
        } else {
            piece += c;
        }
    }
    parts << piece;
    return parts;
}

TolvarCatalogue::RecordType typeOfWord(const QString &word)
{
    const QString upper = word.toUpper();
    if (upper.contains(QLatin1String("INT")))
        return TolvarCatalogue::Int;
    if (upper.contains(QLatin1String("DATETIME")))
        return TolvarCatalogue::DateTime;
    if (upper.contains(QLatin1String("STRING")))
        return TolvarCatalogue::String;
    // The fallback also covers an empty or unknown word.
    return TolvarCatalogue::Double;
}

} // namespace

TolvarFormula::TextFormula TolvarFormula::readText(const QString &value, const QStringList &groupNames)
{
    TextFormula formula;
    QString rest = value;
    // Only a brace pair at the end is a format; a lone "}" belongs to the formula.
    const int open = rest.lastIndexOf(QLatin1Char('{'));
    if (rest.endsWith(QLatin1Char('}')) && open >= 0) {
        // For "x{0.00}" the brace is at 1 and the size is 7, so 4 characters, "0.00", are the
        // format and "x" remains.
        formula.format = rest.mid(open + 1, rest.size() - open - 2);
        rest.truncate(open);
    }

    static const QStringList tags = {QStringLiteral("[int]"), QStringLiteral("[double]"),
                                     QStringLiteral("[datetime]"), QStringLiteral("[string]")};
    bool expression = false;
    for (const QString &tag : tags)
        expression = expression || rest.contains(tag);

    // A type tag anywhere makes the text an expression. "A.b=[int]c+d" gives the save target
    // "A.b", type Int and the parts "c", "+", "d".
    if (expression) {
        formula.kind = ExpressionFormula;
        // A text starting with its tag has no save target, so a "=" further on stays in the parts.
        if (!rest.startsWith(QLatin1Char('['))) {
            const int equals = rest.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                formula.save = rest.left(equals);
                rest = rest.mid(equals + 1);
            }
        }
        const int typeOpen = rest.indexOf(QLatin1Char('['));
        const int typeClose = typeOpen >= 0 ? rest.indexOf(QLatin1Char(']'), typeOpen) : -1;
        QString word;
        if (typeClose >= 0) {
            word = rest.mid(typeOpen + 1, typeClose - typeOpen - 1);
            rest = rest.mid(typeClose + 1);
        }
        formula.type = typeOfWord(word);
        formula.parts = splitParts(rest);
        return formula;
    }

    // The stored name starts with the untranslated group name, while groupNames is compared in
    // translated form, hence the tr() call on the head. Without a dot the whole text is the head.
    const QString head = rest.section(QLatin1Char('.'), 0, 0);
    if (groupNames.contains(QObject::tr(head.toUtf8().constData()))) {
        formula.kind = ValueFormula;
        formula.name = rest;
        return formula;
    }
    // The text is no formula, so braces at its end are ordinary characters and must not be
    // reported as a format.
    formula.format.clear();
    return formula;
}

TolvarFormula::BarcodeFormula TolvarFormula::readBarcode(const QString &value, const QStringList &barcodeTypes)
{
    BarcodeFormula formula;
    if (value.isEmpty())
        return formula;
    const int colon = value.indexOf(QLatin1Char(':'));
    const QString head = colon >= 0 ? value.left(colon) : value;
    if (!barcodeTypes.contains(head))
        return formula;
    formula.isFormula = true;
    formula.type = head;
    if (colon >= 0) {
        // Items end at a second colon, and what follows is ignored: "ean13:a,b:c" gives "a" and
        // "b". "ean13:" gives one empty item, whereas "ean13" gives none; barcodeText keeps that
        // difference.
        const int second = value.indexOf(QLatin1Char(':'), colon + 1);
        const QString items = second >= 0 ? value.mid(colon + 1, second - colon - 1) : value.mid(colon + 1);
        formula.items = items.split(QLatin1Char(','), Qt::KeepEmptyParts);
    }
    return formula;
}

QString TolvarFormula::typeTag(RecordType type)
{
    switch (type) {
    case TolvarCatalogue::Int: return QStringLiteral("[int]");
    case TolvarCatalogue::Double: return QStringLiteral("[double]");
    case TolvarCatalogue::DateTime: return QStringLiteral("[datetime]");
    case TolvarCatalogue::String: return QStringLiteral("[string]");
    // Other types have no tag, and readText does not take a text without a tag for an expression.
    default: return QString();
    }
}

QString TolvarFormula::expressionText(const QString &save, const QString &typeTag, const QStringList &parts,
                                      const QString &format)
{
    // Save target, tag, parts, format: readText takes them off in this order, and the parts carry
    // their own operators, so they are joined without a separator.
    QString text;
    if (!save.isEmpty())
        text += save + QLatin1Char('=');
    text += typeTag + parts.join(QString());
    if (!format.isEmpty())
        text += QLatin1Char('{') + format + QLatin1Char('}');
    return text;
}

QString TolvarFormula::barcodeText(const QString &type, const QStringList &items)
{
    if (items.isEmpty())
        return type;
    return type + QLatin1Char(':') + items.join(QLatin1Char(','));
}

QString TolvarFormula::limitText(const QString &text, const QString &limit)
{
    // The limit has to consist of digits, or limitEnd() will not recognise the end. "abc" with
    // limit "5" becomes "CountStrart(abcCountStop5)".
    return limitOpen + text + limitClose + limit + QLatin1Char(')');
}

QString TolvarFormula::removeLimit(const QString &text)
{
    QString inner = text;
    QString after;
    const int close = inner.indexOf(limitClose);
    if (close >= 0) {
        // What follows the limit's end (a format set after the limit) stays on the value.
        const QRegularExpressionMatch end = limitEnd().match(inner, close, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchoredMatchOption);
        if (end.hasMatch())
            after = inner.mid(end.capturedEnd());
        // "CountStrart(xCountStop5){0.0}" comes back as "x{0.0}". If no digits and bracket follow
        // the end word, everything from that word on is dropped.
        inner.truncate(close);
    }
    return inner.remove(limitOpen) + after;
}

QList<TolvarFormula::LimitMark> TolvarFormula::limitMarks(const QStringList &parts)
{
    // Marks come out in reading order, which the pairing by depth or stack relies on. The parts
    // "CountStrart(a", "+", "bCountStop3)" give a start at part 0, position 0, length 12, and an
    // end at part 2, position 1, length 11.
    QList<LimitMark> marks;
    for (int part = 0; part < parts.size(); ++part) {
        const QString &text = parts.at(part);
        int at = 0;
        while (at < text.size()) {
            if (text.at(at) != QLatin1Char('C')) {
                ++at;
                continue;
            }
            if (text.midRef(at).startsWith(limitOpen)) {
                marks << LimitMark{part, at, limitOpen.size(), true};
                at += limitOpen.size();
                continue;
            }
            const QRegularExpressionMatch end = limitEnd().match(text, at, QRegularExpression::NormalMatch,
                                                                 QRegularExpression::AnchoredMatchOption);
            if (end.hasMatch()) {
                marks << LimitMark{part, at, end.capturedLength(), false};
                at = end.capturedEnd();
                continue;
            }
            ++at;
        }
    }
    return marks;
}

bool TolvarFormula::limitsBalanced(const QString &text)
{
    int depth = 0;
    for (const LimitMark &mark : limitMarks(QStringList{text})) {
        depth += mark.open ? 1 : -1;
        // Equal counts are not enough: an end before its start would also finish at zero. A text
        // without limits is balanced.
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

void TolvarFormula::removeLastPart(QStringList &parts)
{
    if (parts.isEmpty())
        return;
    const int last = parts.size() - 1;
    // Pair every end with the nearest open start before it; an end on the last part whose
    // start lies on an earlier part takes that start with it, so no limit is left open.
    QList<LimitMark> openStarts;
    QList<LimitMark> orphaned;
    for (const LimitMark &mark : limitMarks(parts)) {
        if (mark.open) {
            openStarts << mark;
        } else if (!openStarts.isEmpty()) {
            // The latest start still open belongs to this end, so nested limits pair from the
            // inside out. An end with no open start is skipped.
            const LimitMark start = openStarts.takeLast();
            if (mark.part == last && start.part != last)
                orphaned << start;
        }
    }
    // From the back, so that the positions of the others stay right.
    std::sort(orphaned.begin(), orphaned.end(), [](const LimitMark &a, const LimitMark &b) {
        return a.part != b.part ? a.part > b.part : a.at > b.at;
    });
    for (const LimitMark &start : qAsConst(orphaned))
        parts[start.part].remove(start.at, start.length);
    // Just one part goes, so an operator before it stays as the new last part. Removing
    // "bCountStop3)" from "CountStrart(a", "+", "bCountStop3)" leaves "a", "+".
    parts.removeLast();
}

void TolvarFormula::limitParts(QStringList &parts, int start, const QString &limit)
{
    if (parts.isEmpty() || start < 0 || start >= parts.size())
        return;
    // The limit spans from the start part through the last one. Prepending and appending put the
    // new marks outside any already on those parts; with start on the last part, both go onto it.
    parts[start].prepend(limitOpen);
    parts.last().append(limitClose + limit + QLatin1Char(')'));
}

qint64 TolvarFormula::dateTimeLiteral(int year, int month, int day, int hour)
{
    // Years up to and including 1970 mean a duration, with 365 days to a year and 30 to a month:
    // 0, 0, 1, 2 is 26 hours, or 93600000 ms. The qint64 casts keep the products out of int range
    // trouble.
    if (year <= 1970)
        return ((qint64(year) * 365 + qint64(month) * 30 + day) * 24 + hour) * qint64(3600000);
    // An instant: the fields beyond their range count as the nearest valid value.
    const int m = qBound(1, month, 12);
    // Needs the month already bounded, since an invalid date has no days. 31 February 2024 becomes
    // the 29th.
    const int d = qBound(1, day, QDate(year, m, 1).daysInMonth());
    const int h = qMin(hour, 23);
    // Local time, so the result depends on the machine's time zone. Starting from the first of
    // January, addMonths never has to shorten the day.
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::LocalTime);
    return start.addMonths(m - 1).addDays(d - 1).addSecs(qint64(h) * 3600).toMSecsSinceEpoch();
}

int TolvarFormula::barcodeRecordType(const QString &formula)
{
    // The position in this list is the returned code, so reordering or inserting names changes the
    // result for existing formulas.
    static const QStringList names = {
        QStringLiteral("ean8"), QStringLiteral("ean13"), QStringLiteral("ean13+5"), QStringLiteral("ean128"),
        QStringLiteral("gs1omnidirectional"), QStringLiteral("gs1stackedomnidirectional"),
        QStringLiteral("gs1expanded"), QStringLiteral("gs1stackedexpanded"), QStringLiteral("code39"),
        QStringLiteral("code128"), QStringLiteral("code16k"), QStringLiteral("code93"), QStringLiteral("pdf417"),
        QStringLiteral("datamatrix"), QStringLiteral("qrcode"), QStringLiteral("itf14")};
    // Spaces and case are ignored and items after the colon cut off: "EAN 13:a" gives 1. An
    // unknown type gives -1.
    QString head = formula.section(QLatin1Char(':'), 0, 0);
    head.remove(QLatin1Char(' '));
    return names.indexOf(head.toLower());
}
