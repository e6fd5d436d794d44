// Reading and writing of the template records and the case-insensitive XML helpers.
//
// Written XML is checked through QXmlStreamReader, a parser independent of the DOM that
// produced it, so the assertions see exactly the attributes that reach a file.

#include "abstractrecord.h"
#include "barcoderecord.h"
#include "baserecord.h"
#include "borderattrs.h"
#include "imagerecord.h"
#include "rfidrecord.h"
#include "textrecord.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <QDomDocument>
#include <QMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

#include <climits>

using labels::AbstractRecord;
using labels::BarcodeRecord;
using labels::BorderAttrs;
using labels::ImageRecord;
using labels::RfidRecord;
using labels::TextRecord;
using labels::XmlFormatException;

using Attributes = QMap<QString, QString>;

namespace {

// A parsed element that keeps its document alive.
struct Parsed
{
    QDomDocument document;
    QDomElement element;
};

// Bad test XML ends the whole program through qFatal, so a typing error in a row cannot pass for
// an error reported by a record.
Parsed parse(const QString &xml)
{
    Parsed p;
    QString message;
    if (!p.document.setContent(xml, &message))
        qFatal("test XML does not parse: %s: %s", qPrintable(message), qPrintable(xml));
    p.element = p.document.documentElement();
    return p;
}

// The attributes of the single element in a serialized document, read by the stream parser.
Attributes streamAttributes(const QString &xml)
{
    Attributes result;
    QXmlStreamReader reader(xml);
    // Stops at the first start element, so anything after the root's start tag is not read and not
    // checked. Names keep their written case in the map, which lets the tests tell multilineType
    // from multilinetype.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute &a : reader.attributes())
                result.insert(a.name().toString(), a.value().toString());
            break;
        }
    }
    // Text without any element also ends up here, because the stream reader reports a premature
    // end of document as an error.
    if (reader.hasError())
        qFatal("written XML does not parse: %s", qPrintable(reader.errorString()));
    return result;
}

// Writes a record into a fresh element and returns the document text.
template <typename Record>
QString writtenXml(const Record &record, const QString &tag)
{
    QDomDocument document;
    // An element can only be created by a document, and it shows up in toString() only once it is
    // appended. QDomElement is a handle to a shared node, so appending after the write still
    // carries the attributes.
    QDomElement element = document.createElement(tag);
    record.writeXml(element);
    document.appendChild(element);
    return document.toString();
}

// Serializes the record and parses the text again, so the result shows what survives escaping and
// not what the DOM holds in memory. The tag name has no part in the result, hence the neutral
// default.
template <typename Record>
Attributes written(const Record &record, const QString &tag = QStringLiteral("x"))
{
    return streamAttributes(writtenXml(record, tag));
}

// Reads a record of the given kind and returns the exception's message, or a null string.
QString readMessage(const QString &kind, const QString &xml)
{
    const Parsed p = parse(xml);
    try {
        if (kind == QLatin1String("text")) {
            TextRecord r;
            r.readXml(p.element);
        } else if (kind == QLatin1String("image")) {
            ImageRecord r;
            r.readXml(p.element);
        } else if (kind == QLatin1String("barcode")) {
            BarcodeRecord r;
            r.readXml(p.element);
        } else if (kind == QLatin1String("rfid")) {
            RfidRecord r;
            r.readXml(p.element);
        } else if (kind == QLatin1String("base")) {
            labels::BaseRecord r;
            r.readXml(p.element);
        } else {
            AbstractRecord r;
            r.readXml(p.element);
        }
    } catch (const XmlFormatException &e) {
        // Only XmlFormatException is turned into a result; another exception would leave the
        // helper and fail the test.
        return e.message();
    }
    // Null, and not merely empty, is the sign that the read finished without throwing.
    return QString();
}

// Reads into a newly constructed record, so fields the XML does not mention show the class's
// defaults. An XmlFormatException passes through to the caller.
template <typename Record>
Record readRecord(const QString &xml)
{
    const Parsed p = parse(xml);
    Record r;
    r.readXml(p.element);
    return r;
}

// Reads into a record the caller has already filled. This is how the tests tell fields that are
// reset by a missing attribute from fields that are kept or added to.
template <typename Record>
void readInto(Record &record, const QString &xml)
{
    const Parsed p = parse(xml);
    record.readXml(p.element);
}

// A valid text element with some attributes replaced or added.
QString textXml(const QString &extra)
{
    // Holds what a text element must have, so a row only spells out what it tests. The extra text
    // goes after the fixed attributes and must not repeat one in the same spelling, as XML forbids
    // duplicate attributes.
    return QStringLiteral("<text fieldname=\"Name\" left=\"1\" top=\"2\" width=\"30\" height=\"10\" fontsize=\"9\" %1/>")
        .arg(extra);
}

QString barcodeXml(const QString &extra)
{
    // Besides name and position a barcode needs a type and a height here, and a font size as long
    // as its text is to be printed.
    return QStringLiteral("<barcode fieldname=\"Code\" left=\"1\" top=\"2\" type=\"ean13\" height=\"15\" fontsize=\"8\" %1/>")
        .arg(extra);
}

// A generated id is 32 lower-case hex digits with no braces or hyphens, and the first is a letter:
// "a0…" can match, "0a…" cannot.
const QRegularExpression generatedId(QStringLiteral("^[a-f][0-9a-f]{31}$"));

} // namespace

class TestTemplateRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order. A slot with the suffix _data is not a test
    // itself: it fills the table, and the slot of the same name then runs once for each row.
    void helpers_data();
    void helpers();
    void childElements();

    void requiredAttributes_data();
    void requiredAttributes();
    void fieldsSetBeforeThrowAreKept();
    void exceptionIsCopyable();

    void abstractAttributes_data();
    void abstractAttributes();
    void ids_data();
    void ids();
    void generatedIdsAreDistinct();
    void copyKeepsId();

    void positions_data();
    void positions();

    void textFontSize_data();
    void textFontSize();
    void barcodeFontSize_data();
    void barcodeFontSize();
    void fontStyle_data();
    void fontStyle();
    void border_data();
    void border();
    void alignments_data();
    void alignments();
    void textDefaultsAndFields();

    void imageRead_data();
    void imageRead();
    void rfidReadsOnlyAbstractAttributes();
    void barcodeTypes_data();
    void barcodeTypes();
    void barcodeFields_data();
    void barcodeFields();

    void writeRfid();
    void writeText_data();
    void writeText();
    void writeImage();
    void writeBarcode_data();
    void writeBarcode();
    void writeDoubles_data();
    void writeDoubles();
    void toElementReturnsTheElement();

    void roundTripText();
    void roundTripImage();
    void roundTripBarcode();
    void roundTripRfid();

    void metaTypesRegistered_data();
    void metaTypesRegistered();
};

void TestTemplateRecords::helpers_data()
{
    // Each row asks all the helpers about the same attribute, so one line shows how a text counts
    // as a string, a boolean, an integer and a double. The defaults are values the rows do not use
    // as real input, so a default is easy to recognize.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("text");  // attributeNoCase with default "dflt"
    QTest::addColumn<int>("boolResult"); // boolAttribute with default: -1 means "gave the default"
    QTest::addColumn<int>("intResult");  // intAttribute with default -99
    QTest::addColumn<double>("doubleResult"); // doubleAttribute with default -7.5

    // The attribute is missing, so each getter gives its default: "dflt", the boolean passed in,
    // -99 and -7.5.
    QTest::newRow("absent") << "<e other=\"1\"/>" << "name" << false << "dflt" << -1 << -99 << -7.5;
    QTest::newRow("exact") << "<e name=\"42\"/>" << "name" << true << "42" << -1 << 42 << 42.0;
    QTest::newRow("attribute upper") << "<e NAME=\"12\"/>" << "name" << true << "12" << -1 << 12 << 12.0;
    QTest::newRow("asked mixed") << "<e name=\"12\"/>" << "NaMe" << true << "12" << -1 << 12 << 12.0;
    // Present but empty is not the same as absent: the text helper returns the empty text and not
    // its default, while the boolean and number helpers fall back to theirs.
    QTest::newRow("empty value") << "<e name=\"\"/>" << "name" << true << "" << -1 << -99 << -7.5;
    QTest::newRow("true any case") << "<e Name=\"TrUe\"/>" << "name" << true << "TrUe" << 1 << -99 << -7.5;
    QTest::newRow("false") << "<e name=\"FALSE\"/>" << "name" << true << "FALSE" << 0 << -99 << -7.5;
    QTest::newRow("yes is no bool") << "<e name=\"yes\"/>" << "name" << true << "yes" << -1 << -99 << -7.5;
    // Only the words true and false count as booleans, so "1" is a valid number and yet gives the
    // boolean default.
    QTest::newRow("one is no bool") << "<e name=\"1\"/>" << "name" << true << "1" << -1 << 1 << 1.0;
    QTest::newRow("negative") << "<e name=\"-5\"/>" << "name" << true << "-5" << -1 << -5 << -5.0;
    // The integer helper does not round or truncate. "10.5" is no integer to it and gives -99,
    // while the double helper reads 10.5.
    QTest::newRow("fraction") << "<e name=\"10.5\"/>" << "name" << true << "10.5" << -1 << -99 << 10.5;
    QTest::newRow("comma is no separator") << "<e name=\"10,5\"/>" << "name" << true << "10,5" << -1 << -99 << -7.5;
    QTest::newRow("hex is no int") << "<e name=\"0x10\"/>" << "name" << true << "0x10" << -1 << -99 << -7.5;
    // 99999999999 lies above the int maximum of 2147483647, so the integer helper gives its
    // default; as a double it is read in full.
    QTest::newRow("int overflow") << "<e name=\"99999999999\"/>" << "name" << true << "99999999999" << -1 << -99 << 99999999999.0;
    QTest::newRow("exponent") << "<e name=\"1e3\"/>" << "name" << true << "1e3" << -1 << -99 << 1000.0;
    // 1e400 is beyond the largest double, about 1.8e308, and counts as unreadable, not as
    // infinity.
    QTest::newRow("double overflow") << "<e name=\"1e400\"/>" << "name" << true << "1e400" << -1 << -99 << -7.5;
    QTest::newRow("nan is no number") << "<e name=\"nan\"/>" << "name" << true << "nan" << -1 << -99 << -7.5;
    QTest::newRow("inf is no number") << "<e name=\"inf\"/>" << "name" << true << "inf" << -1 << -99 << -7.5;
    QTest::newRow("minus inf is no number") << "<e name=\"-inf\"/>" << "name" << true << "-inf" << -1 << -99 << -7.5;
    QTest::newRow("word") << "<e name=\"abc\"/>" << "name" << true << "abc" << -1 << -99 << -7.5;
}

void TestTemplateRecords::helpers()
{
    QFETCH(QString, xml);
    QFETCH(QString, name);
    QFETCH(bool, has);
    QFETCH(QString, text);
    QFETCH(int, boolResult);
    QFETCH(int, intResult);
    QFETCH(double, doubleResult);

    const Parsed p = parse(xml);
    QCOMPARE(hasAttributeNoCase(p.element, name), has);
    QCOMPARE(attributeNoCase(p.element, name, QStringLiteral("dflt")), text);
    // With no readable boolean the result must follow the default, so both defaults are tried. One
    // alone could not tell a returned default from a fixed answer.
    if (boolResult < 0) {
        QCOMPARE(boolAttribute(p.element, name, true), true);
        QCOMPARE(boolAttribute(p.element, name, false), false);
    } else {
        // The default is the opposite of the expected answer. For boolResult 1 it is false and the
        // call must still return true, so the result can only come from the attribute.
        QCOMPARE(boolAttribute(p.element, name, boolResult == 0), boolResult == 1);
    }
    QCOMPARE(intAttribute(p.element, name, -99), intResult);
    QCOMPARE(doubleAttribute(p.element, name, -7.5), doubleResult);
    // The template keeps its two places unfilled: the first takes the attribute, the second the
    // element or field that lacks it.
    QCOMPARE(noAttributeMessage(), QStringLiteral("No %1 attribute in %2"));
}

void TestTemplateRecords::childElements()
{
    // The children mix three spellings of one name with another element, plain text, a comment and
    // a grandchild, each of which the lookup has to match or pass over.
    const Parsed p = parse(QStringLiteral(
        "<root><Text n=\"1\"/><image n=\"2\"/>some text<TEXT n=\"3\"/><!-- c --><sub><text n=\"nested\"/></sub>"
        "<text n=\"4\"/></root>"));
    const QList<QDomElement> texts = childElementsByName(p.element, QStringLiteral("tExT"));
    QStringList order;
    for (const QDomElement &e : texts)
        order << e.attribute(QStringLiteral("n"));
    // Matches come in document order. The one marked "nested" is missing because only direct
    // children are searched.
    QCOMPARE(order, QStringList({"1", "3", "4"}));
    QCOMPARE(firstChildElementByName(p.element, QStringLiteral("TEXT")).attribute(QStringLiteral("n")), QStringLiteral("1"));
    QCOMPARE(firstChildElementByName(p.element, QStringLiteral("IMAGE")).attribute(QStringLiteral("n")), QStringLiteral("2"));
    // When nothing matches, the single lookup gives a null element and the list lookup an empty
    // list, so callers can test for either without catching an exception.
    QVERIFY(firstChildElementByName(p.element, QStringLiteral("barcode")).isNull());
    QVERIFY(childElementsByName(p.element, QStringLiteral("barcode")).isEmpty());
}

void TestTemplateRecords::requiredAttributes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");

    // The rows leave out several attributes at a time, and the one named in the message shows the
    // order of the checks. For text that is fieldname, value if static, left, top, height, width,
    // fontsize.
    const QString pos = QStringLiteral("left=\"1\" top=\"2\"");
    QTest::newRow("text no fieldname") << "text" << "<text left=\"1\" top=\"2\" width=\"1\" height=\"1\" fontsize=\"1\"/>"
                                       << "No fieldname attribute in text";
    // Without a field name the message falls back to the tag, in the spelling of the document. The
    // later messages name the field instead.
    QTest::newRow("tag name as written") << "text" << "<TeXt/>" << "No fieldname attribute in TeXt";
    QTest::newRow("abstract no fieldname") << "abstract" << "<anything/>" << "No fieldname attribute in anything";
    // A static field must bring its own value. This is checked before the position, so the missing
    // left and top go unreported.
    QTest::newRow("static without value before left") << "text" << "<text fieldname=\"Price\" static=\"true\"/>"
                                                      << "No value attribute in Price";
    QTest::newRow("static TRUE without value") << "rfid" << "<rfid fieldname=\"Tag\" STATIC=\"TRUE\"/>"
                                               << "No value attribute in Tag";
    QTest::newRow("no left") << "base" << "<x fieldname=\"Price\" top=\"1\"/>" << "No left attribute in Price";
    QTest::newRow("no left nor top") << "text" << "<text fieldname=\"Price\"/>" << "No left attribute in Price";
    QTest::newRow("no top") << "text" << "<text fieldname=\"Price\" left=\"1\"/>" << "No top attribute in Price";
    // Height is asked for before width, so with both missing the message names height.
    QTest::newRow("text no height first") << "text" << QStringLiteral("<text fieldname=\"Name\" %1/>").arg(pos)
                                          << "No height attribute in Name";
    QTest::newRow("text no width") << "text" << QStringLiteral("<text fieldname=\"Name\" %1 height=\"1\"/>").arg(pos)
                                   << "No width attribute in Name";
    QTest::newRow("text no fontsize") << "text"
                                      << QStringLiteral("<text fieldname=\"Name\" %1 height=\"1\" width=\"1\"/>").arg(pos)
                                      << "No fontsize attribute in Name";
    // Percent signs in a field name must reach the message as they are. Building it by repeated
    // substitution in the wrong order would fill the name's own %1 or %2.
    QTest::newRow("field name with placeholder") << "text" << "<text fieldname=\"A%1 %2\" top=\"1\"/>"
                                                 << "No left attribute in A%1 %2";
    QTest::newRow("image no fieldname") << "image" << "<image left=\"1\" top=\"1\"/>" << "No fieldname attribute in image";
    QTest::newRow("image no top") << "image" << "<image fieldname=\"Logo\" left=\"1\"/>" << "No top attribute in Logo";
    QTest::newRow("rfid no fieldname") << "rfid" << "<rfid/>" << "No fieldname attribute in rfid";
    QTest::newRow("barcode no type first") << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1/>").arg(pos)
                                           << "No type attribute in Code";
    // The type is present but unknown, and the height is missing. The height wins, so the type
    // word is judged only after the height has been found.
    QTest::newRow("barcode no height before bad type")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean99\"/>").arg(pos)
        << "No height attribute in Code";
    QTest::newRow("barcode unknown type")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean99\" height=\"1\" fontsize=\"8\"/>").arg(pos)
        << "No type attribute in Code. Uknown barcode type ean99";
    // The rejected word is quoted in its original case, although known words are matched in any
    // case.
    QTest::newRow("unknown type as written")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"EAN99\" height=\"1\" fontsize=\"8\"/>").arg(pos)
        << "No type attribute in Code. Uknown barcode type EAN99";
    // Both the name and the type word contain place markers, and both must come out unchanged. The
    // pieces are joined with + here because arg() would fill the markers in the row itself.
    QTest::newRow("unknown type with placeholders")
        << "barcode" << "<barcode fieldname=\"C%1\" " + pos + " type=\"x%2\" height=\"1\"/>"
        << "No type attribute in C%1. Uknown barcode type x%2";
    // An empty type passes the check for presence and then fails as an unknown word, so the
    // message ends with a space and nothing after it.
    QTest::newRow("empty type") << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"\" height=\"1\"/>").arg(pos)
                                << "No type attribute in Code. Uknown barcode type ";
    QTest::newRow("barcode printhri absent no fontsize")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean13\" height=\"1\"/>").arg(pos)
        << "No fontsize attribute in Code";
    // "yes" is not a boolean word, so printhri falls back to its default of true, and with the
    // text printed a font size is required.
    QTest::newRow("barcode printhri yes no fontsize")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean13\" height=\"1\" printhri=\"yes\"/>").arg(pos)
        << "No fontsize attribute in Code";
    QTest::newRow("barcode printhri TRUE no fontsize")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean13\" height=\"1\" PrintHri=\"TRUE\"/>").arg(pos)
        << "No fontsize attribute in Code";

    // Rows that read: a null message.
    QTest::newRow("printhri false needs no fontsize")
        << "barcode" << QStringLiteral("<barcode fieldname=\"Code\" %1 type=\"ean13\" height=\"1\" printhri=\"false\"/>").arg(pos)
        << QString();
    // The message here is a null string. An empty literal would also compare equal as text, but
    // would fail the separate null check in the test.
    QTest::newRow("non-static without value") << "text" << textXml(QString()) << QString();
    // An RFID record takes no position from the XML, so nothing but the field name is required
    // when it is not static.
    QTest::newRow("rfid without position") << "rfid" << "<rfid fieldname=\"Tag\"/>" << QString();
    // Image sizes are optional, while left and top are not.
    QTest::newRow("image without sizes") << "image" << "<image fieldname=\"Logo\" left=\"0\" top=\"0\"/>" << QString();
    QTest::newRow("upper-case names") << "text"
                                      << "<TEXT FIELDNAME=\"Name\" Left=\"1\" TOP=\"2\" Width=\"3\" HEIGHT=\"4\" FontSize=\"5\"/>"
                                      << QString();
}

void TestTemplateRecords::requiredAttributes()
{
    QFETCH(QString, kind);
    QFETCH(QString, xml);
    QFETCH(QString, message);

    const QString got = readMessage(kind, xml);
    QCOMPARE(got, message);
    // QString treats null and empty as equal, so the comparison above cannot tell "read without
    // error" from an exception with an empty message. This one can.
    QCOMPARE(got.isNull(), message.isNull());
}

void TestTemplateRecords::fieldsSetBeforeThrowAreKept()
{
    TextRecord record;
    record.setFontName(QStringLiteral("untouched"));
    // Height is the first thing missing in the order of the checks, after the id, name, value,
    // position and orientation have been read. A failed read therefore leaves the record partly
    // updated, and callers must not expect the old state back.
    const Parsed p = parse(QStringLiteral("<text id=\"kept\" fieldname=\"Name\" value=\"v\" left=\"3\" top=\"4\" orientation=\"90\"/>"));
    // The comparison in the catch block is skipped when nothing is thrown, so the flag is needed
    // to make that case fail.
    bool thrown = false;
    try {
        record.readXml(p.element);
    } catch (const XmlFormatException &e) {
        thrown = true;
        QCOMPARE(e.message(), QStringLiteral("No height attribute in Name"));
    }
    QVERIFY(thrown);
    QCOMPARE(record.id(), QStringLiteral("kept"));
    QCOMPARE(record.fieldName(), QStringLiteral("Name"));
    QCOMPARE(record.value(), QStringLiteral("v"));
    QCOMPARE(record.left(), 3);
    QCOMPARE(record.top(), 4);
    QCOMPARE(record.orientation(), 90);
    // The font name set before the read is still there, while the fields checked above have taken
    // the element's values.
    QCOMPARE(record.fontName(), QStringLiteral("untouched"));
}

void TestTemplateRecords::exceptionIsCopyable()
{
    const XmlFormatException original(QStringLiteral("No left attribute in Price"));
    XmlFormatException copy = original;
    QCOMPARE(copy.message(), QStringLiteral("No left attribute in Price"));
    // Assigning over the copy must leave the original's message alone, which the last check
    // confirms.
    copy = XmlFormatException(QStringLiteral("other"));
    QCOMPARE(copy.message(), QStringLiteral("other"));
    QCOMPARE(original.message(), QStringLiteral("No left attribute in Price"));
}

void TestTemplateRecords::abstractAttributes_data()
{
    // Each row has the id a1, so the id can be checked with a fixed value while the spelling of
    // its attribute name changes.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isStatic");

    QTest::newRow("lower case") << "<rfid id=\"a1\" fieldname=\"Code\" static=\"false\" value=\"v\"/>" << "Code" << "v" << false;
    QTest::newRow("upper case") << "<rfid ID=\"a1\" FIELDNAME=\"Code\" STATIC=\"TRUE\" VALUE=\"v\"/>" << "Code" << "v" << true;
    // A static field with an empty value is accepted: the value has to be present, not filled.
    QTest::newRow("mixed case") << "<rfid Id=\"a1\" FieldName=\"Code\" Static=\"True\" Value=\"\"/>" << "Code" << "" << true;
    // Anything but true reads as not static, so this element also needs no value.
    QTest::newRow("static yes is false") << "<rfid id=\"a1\" fieldname=\"Code\" static=\"yes\"/>" << "Code" << "" << false;
    QTest::newRow("static absent") << "<rfid id=\"a1\" fieldname=\"Code\" value=\"x\"/>" << "Code" << "x" << false;
    // An empty field name passes, because only a missing attribute is an error.
    QTest::newRow("empty field name") << "<rfid id=\"a1\" fieldname=\"\"/>" << "" << "" << false;
    // The parser resolves the entities, so the record holds the plain characters and not their
    // escaped form.
    QTest::newRow("unicode kept") << QString::fromUtf8("<rfid id=\"a1\" fieldname=\"Цена\" value=\"1 &amp; 2 &lt;3&gt; &quot;q&quot;\"/>")
                                  << QString::fromUtf8("Цена") << "1 & 2 <3> \"q\"" << false;
}

void TestTemplateRecords::abstractAttributes()
{
    QFETCH(QString, xml);
    QFETCH(QString, fieldName);
    QFETCH(QString, value);
    QFETCH(bool, isStatic);

    // RfidRecord adds nothing to what is read here, so the same XML must give the same fields
    // through it and through the abstract class.
    const RfidRecord rfid = readRecord<RfidRecord>(xml);
    QCOMPARE(rfid.id(), QStringLiteral("a1"));
    QCOMPARE(rfid.fieldName(), fieldName);
    QCOMPARE(rfid.value(), value);
    QCOMPARE(rfid.isStatic(), isStatic);

    // The abstract class is usable on its own and reads the same.
    const AbstractRecord abstract = readRecord<AbstractRecord>(xml);
    QCOMPARE(abstract.fieldName(), fieldName);
    QCOMPARE(abstract.value(), value);
    QCOMPARE(abstract.isStatic(), isStatic);
}

void TestTemplateRecords::ids_data()
{
    // Null and empty stand for different elements: null leaves the attribute out, while empty
    // writes id="". Both lead to a generated id.
    QTest::addColumn<QString>("idAttribute"); // the attribute text, or a null string for none
    QTest::addColumn<QString>("expected");    // a null string: a generated id

    QTest::newRow("absent") << QString() << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("kept") << "MyId" << "MyId";
    // A given id is taken as it is. The rule that an id starts with a letter holds for generated
    // ones only.
    QTest::newRow("digit first kept") << "7abc" << "7abc";
    QTest::newRow("braces kept") << "{x-y}" << "{x-y}";
    // A single space is not empty and is not trimmed, so it is kept as an id.
    QTest::newRow("space kept") << " " << " ";
}

void TestTemplateRecords::ids()
{
    QFETCH(QString, idAttribute);
    QFETCH(QString, expected);

    // isNull() and not isEmpty() is needed here, or the "empty" row would turn into a second
    // "absent" row.
    const QString attr = idAttribute.isNull() ? QString() : QStringLiteral("id=\"%1\"").arg(idAttribute);
    const TextRecord text = readRecord<TextRecord>(textXml(attr));
    const RfidRecord rfid = readRecord<RfidRecord>(QStringLiteral("<rfid fieldname=\"T\" %1/>").arg(attr));
    for (const QString &id : {text.id(), rfid.id()}) {
        if (expected.isNull())
            QVERIFY2(generatedId.match(id).hasMatch(), qPrintable(id));
        else
            QCOMPARE(id, expected);
    }
    // Two generated ids must differ even when the records are read one right after the other.
    if (expected.isNull())
        QVERIFY(text.id() != rfid.id());

    // A record that already had an id takes the element's, or a new one when the element has none.
    TextRecord reused;
    // Reading replaces the id in each case. With no usable id in the element "old" is not kept, so
    // reading a second element into one record cannot leave two elements sharing an id by
    // accident.
    reused.setId(QStringLiteral("old"));
    readInto(reused, textXml(attr));
    if (expected.isNull())
        QVERIFY2(generatedId.match(reused.id()).hasMatch(), qPrintable(reused.id()));
    else
        QCOMPARE(reused.id(), expected);
}

void TestTemplateRecords::generatedIdsAreDistinct()
{
    // About 5 of 8 raw UUIDs begin with a digit, so 500 reads exercise the retry often.
    QSet<QString> ids;
    // The ids are collected in a set, which drops duplicates, so the final size of 500 proves that
    // no two were equal.
    for (int i = 0; i < 500; ++i) {
        const QString id = readRecord<RfidRecord>(QStringLiteral("<rfid fieldname=\"T\"/>")).id();
        QVERIFY2(generatedId.match(id).hasMatch(), qPrintable(id));
        ids.insert(id);
    }
    QCOMPARE(ids.size(), 500);
    // The public generator must give the same form as the ids that reading assigns.
    const QString made = AbstractRecord::generateId();
    QVERIFY2(generatedId.match(made).hasMatch(), qPrintable(made));
}

void TestTemplateRecords::copyKeepsId()
{
    // The XML has no id, so this one is generated. A copy that made its own would not match it.
    TextRecord original = readRecord<TextRecord>(textXml(QStringLiteral("value=\"v\"")));
    const TextRecord copy(original);
    QCOMPARE(copy.id(), original.id());
    QVERIFY(!copy.id().isEmpty());
    QCOMPARE(copy.value(), QStringLiteral("v"));
    TextRecord assigned;
    assigned = original;
    QCOMPARE(assigned.id(), original.id());
    // The copy must own its value: a later change to the original may not show through.
    original.setValue(QStringLiteral("changed"));
    QCOMPARE(copy.value(), QStringLiteral("v"));

    const BarcodeRecord barcode = readRecord<BarcodeRecord>(barcodeXml(QStringLiteral("id=\"b1\"")));
    const BarcodeRecord barcodeCopy(barcode);
    QCOMPARE(barcodeCopy.id(), QStringLiteral("b1"));
    // type() returns a plain int, so the enumerator is cast for the comparison to compile.
    QCOMPARE(barcodeCopy.type(), static_cast<int>(BarcodeRecord::Ean13));
}

void TestTemplateRecords::positions_data()
{
    // Positions are read as doubles and then cut to whole numbers toward zero, so 10.7 gives 10
    // and -10.7 gives -10. Text that is no finite number gives 0 and does not count as missing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("whole") << "10" << 10;
    QTest::newRow("fraction truncated") << "10.7" << 10;
    QTest::newRow("negative toward zero") << "-10.7" << -10;
    QTest::newRow("below one") << "0.99" << 0;
    QTest::newRow("exponent") << "2.5e1" << 25;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // 1e308 is a valid double far outside the int range, and C++ leaves such a conversion
    // undefined. The reader must therefore limit the value first, which gives INT_MAX or INT_MIN.
    QTest::newRow("huge saturates") << "1e308" << INT_MAX;
    QTest::newRow("huge negative saturates") << "-1e308" << INT_MIN;
    // Unlike 1e308 this does not fit a double at all, so it fails to parse and gives 0 instead of
    // the limit.
    QTest::newRow("overflow is unparsable") << "1e400" << 0;
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("inf") << "inf" << 0;
    QTest::newRow("minus inf") << "-inf" << 0;
}

void TestTemplateRecords::positions()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    // arg() fills each occurrence of %1, so left and top get the same text. The capital in Top
    // checks the name lookup on the way.
    const QString xml = QStringLiteral("<text fieldname=\"N\" left=\"%1\" Top=\"%1\" width=\"1\" height=\"1\" fontsize=\"1\"/>").arg(text);
    const TextRecord record = readRecord<TextRecord>(xml);
    QCOMPARE(record.left(), expected);
    QCOMPARE(record.top(), expected);
    // The cut value is what gets written: "10.7" comes in and "10" goes out, so a read followed by
    // a write does not keep the fraction.
    const Attributes attrs = written(record);
    QCOMPARE(attrs.value(QStringLiteral("left")), QString::number(expected));
    QCOMPARE(attrs.value(QStringLiteral("top")), QString::number(expected));

    // Barcodes and images must follow the same rule as text. One coordinate of each is enough to
    // show that their own readers reach the shared code.
    const BarcodeRecord barcode = readRecord<BarcodeRecord>(
        QStringLiteral("<barcode fieldname=\"C\" LEFT=\"%1\" top=\"%1\" type=\"code128\" height=\"1\" fontsize=\"1\"/>").arg(text));
    QCOMPARE(barcode.left(), expected);
    QCOMPARE(written(barcode).value(QStringLiteral("left")), QString::number(expected));

    const ImageRecord image = readRecord<ImageRecord>(QStringLiteral("<image fieldname=\"I\" left=\"%1\" top=\"%1\"/>").arg(text));
    QCOMPARE(image.top(), expected);
    QCOMPARE(written(image).value(QStringLiteral("top")), QString::number(expected));
}

void TestTemplateRecords::textFontSize_data()
{
    // A text font size is read like a position: as a double, cut toward zero and held to the int
    // range. Barcodes read theirs differently, as the next test shows.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("whole") << "12" << 12;
    QTest::newRow("12.9 truncated") << "12.9" << 12;
    QTest::newRow("10.5") << "10.5" << 10;
    QTest::newRow("negative") << "-3.7" << -3;
    QTest::newRow("word") << "abc" << 0;
    QTest::newRow("huge") << "1e308" << INT_MAX;
    QTest::newRow("nan") << "nan" << 0;
}

void TestTemplateRecords::textFontSize()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    const TextRecord record = readRecord<TextRecord>(
        QStringLiteral("<text fieldname=\"N\" left=\"0\" top=\"0\" width=\"1\" height=\"1\" fontsize=\"%1\"/>").arg(text));
    QCOMPARE(record.fontSize(), expected);
    QCOMPARE(written(record).value(QStringLiteral("fontsize")), QString::number(expected));
}

void TestTemplateRecords::barcodeFontSize_data()
{
    // A barcode font size must be a whole number. "12.9" gives 0 here, while the text record makes
    // 12 of it, so the two readers cannot share one conversion.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("whole") << "12" << 12;
    QTest::newRow("12.9 is no whole number") << "12.9" << 0;
    QTest::newRow("word") << "abc" << 0;
    QTest::newRow("int overflow") << "99999999999" << 0;
    QTest::newRow("negative") << "-4" << -4;
}

void TestTemplateRecords::barcodeFontSize()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    BarcodeRecord record;
    // The preset shows that an unreadable size is set to 0 and does not leave the earlier value
    // standing.
    record.setFontSize(55);
    // The base element already has a font size, and a second one would be a duplicate attribute,
    // so the existing one is swapped for the row's text.
    readInto(record, barcodeXml(QString()).replace(QStringLiteral("fontsize=\"8\""), QStringLiteral("fontsize=\"%1\"").arg(text)));
    QCOMPARE(record.fontSize(), expected);
    QCOMPARE(written(record).value(QStringLiteral("fontsize")), QString::number(expected));
}

void TestTemplateRecords::fontStyle_data()
{
    // A row gives the attribute, the style already set, the style after reading and the words
    // written back. Null means no attribute on either side.
    QTest::addColumn<QString>("attribute"); // null: no attribute
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("writtenText"); // null: not written

    QTest::newRow("absent") << QString() << 0 << 0 << QString();
    QTest::newRow("empty") << "" << 0 << 0 << QString();
    QTest::newRow("bold") << "bold" << 0 << int(TextRecord::Bold) << "bold";
    // Words are split at spaces, extra spaces do no harm and case is ignored. Writing uses a fixed
    // order, so "Italic  BOLD" goes out as "bold italic".
    QTest::newRow("two spaces and case") << "Italic  BOLD" << 0 << int(TextRecord::Bold | TextRecord::Italic) << "bold italic";
    // 15 is the four style flags together.
    QTest::newRow("all four") << "strikeout underline italic bold" << 0 << 15 << "bold italic underline strikeout";
    // Words are matched whole, so "bolditalic" sets nothing, and a comma does not separate words
    // either.
    QTest::newRow("glued words") << "bolditalic" << 0 << 0 << QString();
    QTest::newRow("comma is no separator") << "bold,italic" << 0 << 0 << QString();
    QTest::newRow("unknown word ignored") << "heavy underline" << 0 << int(TextRecord::Underline) << "underline";
    // Reading adds flags to those already set and does not clear them first: bold before and
    // strikeout in the XML give both. A record that is read again must be reset by its owner if
    // that is not wanted.
    QTest::newRow("adds to preset") << "strikeout" << int(TextRecord::Bold) << int(TextRecord::Bold | TextRecord::StrikeOut)
                                    << "bold strikeout";
}

void TestTemplateRecords::fontStyle()
{
    QFETCH(QString, attribute);
    QFETCH(int, preset);
    QFETCH(int, expected);
    QFETCH(QString, writtenText);

    TextRecord record;
    record.setFontStyle(TextRecord::FontStyle(preset));
    // Escaping keeps the row's text valid inside the quotes whatever characters it holds.
    const QString extra = attribute.isNull() ? QString() : QStringLiteral("FontStyle=\"%1\"").arg(attribute.toHtmlEscaped());
    readInto(record, textXml(extra));
    QCOMPARE(int(record.fontStyle()), expected);

    const Attributes attrs = written(record);
    // With no style set the attribute is left out altogether, not written empty, so its presence
    // is checked apart from its value.
    QCOMPARE(attrs.contains(QStringLiteral("fontstyle")), !writtenText.isNull());
    QCOMPARE(attrs.value(QStringLiteral("fontstyle")), writtenText.isNull() ? QString() : writtenText);
}

void TestTemplateRecords::border_data()
{
    // The same rows serve text and image records, as both carry a border. The preset columns show
    // which settings outlive a read.
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("presetSides");
    QTest::addColumn<int>("presetStyle");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("writtenBorder"); // null: no "border" attribute
    QTest::addColumn<QString>("writtenStyle");

    const int L = BorderAttrs::Left, T = BorderAttrs::Top, R = BorderAttrs::Right, B = BorderAttrs::Bottom;
    // With no attributes the preset Dashed becomes Solid: a missing style is read as the default
    // word and does not keep what was there.
    QTest::newRow("nothing") << "" << 0 << int(BorderAttrs::Dashed) << 0 << 1 << int(BorderAttrs::Solid)
                             << QString() << "solid";
    // The sides are given as top and left but written as "left top", since the writer has its own
    // fixed order: left, right, top, bottom.
    QTest::newRow("top and left, two spaces") << "border=\"top  left\"" << 0 << 0 << (T | L) << 1 << 0
                                              << "left top" << "solid";
    QTest::newRow("all sides any case") << "Border=\"BOTTOM Top right LEFT\" borderwidth=\"3\"" << 0 << 0 << (L | T | R | B)
                                        << 3 << 0 << "left right top bottom" << "solid";
    QTest::newRow("glued words") << "border=\"lefttop\"" << 0 << 0 << 0 << 1 << 0 << QString() << "solid";
    QTest::newRow("empty border") << "border=\"\"" << 0 << 0 << 0 << 1 << 0 << QString() << "solid";
    // Sides are added to the preset ones, as with the font style: Bottom before and "top" in the
    // XML give both.
    QTest::newRow("added to preset") << "border=\"top\"" << B << 0 << (T | B) << 1 << 0 << "top bottom" << "solid";
    QTest::newRow("preset kept without border") << "" << (L | R) << 0 << (L | R) << 1 << 0 << "left right" << "solid";
    QTest::newRow("dotted upper") << "BorderStyle=\"DOTTED\"" << 0 << 0 << 0 << 1 << int(BorderAttrs::Dotted) << QString() << "dotted";
    QTest::newRow("dashed") << "borderstyle=\"dashed\"" << 0 << 0 << 0 << 1 << int(BorderAttrs::Dashed) << QString() << "dashed";
    QTest::newRow("double") << "borderstyle=\"Double\"" << 0 << 0 << 0 << 1 << int(BorderAttrs::Double) << QString() << "double";
    QTest::newRow("solid over preset") << "borderstyle=\"solid\"" << 0 << int(BorderAttrs::Double) << 0 << 1
                                       << int(BorderAttrs::Solid) << QString() << "solid";
    // An unknown style word leaves the preset in place, which differs from a missing attribute,
    // where the style goes back to solid.
    QTest::newRow("unknown style keeps") << "borderstyle=\"wavy\"" << 0 << int(BorderAttrs::Double) << 0 << 1
                                         << int(BorderAttrs::Double) << QString() << "double";
    QTest::newRow("empty style keeps") << "borderstyle=\"\"" << 0 << int(BorderAttrs::Dotted) << 0 << 1
                                       << int(BorderAttrs::Dotted) << QString() << "dotted";
    // A width that is no int gives 1, the same as a missing one. "2.5" is not cut to 2, and a
    // number too large is not limited to the maximum.
    QTest::newRow("width word gives 1") << "borderwidth=\"abc\"" << 0 << 0 << 0 << 1 << 0 << QString() << "solid";
    QTest::newRow("width fraction gives 1") << "borderwidth=\"2.5\"" << 0 << 0 << 0 << 1 << 0 << QString() << "solid";
    QTest::newRow("width overflow gives 1") << "borderwidth=\"99999999999\"" << 0 << 0 << 0 << 1 << 0 << QString() << "solid";
    // Zero is a valid width and must not be taken for a missing one.
    QTest::newRow("width zero") << "BORDERWIDTH=\"0\"" << 0 << 0 << 0 << 0 << 0 << QString() << "solid";
}

void TestTemplateRecords::border()
{
    QFETCH(QString, attributes);
    QFETCH(int, presetSides);
    QFETCH(int, presetStyle);
    QFETCH(int, sides);
    QFETCH(int, width);
    QFETCH(int, style);
    QFETCH(QString, writtenBorder);
    QFETCH(QString, writtenStyle);

    TextRecord text;
    text.border().setSides(BorderAttrs::Sides(presetSides));
    text.border().setStyle(BorderAttrs::BorderStyle(presetStyle));
    // No row expects 77, so a width that was not assigned by the read would show up.
    text.border().setWidth(77);
    readInto(text, textXml(attributes));

    ImageRecord image;
    image.border().setSides(BorderAttrs::Sides(presetSides));
    image.border().setStyle(BorderAttrs::BorderStyle(presetStyle));
    readInto(image, QStringLiteral("<image fieldname=\"I\" left=\"0\" top=\"0\" %1/>").arg(attributes));

    for (const BorderAttrs &b : {text.border(), image.border()}) {
        QCOMPARE(int(b.sides()), sides);
        QCOMPARE(b.width(), width);
        QCOMPARE(int(b.style()), style);
    }
    // Width and style are written even when no side is set; only the border attribute itself
    // depends on the sides.
    for (const Attributes &attrs : {written(text), written(image)}) {
        QCOMPARE(attrs.contains(QStringLiteral("border")), !writtenBorder.isNull());
        QCOMPARE(attrs.value(QStringLiteral("border")), writtenBorder.isNull() ? QString() : writtenBorder);
        QCOMPARE(attrs.value(QStringLiteral("borderwidth")), QString::number(width));
        QCOMPARE(attrs.value(QStringLiteral("borderstyle")), writtenStyle);
    }
}

void TestTemplateRecords::alignments_data()
{
    // The numbers are the enum values: 0, 1, 2 for left, center, right and for top, center,
    // bottom, and 0, 1 for Words and Any.
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("presetAlign");
    QTest::addColumn<int>("presetValign");
    QTest::addColumn<int>("presetType");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("valign");
    QTest::addColumn<int>("type");

    // Absent attributes read as their default words: left, top, any.
    QTest::newRow("absent gives defaults") << "" << 2 << 2 << 0 << 0 << 0 << 1;
    QTest::newRow("center both") << "align=\"CENTER\" VAlign=\"Center\"" << 0 << 0 << 1 << 1 << 1 << 1;
    QTest::newRow("right bottom words") << "ALIGN=\"right\" valign=\"BOTTOM\" multilinetype=\"WORDS\"" << 0 << 0 << 1 << 2 << 2 << 0;
    QTest::newRow("written spelling") << "multilineType=\"Words\"" << 0 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("any") << "MULTILINETYPE=\"any\"" << 0 << 0 << 0 << 0 << 0 << 1;
    // Words that are not known keep the presets 2, 1, 0. An empty word in the next row but one
    // counts as unknown too, not as missing.
    QTest::newRow("unknown words keep") << "align=\"diagonal\" valign=\"middle\" multilineType=\"letters\"" << 2 << 1 << 0 << 2 << 1 << 0;
    QTest::newRow("empty words keep") << "align=\"\" valign=\"\" multilineType=\"\"" << 1 << 2 << 0 << 1 << 2 << 0;
    // Each attribute has its own list of words: "top" is valid for valign but unknown to align, so
    // the preset stays.
    QTest::newRow("vertical word in align keeps") << "align=\"top\" valign=\"left\"" << 2 << 2 << 1 << 2 << 2 << 1;
}

void TestTemplateRecords::alignments()
{
    QFETCH(QString, attributes);
    QFETCH(int, presetAlign);
    QFETCH(int, presetValign);
    QFETCH(int, presetType);
    QFETCH(int, align);
    QFETCH(int, valign);
    QFETCH(int, type);

    TextRecord record;
    record.setAlign(TextRecord::HAlign(presetAlign));
    record.setValign(TextRecord::VAlign(presetValign));
    record.setMultilineType(TextRecord::MType(presetType));
    readInto(record, textXml(attributes));
    QCOMPARE(int(record.align()), align);
    QCOMPARE(int(record.valign()), valign);
    QCOMPARE(int(record.multilineType()), type);

    // The enum values index these tables, so the order of the words must follow the enums. The
    // multiline words start with a capital when written, although reading takes them in any case.
    static const char *const h[] = {"left", "center", "right"};
    static const char *const v[] = {"top", "center", "bottom"};
    static const char *const m[] = {"Words", "Any"};
    const Attributes attrs = written(record);
    QCOMPARE(attrs.value(QStringLiteral("align")), QLatin1String(h[align]));
    QCOMPARE(attrs.value(QStringLiteral("valign")), QLatin1String(v[valign]));
    QCOMPARE(attrs.value(QStringLiteral("multilineType")), QLatin1String(m[type]));
}

void TestTemplateRecords::textDefaultsAndFields()
{
    // Only the required attributes are present, so the checks that follow give the defaults for
    // the rest. The sizes 30 and 10 come from the base element.
    const TextRecord plain = readRecord<TextRecord>(textXml(QString()));
    QCOMPARE(plain.fontName(), QString());
    QCOMPARE(plain.isMultiline(), false);
    QCOMPARE(plain.formulaString(), QString());
    QCOMPARE(plain.jsonValue(), QString());
    QCOMPARE(plain.isFormula(), false);
    QCOMPARE(plain.value(), QString());
    QCOMPARE(plain.isStatic(), false);
    QCOMPARE(plain.orientation(), 0);
    QCOMPARE(plain.width(), 30.0);
    QCOMPARE(plain.height(), 10.0);

    // The names are in mixed case on purpose, and the JSON text uses escaped quotes that must
    // arrive as real ones.
    const TextRecord full = readRecord<TextRecord>(QStringLiteral(
        "<text fieldname=\"Name\" value=\"Tea\" static=\"true\" left=\"1\" top=\"2\" orientation=\"270\" width=\"25.4\" "
        "height=\"7.25\" fontsize=\"9\" FONTNAME=\"DejaVu Sans\" multiline=\"TRUE\" formulastring=\"[Name] + 1\" "
        "JSONVALUE=\"[{&quot;a&quot;:1}]\" Formula=\"true\"/>"));
    QCOMPARE(full.value(), QStringLiteral("Tea"));
    QCOMPARE(full.isStatic(), true);
    QCOMPARE(full.orientation(), 270);
    QCOMPARE(full.width(), 25.4);
    QCOMPARE(full.height(), 7.25);
    QCOMPARE(full.fontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(full.isMultiline(), true);
    QCOMPARE(full.formulaString(), QStringLiteral("[Name] + 1"));
    QCOMPARE(full.jsonValue(), QStringLiteral("[{\"a\":1}]"));
    QCOMPARE(full.isFormula(), true);

    // Sizes: non-numbers read as 0, hostile magnitudes stay finite.
    const TextRecord odd = readRecord<TextRecord>(QStringLiteral(
        "<text fieldname=\"N\" left=\"0\" top=\"0\" width=\"nan\" height=\"-5\" fontsize=\"1\" orientation=\"99999999999\"/>"));
    // The width "nan" is no number and gives 0, while -5 is kept: sizes are not limited to
    // positive values. The orientation does not fit an int and gives 0.
    QCOMPARE(odd.width(), 0.0);
    QCOMPARE(odd.height(), -5.0);
    QCOMPARE(odd.orientation(), 0);
    const TextRecord huge = readRecord<TextRecord>(QStringLiteral(
        "<text fieldname=\"N\" left=\"0\" top=\"0\" width=\"1e308\" height=\"inf\" fontsize=\"1\"/>"));
    // 1e308 is finite and stays as it is, since sizes are doubles and need no limit as positions
    // do. "inf" is refused and gives 0.
    QCOMPARE(huge.width(), 1e308);
    QCOMPARE(huge.height(), 0.0);
    QCOMPARE(written(huge).value(QStringLiteral("width")), QStringLiteral("1e+308"));
}

void TestTemplateRecords::imageRead_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    QTest::newRow("no sizes") << "" << 0.0 << 0.0;
    QTest::newRow("sizes") << "width=\"25.4\" height=\"30\"" << 25.4 << 30.0;
    QTest::newRow("upper-case sizes") << "WIDTH=\"12.5\" Height=\"0.5\"" << 12.5 << 0.5;
    // A word and an empty text both give 0, the same as a missing size, so an image does not fail
    // to read because of its sizes.
    QTest::newRow("words") << "width=\"wide\" height=\"\"" << 0.0 << 0.0;
    QTest::newRow("negative") << "width=\"-5\" height=\"-0.25\"" << -5.0 << -0.25;
}

void TestTemplateRecords::imageRead()
{
    QFETCH(QString, attributes);
    QFETCH(double, width);
    QFETCH(double, height);

    ImageRecord record;
    // The presets differ from each expected size, so the row without sizes proves that a missing
    // attribute sets 0 and does not leave the old value.
    record.setWidth(99);
    record.setHeight(99);
    readInto(record, QStringLiteral("<image fieldname=\"Logo\" value=\"iVBORw0KGgo=\" left=\"3\" top=\"4\" %1/>").arg(attributes));
    QCOMPARE(record.width(), width);
    QCOMPARE(record.height(), height);
    QCOMPARE(record.fieldName(), QStringLiteral("Logo"));
    QCOMPARE(record.value(), QStringLiteral("iVBORw0KGgo="));
    QCOMPARE(record.left(), 3);
    QCOMPARE(record.top(), 4);
    // The attribute names are public constants, and other users of them rely on this exact
    // spelling.
    QCOMPARE(ImageRecord::widthAttribute, QStringLiteral("width"));
    QCOMPARE(ImageRecord::heightAttribute, QStringLiteral("height"));
}

void TestTemplateRecords::rfidReadsOnlyAbstractAttributes()
{
    RfidRecord record;
    // The position and orientation are present in the element but must be ignored, so the record
    // stays at 0 for the three of them.
    readInto(record, QStringLiteral("<rfid id=\"r\" fieldname=\"Epc\" value=\"3034\" static=\"true\" left=\"5\" top=\"6\" orientation=\"90\"/>"));
    QCOMPARE(record.id(), QStringLiteral("r"));
    QCOMPARE(record.fieldName(), QStringLiteral("Epc"));
    QCOMPARE(record.value(), QStringLiteral("3034"));
    QCOMPARE(record.isStatic(), true);
    QCOMPARE(record.left(), 0);
    QCOMPARE(record.top(), 0);
    QCOMPARE(record.orientation(), 0);
}

void TestTemplateRecords::barcodeTypes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("type");

    // The position in this list is the type's number, from ean8 at 0 to itf14 at 15. Moving a name
    // would break the link between the word in a document and the number in a record.
    const char *const names[] = {"ean8", "ean13", "ean135", "ean128", "databaromni", "databaromnistacked",
                                 "databarexpanded", "databarexpandedstacked", "code39", "code128", "code16k",
                                 "code93", "pdf417", "datamatrix", "qrcode", "itf14"};
    for (int i = 0; i < 16; ++i) {
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
        // The upper-case rows must give the same numbers, as the type word is matched without
        // regard to case.
        QTest::newRow(QByteArray(names[i]).toUpper().constData()) << QString::fromLatin1(names[i]).toUpper() << i;
    }
    QTest::newRow("mixed case") << "QrCode" << int(BarcodeRecord::QrCode);
}

void TestTemplateRecords::barcodeTypes()
{
    QFETCH(QString, word);
    QFETCH(int, type);

    const BarcodeRecord record = readRecord<BarcodeRecord>(
        QStringLiteral("<barcode fieldname=\"Code\" left=\"1\" top=\"2\" TYPE=\"%1\" height=\"1\" fontsize=\"8\"/>").arg(word));
    QCOMPARE(record.type(), type);
    // The class's own name table is checked against the list above by size and entry by entry, so
    // an added type has to be entered in both.
    QCOMPARE(BarcodeRecord::typeNames.size(), 16);
    QCOMPARE(BarcodeRecord::typeNames.at(type), word.toLower());
    // The type is written in lower case whatever the spelling read: "QrCode" goes out as "qrcode".
    QCOMPARE(written(record).value(QStringLiteral("type")), word.toLower());
}

void TestTemplateRecords::barcodeFields_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("printHri");
    QTest::addColumn<bool>("checkSymbol");
    QTest::addColumn<int>("width");

    // A barcode's width is an int, and -1 stands for no width given. Its height is a double and is
    // required, so the base element supplies 15.
    QTest::newRow("defaults") << "" << 15.0 << true << false << -1;
    QTest::newRow("flags any case") << "PRINTHRI=\"False\" CheckSymbol=\"TRUE\"" << 15.0 << false << true << -1;
    // Neither "no" nor "yes" is a boolean word, so each flag takes its own default: printhri true,
    // checksymbol false.
    QTest::newRow("flag words default") << "printhri=\"no\" checksymbol=\"yes\"" << 15.0 << true << false << -1;
    QTest::newRow("width") << "width=\"40\"" << 15.0 << true << false << 40;
    QTest::newRow("width word") << "width=\"abc\"" << 15.0 << true << false << -1;
    // A width that is no whole number counts as not given. "40.5" yields -1, not 40.
    QTest::newRow("width fraction") << "width=\"40.5\"" << 15.0 << true << false << -1;
    // A negative whole number is taken as it is, so -5 stays distinct from the default of -1.
    QTest::newRow("width negative") << "Width=\"-5\"" << 15.0 << true << false << -5;
    QTest::newRow("width overflow") << "width=\"99999999999\"" << 15.0 << true << false << -1;
    QTest::newRow("height fraction") << "height=\"12.75\"" << 12.75 << true << false << -1;
    // An unreadable height gives 0 without an exception, since the attribute is present.
    QTest::newRow("height word") << "height=\"tall\"" << 0.0 << true << false << -1;
    QTest::newRow("height nan") << "height=\"nan\"" << 0.0 << true << false << -1;
}

void TestTemplateRecords::barcodeFields()
{
    QFETCH(QString, attributes);
    QFETCH(double, height);
    QFETCH(bool, printHri);
    QFETCH(bool, checkSymbol);
    QFETCH(int, width);

    // Replace the base element's height when the row gives one.
    QString xml = QStringLiteral("<barcode fieldname=\"Code\" left=\"1\" top=\"2\" type=\"ean13\" fontsize=\"8\" %1/>").arg(attributes);
    // A row that brings its own height must not get a second one, which would be a duplicate
    // attribute. The others get 15, put in just before the font size.
    if (!attributes.contains(QLatin1String("height")))
        xml.replace(QStringLiteral("fontsize"), QStringLiteral("height=\"15\" fontsize"));
    BarcodeRecord record;
    // The flags are preset to the opposite of what is expected and the width to 123, so each check
    // passes only if the read assigned the field, by attribute or by default.
    record.setCheckSymbol(!checkSymbol);
    record.setPrintHri(!printHri);
    record.setWidth(123);
    record.setFormulaString(QStringLiteral("old"));
    readInto(record, xml);
    QCOMPARE(record.height(), height);
    QCOMPARE(record.printHri(), printHri);
    QCOMPARE(record.checkSymbol(), checkSymbol);
    QCOMPARE(record.width(), width);
    QCOMPARE(record.fontSize(), 8);
    // The text "old" is gone: a missing formula attribute clears the field.
    QCOMPARE(record.formulaString(), QString());
    QCOMPARE(record.jsonValue(), QString());
    QCOMPARE(record.isFormula(), false);
}

void TestTemplateRecords::writeRfid()
{
    RfidRecord record;
    record.setId(QStringLiteral("rid"));
    record.setFieldName(QStringLiteral("Epc"));
    record.setValue(QStringLiteral("3034"));
    record.setStatic(true);
    // Position and orientation are set but must not be written for RFID. The whole map is
    // compared, so a surplus attribute fails the test just as a missing one does.
    record.setLeft(5);
    record.setTop(6);
    record.setOrientation(90);
    const Attributes expected{{"id", "rid"}, {"fieldname", "Epc"}, {"static", "true"}, {"value", "3034"}};
    QCOMPARE(written(record), expected);

    AbstractRecord abstract;
    abstract.setFieldName(QStringLiteral("F"));
    // An empty id and an empty value are still written as attributes. Writing does not generate an
    // id; that happens on reading.
    const Attributes abstractExpected{{"id", ""}, {"fieldname", "F"}, {"static", "false"}, {"value", ""}};
    QCOMPARE(written(abstract), abstractExpected);
}

void TestTemplateRecords::writeText_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("every option") << true;
    QTest::newRow("no sides, no styles, enums out of range") << false;
}

void TestTemplateRecords::writeText()
{
    QFETCH(bool, full);

    TextRecord record;
    record.setId(QStringLiteral("t1"));
    record.setFieldName(QStringLiteral("Name"));
    // The expected text holds the plain characters, because the map comes from a parser that has
    // already undone the escaping.
    record.setValue(QStringLiteral("Tea & <milk>"));
    record.setLeft(10);
    record.setTop(-3);
    record.setOrientation(180);
    record.border().setWidth(2);
    record.setFontName(QStringLiteral("DejaVu Sans"));
    record.setFontSize(12);
    record.setWidth(25.4);
    record.setHeight(30);
    // Attributes that both rows must write. Formula and JSON text are written even when empty, and
    // the formula names have a capital inside, which the comparison respects.
    Attributes expected{{"id", "t1"}, {"fieldname", "Name"}, {"static", "false"}, {"value", "Tea & <milk>"},
                        {"left", "10"}, {"top", "-3"}, {"orientation", "180"}, {"borderwidth", "2"},
                        {"fontname", "DejaVu Sans"}, {"fontsize", "12"}, {"width", "25.4"}, {"height", "30"},
                        {"formulaString", ""}, {"jsonValue", ""}};
    if (full) {
        record.setStatic(true);
        // The sides and font styles are combined in a mixed order to show that the written order
        // depends on the writer alone.
        record.border().setSides(BorderAttrs::Bottom | BorderAttrs::Top | BorderAttrs::Right | BorderAttrs::Left);
        record.border().setStyle(BorderAttrs::Dashed);
        record.setFontStyle(TextRecord::StrikeOut | TextRecord::Bold | TextRecord::Underline | TextRecord::Italic);
        record.setAlign(TextRecord::HAlign::Right);
        record.setValign(TextRecord::VAlign::Center);
        record.setMultiline(true);
        record.setMultilineType(TextRecord::Words);
        record.setFormulaString(QStringLiteral("[A]"));
        record.setJsonValue(QStringLiteral("[1]"));
        record.setFormula(true);
        expected.insert("static", "true");
        expected.insert("border", "left right top bottom");
        expected.insert("borderstyle", "dashed");
        expected.insert("fontstyle", "bold italic underline strikeout");
        expected.insert("align", "right");
        expected.insert("valign", "center");
        expected.insert("multiline", "true");
        expected.insert("multilineType", "Words");
        expected.insert("formulaString", "[A]");
        expected.insert("jsonValue", "[1]");
        expected.insert("formula", "true");
    } else {
        // These numbers have no word: 4 lies past the last border style, 3 past the last
        // horizontal alignment, -1 before the first vertical one and 2 past Any. The writer must
        // leave the attributes out and not look beyond its word tables, so nothing is added for
        // them to the expected map.
        record.border().setStyle(BorderAttrs::BorderStyle(4));
        record.setAlign(TextRecord::HAlign(3));
        record.setValign(TextRecord::VAlign(-1));
        record.setMultilineType(TextRecord::MType(2));
        record.setMultiline(false);
        record.setFormula(false);
        expected.insert("multiline", "false");
        expected.insert("formula", "false");
    }
    QCOMPARE(written(record, QStringLiteral("text")), expected);
}

void TestTemplateRecords::writeImage()
{
    ImageRecord record;
    record.setId(QStringLiteral("i1"));
    record.setFieldName(QStringLiteral("Logo"));
    record.setValue(QStringLiteral("R0lGODlh"));
    record.setStatic(true);
    record.setLeft(1);
    record.setTop(2);
    record.setWidth(12.5);
    // 0.1 has no exact binary form, yet it must be written as "0.1" and not with a tail of digits.
    record.setHeight(0.1);
    record.border().setSides(BorderAttrs::Top);
    record.border().setStyle(BorderAttrs::Double);
    record.border().setWidth(4);
    // The orientation was not set and is still written, as 0.
    const Attributes expected{{"id", "i1"}, {"fieldname", "Logo"}, {"static", "true"}, {"value", "R0lGODlh"},
                              {"left", "1"}, {"top", "2"}, {"orientation", "0"}, {"width", "12.5"}, {"height", "0.1"},
                              {"border", "top"}, {"borderwidth", "4"}, {"borderstyle", "double"}};
    QCOMPARE(written(record, QStringLiteral("image")), expected);
}

void TestTemplateRecords::writeBarcode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typeText"); // null: not written
    QTest::addColumn<QString>("widthText");

    // A width of -1 means none was given, so the attribute is left out. It is the one special
    // value: the rows below write 0 and even -2.
    QTest::newRow("ean13, symbol width") << 1 << -1 << "ean13" << QString();
    QTest::newRow("itf14, fixed width") << 15 << 40 << "itf14" << "40";
    QTest::newRow("ean8, zero width") << 0 << 0 << "ean8" << "0";
    // 16 is the first number past the sixteen known types. Like -1 it has no name, so no type
    // attribute is written.
    QTest::newRow("type 16") << 16 << -1 << QString() << QString();
    QTest::newRow("type -1") << -1 << -2 << QString() << "-2";
}

void TestTemplateRecords::writeBarcode()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QString, typeText);
    QFETCH(QString, widthText);

    BarcodeRecord record;
    // A new record must already hold -1, or writing a barcode whose width was not touched would
    // give it a fixed one.
    QCOMPARE(record.width(), -1);
    QCOMPARE(record.formulaString(), QString());
    QCOMPARE(record.jsonValue(), QString());
    record.setId(QStringLiteral("b1"));
    record.setFieldName(QStringLiteral("Code"));
    record.setValue(QStringLiteral("4600000000000"));
    record.setLeft(7);
    record.setTop(8);
    record.setOrientation(90);
    record.setType(type);
    record.setWidth(width);
    record.setHeight(25.4);
    record.setFontSize(9);
    record.setCheckSymbol(true);
    // The font size is still expected in the output when the text is not printed, so it is not
    // lost if printing is switched on again later.
    record.setPrintHri(false);
    record.setFormulaString(QStringLiteral("f"));
    record.setJsonValue(QStringLiteral("j"));
    record.setFormula(true);
    Attributes expected{{"id", "b1"}, {"fieldname", "Code"}, {"static", "false"}, {"value", "4600000000000"},
                        {"left", "7"}, {"top", "8"}, {"orientation", "90"}, {"height", "25.4"}, {"fontsize", "9"},
                        {"checksymbol", "true"}, {"printhri", "false"}, {"formulaString", "f"}, {"jsonValue", "j"},
                        {"formula", "true"}};
    // Null in the row means the attribute must be absent, so it is not put into the expected map
    // at all.
    if (!typeText.isNull())
        expected.insert("type", typeText);
    if (!widthText.isNull())
        expected.insert("width", widthText);
    QCOMPARE(written(record, QStringLiteral("barcode")), expected);
}

void TestTemplateRecords::writeDoubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("25.4") << 25.4 << "25.4";
    QTest::newRow("30") << 30.0 << "30";
    QTest::newRow("0.1") << 0.1 << "0.1";
    // The shortest text that gives the same double back: one third needs sixteen digits, while
    // 25.4 needs three.
    QTest::newRow("one third") << 1.0 / 3 << "0.3333333333333333";
    // Very small and very large values switch to exponent form, with a sign or a leading zero in
    // the exponent, so readers must accept that form as well.
    QTest::newRow("small") << 1e-5 << "1e-05";
    QTest::newRow("large") << 1e20 << "1e+20";
    QTest::newRow("negative") << -12.75 << "-12.75";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestTemplateRecords::writeDoubles()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    TextRecord t;
    t.setWidth(value);
    t.setHeight(value);
    ImageRecord i;
    i.setWidth(value);
    i.setHeight(value);
    // Only the height is checked for barcodes, since their width is an int.
    BarcodeRecord b;
    b.setHeight(value);
    for (const Attributes &a : {written(t), written(i)}) {
        QCOMPARE(a.value(QStringLiteral("width")), text);
        QCOMPARE(a.value(QStringLiteral("height")), text);
    }
    QCOMPARE(written(b).value(QStringLiteral("height")), text);
    // What is written reads back as the same double.
    QCOMPARE(text.toDouble(), value);
}

void TestTemplateRecords::toElementReturnsTheElement()
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("rfid"));
    RfidRecord record;
    record.setFieldName(QStringLiteral("Epc"));
    // Comparing two QDomElement handles asks whether they refer to the same node, so this shows
    // that the caller's element was filled and handed back, not a copy of it.
    const QDomElement result = record.toElement(element);
    QCOMPARE(result, element);
    QCOMPARE(result.attribute(QStringLiteral("fieldname")), QStringLiteral("Epc"));
    QCOMPARE(result.tagName(), QStringLiteral("rfid"));
}

// Write-then-read: every field comes back from the text the writer produced.
void TestTemplateRecords::roundTripText()
{
    TextRecord a;
    a.setId(QStringLiteral("t1"));
    a.setFieldName(QStringLiteral("Name"));
    // Quotes, angle brackets, an ampersand and Cyrillic letters in one value test escaping in the
    // writer and decoding in the parser together.
    a.setValue(QString::fromUtf8("Чай \"зелёный\" <1> & 'x'"));
    a.setStatic(true);
    a.setLeft(-4);
    a.setTop(12);
    a.setOrientation(270);
    // The settings differ from the defaults on purpose. A field that was not written or not read
    // would come back as its default and be noticed.
    a.border().setSides(BorderAttrs::Left | BorderAttrs::Bottom);
    a.border().setWidth(3);
    a.border().setStyle(BorderAttrs::Dotted);
    a.setFontName(QStringLiteral("Liberation Serif"));
    a.setFontSize(14);
    a.setFontStyle(TextRecord::Italic | TextRecord::StrikeOut);
    a.setAlign(TextRecord::HAlign::Center);
    a.setValign(TextRecord::VAlign::Bottom);
    a.setWidth(25.4);
    // One third shows that the written text keeps enough digits for a value with no short decimal
    // form.
    a.setHeight(1.0 / 3);
    a.setMultiline(true);
    a.setMultilineType(TextRecord::Words);
    a.setFormulaString(QStringLiteral("[A] + [B]"));
    a.setJsonValue(QStringLiteral("[{\"t\":\"x\"}]"));
    a.setFormula(true);

    // The record is read from serialized text and not from the element it was written to, so the
    // whole way through the file format is covered.
    const TextRecord b = readRecord<TextRecord>(writtenXml(a, QStringLiteral("text")));
    QCOMPARE(b.id(), a.id());
    QCOMPARE(b.fieldName(), a.fieldName());
    QCOMPARE(b.value(), a.value());
    QCOMPARE(b.isStatic(), a.isStatic());
    QCOMPARE(b.left(), a.left());
    QCOMPARE(b.top(), a.top());
    QCOMPARE(b.orientation(), a.orientation());
    QCOMPARE(b.border().sides(), a.border().sides());
    QCOMPARE(b.border().width(), a.border().width());
    QCOMPARE(b.border().style(), a.border().style());
    QCOMPARE(b.fontName(), a.fontName());
    QCOMPARE(b.fontSize(), a.fontSize());
    QCOMPARE(b.fontStyle(), a.fontStyle());
    QCOMPARE(b.align(), a.align());
    QCOMPARE(b.valign(), a.valign());
    QCOMPARE(b.width(), a.width());
    QCOMPARE(b.height(), a.height());
    QCOMPARE(b.isMultiline(), a.isMultiline());
    QCOMPARE(b.multilineType(), a.multilineType());
    QCOMPARE(b.formulaString(), a.formulaString());
    QCOMPARE(b.jsonValue(), a.jsonValue());
    QCOMPARE(b.isFormula(), a.isFormula());
}

void TestTemplateRecords::roundTripImage()
{
    ImageRecord a;
    a.setId(QStringLiteral("i1"));
    a.setFieldName(QStringLiteral("Logo"));
    a.setValue(QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
    a.setStatic(true);
    a.setLeft(3);
    a.setTop(4);
    a.setOrientation(90);
    a.setWidth(0.1);
    a.setHeight(123.456);
    a.border().setSides(BorderAttrs::Right);
    // Zero differs from the default width of 1, so it must be written and read as a real value.
    a.border().setWidth(0);
    a.border().setStyle(BorderAttrs::Double);

    const ImageRecord b = readRecord<ImageRecord>(writtenXml(a, QStringLiteral("image")));
    QCOMPARE(b.id(), a.id());
    QCOMPARE(b.fieldName(), a.fieldName());
    QCOMPARE(b.value(), a.value());
    QCOMPARE(b.isStatic(), a.isStatic());
    QCOMPARE(b.left(), a.left());
    QCOMPARE(b.top(), a.top());
    QCOMPARE(b.orientation(), a.orientation());
    QCOMPARE(b.width(), a.width());
    QCOMPARE(b.height(), a.height());
    QCOMPARE(b.border().sides(), a.border().sides());
    QCOMPARE(b.border().width(), a.border().width());
    QCOMPARE(b.border().style(), a.border().style());
}

void TestTemplateRecords::roundTripBarcode()
{
    // The loop covers each of the 16 types and varies the other settings with the number. Type 4
    // has printed text, font size 4, no check symbol, no width and no formula; type 15 has no
    // printed text, font size 15, a check symbol, width 45 and a formula.
    for (int type = 0; type < 16; ++type) {
        BarcodeRecord a;
        a.setId(QStringLiteral("b%1").arg(type));
        a.setFieldName(QStringLiteral("Code"));
        a.setValue(QStringLiteral("(01)04600000000000"));
        a.setLeft(2);
        a.setTop(3);
        a.setOrientation(180);
        a.setType(type);
        a.setHeight(12.7);
        a.setPrintHri(type % 2 == 0);
        a.setFontSize(type);
        a.setCheckSymbol(type % 3 == 0);
        // For every fourth type the width is -1, which is not written and must return through the
        // reader's default. The others are written as 30 plus the type.
        a.setWidth(type % 4 == 0 ? -1 : 30 + type);
        a.setFormulaString(QStringLiteral("fs"));
        a.setJsonValue(QStringLiteral("[]"));
        a.setFormula(type % 2 == 1);

        const BarcodeRecord b = readRecord<BarcodeRecord>(writtenXml(a, QStringLiteral("barcode")));
        QCOMPARE(b.id(), a.id());
        QCOMPARE(b.fieldName(), a.fieldName());
        QCOMPARE(b.value(), a.value());
        QCOMPARE(b.isStatic(), a.isStatic());
        QCOMPARE(b.left(), a.left());
        QCOMPARE(b.top(), a.top());
        QCOMPARE(b.orientation(), a.orientation());
        QCOMPARE(b.type(), a.type());
        QCOMPARE(b.height(), a.height());
        QCOMPARE(b.printHri(), a.printHri());
        // Odd types do not print the text, so the font size is not required for them. It must
        // still be read when it is present, or type 1 would not get its 1 back.
        QCOMPARE(b.fontSize(), a.fontSize());
        QCOMPARE(b.checkSymbol(), a.checkSymbol());
        QCOMPARE(b.width(), a.width());
        QCOMPARE(b.formulaString(), a.formulaString());
        QCOMPARE(b.jsonValue(), a.jsonValue());
        QCOMPARE(b.isFormula(), a.isFormula());
    }
}

void TestTemplateRecords::roundTripRfid()
{
    // No position is set, since an RFID record does not write one and could not bring it back.
    RfidRecord a;
    a.setId(QStringLiteral("r1"));
    a.setFieldName(QStringLiteral("Epc"));
    a.setValue(QStringLiteral("E2801160"));
    a.setStatic(false);
    const RfidRecord b = readRecord<RfidRecord>(writtenXml(a, QStringLiteral("rfid")));
    QCOMPARE(b.id(), a.id());
    QCOMPARE(b.fieldName(), a.fieldName());
    QCOMPARE(b.value(), a.value());
    QCOMPARE(b.isStatic(), a.isStatic());
}

void TestTemplateRecords::metaTypesRegistered_data()
{
    // The names are given in full, with namespace and class, because the lookup goes by the exact
    // registered text.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("HAlign") << QByteArray("labels::TextRecord::HAlign");
    QTest::newRow("VAlign") << QByteArray("labels::TextRecord::VAlign");
    QTest::newRow("MType") << QByteArray("labels::TextRecord::MType");
    QTest::newRow("BorderStyle") << QByteArray("labels::BorderAttrs::BorderStyle");
    QTest::newRow("BarcodeType") << QByteArray("labels::BarcodeRecord::BarcodeType");
}

void TestTemplateRecords::metaTypesRegistered()
{
    QFETCH(QByteArray, name);
    // A lookup by name finds a type only once it has been registered, and otherwise returns
    // UnknownType. Code that creates or converts these enums by name depends on that.
    QVERIFY2(QMetaType::type(name.constData()) != QMetaType::UnknownType, name.constData());
}

// The records need no fonts or windows here, so a core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestTemplateRecords)
#include "tst_templaterecords.moc"
