// The reader of print requests as it was when it parsed the whole request into a DOM: kept
// unchanged as the oracle of the streaming reader, which must give the same results and the
// same messages on every input.
#include "domtemplatereader.h"

#include "attributeindex.h"
#include "barcoderecord.h"
#include "imagerecord.h"
#include "rfidrecord.h"
#include "textrecord.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"
#include "xmllimits.h"

#include <QDomDocument>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace {

// Text that is empty, not a whole number or out of int's range gives 0, so "12.5" is 0 and not 12.
// Callers get no sign of the difference.
int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Appends one record per matching element, in the order the elements are found. readXml may throw
// XmlFormatException, which read catches; the records appended before that stay in tmpl.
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
    // QDomElement matches attribute names by case, so a template that has just "templateversion"
    // is still upgraded.
    if (formatting.hasAttribute(QStringLiteral("TemplateVersion")))
        return;
    static const QStringList twoDimensional = {QStringLiteral("code16k"), QStringLiteral("pdf417"),
                                               QStringLiteral("datamatrix"), QStringLiteral("qrcode")};
    // QDomElement is a handle on a shared node, so changing this copy changes the document. That
    // is how the barcode records, read afterwards, come to see the new attribute.
    for (QDomElement barcode : childElementsByName(formatting, QStringLiteral("barcode"))) {
        // A missing type gives an empty string, which is not in the list, so such a barcode is
        // treated as linear.
        const QString type = barcode.attribute(QStringLiteral("type")).toLower();
        if (twoDimensional.contains(type))
            continue;
        // A differently-cased spelling would compete with ours in an unspecified attribute
        // order; drop it so the upgraded record reliably reads true.
        for (const QString &name : AttributeIndex(barcode).spellings(QStringLiteral("checksymbol"))) {
            // With "CheckSymbol" and "checksymbol" both present, the first is removed here and the
            // second overwritten below, so a "false" in either spelling does not survive.
            if (name != QLatin1String("checksymbol"))
                barcode.removeAttribute(name);
        }
        barcode.setAttribute(QStringLiteral("checksymbol"), QStringLiteral("true"));
    }
    // The version is set even when the template holds no barcode that had to change.
    tmpl.setTemplateVersion(QStringLiteral("1.1"));
}

// Stores the number and name of a UserField under the table it refers to. An absent Number or Name
// leaves that member at its default, and a Number that cannot be read gives 0.
void readUserFields(const QDomElement &formatting, labels::Formatting &tmpl)
{
    using labels::Formatting;
    for (const QDomElement &element : childElementsByName(formatting, QStringLiteral("UserField"))) {
        const AttributeIndex attributes(element);
        Formatting::UserField field;
        if (attributes.has(QStringLiteral("Number")))
            field.number = toIntOrZero(attributes.value(QStringLiteral("Number")));
        if (attributes.has(QStringLiteral("Name")))
            field.name = attributes.value(QStringLiteral("Name"));
        // The table is the key of the entry, so a field without one has no place to go and is
        // passed over without an error.
        if (!attributes.has(QStringLiteral("Table")))
            continue;
        const QString table = attributes.value(QStringLiteral("Table")).toUpper();
        // The table is found by comparing names over the enum's range, so a new table has to lie
        // between DOCUMENT and GLOBALFIELD to be recognised. The attribute was put in upper case,
        // so "document" and "Document" are treated alike; an unknown name stores nothing.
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
    // Clearing first means that a missing or empty appId leaves no value from an earlier use of
    // tmpl.
    tmpl.appId.clear();
    const QString appId = attributeNoCase(expressionData, QStringLiteral("appId"));
    if (!appId.isEmpty())
        tmpl.appId = appId;
    QList<Formatting::ExpressionTable> tables;
    for (const QDomElement &tableElement : childElementsByName(expressionData, QStringLiteral("Table"))) {
        const AttributeIndex tableAttributes(tableElement);
        Formatting::ExpressionTable table;
        table.visibleName = tableAttributes.value(QStringLiteral("visibleName"));
        table.serviceName = tableAttributes.value(QStringLiteral("serviceName"));
        // An absent attribute counts as true, but a present one has to be exactly "true"; "True"
        // and "1" both give false.
        table.availableForSaving =
            tableAttributes.value(QStringLiteral("availableForSaving"), QStringLiteral("true")) == QLatin1String("true");
        for (const QDomElement &fieldElement : childElementsByName(tableElement, QStringLiteral("Field"))) {
            const AttributeIndex attributes(fieldElement);
            Formatting::ExpressionField field;
            field.visibleName = attributes.value(QStringLiteral("visibleName"));
            field.serviceName = attributes.value(QStringLiteral("serviceName"));
            field.value = attributes.value(QStringLiteral("value"));
            field.type = attributes.value(QStringLiteral("type"), QStringLiteral("all"));
            table.fields.append(field);
        }
        tables.append(table);
    }
    // The list is built aside and replaces the old one, so tables from an earlier read do not pile
    // up.
    tmpl.tables = tables;
}

// The field names that a Record may not leave without "Value": those of non-static records.
QSet<QString> fieldsNeedingValue(const labels::Formatting &tmpl)
{
    QSet<QString> names;
    for (const labels::RecordEntry &entry : tmpl.records()) {
        const auto record = entry.record();
        // One non-static record is enough: a field shared by a static and a non-static record
        // still needs its value.
        if (!record->isStatic())
            names.insert(record->fieldName());
    }
    return names;
}

} // namespace

// Returns false so that a caller can store the message and leave in one statement.
bool DomTemplateReader::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

bool DomTemplateReader::failFormat(const QString &message)
{
    return fail(QObject::tr("Bad xml format. %1").arg(message));
}

// Fills tmpl step by step and appends to labels without clearing it, so after a failure both may
// hold part of the request. The first failed check decides the message, which makes the order of
// the checks part of the result. Success is told by the return value, because an earlier message
// is not cleared.
bool DomTemplateReader::read(const QString &xml, labels::Formatting &tmpl, QList<labels::LabelData> &labels)
{
    // The limits are checked on the raw text before the DOM is built, and a violation is worded
    // like a parser error.
    const QString violation = XmlLimits::violation(xml);
    if (!violation.isEmpty())
        return fail(QObject::tr("XML parser error %1").arg(violation));

    QDomDocument document;
    QString parserMessage;
    if (!document.setContent(xml, &parserMessage))
        return fail(QObject::tr("XML parser error %1").arg(parserMessage));

    QDomElement data;
    // The root is matched in lower case, so "Data", "DATA" and "data" are all accepted.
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
    const AttributeIndex formattingAttributes(formatting);
    // Width is checked before Height, so a request lacking both is told about Width.
    if (!formattingAttributes.has(QStringLiteral("Width")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Width\" attribute"));
    if (!formattingAttributes.has(QStringLiteral("Height")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Height\" attribute"));

    // Just the presence of the two sizes was checked above; a Width of "abc" is passed on as 0.
    tmpl.setWidth(toIntOrZero(formattingAttributes.value(QStringLiteral("Width"))));
    tmpl.setHeight(toIntOrZero(formattingAttributes.value(QStringLiteral("Height"))));
    tmpl.orientation = toIntOrZero(formattingAttributes.value(QStringLiteral("Orientation"), QStringLiteral("0")));
    // The default of 1 applies to an absent attribute, while a ColumnCount that is no number is
    // passed on as 0.
    tmpl.setColumnCount(toIntOrZero(formattingAttributes.value(QStringLiteral("ColumnCount"), QStringLiteral("1"))));

    const QDomElement expressionData = firstChildElementByName(data, QStringLiteral("ExpressionData"));
    // An ExpressionData element wins over the TolvarSmartPrint attribute, which is then not looked
    // at, and neither are the UserField elements.
    if (!expressionData.isNull()) {
        readExpressionData(expressionData, tmpl);
    } else if (formattingAttributes.has(QStringLiteral("TolvarSmartPrint"))) {
        tmpl.appId = formattingAttributes.value(QStringLiteral("TolvarSmartPrint"));
        // User fields are read for this one application id; with another id just appId is kept.
        if (tmpl.appId == QLatin1String("04021986"))
            readUserFields(formatting, tmpl);
    }

    try {
        // Records end up grouped by kind and not in document order: a barcode written before a
        // text still comes after it in tmpl.
        readRecords<labels::RfidRecord>(formatting, QStringLiteral("rfid"), tmpl);
        readRecords<labels::ImageRecord>(formatting, QStringLiteral("image"), tmpl);
        readRecords<labels::TextRecord>(formatting, QStringLiteral("text"), tmpl);
        // This has to run before the barcodes are read, or their records would miss the added
        // checksymbol.
        upgradeOldTemplate(formatting, tmpl);
        readRecords<labels::BarcodeRecord>(formatting, QStringLiteral("barcode"), tmpl);
    } catch (const labels::XmlFormatException &e) {
        // The exception's message is passed on as it is, without the "Bad xml format" prefix.
        return fail(e.message());
    }

    // Labels is looked up after the records, so a bad record is reported ahead of a missing Labels
    // element.
    const QDomElement labelsElement = firstChildElementByName(data, QStringLiteral("Labels"));
    if (labelsElement.isNull())
        return failFormat(QObject::tr("No \"Labels\" element as child of \"Data\" element"));

    // Built once, after the last kind of record has been read, since a later record could add a
    // name.
    const QSet<QString> needingValue = fieldsNeedingValue(tmpl);

    for (const QDomElement &labelElement : childElementsByName(labelsElement, QStringLiteral("Label"))) {
        labels::LabelData label;
        label.setQuantity(toIntOrZero(attributeNoCase(labelElement, QStringLiteral("Quantity"), QStringLiteral("1"))));
        // An absent Quantity counts as 1, but "0", "-2" and "two", which is read as 0, all end the
        // read.
        if (label.quantity() < 1)
            return failFormat(QObject::tr("Attribute Quantity must be greater than 0"));
        for (const QDomElement &recordElement : childElementsByName(labelElement, QStringLiteral("Record"))) {
            const AttributeIndex attributes(recordElement);
            if (!attributes.has(QStringLiteral("FieldName")))
                return failFormat(QObject::tr("No \"FieldName\" attribute in \"Record\" element"));
            const QString fieldName = attributes.value(QStringLiteral("FieldName"));
            QString value; // null when the request gives no "Value"
            if (attributes.has(QStringLiteral("Value"))) {
                value = attributes.value(QStringLiteral("Value"));
                // A null string means absent from here on, so an empty attribute is turned into an
                // empty string that is not null.
                if (value.isNull())
                    value = QLatin1String(""); // present but empty is not absent
            } else if (needingValue.contains(fieldName)) {
                return failFormat(QObject::tr("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"%0\"")
                                      .replace(QLatin1String("%0"), fieldName));
            }
            label.addFieldValue(labels::FieldValue(fieldName, value));
        }
        // The label is added after its last Record has passed, so a failing label is not in the
        // list, though the ones before it are.
        labels.append(label);
    }
    return true;
}
