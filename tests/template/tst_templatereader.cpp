// Reading of templates and print requests: messages, grouping, the old-template upgrade,
// expression data, label data, and documents built to break the reader.

#include "templatereader.h"

#include "barcoderecord.h"
#include "formatting.h"
#include "imagerecord.h"
#include "labeldata.h"
#include "parsetiming.h"
#include "readingdescription.h"
#include "rfidrecord.h"
#include "textrecord.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <climits>

using labels::BarcodeRecord;
using labels::Formatting;
using labels::ImageRecord;
using labels::LabelData;
using labels::RecordEntry;
using labels::RfidRecord;
using labels::TextRecord;

namespace {

// The outcome of one read together with everything it filled in. The contents count after a
// failure too: stateAfterFailure() checks what a failed read leaves behind.
struct Result
{
    bool ok = false;
    QString error;
    Formatting tmpl;
    QList<LabelData> labels;
};

// Every document the tests read or build: the DOM reader kept as the oracle must read each of
// them exactly as the reader does (the last test).
QStringList &inputsRead()
{
    // Built on the first call and kept until the program ends, so texts noted by one test function
    // are still there for the last one. Which texts it holds depends on which tests were run.
    static QStringList inputs;
    return inputs;
}

// Hands back the reference it was given, so a call can wrap an expression. The reference lives no
// longer than the argument: request() passes a temporary, which is fine there because the result
// is copied into the returned QString at once.
const QString &remembered(const QString &xml)
{
    inputsRead().append(xml);
    return xml;
}

Result readText(const QString &xml)
{
    // A document built by request() is noted there as well, so it appears twice; the last test
    // removes duplicates. Noting it here also catches texts written out by hand.
    remembered(xml);
    Result r;
    // A new reader and an empty template for each call, so nothing carries over from an earlier
    // read. Tests about reuse or preset containers create their own reader instead.
    TemplateReader reader;
    r.ok = reader.read(xml, r.tmpl, r.labels);
    r.error = reader.errorString();
    return r;
}

// A text record with the attributes it needs to read successfully. The extra text is joined on
// after arg(), so percent signs in it stay as they are. It must not repeat an attribute already
// written here, since XML forbids duplicates within an element.
QString text(const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<text fieldname=\"%1\" left=\"1\" top=\"2\" width=\"30\" height=\"10\" fontsize=\"9\" ")
               .arg(name)
        + extra + QStringLiteral("/>");
}

// The type is part of the default for extra, so a caller that passes its own extra must bring a
// type along, as in "type=\"code128\" width=\"40\"".
QString barcode(const QString &name, const QString &extra = QStringLiteral("type=\"ean13\""))
{
    return QStringLiteral("<barcode fieldname=\"%1\" left=\"1\" top=\"2\" height=\"15\" fontsize=\"8\" ").arg(name) + extra
        + QStringLiteral("/>");
}

// Field name and position are enough for an image to be read; sizes are added through extra where
// a test wants them.
QString image(const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<image fieldname=\"%1\" left=\"1\" top=\"2\" ").arg(name) + extra + QStringLiteral("/>");
}

// An RFID record has no place on the label, so the field name alone is enough.
QString rfid(const QString &name, const QString &extra = QString())
{
    return QStringLiteral("<rfid fieldname=\"%1\" ").arg(name) + extra + QStringLiteral("/>");
}

// A whole document: Formatting's attributes and children, the Labels' children, and more
// children of Data placed between them.
QString request(const QString &records, const QString &labels = QStringLiteral("<Label/>"),
                const QString &formattingAttributes = QStringLiteral("Width=\"58\" Height=\"40\" TemplateVersion=\"1.1\""),
                const QString &moreData = QString())
{
    // The default attributes include TemplateVersion, which keeps the old-template upgrade out of
    // tests that are not about it. A caller that passes its own attributes without it gets the
    // upgrade. The parts are joined rather than filled in with arg(), so percent signs in them
    // survive.
    return remembered(QStringLiteral("<Data><Formatting ") + formattingAttributes + QStringLiteral(">") + records
                      + QStringLiteral("</Formatting>") + moreData + QStringLiteral("<Labels>") + labels
                      + QStringLiteral("</Labels></Data>"));
}

// An unchecked downcast, valid only for an entry of kind Text. The reference points into the
// record, so the template it came from must stay alive while it is used. Records come out grouped
// as rfid, image, text, barcode, and the index has to follow that order, not the order of the
// document.
const TextRecord &asText(const RecordEntry &e)
{
    return *static_cast<const TextRecord *>(e.record().data());
}

const BarcodeRecord &asBarcode(const RecordEntry &e)
{
    return *static_cast<const BarcodeRecord *>(e.record().data());
}

QString wrapped(const QString &message)
{
    // Messages come in three families: faults in the document's structure carry this prefix,
    // faults in a template record come without a prefix, and malformed or over-limit XML starts
    // with "XML parser error ".
    return QStringLiteral("Bad xml format. ") + message;
}

// Takes the parser's own words at run time, so the tests do not depend on how the installed Qt
// phrases an error. A null string means that the text is well formed.
QString domParserMessage(const QString &xml)
{
    QDomDocument document;
    QString message;
    if (document.setContent(xml, &message))
        return QString();
    return message;
}

} // namespace

// Most checks go through readText(), which starts from empty containers. Tests that ask what
// happens to values already present call TemplateReader directly with a prepared template or label
// list.
class TestTemplateReader : public QObject
{
    Q_OBJECT

private slots:
    void failures_data();
    void failures();
    void parserErrors_data();
    void parserErrors();
    void everyTruncationFails();
    void successLeavesErrorEmpty();

    void rootNames_data();
    void rootNames();
    void formattingNumbers_data();
    void formattingNumbers();
    void onlyDirectAndFirstElementsCount();

    void recordsGroupedByKind();
    void elementNamesInAnyCase();
    void recordFields();

    void upgrade_data();
    void upgrade();
    void upgradeOfMixedTemplate();
    void versionMemberKeptWhenPresent();

    void userFields();
    void tolvarTagOtherValue();
    void neitherTagNorExpressionData();
    void expressionData();
    void expressionDataWithoutAppId_data();
    void expressionDataWithoutAppId();

    void quantities_data();
    void quantities();
    void values_data();
    void values();
    void emptyLabels();

    void stateAfterFailure_data();
    void stateAfterFailure();
    void appendsToGivenContainers();

    void deepNesting_data();
    void deepNesting();
    void manyAttributes_data();
    void manyAttributes();
    void elementsAtTheLimit();
    void manyDeclarations_data();
    void manyDeclarations();
    void limitsIgnoreMarkupInText();
    void entityExpansion();
    void hugeDocument();
    void hugeValue();
    void randomGarbage();
    void absurdNumbers_data();
    void absurdNumbers();

    // Has to stay the last slot. QtTest runs the slots in the order they are declared, and this
    // one compares the texts that the tests before it have collected.
    void oracleAgreesOnEveryInput();
};

void TestTemplateReader::failures_data()
{
    QTest::addColumn<QString>("xml");
    // The complete message, so that its prefix and the names quoted in it are checked too.
    QTest::addColumn<QString>("error");

    QTest::newRow("other root") << "<Root><Formatting Width=\"1\" Height=\"1\"/><Labels/></Root>"
                                << wrapped("No \"Data\" element as root of document");
    QTest::newRow("no Formatting") << "<Data><Labels/></Data>"
                                   << wrapped("No \"Formatting\" element as child of \"Data\" element");
    QTest::newRow("Formatting not a direct child") << "<Data><Body><Formatting Width=\"1\" Height=\"1\"/></Body><Labels/></Data>"
                                                   << wrapped("No \"Formatting\" element as child of \"Data\" element");
    QTest::newRow("no Width") << "<Data><Formatting Height=\"1\"/><Labels/></Data>"
                              << wrapped("\"Formatting\" element hasn't \"Width\" attribute");
    // With both sizes missing the message names Width, so Width is checked first.
    QTest::newRow("no Width nor Height") << "<Data><Formatting/><Labels/></Data>"
                                         << wrapped("\"Formatting\" element hasn't \"Width\" attribute");
    // Width is spelled in lower case and still accepted: the complaint is about Height.
    QTest::newRow("no Height") << "<Data><Formatting width=\"1\"/><Labels/></Data>"
                               << wrapped("\"Formatting\" element hasn't \"Height\" attribute");
    QTest::newRow("no Labels") << "<Data><Formatting Width=\"1\" Height=\"1\"/></Data>"
                               << wrapped("No \"Labels\" element as child of \"Data\" element");
    // The first record is complete and the second lacks left, so the message must name "Price",
    // the field at fault.
    QTest::newRow("record message unwrapped") << request(text("Name") + "<text fieldname=\"Price\" top=\"1\"/>")
                                              << "No left attribute in Price";
    // With no field name to quote, the message falls back to the tag name as it was written,
    // "Text" and not "text".
    QTest::newRow("record without fieldname") << request("<Text left=\"1\" top=\"1\"/>") << "No fieldname attribute in Text";
    QTest::newRow("static record without value") << request(rfid("Tag", "static=\"true\""))
                                                 << "No value attribute in Tag";
    QTest::newRow("unknown barcode type") << request(barcode("Code", "type=\"ean99\""))
                                          << "No type attribute in Code. Uknown barcode type ean99";
    // Both the record and the missing Labels element are wrong. The record's message must win,
    // because records are read before Labels is looked for.
    QTest::newRow("record failure before Labels check") << "<Data><Formatting Width=\"1\" Height=\"1\">"
                                                           "<image fieldname=\"Logo\"/></Formatting></Data>"
                                                        << "No left attribute in Logo";
    QTest::newRow("quantity 0") << request(QString(), "<Label Quantity=\"0\"/>")
                                << wrapped("Attribute Quantity must be greater than 0");
    QTest::newRow("Record without FieldName") << request(QString(), "<Label><Record Value=\"1\"/></Label>")
                                              << wrapped("No \"FieldName\" attribute in \"Record\" element");
    QTest::newRow("Record without Value") << request(text("Price"), "<Label><Record FieldName=\"Price\"/></Label>")
                                          << wrapped("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"Price\"");
    // The name itself looks like arg() placeholders. If the message were built with chained arg()
    // calls, a later call would replace the %2 that the name brought in; the name must come out
    // unchanged.
    QTest::newRow("field name with placeholders") << request(text("A%1%2"), "<Label><Record FieldName=\"A%1%2\"/></Label>")
                                                  << wrapped("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"A%1%2\"");
}

void TestTemplateReader::failures()
{
    QFETCH(QString, xml);
    QFETCH(QString, error);

    const Result r = readText(xml);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
}

void TestTemplateReader::parserErrors_data()
{
    // Each row must be malformed for the DOM parser as well; parserErrors() checks that first,
    // because it takes the expected message from there.
    QTest::addColumn<QString>("xml");

    QTest::newRow("empty") << "";
    QTest::newRow("not xml") << "not xml";
    QTest::newRow("mismatched tags") << "<Data><Formatting></Data>";
    QTest::newRow("unclosed root") << "<Data><Formatting Width=\"1\" Height=\"1\"/><Labels/>";
    QTest::newRow("cut inside attribute") << "<Data><Formatting Width=\"1";
    QTest::newRow("two roots") << "<Data/><Data/>";
    QTest::newRow("bare ampersand") << "<Data a=\"1 & 2\"/>";
    QTest::newRow("lone less-than") << "<";
}

void TestTemplateReader::parserErrors()
{
    QFETCH(QString, xml);

    const QString parser = domParserMessage(xml);
    QVERIFY2(!parser.isEmpty(), "the row must be malformed XML");
    const Result r = readText(xml);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("XML parser error ") + parser);
    // A text that does not parse must leave no trace: neither a record nor a label may have been
    // added before the error was noticed.
    QVERIFY(r.tmpl.records().isEmpty());
    QVERIFY(r.labels.isEmpty());
}

void TestTemplateReader::everyTruncationFails()
{
    // Nothing follows the closing Data tag, and that matters: with even a line break at the end,
    // the text one character shorter would still be well formed and the loop below would fail.
    const QString xml = request(rfid("Epc", "value=\"3034\"") + image("Logo", "width=\"10\" height=\"5\"") + text("Name", "border=\"left top\"")
                                    + barcode("Code"),
                                "<Label Quantity=\"2\"><Record FieldName=\"Name\" Value=\"Tea\"/><Record FieldName=\"Code\" Value=\"4600000000000\"/></Label>",
                                "Width=\"58\" Height=\"40\"",
                                "<ExpressionData appId=\"a\"><Table visibleName=\"T\"><Field visibleName=\"F\"/></Table></ExpressionData>");
    // The whole text has to read first. Otherwise the failures below could come from the request
    // itself and not from the cut.
    QVERIFY(readText(xml).ok);
    // Runs from the empty text to the text short of its last character. Each of these leaves the
    // root unclosed, so the error must come from parsing and not from a later check on the
    // structure.
    for (int length = 0; length < xml.size(); ++length) {
        const Result r = readText(xml.left(length));
        QVERIFY2(!r.ok, qPrintable(QString::number(length)));
        QVERIFY2(r.error.startsWith(QLatin1String("XML parser error ")), qPrintable(r.error));
        QVERIFY(r.labels.isEmpty());
    }
}

void TestTemplateReader::successLeavesErrorEmpty()
{
    TemplateReader reader;
    // The message must be empty before the first read as well as after a successful one, so a
    // caller may show it without knowing whether a read has taken place.
    QVERIFY(reader.errorString().isEmpty());
    Formatting tmpl;
    QList<LabelData> labels;
    QVERIFY(reader.read(request(text("Name")), tmpl, labels));
    QVERIFY(reader.errorString().isEmpty());
    QCOMPARE(tmpl.width(), 58);
    QCOMPARE(tmpl.height(), 40);
    QCOMPARE(tmpl.records().size(), 1);
    QCOMPARE(labels.size(), 1);
}

void TestTemplateReader::rootNames_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Data") << "Data" << true;
    QTest::newRow("data") << "data" << true;
    QTest::newRow("DATA") << "DATA" << true;
    // "Dat" and "Database" are there against a comparison by prefix in either direction; letter
    // case may differ, the length may not.
    QTest::newRow("Dat") << "Dat" << false;
    QTest::newRow("Database") << "Database" << false;
}

void TestTemplateReader::rootNames()
{
    QFETCH(QString, root);
    QFETCH(bool, ok);

    // The declaration and the comment stand before the root, so the reader must find the document
    // element and not take the first node. One arg() call fills both places marked %1.
    const Result r = readText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- a template -->"
                                             "<%1><Formatting Width=\"10\" Height=\"20\"/><Labels/></%1>")
                                  .arg(root));
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.error, ok ? QString() : wrapped("No \"Data\" element as root of document"));
    // A wrong root stops the read before Formatting is looked at, so the width stays at its
    // default of 0.
    QCOMPARE(r.tmpl.width(), ok ? 10 : 0);
}

void TestTemplateReader::formattingNumbers_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("columns");

    QTest::newRow("plain") << "Width=\"58\" Height=\"40\"" << 58 << 40 << 0 << 1;
    QTest::newRow("all given") << "Width=\"100\" Height=\"150\" Orientation=\"90\" ColumnCount=\"3\"" << 100 << 150 << 90 << 3;
    QTest::newRow("any case names") << "width=\"40\" HEIGHT=\"30\" orientation=\"180\" columncount=\"2\"" << 40 << 30 << 180 << 2;
    // A Width that is present but is not a number reads as 0 and does not fail; only its absence
    // is an error.
    QTest::newRow("width abc") << "Width=\"abc\" Height=\"40\"" << 0 << 40 << 0 << 1;
    // The sizes are read as whole numbers, and "58.5" is not one, so the result is 0 and not 58. A
    // record's font size behaves differently: there 12.9 becomes 12.
    QTest::newRow("fractional width") << "Width=\"58.5\" Height=\"40\"" << 0 << 40 << 0 << 1;
    QTest::newRow("negative width") << "Width=\"-5\" Height=\"-1\"" << -5 << -1 << 0 << 1;
    QTest::newRow("width overflow") << "Width=\"99999999999\" Height=\"40\"" << 0 << 40 << 0 << 1;
    QTest::newRow("empty width") << "Width=\"\" Height=\"40\"" << 0 << 40 << 0 << 1;
    // An absent ColumnCount gives 1, but one that is present and cannot be read gives 0. Code that
    // divides by the column count has to allow for that.
    QTest::newRow("ColumnCount two") << "Width=\"1\" Height=\"1\" ColumnCount=\"two\"" << 1 << 1 << 0 << 0;
    QTest::newRow("ColumnCount empty") << "Width=\"1\" Height=\"1\" ColumnCount=\"\"" << 1 << 1 << 0 << 0;
    QTest::newRow("ColumnCount zero") << "Width=\"1\" Height=\"1\" ColumnCount=\"0\"" << 1 << 1 << 0 << 0;
    QTest::newRow("Orientation word") << "Width=\"1\" Height=\"1\" Orientation=\"landscape\"" << 1 << 1 << 0 << 1;
}

void TestTemplateReader::formattingNumbers()
{
    QFETCH(QString, attributes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, orientation);
    QFETCH(int, columns);

    const Result r = readText(request(QString(), QString(), attributes));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.width(), width);
    QCOMPARE(r.tmpl.height(), height);
    QCOMPARE(r.tmpl.orientation, orientation);
    QCOMPARE(r.tmpl.columnCount(), columns);
}

void TestTemplateReader::onlyDirectAndFirstElementsCount()
{
    // Decoys surround the elements that count: a Labels inside Extra, a text inside group, a
    // second formatting, a Record inside group and a second Labels. What remains is width 10, the
    // record "Direct" and one label of quantity 2 without values.
    const Result r = readText(QStringLiteral(
        "<Data><Extra><Labels><Label/><Label/><Label/></Labels></Extra>"
        "<Formatting Width=\"10\" Height=\"20\"><group>") + text("Nested") + QStringLiteral("</group>") + text("Direct")
        + QStringLiteral("</Formatting><formatting Width=\"99\" Height=\"99\">") + text("Second")
        + QStringLiteral("</formatting><Labels><Label Quantity=\"2\"><group><Record FieldName=\"N\" Value=\"1\"/></group></Label>"
                         "</Labels><Labels><Label/><Label/></Labels></Data>"));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.width(), 10);
    QCOMPARE(r.tmpl.records().size(), 1);
    QCOMPARE(r.tmpl.records().first().record()->fieldName(), QStringLiteral("Direct"));
    QCOMPARE(r.labels.size(), 1);
    QCOMPARE(r.labels.first().quantity(), 2);
    QVERIFY(r.labels.first().values().isEmpty());
}

void TestTemplateReader::recordsGroupedByKind()
{
    const Result r = readText(request(barcode("B1") + text("T1") + image("I1") + rfid("R1") + text("T2")
                                      + barcode("B2", "type=\"qrcode\"") + image("I2") + rfid("R2")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList order;
    QList<int> kinds;
    for (const RecordEntry &e : r.tmpl.records()) {
        order << e.record()->fieldName();
        kinds << e.type();
    }
    // Groups come as rfid, image, text, barcode, and document order is kept within each group.
    // Other tests pick records by index and rely on this.
    QCOMPARE(order, QStringList({"R1", "R2", "I1", "I2", "T1", "T2", "B1", "B2"}));
    // The kind numbers run 3, 1, 0, 2, so the group order is not the numeric order of the kinds.
    QCOMPARE(kinds, QList<int>({3, 3, 1, 1, 0, 0, 2, 2}));
    QCOMPARE(asBarcode(r.tmpl.records().at(7)).type(), int(BarcodeRecord::QrCode));
}

void TestTemplateReader::elementNamesInAnyCase()
{
    const Result r = readText(QStringLiteral(
        "<dAtA><FORMATTING WIDTH=\"10\" HEIGHT=\"20\" COLUMNCOUNT=\"2\" TEMPLATEVERSION=\"x\">"
        "<Text FIELDNAME=\"T\" LEFT=\"1\" TOP=\"1\" WIDTH=\"1\" HEIGHT=\"1\" FONTSIZE=\"1\"/>"
        "<BARCODE fieldName=\"B\" Left=\"1\" Top=\"1\" Type=\"EAN8\" Height=\"1\" FontSize=\"1\"/>"
        "<Image FieldName=\"I\" left=\"1\" top=\"1\"/><RFID FieldName=\"R\"/></FORMATTING>"
        "<labels><LABEL QUANTITY=\"2\"><RECORD FIELDNAME=\"T\" VALUE=\"v\"/><record fieldname=\"B\" value=\"12345670\"/></LABEL>"
        "<label/></labels></dAtA>"));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.width(), 10);
    QCOMPARE(r.tmpl.columnCount(), 2);
    QCOMPARE(r.tmpl.records().size(), 4);
    QStringList order;
    for (const RecordEntry &e : r.tmpl.records())
        order << e.record()->fieldName();
    QCOMPARE(order, QStringList({"R", "I", "T", "B"}));
    // Index 3 because barcodes come last, although this one stands second in the document.
    QCOMPARE(asBarcode(r.tmpl.records().at(3)).type(), int(BarcodeRecord::Ean8));
    // TEMPLATEVERSION is not the exact "TemplateVersion": the template counts as old.
    QCOMPARE(r.tmpl.templateVersion(), QStringLiteral("1.1"));
    // The barcode has no checksymbol attribute, so true can only have come from the upgrade.
    QCOMPARE(asBarcode(r.tmpl.records().at(3)).checkSymbol(), true);
    QCOMPARE(r.labels.size(), 2);
    QCOMPARE(r.labels.at(0).quantity(), 2);
    QCOMPARE(r.labels.at(0).values().size(), 2);
    QCOMPARE(r.labels.at(0).values().at(1).value(), QStringLiteral("12345670"));
    QCOMPARE(r.labels.at(1).quantity(), 1);
}

void TestTemplateReader::recordFields()
{
    // Records read through the reader keep what the record classes read.
    const Result r = readText(request(
        text("Name", "id=\"t-1\" value=\"Tea\" fontname=\"Arial\" align=\"center\" border=\"top  left\" fontsize=\"12.9\"")
            .replace(QStringLiteral("fontsize=\"9\" "), QString())
        + barcode("Code", "type=\"code128\" width=\"40\" checksymbol=\"true\" printhri=\"false\"")));
    // text() already writes a fontsize of 9, and two of them in one element would not be
    // well-formed XML; that is why the request above takes it out before the record's own 12.9 is
    // used.
    QVERIFY2(r.ok, qPrintable(r.error));
    const TextRecord &t = asText(r.tmpl.records().at(0));
    QCOMPARE(t.id(), QStringLiteral("t-1"));
    QCOMPARE(t.value(), QStringLiteral("Tea"));
    QCOMPARE(t.fontName(), QStringLiteral("Arial"));
    // A fractional font size is cut, not rounded: 12.9 gives 12.
    QCOMPARE(t.fontSize(), 12);
    QCOMPARE(t.align(), TextRecord::HAlign::Center);
    // The border text has two spaces between "top" and "left"; the gap must not count as a side of
    // its own or lose the second one.
    QCOMPARE(int(t.border().sides()), int(labels::BorderAttrs::Top | labels::BorderAttrs::Left));
    const BarcodeRecord &b = asBarcode(r.tmpl.records().at(1));
    QCOMPARE(b.type(), int(BarcodeRecord::Code128));
    QCOMPARE(b.width(), 40);
    QCOMPARE(b.checkSymbol(), true);
    QCOMPARE(b.printHri(), false);
    // No id was given for this barcode, so one has to be made up during reading.
    QVERIFY(!b.id().isEmpty());
}

void TestTemplateReader::upgrade_data()
{
    // A template without an attribute spelled exactly TemplateVersion counts as old. Its barcodes
    // get the check symbol switched on, except for QR Code, Code 16K, PDF417 and Data Matrix,
    // which keep what they say. The template's version then becomes "1.1".
    QTest::addColumn<QString>("versionAttribute"); // added to Formatting as it stands
    QTest::addColumn<QString>("barcodeAttributes");
    QTest::addColumn<bool>("checkSymbol");
    QTest::addColumn<QString>("version");

    QTest::newRow("old ean13 false becomes true") << "" << "type=\"ean13\" checksymbol=\"false\"" << true << "1.1";
    QTest::newRow("old code128 without attribute") << "" << "type=\"code128\"" << true << "1.1";
    QTest::newRow("old ean13 other-case attribute") << "" << "type=\"ean13\" CheckSymbol=\"false\"" << true << "1.1";
    QTest::newRow("old ean13 upper-case attribute") << "" << "type=\"ean13\" CHECKSYMBOL=\"FALSE\"" << true << "1.1";
    QTest::newRow("old itf14") << "" << "type=\"itf14\" checksymbol=\"false\"" << true << "1.1";
    QTest::newRow("old qrcode without attribute") << "" << "type=\"qrcode\"" << false << "1.1";
    // The exempt types are recognised in any letter case, and being exempt means left alone, not
    // switched off: true stays true.
    QTest::newRow("old QRCode true stays") << "" << "type=\"QRCode\" checksymbol=\"true\"" << true << "1.1";
    QTest::newRow("old Code16K") << "" << "type=\"Code16K\" checksymbol=\"false\"" << false << "1.1";
    QTest::newRow("old pdf417") << "" << "type=\"PDF417\" checksymbol=\"false\"" << false << "1.1";
    QTest::newRow("old datamatrix") << "" << "type=\"datamatrix\"" << false << "1.1";
    // The exemption looks for an attribute spelled exactly "type". The record itself still reads
    // as a QR code, but with "Type" the upgrade does not recognise it and sets the check symbol.
    QTest::newRow("old Type spelled otherwise") << "" << "Type=\"qrcode\"" << true << "1.1";
    QTest::newRow("lower-case version name is old") << "templateversion=\"1.0\"" << "type=\"ean13\" checksymbol=\"false\"" << true << "1.1";
    // The expected version is empty although the document gives one: the attribute only decides
    // whether to upgrade, and its text is not stored.
    QTest::newRow("versioned ean13 false") << "TemplateVersion=\"1.0\"" << "type=\"ean13\" checksymbol=\"false\"" << false << "";
    QTest::newRow("versioned code128 absent") << "TemplateVersion=\"1.1\"" << "type=\"code128\"" << false << "";
    QTest::newRow("versioned ean13 true") << "TemplateVersion=\"2\"" << "type=\"ean13\" checksymbol=\"TRUE\"" << true << "";
    // What counts is that the attribute is present. An empty version already keeps the false of
    // the barcode.
    QTest::newRow("empty version is a version") << "TemplateVersion=\"\"" << "type=\"ean8\" checksymbol=\"false\"" << false << "";
}

void TestTemplateReader::upgrade()
{
    QFETCH(QString, versionAttribute);
    QFETCH(QString, barcodeAttributes);
    QFETCH(bool, checkSymbol);
    QFETCH(QString, version);

    // Passing the attributes explicitly replaces the default ones of request(), which would
    // otherwise bring a TemplateVersion into the rows for old templates.
    const Result r = readText(request(barcode("Code", barcodeAttributes), QStringLiteral("<Label/>"),
                                      QStringLiteral("Width=\"58\" Height=\"40\" ") + versionAttribute));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.records().size(), 1);
    QCOMPARE(asBarcode(r.tmpl.records().first()).checkSymbol(), checkSymbol);
    QCOMPARE(r.tmpl.templateVersion(), version);
}

void TestTemplateReader::upgradeOfMixedTemplate()
{
    // The same records are read twice and only the Formatting attributes differ, so any difference
    // in the barcodes comes from the upgrade. The text moves to index 0, which puts the EAN code
    // at 1 and the QR code at 2.
    const QString records = barcode("Ean", "type=\"ean13\" checksymbol=\"false\"") + barcode("Qr", "type=\"qrcode\"") + text("T");
    const Result old = readText(request(records, QString(), QStringLiteral("Width=\"58\" Height=\"40\"")));
    QVERIFY2(old.ok, qPrintable(old.error));
    QCOMPARE(old.tmpl.records().size(), 3);
    QCOMPARE(asBarcode(old.tmpl.records().at(1)).checkSymbol(), true);
    QCOMPARE(asBarcode(old.tmpl.records().at(2)).checkSymbol(), false);
    QCOMPARE(old.tmpl.templateVersion(), QStringLiteral("1.1"));

    const Result versioned = readText(request(records, QString(), QStringLiteral("Width=\"58\" Height=\"40\" TemplateVersion=\"1.0\"")));
    QVERIFY2(versioned.ok, qPrintable(versioned.error));
    QCOMPARE(asBarcode(versioned.tmpl.records().at(1)).checkSymbol(), false);
    QCOMPARE(asBarcode(versioned.tmpl.records().at(2)).checkSymbol(), false);
    QVERIFY(versioned.tmpl.templateVersion().isEmpty());

    // An old template without barcodes is upgraded too.
    const Result plain = readText(request(text("T"), QString(), QStringLiteral("Width=\"58\" Height=\"40\"")));
    // The version is set for the template as a whole, not as a side effect of changing a barcode.
    QCOMPARE(plain.tmpl.templateVersion(), QStringLiteral("1.1"));
}

void TestTemplateReader::versionMemberKeptWhenPresent()
{
    // One reader serves two reads, and the version is preset both times. A document with
    // TemplateVersion leaves the caller's "keep" alone and does not copy "9.9" over it; one
    // without it is upgraded and overwrites "keep" with "1.1".
    TemplateReader reader;
    Formatting tmpl;
    tmpl.setTemplateVersion(QStringLiteral("keep"));
    QList<LabelData> labels;
    QVERIFY(reader.read(request(barcode("C"), QString(), QStringLiteral("Width=\"1\" Height=\"1\" TemplateVersion=\"9.9\"")),
                        tmpl, labels));
    QCOMPARE(tmpl.templateVersion(), QStringLiteral("keep"));

    Formatting old;
    old.setTemplateVersion(QStringLiteral("keep"));
    QVERIFY(reader.read(request(barcode("C"), QString(), QStringLiteral("Width=\"1\" Height=\"1\"")), old, labels));
    QCOMPARE(old.templateVersion(), QStringLiteral("1.1"));
}

void TestTemplateReader::userFields()
{
    // Put in before the read to show that reading user fields does not clear or extend the
    // expression tables.
    Formatting::ExpressionTable preset;
    preset.visibleName = QStringLiteral("preset");
    TemplateReader reader;
    Formatting tmpl;
    tmpl.tables << preset;
    QList<LabelData> labels;
    const QString fields = QStringLiteral(
        "<UserField Number=\"3\" Name=\"Art\" Table=\"ITEM\"/>"
        "<UserField Name=\"Doc\" Table=\"document\"/>"
        "<USERFIELD NUMBER=\"x\" NAME=\"Hist\" TABLE=\"DocHistory\"/>"
        "<UserField Number=\"5\" Name=\"Bc\" Table=\"Barcode\"/>"
        "<userfield Number=\"6\" Name=\"G\" Table=\"globalfield\"/>"
        "<UserField Number=\"7\" Name=\"NoTable\"/>"
        "<UserField Number=\"8\" Name=\"Bad\" Table=\"ITEMS\"/>"
        "<UserField Number=\"9\" Name=\"Art2\" Table=\"item\"/>"
        "<UserField Number=\"10\" Table=\"Item\"/>"
        "<UserField Number=\"-4\" Name=\"Neg\" Table=\"ITEM\"/>");
    // User fields are read only for one particular value of the tag attribute, the one given here;
    // tolvarTagOtherValue() covers a different value.
    QVERIFY2(reader.read(request(fields + text("T"), QString(), QStringLiteral("Width=\"1\" Height=\"1\" TolvarSmartPrint=\"04021986\"")),
                         tmpl, labels),
             qPrintable(reader.errorString()));
    QCOMPARE(tmpl.appId, QStringLiteral("04021986"));
    // Ten elements, less the one without a Table and the one with "ITEMS". A table name matches in
    // any letter case, but only as a whole.
    QCOMPARE(tmpl.userFields.size(), 8);
    QCOMPARE(tmpl.records().size(), 1);

    QList<QPair<int, QString>> items;
    for (const Formatting::UserField &f : tmpl.userFields.values(Formatting::ITEM))
        items << qMakePair(f.number, f.name);
    // Sorted so that the check does not depend on the order in which the multimap returns several
    // fields of one key.
    std::sort(items.begin(), items.end());
    // A negative number is kept as it is, and a missing Name gives an empty one and does not drop
    // the field.
    const QList<QPair<int, QString>> expectedItems{{-4, "Neg"}, {3, "Art"}, {9, "Art2"}, {10, ""}};
    QCOMPARE(items, expectedItems);

    // Gives the one field of a table, or -999 with a null name when there is none or more than
    // one. None of the expected pairs uses that, so a lost field and a doubled field both fail.
    const auto one = [&](Formatting::Table table) {
        const QList<Formatting::UserField> list = tmpl.userFields.values(table);
        return list.size() == 1 ? qMakePair(list.first().number, list.first().name) : qMakePair(-999, QString());
    };
    QCOMPARE(one(Formatting::DOCUMENT), qMakePair(1, QStringLiteral("Doc")));
    // Number="x" gives 0, while the "Doc" field without any Number keeps the default of 1.
    QCOMPARE(one(Formatting::DOCHISTORY), qMakePair(0, QStringLiteral("Hist")));
    QCOMPARE(one(Formatting::BARCODE), qMakePair(5, QStringLiteral("Bc")));
    QCOMPARE(one(Formatting::GLOBALFIELD), qMakePair(6, QStringLiteral("G")));

    // The expression tables are not touched.
    QCOMPARE(tmpl.tables.size(), 1);
    QCOMPARE(tmpl.tables.first().visibleName, QStringLiteral("preset"));
}

void TestTemplateReader::tolvarTagOtherValue()
{
    const Result r = readText(request(QStringLiteral("<UserField Number=\"3\" Name=\"Art\" Table=\"ITEM\"/>"), QString(),
                                      QStringLiteral("Width=\"1\" Height=\"1\" tolvarsmartprint=\"04021987\"")));
    QVERIFY2(r.ok, qPrintable(r.error));
    // The tag's value becomes the application id whatever it is, and the attribute name is matched
    // in any letter case. Whether user fields are read is decided separately, by the value.
    QCOMPARE(r.tmpl.appId, QStringLiteral("04021987"));
    QVERIFY(r.tmpl.userFields.isEmpty());
}

void TestTemplateReader::neitherTagNorExpressionData()
{
    TemplateReader reader;
    Formatting tmpl;
    tmpl.appId = QStringLiteral("pre");
    QList<LabelData> labels;
    QVERIFY(reader.read(request(QStringLiteral("<UserField Number=\"3\" Name=\"Art\" Table=\"ITEM\"/>")), tmpl, labels));
    // With neither the tag nor ExpressionData in the document, the caller's id is left alone.
    // Compare expressionDataWithoutAppId(), where an empty ExpressionData clears it.
    QCOMPARE(tmpl.appId, QStringLiteral("pre"));
    QVERIFY(tmpl.userFields.isEmpty());
    QVERIFY(tmpl.tables.isEmpty());
}

void TestTemplateReader::expressionData()
{
    TemplateReader reader;
    Formatting tmpl;
    // Preset so that the test can tell replacing from leaving alone: the user field must survive
    // the read, while the old table must not.
    tmpl.userFields.insert(Formatting::BARCODE, Formatting::UserField{42, QStringLiteral("kept")});
    Formatting::ExpressionTable old;
    old.visibleName = QStringLiteral("old");
    tmpl.tables << old;
    QList<LabelData> labels;

    const QString expression = QStringLiteral(
        "<ExpressionData appId=\"app-1\">"
        "<Table visibleName=\"Goods\" serviceName=\"goods\" availableForSaving=\"true\">"
        "<Field visibleName=\"Name\" serviceName=\"name\" value=\"[Goods.Name]\" type=\"string\"/>"
        "<FIELD VISIBLENAME=\"Price\"/></Table>"
        "<TABLE VISIBLENAME=\"Docs\" availableForSaving=\"True\"/>"
        "<Table visibleName=\"Off\" availableForSaving=\"false\"/>"
        "<table/>"
        "<Table availableForSaving=\"\"/>"
        "</ExpressionData>");
    QVERIFY2(reader.read(request(QStringLiteral("<UserField Number=\"3\" Name=\"Art\" Table=\"ITEM\"/>"), QString(),
                                 QStringLiteral("Width=\"1\" Height=\"1\" TolvarSmartPrint=\"04021986\""), expression),
                         tmpl, labels),
             qPrintable(reader.errorString()));
    // Both sources of the id are present, the tag on Formatting and appId on ExpressionData, and
    // ExpressionData wins. It also switches off the reading of user fields, although the tag has
    // the value that would allow it.
    QCOMPARE(tmpl.appId, QStringLiteral("app-1"));
    // The user fields are neither read nor cleared.
    QCOMPARE(tmpl.userFields.size(), 1);
    QCOMPARE(tmpl.userFields.value(Formatting::BARCODE).name, QStringLiteral("kept"));

    // Five Table elements and five tables: the preset one is gone. Tables are replaced by a read,
    // whereas records and labels are appended.
    QCOMPARE(tmpl.tables.size(), 5);
    const Formatting::ExpressionTable &goods = tmpl.tables.at(0);
    QCOMPARE(goods.visibleName, QStringLiteral("Goods"));
    QCOMPARE(goods.serviceName, QStringLiteral("goods"));
    QCOMPARE(goods.availableForSaving, true);
    QCOMPARE(goods.fields.size(), 2);
    QCOMPARE(goods.fields.at(0).visibleName, QStringLiteral("Name"));
    QCOMPARE(goods.fields.at(0).serviceName, QStringLiteral("name"));
    QCOMPARE(goods.fields.at(0).value.toString(), QStringLiteral("[Goods.Name]"));
    QCOMPARE(goods.fields.at(0).type, QStringLiteral("string"));
    QCOMPARE(goods.fields.at(1).visibleName, QStringLiteral("Price"));
    QVERIFY(goods.fields.at(1).serviceName.isEmpty());
    QVERIFY(goods.fields.at(1).value.toString().isEmpty());
    // The second field gives only a visible name, so its type falls back to "all" and its other
    // texts stay empty.
    QCOMPARE(goods.fields.at(1).type, QStringLiteral("all"));

    QCOMPARE(tmpl.tables.at(1).visibleName, QStringLiteral("Docs"));
    QCOMPARE(tmpl.tables.at(1).availableForSaving, false); // "True" is not "true"
    QVERIFY(tmpl.tables.at(1).fields.isEmpty());
    QCOMPARE(tmpl.tables.at(2).availableForSaving, false);
    QCOMPARE(tmpl.tables.at(3).availableForSaving, true); // absent means "true"
    QVERIFY(tmpl.tables.at(3).visibleName.isEmpty());
    QVERIFY(tmpl.tables.at(3).serviceName.isEmpty());
    // An empty attribute is present and is not "true", so it means false. Only leaving it out
    // gives the default of true.
    QCOMPARE(tmpl.tables.at(4).availableForSaving, false);
}

void TestTemplateReader::expressionDataWithoutAppId_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("no appId") << "<ExpressionData/>";
    QTest::newRow("empty appId") << "<expressiondata APPID=\"\"/>";
}

void TestTemplateReader::expressionDataWithoutAppId()
{
    QFETCH(QString, expression);

    TemplateReader reader;
    Formatting tmpl;
    tmpl.appId = QStringLiteral("pre");
    tmpl.tables << Formatting::ExpressionTable();
    QList<LabelData> labels;
    QVERIFY(reader.read(request(QString(), QString(), QStringLiteral("Width=\"1\" Height=\"1\" TolvarSmartPrint=\"04021986\""),
                                expression),
                        tmpl, labels));
    // The presence of ExpressionData decides, not its content. Its missing or empty id replaces
    // both the preset "pre" and the value of the tag, and the preset table goes as well.
    QVERIFY(tmpl.appId.isEmpty());
    QVERIFY(tmpl.tables.isEmpty());
}

void TestTemplateReader::quantities_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("quantity"); // 0: the read fails

    QTest::newRow("absent") << "<Label/>" << 1;
    QTest::newRow("five") << "<Label Quantity=\"5\"/>" << 5;
    QTest::newRow("any case name") << "<Label QUANTITY=\"4\"/>" << 4;
    QTest::newRow("plus sign") << "<Label Quantity=\"+2\"/>" << 2;
    QTest::newRow("large") << "<Label Quantity=\"2147483647\"/>" << INT_MAX;
    QTest::newRow("zero") << "<Label Quantity=\"0\"/>" << 0;
    // Text that is not a whole number counts as 0, so it fails with the same message as a quantity
    // of 0.
    QTest::newRow("x") << "<Label Quantity=\"x\"/>" << 0;
    QTest::newRow("negative") << "<Label Quantity=\"-1\"/>" << 0;
    QTest::newRow("empty") << "<Label Quantity=\"\"/>" << 0;
    QTest::newRow("fraction") << "<Label Quantity=\"1.5\"/>" << 0;
    QTest::newRow("overflow") << "<Label Quantity=\"99999999999\"/>" << 0;
    // One more than INT_MAX, the value of the "large" row. It must be refused and not wrap round
    // to a negative number or be cut to the largest one.
    QTest::newRow("just over int") << "<Label Quantity=\"2147483648\"/>" << 0;
}

void TestTemplateReader::quantities()
{
    QFETCH(QString, label);
    QFETCH(int, quantity);

    const Result r = readText(request(QString(), label));
    QCOMPARE(r.ok, quantity > 0);
    if (quantity > 0) {
        QCOMPARE(r.labels.size(), 1);
        QCOMPARE(r.labels.first().quantity(), quantity);
    } else {
        QCOMPARE(r.error, wrapped("Attribute Quantity must be greater than 0"));
        // The label with the bad quantity must not be in the list in any form.
        QVERIFY(r.labels.isEmpty());
    }
}

// The rule under test: a Record may leave out its Value unless the template has a record of that
// field name that is not static. If it may, the value comes out as a null string.
void TestTemplateReader::values_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("error"); // null: the read succeeds
    QTest::addColumn<QString>("value"); // the text of the value; "<null>" for a null string

    const QString missing = wrapped("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"%1\"");
    QTest::newRow("present") << text("Price") << "<Record FieldName=\"Price\" Value=\"12.50\"/>" << QString() << "12.50";
    // An empty Value counts as given. It satisfies the rule and must come out empty and not null.
    QTest::newRow("present empty is empty") << text("Price") << "<Record FieldName=\"Price\" Value=\"\"/>" << QString() << "";
    QTest::newRow("any case names") << text("Price") << "<Record fieldname=\"Price\" VALUE=\"5\"/>" << QString() << "5";
    QTest::newRow("static only") << text("Shop", "static=\"true\" value=\"X\"") << "<Record FieldName=\"Shop\"/>" << QString() << "<null>";
    QTest::newRow("unknown field") << text("Price") << "<Record FieldName=\"Other\"/>" << QString() << "<null>";
    QTest::newRow("no records at all") << QString() << "<Record FieldName=\"Price\"/>" << QString() << "<null>";
    // Attribute names match in any letter case, but field names do not: "price" is unknown to a
    // template that has "Price".
    QTest::newRow("field names compared with case") << text("Price") << "<Record FieldName=\"price\"/>" << QString() << "<null>";
    QTest::newRow("text field") << text("Price") << "<Record FieldName=\"Price\"/>" << missing.arg("Price") << QString();
    // Two records share the name. One that is not static is enough to make the Value required,
    // even though the other has a text of its own.
    QTest::newRow("static and non-static") << text("Price", "static=\"true\" value=\"1\"") + barcode("Price")
                                           << "<Record FieldName=\"Price\"/>" << missing.arg("Price") << QString();
    QTest::newRow("barcode field") << barcode("Code") << "<Record FieldName=\"Code\"/>" << missing.arg("Code") << QString();
    QTest::newRow("image field") << image("Logo") << "<Record FieldName=\"Logo\"/>" << missing.arg("Logo") << QString();
    QTest::newRow("rfid field") << rfid("Epc") << "<Record FieldName=\"Epc\"/>" << missing.arg("Epc") << QString();
    // An empty field name is still a name: it matches the record and is quoted as "" in the
    // message.
    QTest::newRow("empty field name") << text("") << "<Record FieldName=\"\"/>" << missing.arg("") << QString();
    QTest::newRow("quotes in name") << text("a&quot;b") << "<Record FieldName=\"a&quot;b\"/>" << missing.arg("a\"b") << QString();
}

void TestTemplateReader::values()
{
    QFETCH(QString, records);
    QFETCH(QString, record);
    QFETCH(QString, error);
    QFETCH(QString, value);

    const Result r = readText(request(records, QStringLiteral("<Label>") + record + QStringLiteral("</Label>")));
    // A null error column stands for success, which is why isNull() is used here and not a
    // comparison of texts.
    QCOMPARE(r.ok, error.isNull());
    QCOMPARE(r.error, error);
    if (!error.isNull()) {
        QVERIFY(r.labels.isEmpty());
        return;
    }
    QCOMPARE(r.labels.size(), 1);
    QCOMPARE(r.labels.first().values().size(), 1);
    const QString got = r.labels.first().values().first().value();
    // QCOMPARE treats a null and an empty QString as equal, so the difference needs a marker in
    // the table and an isNull() check of its own.
    if (value == QLatin1String("<null>")) {
        QVERIFY(got.isNull());
    } else {
        QVERIFY(!got.isNull());
        QCOMPARE(got, value);
    }
}

void TestTemplateReader::emptyLabels()
{
    const Result r = readText(request(text("T"), QString()));
    QVERIFY2(r.ok, qPrintable(r.error));
    // A Labels element without any Label is a valid request with nothing to print, not an error.
    QVERIFY(r.labels.isEmpty());

    const Result several = readText(request(text("T"), QStringLiteral(
        "<Label Quantity=\"2\"><Record FieldName=\"T\" Value=\"a\"/><Other/><Record FieldName=\"T\" Value=\"b\"/></Label>"
        "<Comment/><Label/>")));
    QVERIFY2(several.ok, qPrintable(several.error));
    // Elements of other names, Comment and Other, are passed over. Two Records for the same field
    // both stay, in document order.
    QCOMPARE(several.labels.size(), 2);
    QCOMPARE(several.labels.at(0).values().size(), 2);
    QCOMPARE(several.labels.at(0).values().at(0).value(), QStringLiteral("a"));
    QCOMPARE(several.labels.at(0).values().at(1).value(), QStringLiteral("b"));
    QVERIFY(several.labels.at(1).values().isEmpty());
}

void TestTemplateReader::stateAfterFailure_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("appId");

    // The reader writes into the caller's template as it goes and does not undo that on failure.
    // Each row fixes how far it had come. These attributes have no TemplateVersion, so the version
    // column also shows whether the upgrade was reached.
    const QString old = QStringLiteral("Width=\"58\" Height=\"40\" ColumnCount=\"2\"");
    const QString expression = QStringLiteral("<ExpressionData appId=\"app\"><Table/></ExpressionData>");
    // The width stays 0 although Width="5" was readable: both sizes must be present before either
    // is stored.
    QTest::newRow("no Height keeps nothing") << "<Data><Formatting Width=\"5\"/><Labels/></Data>" << 0 << 0 << 0 << "" << "";
    // The rfid and the first text are already in, which makes 2 records. The application id has
    // been set, but the upgrade has not been reached, so the version is still empty.
    QTest::newRow("second text fails") << request(rfid("R") + text("A") + "<text fieldname=\"B\"/>", QString(), old, expression)
                                       << 58 << 2 << 0 << "" << "app";
    // Text A and barcode B are in, and C fails on its type. The version is already "1.1", so the
    // upgrade takes place before the barcodes are read.
    QTest::newRow("barcode fails after upgrade") << request(text("A") + barcode("B") + barcode("C", "type=\"x\""), QString(), old)
                                                 << 58 << 2 << 0 << "1.1" << "";
    QTest::newRow("no Labels") << "<Data><Formatting " + old + ">" + text("A") + "</Formatting></Data>" << 58 << 1 << 0 << "1.1" << "";
    // The third label has one good Record before the bad one and is still dropped whole. The two
    // labels before it stay, and the fourth is not reached.
    QTest::newRow("third label fails") << request(text("A"), "<Label/><Label Quantity=\"3\"><Record FieldName=\"A\" Value=\"1\"/></Label>"
                                                             "<Label><Record FieldName=\"A\" Value=\"2\"/><Record FieldName=\"A\"/></Label>"
                                                             "<Label/>", old)
                                       << 58 << 1 << 2 << "1.1" << "";
    QTest::newRow("quantity fails") << request(text("A"), "<Label/><Label Quantity=\"0\"/><Label/>", old) << 58 << 1 << 1 << "1.1" << "";
}

void TestTemplateReader::stateAfterFailure()
{
    QFETCH(QString, xml);
    QFETCH(int, width);
    QFETCH(int, records);
    QFETCH(int, labels);
    QFETCH(QString, version);
    QFETCH(QString, appId);

    const Result r = readText(xml);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.tmpl.width(), width);
    QCOMPARE(r.tmpl.records().size(), records);
    QCOMPARE(r.labels.size(), labels);
    QCOMPARE(r.tmpl.templateVersion(), version);
    QCOMPARE(r.tmpl.appId, appId);
    for (const LabelData &label : r.labels) {
        for (const labels::FieldValue &v : label.values())
            QVERIFY(!v.value().isNull()); // complete labels only
    }
}

void TestTemplateReader::appendsToGivenContainers()
{
    TemplateReader reader;
    Formatting tmpl;
    TextRecord existing;
    existing.setFieldName(QStringLiteral("Existing"));
    tmpl.records().append(RecordEntry(existing));
    QList<LabelData> labels{LabelData()};
    // Records and labels are added behind what the caller passed in. A caller that reuses its
    // containers for another document therefore has to clear them first.
    QVERIFY(reader.read(request(text("New"), QStringLiteral("<Label Quantity=\"7\"/>")), tmpl, labels));
    QCOMPARE(tmpl.records().size(), 2);
    QCOMPARE(tmpl.records().at(0).record()->fieldName(), QStringLiteral("Existing"));
    QCOMPARE(tmpl.records().at(1).record()->fieldName(), QStringLiteral("New"));
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.at(0).quantity(), 1);
    QCOMPARE(labels.at(1).quantity(), 7);

    // Records appended earlier count for the Value rule.
    QList<LabelData> more;
    // The document itself has no records, so the name "Existing" can only be known from the
    // template passed in. A record is not static unless it says so, hence the missing Value is an
    // error.
    QVERIFY(!reader.read(request(QString(), QStringLiteral("<Label><Record FieldName=\"Existing\"/></Label>")), tmpl, more));
    QCOMPARE(reader.errorString(), wrapped("No \"Value\" attribute in \"Record\" element with \"FieldName\" \"Existing\""));
}

void TestTemplateReader::deepNesting_data()
{
    // The number also selects a variant: negative leaves the elements unclosed, and 100001 and
    // 100002 put a document type in front. The actual depth is then capped at 100000.
    QTest::addColumn<int>("levels"); // nested elements inside Data
    QTest::addColumn<bool>("ok");

    QTest::newRow("200 levels") << 200 << true;
    // Data itself is the first level, so 255 nested elements reach the limit of 256 exactly and
    // one more goes over it.
    QTest::newRow("255 levels, 256 deep") << 255 << true;
    QTest::newRow("256 levels, 257 deep") << 256 << false;
    QTest::newRow("100000 levels") << 100000 << false;
    QTest::newRow("100000 unclosed") << -100000 << false;
    QTest::newRow("100000 after a quote in a DTD comment") << 100001 << false;
    QTest::newRow("100000 after a quote in a DTD instruction") << 100002 << false;
}

void TestTemplateReader::deepNesting()
{
    QFETCH(int, levels);
    QFETCH(bool, ok);

    // Taken from the sign before qAbs() removes it.
    const bool closed = levels > 0;
    int n = qAbs(levels);
    // A stray quote in the document type must not hide the markup after it from the check.
    QString xml;
    if (n == 100001)
        xml = QStringLiteral("<!DOCTYPE Data [<!-- don't --><!ENTITY e \"x\">]>");
    else if (n == 100002)
        xml = QStringLiteral("<!DOCTYPE Data [<?app it's?><!ENTITY e \"x\">]>");
    // Must come after the document type has been chosen, because it turns the two special numbers
    // into the plain count of 100000.
    n = qMin(n, 100000);
    xml += QStringLiteral("<Data><Formatting Width=\"1\" Height=\"1\"/><Labels/>");
    // Seven characters for each level, three for the opening tag and four for the closing one,
    // plus room for the end of Data.
    xml.reserve(xml.size() + n * 7 + 20);
    for (int i = 0; i < n; ++i)
        xml += QLatin1String("<x>");
    if (closed) {
        for (int i = 0; i < n; ++i)
            xml += QLatin1String("</x>");
        xml += QLatin1String("</Data>");
    }
    QElapsedTimer timer;
    timer.start();
    const Result r = readText(xml);
    // A bound for runaway cost, generous enough for a slow machine; it is not a measure of speed.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.ok, ok);
    // The unclosed row expects this message too, so the depth must be noticed before the parser
    // gets to complain about missing end tags.
    if (!ok)
        QCOMPARE(r.error, QStringLiteral("XML parser error Elements are nested more than 256 levels deep"));
}

void TestTemplateReader::manyAttributes_data()
{
    // Width and Height are added to this number: 1022 makes the 1024 that are allowed, 1023 makes
    // one too many.
    QTest::addColumn<int>("extra"); // attributes added to Formatting beside Width and Height
    QTest::addColumn<bool>("ok");

    QTest::newRow("64 attributes") << 62 << true;
    QTest::newRow("1024 attributes") << 1022 << true;
    QTest::newRow("1025 attributes") << 1023 << false;
    QTest::newRow("50000 attributes") << 49998 << false;
}

void TestTemplateReader::manyAttributes()
{
    QFETCH(int, extra);
    QFETCH(bool, ok);

    // Passed to request() in place of its default attributes, so no TemplateVersion slips in and
    // upsets the count.
    QString attributes = QStringLiteral("Width=\"10\" Height=\"20\"");
    for (int i = 0; i < extra; ++i)
        attributes += QStringLiteral(" a%1=\"%1\"").arg(i);
    const QString xml = request(text("T"), QStringLiteral("<Label/>"), attributes);
    QElapsedTimer timer;
    timer.start();
    const Result r = readText(xml);
    // Taken straight after the read, so that the checks below do not add to the measured time.
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(r.ok, ok);
    if (ok) {
        QCOMPARE(r.tmpl.width(), 10);
        QCOMPARE(r.tmpl.records().size(), 1);
    } else {
        QCOMPARE(r.error, QStringLiteral("XML parser error Element \"Formatting\" has more than 1024 attributes"));
    }
    // Refused before the parser sees them: 50,000 attributes, some 700 kB, in a millisecond or two.
    // (Accepted ones are parsed as usual; elementsAtTheLimit times their reading against the parse.)
    if (!ok)
        QVERIFY2(elapsed < 200, qPrintable(QStringLiteral("%1 ms for %2 characters").arg(elapsed).arg(xml.size())));
}

// Every record and every label value at the limit: each element's attributes are read once,
// not once per name, so the read costs a few times what the parse of the text does. Looked up
// name by name, each lookup walking the attributes, it cost some ninety times the parse.
void TestTemplateReader::elementsAtTheLimit()
{
    // text() brings six attributes of its own and a label's Record two, so the elements end up
    // with 1020 and 1016 attributes, just below the limit of 1024.
    QString extra;
    for (int i = 0; i < 1014; ++i)
        extra += QStringLiteral(" x%1=\"%1\"").arg(i);
    QString records;
    QString values;
    const int count = 10;
    for (int i = 0; i < count; ++i) {
        records += text(QStringLiteral("F%1").arg(i), extra);
        values += QStringLiteral("<Record FieldName=\"F%1\" Value=\"v%1\"").arg(i) + extra + QStringLiteral("/>");
    }
    const QString xml = request(records, QStringLiteral("<Label>") + values + QStringLiteral("</Label>"));

    Result r;
    // The lambda ignores the document it is handed and reads the text from the start, so the
    // measured work is a complete read and not just the attribute lookups.
    const ParseTiming timing = timeAgainstParse(xml, [&](const QDomDocument &) { r = readText(xml); });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.records().size(), count);
    // fontsize stands before the added attributes in the text; together with the last value it
    // shows that a crowded element is still read correctly, not only quickly.
    QCOMPARE(asText(r.tmpl.records().last()).fontSize(), 9);
    QCOMPARE(r.labels.first().values().size(), count);
    QCOMPARE(r.labels.first().values().last().value(), QStringLiteral("v%1").arg(count - 1));
    qInfo("read %lld ms, parse %lld ms, for %d characters", timing.workMs(), timing.parseMs(), xml.size());
    QVERIFY2(timing.work < 15 * timing.parse,
             qPrintable(QStringLiteral("read %1 ms, parse %2 ms").arg(timing.workMs()).arg(timing.parseMs())));
}

void TestTemplateReader::manyDeclarations_data()
{
    QTest::addColumn<int>("count"); // entity declarations in the document type
    QTest::addColumn<bool>("chained"); // each entity refers to the next one
    QTest::addColumn<bool>("ok");

    QTest::newRow("256 declarations") << 256 << false << true;
    // A chained document has one more declaration than the count, the last entity with the actual
    // text, so 255 makes 256.
    QTest::newRow("256 chained") << 255 << true << true;
    QTest::newRow("257 declarations") << 257 << false << false;
    QTest::newRow("50000 declarations") << 50000 << false << false;
    QTest::newRow("50000 chained") << 50000 << true << false;
}

// The parser's cost grows with the square of the declarations: tens of thousands took minutes.
void TestTemplateReader::manyDeclarations()
{
    QFETCH(int, count);
    QFETCH(bool, chained);
    QFETCH(bool, ok);

    // Starts with a declaration inside a comment. If that were counted, the rows with exactly 256
    // would fail.
    QString xml = QStringLiteral("<!DOCTYPE Data [<!-- <!ENTITY c \"not counted\"> -->");
    for (int i = 0; i < count; ++i) {
        // In the chained form e0 refers to e1, e1 to e2 and so on up to the entity that holds "x",
        // so the value of the text record is found only by following the whole chain.
        if (chained)
            xml += QStringLiteral("<!ENTITY e%1 \"&e%2;\">").arg(i).arg(i + 1);
        else
            xml += QStringLiteral("<!ENTITY e%1 'y'>").arg(i);
    }
    if (chained)
        xml += QStringLiteral("<!ENTITY e%1 \"x\">").arg(count);
    xml += QStringLiteral("]>");
    // The document type goes in front of a finished request. request() also notes that part on its
    // own, where e0 is not declared, so the last test compares this case as well.
    xml += request(text("T", "value=\"&e0;\""), QStringLiteral("<Label/>"));
    QElapsedTimer timer;
    timer.start();
    const Result r = readText(xml);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(r.ok, ok);
    if (ok)
        QCOMPARE(asText(r.tmpl.records().first()).value(), chained ? QStringLiteral("x") : QStringLiteral("y"));
    else
        QCOMPARE(r.error, QStringLiteral("XML parser error Document type has more than 256 declarations"));
}

void TestTemplateReader::limitsIgnoreMarkupInText()
{
    // Equals signs and angle brackets inside values, comments, CDATA sections, processing
    // instructions and the document type are neither attributes nor nesting.
    QString many;
    // Read as markup, these would be 300 nested elements, more than the 256 allowed. They are
    // placed in an instruction, two comments and a CDATA section, and none of them may count.
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("<x a=1 b=2>");
    const QString equals(500, QLatin1Char('='));
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><?app ") + many + QStringLiteral("?>"
        "<!DOCTYPE Data [<!ENTITY e \"") + equals + QStringLiteral("\"><!-- ") + many + QStringLiteral(" -->]>"
        "<Data><!-- ") + many + QStringLiteral(" --><Formatting Width=\"10\" Height=\"20\">")
        + text("T", QStringLiteral("value=\"") + equals + QStringLiteral(" &gt; '") + QStringLiteral("\" formulaString='a=\"b\"&gt;'"))
        + QStringLiteral("</Formatting><Labels><Label><![CDATA[") + many + QStringLiteral("]]><Record FieldName=\"T\" Value=\"&e;\"/>"
        "</Label></Labels></Data>");
    const Result r = readText(xml);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The value contains a single quote inside double quotes, and formulaString double quotes
    // inside single ones. Only the quote that opened a value may end it; otherwise the rest would
    // be taken for further attributes.
    QCOMPARE(asText(r.tmpl.records().first()).value(), equals + QStringLiteral(" > '"));
    QCOMPARE(asText(r.tmpl.records().first()).formulaString(), QStringLiteral("a=\"b\">"));
    QCOMPARE(r.labels.first().values().first().value(), equals);

    // The element is named in the message.
    QString attributes;
    // FieldName is the first attribute, so 1024 more make 1025, one over the limit.
    for (int i = 0; i < 1024; ++i)
        attributes += QStringLiteral(" a%1='='").arg(i);
    const Result refused = readText(request(QString(), QStringLiteral("<Label><Record FieldName=\"x\"") + attributes + QStringLiteral("/></Label>")));
    QVERIFY(!refused.ok);
    QCOMPARE(refused.error, QStringLiteral("XML parser error Element \"Record\" has more than 1024 attributes"));
}

void TestTemplateReader::entityExpansion()
{
    // Each entity repeats the one before it ten times. The 12 characters of e0 would become 12
    // million million in e12. The 13 declarations are far below the limit on their number, so that
    // check does not stop this document.
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE Data [<!ENTITY e0 \"lollollollol\">");
    for (int i = 1; i <= 12; ++i) {
        xml += QStringLiteral("<!ENTITY e%1 \"").arg(i);
        for (int j = 0; j < 10; ++j)
            xml += QStringLiteral("&e%1;").arg(i - 1);
        xml += QLatin1String("\">");
    }
    xml += QStringLiteral("]><Data><Formatting Width=\"1\" Height=\"1\">") + text("T", "value=\"&e12;\"")
        + QStringLiteral("</Formatting><Labels/></Data>");
    QElapsedTimer timer;
    timer.start();
    const Result r = readText(xml);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!r.ok);
    // Only the prefix is compared, because the rest of the message is the parser's own wording.
    QVERIFY2(r.error.startsWith(QLatin1String("XML parser error ")), qPrintable(r.error));
    QVERIFY(r.tmpl.records().isEmpty());
}

void TestTemplateReader::hugeDocument()
{
    // 4000 records of each kind, and 4000 labels each naming every text field once.
    const int count = 4000;
    QString records;
    QString labelsXml;
    for (int i = 0; i < count; ++i) {
        // Written in the order barcode, text, image, rfid, the reverse of how the kinds come out,
        // so the grouping has real work to do on all 16,000 records.
        records += barcode(QStringLiteral("B%1").arg(i)) + text(QStringLiteral("T%1").arg(i))
            + image(QStringLiteral("I%1").arg(i)) + rfid(QStringLiteral("R%1").arg(i));
        // Quantities run from 1 to 9 and start again. The third Record names a field that the
        // template does not have, so it may leave out its Value and must give null.
        labelsXml += QStringLiteral("<Label Quantity=\"%1\"><Record FieldName=\"T%2\" Value=\"v\"/>"
                                    "<Record FieldName=\"B%2\" Value=\"4600000000000\"/><Record FieldName=\"none\"/></Label>")
                         .arg(i % 9 + 1)
                         .arg(i);
    }
    const QString xml = request(records, labelsXml, QStringLiteral("Width=\"100\" Height=\"100\""));
    // Measured against the DOM parse of the same text, which the read cannot be faster than,
    // so that the bound holds in a sanitizer build and on a busy machine alike: the read takes
    // about three times the parse.
    QElapsedTimer timer;
    timer.start();
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const qint64 parse = timer.elapsed();
    timer.restart();
    const Result r = readText(xml);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(r.ok, qPrintable(r.error));
    qInfo("read %d records and %d labels in %lld ms, parse %lld ms", int(r.tmpl.records().size()),
          int(r.labels.size()), elapsed, parse);
    // The fixed 100 ms keep a very short parse, where a few milliseconds either way weigh heavily,
    // from failing the test.
    QVERIFY2(elapsed < 10 * parse + 100, qPrintable(QStringLiteral("read %1 ms, parse %2 ms").arg(elapsed).arg(parse)));
    QCOMPARE(r.tmpl.records().size(), 4 * count);
    // The first and last entries show the group order: rfid at the front, and the barcode added
    // last at the end.
    QCOMPARE(r.tmpl.records().first().type(), int(RecordEntry::Rfid));
    QCOMPARE(r.tmpl.records().last().record()->fieldName(), QStringLiteral("B%1").arg(count - 1));
    QCOMPARE(r.labels.size(), count);
    QCOMPARE(r.labels.at(17).quantity(), 17 % 9 + 1);
    QCOMPARE(r.labels.last().values().size(), 3);
    QVERIFY(r.labels.last().values().at(2).value().isNull());
}

void TestTemplateReader::hugeValue()
{
    // About four million characters, used twice in the document. This takes the text over the size
    // up to which the last test compares, so that test passes it over.
    const QString big(4 * 1024 * 1024, QLatin1Char('A'));
    const Result r = readText(request(image("Logo", QStringLiteral("value=\"") + big + QStringLiteral("\" static=\"true\"")),
                                      QStringLiteral("<Label><Record FieldName=\"Logo\" Value=\"") + big + QStringLiteral("\"/></Label>")));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Lengths are compared and not contents: a value that was cut or lost would show in its size.
    QCOMPARE(r.tmpl.records().first().record()->value().size(), big.size());
    QCOMPARE(r.labels.first().values().first().value().size(), big.size());
}

void TestTemplateReader::randomGarbage()
{
    // Mutations of a valid request: no crash, and a failure is always explained.
    const QString valid = request(text("Name") + barcode("Code") + image("Logo") + rfid("Epc"),
                                  QStringLiteral("<Label Quantity=\"2\"><Record FieldName=\"Name\" Value=\"Tea\"/>"
                                                 "<Record FieldName=\"Code\" Value=\"1\"/><Record FieldName=\"Logo\" Value=\"\"/>"
                                                 "<Record FieldName=\"Epc\" Value=\"\"/></Label>"),
                                  QStringLiteral("Width=\"58\" Height=\"40\""));
    QVERIFY(readText(valid).ok);
    // A fixed seed gives the same changes in every run, so a round that fails can be repeated.
    QRandomGenerator random(20261226);
    const QString alphabet = QStringLiteral("<>/=\"' &;abcdefghijklmnopqrstuvwxyz0123456789.-\n\t");
    int failures = 0;
    for (int round = 0; round < 2000; ++round) {
        QString xml = valid;
        const int edits = 1 + random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            // bounded() excludes its limit, so the position is always inside the text. The text
            // cannot run empty either: at most four edits remove at most eight characters each.
            const int at = random.bounded(xml.size());
            switch (random.bounded(3)) {
            case 0: xml.remove(at, 1 + random.bounded(8)); break;
            case 1: xml.insert(at, alphabet.at(random.bounded(alphabet.size()))); break;
            default: xml[at] = alphabet.at(random.bounded(alphabet.size())); break;
            }
        }
        const Result r = readText(xml);
        if (!r.ok) {
            ++failures;
            // Prints the changed document, which is what one needs to reproduce the case.
            QVERIFY2(!r.error.isEmpty(), qPrintable(xml));
        } else {
            QVERIFY(r.error.isEmpty());
        }
    }
    // Guards the test itself: if no change had broken the request, the check on error messages
    // would not have run at all.
    QVERIFY(failures > 0);

    // Raw bytes, including control characters and lone surrogates.
    for (int round = 0; round < 200; ++round) {
        QString junk;
        // The size may be 0, and an empty text has to fail with a message too.
        const int size = random.bounded(2000);
        for (int i = 0; i < size; ++i)
            junk += QChar(ushort(random.bounded(0x10000)));
        const Result r = readText(junk);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }
}

void TestTemplateReader::absurdNumbers_data()
{
    // The whole-number fields left, top and font size are cut to a whole number and held within
    // the range of int. Width and height stay doubles. The border width is read as a whole number
    // from the start and falls back to 1 when that does not work.
    QTest::addColumn<QString>("attributes"); // of a text record (left, top, width, height, fontsize given)
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("borderWidth");

    // 1e308 is still a finite double, so width and height keep it, while the int fields stop at
    // INT_MAX and INT_MIN.
    QTest::newRow("huge") << "left=\"1e308\" top=\"-1e308\" width=\"1e308\" height=\"-1e308\" fontsize=\"1e308\" borderwidth=\"99999999999\""
                          << INT_MAX << INT_MIN << 1e308 << -1e308 << INT_MAX << 1;
    QTest::newRow("nan") << "left=\"nan\" top=\"NaN\" width=\"nan\" height=\"nan\" fontsize=\"nan\" borderwidth=\"nan\""
                         << 0 << 0 << 0.0 << 0.0 << 0 << 1;
    // Infinity is not treated as a very large number: it gives 0 like a text that is no number,
    // not INT_MAX.
    QTest::newRow("inf") << "left=\"inf\" top=\"-inf\" width=\"inf\" height=\"-INF\" fontsize=\"inf\" borderwidth=\"inf\""
                         << 0 << 0 << 0.0 << 0.0 << 0 << 1;
    // 1e400 does not fit a double and gives 0, in contrast to 1e308, which is held at INT_MAX. A
    // border width of 1e3 is not written as a whole number, so it falls back to 1.
    QTest::newRow("overflowing exponent") << "left=\"1e400\" top=\"-1e400\" width=\"1e999\" height=\"1e-400\" fontsize=\"1e400\" borderwidth=\"1e3\""
                                          << 0 << 0 << 0.0 << 0.0 << 0 << 1;
    // Cutting goes towards zero: -0.5 gives 0 and -12.9 gives -12. Negative sizes and border
    // widths are passed on, so code that uses them has to cope with them.
    QTest::newRow("negative") << "left=\"-5\" top=\"-0.5\" width=\"-5\" height=\"-0.001\" fontsize=\"-12.9\" borderwidth=\"-5\""
                              << -5 << 0 << -5.0 << -0.001 << -12 << -5;
    // The first values outside the int range on either side: they are held at the limit and do not
    // wrap round. 4294967296 would become 0 if its upper bits were simply dropped.
    QTest::newRow("just past int") << "left=\"2147483648\" top=\"-2147483649\" width=\"2147483648\" height=\"1\" fontsize=\"4294967296\" borderwidth=\"2147483648\""
                                   << INT_MAX << INT_MIN << 2147483648.0 << 1.0 << INT_MAX << 1;
}

void TestTemplateReader::absurdNumbers()
{
    QFETCH(QString, attributes);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, fontSize);
    QFETCH(int, borderWidth);

    // Formatting gets odd numbers as well: the height is too large for an int and reads as 0,
    // while the negative width and column count are kept.
    const Result r = readText(request(QStringLiteral("<text fieldname=\"N\" ") + attributes + QStringLiteral("/>"),
                                      QStringLiteral("<Label Quantity=\"1\"/>"),
                                      QStringLiteral("Width=\"-5\" Height=\"99999999999\" ColumnCount=\"-3\" TemplateVersion=\"1\"")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.tmpl.width(), -5);
    QCOMPARE(r.tmpl.height(), 0);
    QCOMPARE(r.tmpl.columnCount(), -3);
    const TextRecord &t = asText(r.tmpl.records().first());
    QCOMPARE(t.left(), left);
    QCOMPARE(t.top(), top);
    QCOMPARE(t.width(), width);
    QCOMPARE(t.height(), height);
    QCOMPARE(t.fontSize(), fontSize);
    QCOMPARE(t.border().width(), borderWidth);
}

void TestTemplateReader::oracleAgreesOnEveryInput()
{
    // Works on a copy, so that removing the duplicates leaves the shared list as it was collected.
    QStringList inputs = inputsRead();
    inputs.removeDuplicates();
    // Happens when this function is run on its own. A loop over nothing would report success
    // without having compared anything, so the test is marked as skipped.
    if (inputs.isEmpty())
        QSKIP("no other test of this run read a document");
    // Beyond this the two documents built to be huge: their 16,000 records take a minute to
    // read twice in a sanitizer build. The oracle test compares a large request and a long value.
    constexpr int largestCompared = 1 << 20;
    for (const QString &xml : qAsConst(inputs)) {
        if (xml.size() > largestCompared)
            continue;
        // Both readers are reduced to a text that describes what they read, so a single string
        // comparison covers the result and a difference can be shown as a line.
        const QString expected = ReadingDescription::ofOracle(xml);
        const QString actual = ReadingDescription::ofReader(xml);
        if (actual != expected) {
            // The first line where they part, whole: QCOMPARE cuts long texts short.
            const QStringList a = actual.split(QLatin1Char('\n'));
            const QStringList e = expected.split(QLatin1Char('\n'));
            int line = 0;
            // Stops at the end of the shorter text. If one text is just the beginning of the
            // other, the line is past its end, and value() then gives an empty string where at()
            // would not be allowed.
            while (line < a.size() && line < e.size() && a.at(line) == e.at(line))
                ++line;
            qInfo().noquote() << "input:" << xml.left(2000) << "\nreader:" << a.value(line)
                              << "\noracle:" << e.value(line);
        }
        // Comes after the printout because QCOMPARE leaves the function on a mismatch, and the
        // details would then be lost.
        QCOMPARE(actual, expected);
    }
}

QTEST_GUILESS_MAIN(TestTemplateReader)
#include "tst_templatereader.moc"
