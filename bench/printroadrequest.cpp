/*
 * Builds a repeatable print request as XML text from nothing but a label count. A fixed head holds
 * the template and leaves the Data and Labels elements open; xml() appends one Label per number
 * and then closes both. Each label's texts are computed from its number alone, so the same count
 * gives the same bytes on each run. Field names and values are joined by position, which ties the
 * order of the name table to the order in which the values are returned.
 */
#include "printroadrequest.h"

#include <QStringList>

namespace PrintRoadRequest {

namespace {

// The template: names the fonts it uses, so that the label does not depend on the machine's
// default font family.
const char templateXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Data>\n"
    "<Formatting Width=\"58\" Height=\"40\" Orientation=\"0\" ColumnCount=\"1\" TemplateVersion=\"1.1\">\n"
    "<text fieldname=\"Name\" static=\"false\" value=\"\" left=\"1\" top=\"1\" width=\"56\" height=\"6\" "
    "orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"9\" fontstyle=\"bold\" align=\"left\" "
    "valign=\"center\" multiline=\"false\"/>\n"
    "<text fieldname=\"Lot\" static=\"false\" value=\"\" left=\"1\" top=\"7\" width=\"36\" height=\"5\" "
    "orientation=\"0\" fontname=\"Liberation Sans\" fontsize=\"7\" align=\"left\" valign=\"center\" "
    "multiline=\"false\"/>\n"
    "<text fieldname=\"Price\" static=\"false\" value=\"\" left=\"38\" top=\"7\" width=\"19\" height=\"9\" "
    "orientation=\"0\" fontname=\"Liberation Sans\" fontsize=\"14\" fontstyle=\"bold\" align=\"center\" "
    "valign=\"center\" multiline=\"false\" border=\"left top right bottom\" borderwidth=\"2\" "
    "borderstyle=\"solid\"/>\n"
    "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"code128\" left=\"1\" top=\"13\" "
    "width=\"34\" height=\"9\" orientation=\"0\" printhri=\"true\" fontsize=\"6\"/>\n"
    "<barcode fieldname=\"EAN\" static=\"false\" value=\"\" type=\"ean13\" left=\"1\" top=\"23\" "
    "width=\"-1\" height=\"16\" orientation=\"0\" printhri=\"true\" fontsize=\"7\" checksymbol=\"true\"/>\n"
    "<barcode fieldname=\"Link\" static=\"false\" value=\"\" type=\"qrcode\" left=\"39\" top=\"18\" "
    "width=\"18\" height=\"18\" orientation=\"0\" printhri=\"false\" fontsize=\"8\"/>\n"
    "</Formatting>\n"
    "<Labels>\n";

// Paired by index with the list from values(), and spelled as the fieldname attributes in the
// template. A new field needs a change in all three places.
const char *const fieldNames[] = { "Name", "Lot", "Price", "Code", "EAN", "Link" };

// values() picks an entry with number % 8, so the divisor must follow the number of entries.
const char *const products[] = {
    "Arabica coffee beans", "Green tea, sencha", "Dark chocolate 72%", "Rye bread, sliced",
    "Buckwheat groats", "Sunflower oil", "Oat flakes", "Wild honey",
};

} // namespace

// Numbers that differ by a multiple of 1,000,000,000 share a code, because only nine digits are
// kept.
QString ean13(int number)
{
    // 460 and nine digits of the number, then the check digit: weights 1 and 3 from the left.
    const QString digits = QStringLiteral("460%1").arg(number % 1000000000, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a 10 into 0 when the sum is already a multiple of ten. Number 1 gives
    // 460000000001, sum 4 + 18 + 3 = 25, check digit 5; number 6 gives sum 40, check digit 0.
    return digits + QChar('0' + (10 - sum % 10) % 10);
}

// The number must not be negative, since it indexes the product table.
QStringList values(int number)
{
    // Days stop at 28 so that the date exists in every month; the month moves on after 28 labels.
    // Number 100 gives day 17 and month 4, so "Lot 000100, use by 17.04.27", and the price "4.00".
    const int day = 1 + number % 28;
    const int month = 1 + (number / 28) % 12;
    return {
        QStringLiteral("%1, lot %2").arg(QLatin1String(products[number % 8])).arg(number + 1),
        QStringLiteral("Lot %1, use by %2.%3.27")
            .arg(number, 6, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(month, 2, 10, QLatin1Char('0')),
        QStringLiteral("%1.%2").arg(1 + number % 97).arg((number * 7) % 100, 2, 10, QLatin1Char('0')),
        QStringLiteral("ORV%1").arg(1000000 + number),
        ean13(number),
        QStringLiteral("https://example.com/p/%1?lot=L%2").arg(100000 + number % 900000).arg(number, 6, 10, QLatin1Char('0')),
    };
}

QByteArray xml(int labelCount)
{
    // The count is widened before multiplying, because 5,000,000 labels times 430 is already
    // beyond a 32-bit int.
    QByteArray out(templateXml);
    // About 420 bytes a label.
    out.reserve(out.size() + qint64(labelCount) * 430 + 32);
    for (int number = 0; number < labelCount; ++number) {
        out += "<Label Quantity=\"1\">";
        const QStringList fields = values(number);
        for (int i = 0; i < fields.size(); ++i) {
            out += "<Record FieldName=\"";
            out += fieldNames[i];
            out += "\" Value=\"";
            // Escaping keeps quotes, ampersands and angle brackets in a value from breaking the
            // double-quoted attribute.
            out += fields.at(i).toHtmlEscaped().toUtf8();
            out += "\"/>";
        }
        out += "</Label>\n";
    }
    out += "</Labels>\n</Data>\n";
    return out;
}

} // namespace PrintRoadRequest
