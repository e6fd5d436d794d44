#include "templatereader.h"

#include "barcoderecord.h"
#include "imagerecord.h"
#include "rfidrecord.h"
#include "textrecord.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace {

// The format needs four levels and about two dozen attributes per element. The DOM parser
// recurses once per level (a deep document overflows the stack), and every case-insensitive
// attribute lookup walks the element's attribute map at a cost growing with the square of its
// size, so such documents are refused before the DOM sees them. The check is a plain linear
// scan of the markup: Qt's stream reader compares every attribute with all earlier ones and is
// itself quadratic on a hostile element.
const int maxElementDepth = 256;
const int maxElementAttributes = 64;
// Qt's parser checks every entity declaration against all earlier ones, so a document type
// with tens of thousands of declarations takes minutes; templates need none.
const int maxDeclarations = 256;

// The reason a text exceeds the limits, or an empty string. The scan is exact for well-formed
// XML; where the text is malformed it stops or guesses, and the DOM parser reports the fault.
QString limitViolation(const QString &xml)
{
    const QChar *const text = xml.constData();
    const int size = xml.size();
    const auto startsWith = [&](int at, const char *prefix) {
        for (int k = 0; prefix[k]; ++k) {
            if (at + k >= size || text[at + k] != QLatin1Char(prefix[k]))
                return false;
        }
        return true;
    };
    const auto skipPast = [&](int from, const QString &end) {
        const int at = xml.indexOf(end, from);
        return at < 0 ? size : at + end.size();
    };

    int depth = 0;
    int i = 0;
    while (i < size) {
        if (text[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, QStringLiteral("-->"));
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, QStringLiteral("]]>"));
        } else if (startsWith(i, "<?")) {
            i = skipPast(i + 2, QStringLiteral("?>"));
        } else if (startsWith(i, "<!")) {
            // A document type declaration, possibly with an internal subset in brackets whose
            // comments and processing instructions may hold stray quotes.
            int bracket = 0;
            int declarations = 0;
            QChar quote;
            for (++i; i < size; ++i) {
                const QChar c = text[i];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (startsWith(i, "<!--")) {
                    i = skipPast(i + 4, QStringLiteral("-->")) - 1;
                } else if (startsWith(i, "<?")) {
                    i = skipPast(i + 2, QStringLiteral("?>")) - 1;
                } else if (startsWith(i, "<!")) {
                    if (++declarations > maxDeclarations)
                        return QObject::tr("Document type has more than %1 declarations").arg(maxDeclarations);
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('[')) {
                    ++bracket;
                } else if (c == QLatin1Char(']')) {
                    --bracket;
                } else if (c == QLatin1Char('>') && bracket <= 0) {
                    break;
                }
            }
            ++i;
        } else if (startsWith(i, "</")) {
            --depth;
            i = skipPast(i + 2, QStringLiteral(">"));
        } else {
            int nameEnd = i + 1;
            while (nameEnd < size && !text[nameEnd].isSpace() && text[nameEnd] != QLatin1Char('/')
                   && text[nameEnd] != QLatin1Char('>'))
                ++nameEnd;
            int attributes = 0;
            QChar quote;
            int j = nameEnd;
            for (; j < size; ++j) {
                const QChar c = text[j];
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('=')) {
                    ++attributes;
                } else if (c == QLatin1Char('>')) {
                    break;
                }
            }
            if (attributes > maxElementAttributes)
                return QObject::tr("Element \"%1\" has more than %2 attributes")
                    .arg(xml.mid(i + 1, nameEnd - i - 1), QString::number(maxElementAttributes));
            const bool selfClosing = j < size && text[j - 1] == QLatin1Char('/');
            if (!selfClosing && ++depth > maxElementDepth)
                return QObject::tr("Elements are nested more than %1 levels deep").arg(maxElementDepth);
            i = j + 1;
        }
    }
    return QString();
}

int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

template <typename Record>
void readRecords(const QDomElement &formatting, const QString &name, labels::Formatting &tmpl)
{
    for (const QDomElement &element : childElementsByName(formatting, name)) {
        Record record;
        record.readXml(element);
        tmpl.records().append(labels::RecordEntry(record));
    }
}

// Old templates (no exact "TemplateVersion") always carried check digits on linear barcodes.
void upgradeOldTemplate(QDomElement &formatting, labels::Formatting &tmpl)
{
    if (formatting.hasAttribute(QStringLiteral("TemplateVersion")))
        return;
    static const QStringList twoDimensional = {QStringLiteral("code16k"), QStringLiteral("pdf417"),
                                               QStringLiteral("datamatrix"), QStringLiteral("qrcode")};
    for (QDomElement barcode : childElementsByName(formatting, QStringLiteral("barcode"))) {
        const QString type = barcode.attribute(QStringLiteral("type")).toLower();
        if (twoDimensional.contains(type))
            continue;
        // A differently-cased spelling would compete with ours in an unspecified attribute
        // order; drop it so the upgraded record reliably reads true.
        const QDomNamedNodeMap attributes = barcode.attributes();
        QStringList variants;
        for (int i = 0; i < attributes.count(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (name.toLower() == QLatin1String("checksymbol") && name != QLatin1String("checksymbol"))
                variants << name;
        }
        for (const QString &name : variants)
            barcode.removeAttribute(name);
        barcode.setAttribute(QStringLiteral("checksymbol"), QStringLiteral("true"));
    }
    tmpl.setTemplateVersion(QStringLiteral("1.1"));
}

void readUserFields(const QDomElement &formatting, labels::Formatting &tmpl)
{
    using labels::Formatting;
    for (const QDomElement &element : childElementsByName(formatting, QStringLiteral("UserField"))) {
        Formatting::UserField field;
        if (hasAttributeNoCase(element, QStringLiteral("Number")))
            field.number = toIntOrZero(attributeNoCase(element, QStringLiteral("Number")));
        if (hasAttributeNoCase(element, QStringLiteral("Name")))
            field.name = attributeNoCase(element, QStringLiteral("Name"));
        if (!hasAttributeNoCase(element, QStringLiteral("Table")))
            continue;
        const QString table = attributeNoCase(element, QStringLiteral("Table")).toUpper();
        for (int t = Formatting::DOCUMENT; t <= Formatting::GLOBALFIELD; ++t) {
            const auto key = static_cast<Formatting::Table>(t);
            if (table == Formatting::tableName(key)) {
                tmpl.userFields.insert(key, field);
                break;
            }
        }
    }
}

void readExpressionData(const QDomElement &expressionData, labels::Formatting &tmpl)
{
    using labels::Formatting;
    tmpl.appId.clear();
    const QString appId = attributeNoCase(expressionData, QStringLiteral("appId"));
    if (!appId.isEmpty())
        tmpl.appId = appId;
    QList<Formatting::ExpressionTable> tables;
    for (const QDomElement &tableElement : childElementsByName(expressionData, QStringLiteral("Table"))) {
        Formatting::ExpressionTable table;
        table.visibleName = attributeNoCase(tableElement, QStringLiteral("visibleName"));
        table.serviceName = attributeNoCase(tableElement, QStringLiteral("serviceName"));
        table.availableForSaving =
            attributeNoCase(tableElement, QStringLiteral("availableForSaving"), QStringLiteral("true"))
            == QLatin1String("true");
        for (const QDomElement &fieldElement : childElementsByName(tableElement, QStringLiteral("Field"))) {
            Formatting::ExpressionField field;
            field.visibleName = attributeNoCase(fieldElement, QStringLiteral("visibleName"));
            field.serviceName = attributeNoCase(fieldElement, QStringLiteral("serviceName"));
            field.value = attributeNoCase(fieldElement, QStringLiteral("value"));
            field.type = attributeNoCase(fieldElement, QStringLiteral("type"), QStringLiteral("all"));
            table.fields.append(field);
        }
        tables.append(table);
    }
    tmpl.tables = tables;
}

// The field names that a Record may not leave without "Value": those of non-static records.
QSet<QString> fieldsNeedingValue(const labels::Formatting &tmpl)
{
    QSet<QString> names;
    for (const labels::RecordEntry &entry : tmpl.records()) {
        const auto record = entry.record();
        if (!record->isStatic())
            names.insert(record->fieldName());
    }
    return names;
}

} // namespace

QString TemplateReader::checkLimits(const QString &xml)
{
    return limitViolation(xml);
}

bool TemplateReader::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

bool TemplateReader::failFormat(const QString &message)
{
    return fail(QObject::tr("Bad xml format. %1").arg(message));
}

bool TemplateReader::read(const QString &xml, labels::Formatting &tmpl, QList<labels::LabelData> &labels)
{
    const QString violation = limitViolation(xml);
    if (!violation.isEmpty())
        return fail(QObject::tr("XML parser error %1").arg(violation));

    QDomDocument document;
    QString parserMessage;
    if (!document.setContent(xml, &parserMessage))
        return fail(QObject::tr("XML parser error %1").arg(parserMessage));

    QDomElement data;
    for (QDomElement e = document.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName().toLower() == QLatin1String("data")) {
            data = e;
            break;
        }
    }
    if (data.isNull())
        return failFormat(QObject::tr("No \"Data\" element as root of document"));

    QDomElement formatting = firstChildElementByName(data, QStringLiteral("Formatting"));
    if (formatting.isNull())
        return failFormat(QObject::tr("No \"Formatting\" element as child of \"Data\" element"));
    if (!hasAttributeNoCase(formatting, QStringLiteral("Width")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Width\" attribute"));
    if (!hasAttributeNoCase(formatting, QStringLiteral("Height")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Height\" attribute"));

    tmpl.setWidth(toIntOrZero(attributeNoCase(formatting, QStringLiteral("Width"))));
    tmpl.setHeight(toIntOrZero(attributeNoCase(formatting, QStringLiteral("Height"))));
    tmpl.orientation = toIntOrZero(attributeNoCase(formatting, QStringLiteral("Orientation"), QStringLiteral("0")));
    tmpl.setColumnCount(toIntOrZero(attributeNoCase(formatting, QStringLiteral("ColumnCount"), QStringLiteral("1"))));

    const QDomElement expressionData = firstChildElementByName(data, QStringLiteral("ExpressionData"));
    if (!expressionData.isNull()) {
        readExpressionData(expressionData, tmpl);
    } else if (hasAttributeNoCase(formatting, QStringLiteral("TolvarSmartPrint"))) {
        tmpl.appId = attributeNoCase(formatting, QStringLiteral("TolvarSmartPrint"));
        if (tmpl.appId == QLatin1String("04021986"))
            readUserFields(formatting, tmpl);
    }

    try {
        readRecords<labels::RfidRecord>(formatting, QStringLiteral("rfid"), tmpl);
        readRecords<labels::ImageRecord>(formatting, QStringLiteral("image"), tmpl);
        readRecords<labels::TextRecord>(formatting, QStringLiteral("text"), tmpl);
        upgradeOldTemplate(formatting, tmpl);
        readRecords<labels::BarcodeRecord>(formatting, QStringLiteral("barcode"), tmpl);
    } catch (const labels::XmlFormatException &e) {
        return fail(e.message());
    }

    const QDomElement labelsElement = firstChildElementByName(data, QStringLiteral("Labels"));
    if (labelsElement.isNull())
        return failFormat(QObject::tr("No \"Labels\" element as child of \"Data\" element"));

    const QSet<QString> needingValue = fieldsNeedingValue(tmpl);

    for (const QDomElement &labelElement : childElementsByName(labelsElement, QStringLiteral("Label"))) {
        labels::LabelData label;
        label.m_quantity = toIntOrZero(attributeNoCase(labelElement, QStringLiteral("Quantity"), QStringLiteral("1")));
        if (label.m_quantity < 1)
            return failFormat(QObject::tr("Attribute Quantity must be greater than 0"));
        for (const QDomElement &recordElement : childElementsByName(labelElement, QStringLiteral("Record"))) {
            if (!hasAttributeNoCase(recordElement, QStringLiteral("FieldName")))
                return failFormat(QObject::tr("No \"FieldName\" attribute in \"Record\" element"));
            const QString fieldName = attributeNoCase(recordElement, QStringLiteral("FieldName"));
            QString value; // null when the request gives no "Value"
            if (hasAttributeNoCase(recordElement, QStringLiteral("Value"))) {
                value = attributeNoCase(recordElement, QStringLiteral("Value"));
                if (value.isNull())
                    value = QLatin1String(""); // present but empty is not absent
            } else if (needingValue.contains(fieldName)) {
                return failFormat(QObject::tr("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"%0\"")
                                      .replace(QLatin1String("%0"), fieldName));
            }
            label.m_values.append(labels::FieldValue(fieldName, value));
        }
        labels.append(label);
    }
    return true;
}
