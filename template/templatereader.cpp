/*
 * Turns the XML text of a request into a template and the labels to print with it. The text passes
 * the limit check first, then the stream handler, which yields a document and the labels; only
 * when that handler asks for a DOM is the text parsed again here and the labels collected from the
 * tree. Both ways meet in readDocument, which fills the template, and end in takeLabels, which
 * checks the labels against the finished template. A failure stores one message and returns false,
 * and by then the template may already be partly filled.
 */
#include "templatereader.h"

#include "attributeindex.h"
#include "barcoderecord.h"
#include "imagerecord.h"
#include "requestlabels.h"
#include "requeststreamhandler.h"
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

// Text that is no decimal integer, or does not fit an int, counts as 0: "40" gives 40, while
// "12.5" and "3000000000" give 0.
int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Appends one record per matching child, in document order. Each pass builds a fresh Record, so an
// attribute absent from one element cannot inherit the value of the element before it. When
// readXml throws, the records appended so far stay in the template.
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
    // QDomElement is a handle to a shared node, so a change through this copy changes the document
    // itself; that is how the barcode records, read afterwards, see the new attribute.
    for (QDomElement barcode : childElementsByName(formatting, QStringLiteral("barcode"))) {
        // Compared in lower case, so "QRCode" is skipped just like "qrcode"; a type outside the
        // list counts as linear.
        const QString type = barcode.attribute(QStringLiteral("type")).toLower();
        if (twoDimensional.contains(type))
            continue;
        // A differently-cased spelling would compete with ours in an unspecified attribute
        // order; drop it so the upgraded record reliably reads true.
        for (const QString &name : AttributeIndex(barcode).spellings(QStringLiteral("checksymbol"))) {
            if (name != QLatin1String("checksymbol"))
                barcode.removeAttribute(name);
        }
        barcode.setAttribute(QStringLiteral("checksymbol"), QStringLiteral("true"));
    }
    tmpl.setTemplateVersion(QStringLiteral("1.1"));
}

// Number and Name are optional and otherwise keep the defaults of UserField. An element without
// Table, or whose Table matches no known name, is dropped without an error.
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
        if (!attributes.has(QStringLiteral("Table")))
            continue;
        const QString table = attributes.value(QStringLiteral("Table")).toUpper();
        // Walks the table keys by their numbers, so the enum must run without gaps from DOCUMENT
        // to GLOBALFIELD, and tableName must return upper-case text for a match.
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
    // Cleared first, so a missing appId leaves it empty instead of at the value the template had
    // before.
    tmpl.appId.clear();
    const QString appId = attributeNoCase(expressionData, QStringLiteral("appId"));
    if (!appId.isEmpty())
        tmpl.appId = appId;
    // Collected apart and assigned at the end, so the tables found here replace those of the
    // template instead of joining them.
    QList<Formatting::ExpressionTable> tables;
    for (const QDomElement &tableElement : childElementsByName(expressionData, QStringLiteral("Table"))) {
        const AttributeIndex tableAttributes(tableElement);
        Formatting::ExpressionTable table;
        table.visibleName = tableAttributes.value(QStringLiteral("visibleName"));
        table.serviceName = tableAttributes.value(QStringLiteral("serviceName"));
        // A missing attribute counts as true, but a present one must read exactly "true": both
        // "True" and "1" give false.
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
    tmpl.tables = tables;
}

// The field names that a Record may not leave without "Value": those of non-static records.
QSet<QString> fieldsNeedingValue(const labels::Formatting &tmpl)
{
    // Several records may show the same field; the set keeps its name once and makes the lookup
    // for each label value cheap.
    QSet<QString> names;
    for (const labels::RecordEntry &entry : tmpl.records()) {
        const auto record = entry.record();
        if (!record->isStatic())
            names.insert(record->fieldName());
    }
    return names;
}

// Why a label read cannot be printed with the template, in the order a reader of the label's
// elements meets the faults; empty when it can.
QString labelFault(const labels::LabelData &label, RequestLabels::Fault fault, const QSet<QString> &needingValue)
{
    // Quantity belongs to the Label element itself, so its fault comes before that of any Record
    // inside.
    if (fault == RequestLabels::BadQuantity)
        return QObject::tr("Attribute Quantity must be greater than 0");
    for (const labels::FieldValue &value : label.values()) {
        // The test is for null, not for empty: an empty but non-null value passes, and a null one
        // is a fault only when a non-static record uses the field.
        if (value.value().isNull() && needingValue.contains(value.fieldName()))
            return QObject::tr("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"%0\"")
                .replace(QLatin1String("%0"), value.fieldName());
    }
    if (fault == RequestLabels::NoFieldName)
        return QObject::tr("No \"FieldName\" attribute in \"Record\" element");
    return QString();
}

} // namespace

QString TemplateReader::checkLimits(const QString &xml)
{
    return XmlLimits::violation(xml);
}

// Returns false so that a caller can store the message and leave in one statement. A successful
// read does not touch the stored text.
bool TemplateReader::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

// Prefixes faults of the document's structure and of its labels; messages from XmlFormatException
// go straight to fail() and so lack the prefix.
bool TemplateReader::failFormat(const QString &message)
{
    return fail(QObject::tr("Bad xml format. %1").arg(message));
}

bool TemplateReader::read(const QString &xml, labels::Formatting &tmpl, QList<labels::LabelData> &labels)
{
    // Must come before both parsers. The template and the list are still untouched here and stay
    // so until readDocument.
    const QString violation = XmlLimits::violation(xml);
    if (!violation.isEmpty())
        return fail(QObject::tr("XML parser error %1").arg(violation));

    // The labels are read as the parser passes them, into a list that keeps only what printing
    // needs; a tree of the whole request would stay resident for the length of the print.
    RequestStreamHandler stream;
    if (stream.parse(xml))
        return readDocument(stream.document(), stream.hasLabels(), stream.labels(), tmpl, labels);
    // The stream can fail in two ways: a parse error ends the read here, while a document the
    // handler leaves to the DOM goes on below, with the labels gathered from scratch.
    if (!stream.needsDom())
        return fail(QObject::tr("XML parser error %1").arg(stream.parserMessage()));

    QDomDocument document;
    QString parserMessage;
    if (!document.setContent(xml, &parserMessage))
        return fail(QObject::tr("XML parser error %1").arg(parserMessage));
    // The same type that the stream handler delivers, so readDocument need not know which way was
    // taken. Without a Labels element the lookup returns a null element, which has no children,
    // and the loop does not run.
    RequestLabels domLabels;
    const QDomElement labelsElement = firstChildElementByName(document.documentElement(), QStringLiteral("Labels"));
    for (const QDomElement &labelElement : childElementsByName(labelsElement, QStringLiteral("Label"))) {
        const AttributeIndex labelAttributes(labelElement);
        // Presence is passed beside the text, because an absent attribute and an empty one would
        // otherwise look alike.
        domLabels.addLabel(labelAttributes.has(QStringLiteral("Quantity")),
                           labelAttributes.value(QStringLiteral("Quantity")));
        for (const QDomElement &recordElement : childElementsByName(labelElement, QStringLiteral("Record"))) {
            const AttributeIndex attributes(recordElement);
            domLabels.addRecord(attributes.has(QStringLiteral("FieldName")), attributes.value(QStringLiteral("FieldName")),
                                attributes.has(QStringLiteral("Value")), attributes.value(QStringLiteral("Value")));
        }
        // takeLabels attributes the fault to the last label in the list, so no label may be added
        // after a refused one.
        if (!domLabels.accepting())
            break;
    }
    return readDocument(document, !labelsElement.isNull(), domLabels, tmpl, labels);
}

bool TemplateReader::readDocument(QDomDocument &document, bool hasLabels, RequestLabels &requestLabels,
                                  labels::Formatting &tmpl, QList<labels::LabelData> &labels)
{
    QDomElement data;
    // The lookup helpers take an element, not a document, so the root is sought by hand, again
    // without regard to case.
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
    if (!formattingAttributes.has(QStringLiteral("Width")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Width\" attribute"));
    if (!formattingAttributes.has(QStringLiteral("Height")))
        return failFormat(QObject::tr("\"Formatting\" element hasn't \"Height\" attribute"));

    // Only the presence of Width and Height was checked, so a text that is no integer becomes 0.
    // The fallback for ColumnCount works the same way: 1 when absent, 0 when present but
    // unreadable.
    tmpl.setWidth(toIntOrZero(formattingAttributes.value(QStringLiteral("Width"))));
    tmpl.setHeight(toIntOrZero(formattingAttributes.value(QStringLiteral("Height"))));
    tmpl.orientation = toIntOrZero(formattingAttributes.value(QStringLiteral("Orientation"), QStringLiteral("0")));
    tmpl.setColumnCount(toIntOrZero(formattingAttributes.value(QStringLiteral("ColumnCount"), QStringLiteral("1"))));

    // An ExpressionData element takes precedence; the attribute on Formatting, and the user fields
    // that depend on its value, are looked at only without one.
    const QDomElement expressionData = firstChildElementByName(data, QStringLiteral("ExpressionData"));
    if (!expressionData.isNull()) {
        readExpressionData(expressionData, tmpl);
    } else if (formattingAttributes.has(QStringLiteral("TolvarSmartPrint"))) {
        tmpl.appId = formattingAttributes.value(QStringLiteral("TolvarSmartPrint"));
        if (tmpl.appId == QLatin1String("04021986"))
            readUserFields(formatting, tmpl);
    }

    // Records are grouped by kind, not kept in document order: a barcode written before a text
    // still lands after it. The upgrade must precede the barcodes, since it edits the elements
    // they are read from.
    try {
        readRecords<labels::RfidRecord>(formatting, QStringLiteral("rfid"), tmpl);
        readRecords<labels::ImageRecord>(formatting, QStringLiteral("image"), tmpl);
        readRecords<labels::TextRecord>(formatting, QStringLiteral("text"), tmpl);
        upgradeOldTemplate(formatting, tmpl);
        readRecords<labels::BarcodeRecord>(formatting, QStringLiteral("barcode"), tmpl);
    } catch (const labels::XmlFormatException &e) {
        return fail(e.message());
    }

    // Checked only after the template, so a fault in the template is reported ahead of missing
    // labels.
    if (!hasLabels)
        return failFormat(QObject::tr("No \"Labels\" element as child of \"Data\" element"));
    // The names are gathered here because the records are complete only now.
    return takeLabels(requestLabels, fieldsNeedingValue(tmpl), labels);
}

bool TemplateReader::takeLabels(RequestLabels &requestLabels, const QSet<QString> &needingValue,
                                QList<labels::LabelData> &labels)
{
    QList<labels::LabelData> &read = requestLabels.labels();
    // The collector stops at the first label it refuses, which is therefore the last one: with
    // three labels read and the third refused, this is 2. While it still accepts, -1 matches no
    // index.
    const int faulty = requestLabels.accepting() ? -1 : read.size() - 1;
    QString fault;
    int index = 0;
    // The index moves on once more after a fault is found: a fault in label 2 ends the loop with
    // index 3, which is why one is subtracted below to get the 2 good labels before it.
    for (; index < read.size() && fault.isEmpty(); ++index)
        fault = labelFault(read.at(index), index == faulty ? requestLabels.fault() : RequestLabels::NoFault,
                           needingValue);
    // With an empty target the lists trade places and no label is copied. A list that already
    // holds labels must keep them, so that case goes on to append.
    if (fault.isEmpty() && labels.isEmpty()) {
        labels.swap(read);
        return true;
    }
    // The labels before a fault are handed over, as a walk of the document would have left them.
    const int good = fault.isEmpty() ? index : index - 1;
    labels.reserve(labels.size() + good);
    for (int i = 0; i < good; ++i)
        labels.append(read.at(i));
    // Releases the collector's references now instead of when the request object goes away.
    read.clear();
    // Without a fault the right side is not evaluated and the result is true; otherwise failFormat
    // stores the message and gives false.
    return fault.isEmpty() || failFormat(fault);
}
