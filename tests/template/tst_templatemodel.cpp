// The in-memory template: Formatting, RecordEntry, LabelData and FieldValue.

#include "barcoderecord.h"
#include "fieldvalue.h"
#include "formatting.h"
#include "imagerecord.h"
#include "labeldata.h"
#include "recordentry.h"
#include "rfidrecord.h"
#include "templatereader.h"
#include "textrecord.h"

#include <QDomDocument>
#include <QWeakPointer>
#include <QXmlStreamReader>
#include <QtTest>

using labels::BarcodeRecord;
using labels::FieldValue;
using labels::Formatting;
using labels::ImageRecord;
using labels::LabelData;
using labels::RecordEntry;
using labels::RfidRecord;
using labels::TextRecord;

namespace {

// One element of a stream-parsed document: its name and attributes (the second parser is the
// independent oracle for what the DOM wrote).
struct StreamElement
{
    QString name;
    QMap<QString, QString> attributes;
    int depth = 0;
};

// Flattens the document into one item per start tag, in document order, so that callers can
// address children by position: the root sits at index 0 and its first child at index 1. An
// element written as an empty tag still gives a start and an end token, so the depth counter stays
// balanced.
QList<StreamElement> streamElements(const QString &xml)
{
    QList<StreamElement> result;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            StreamElement e;
            e.name = reader.name().toString();
            // Stores the element's own depth and leaves the counter one higher for its children,
            // until the end tag takes it back. A Label with two Records gives the depths 0, 1, 1.
            e.depth = depth++;
            // A QMap orders by name, so two attribute sets compare equal whatever order they were
            // written in.
            for (const QXmlStreamAttribute &a : reader.attributes())
                e.attributes.insert(a.name().toString(), a.value().toString());
            result << e;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // atEnd() also becomes true after a parse error, so the loop ends quietly on broken XML.
    // Without this check a list cut short would be compared as if it were complete.
    if (reader.hasError())
        qFatal("written XML does not parse: %s", qPrintable(reader.errorString()));
    return result;
}

QString writtenLabel(const LabelData &label)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Label"));
    label.writeXml(element, document);
    // toString() serialises the nodes attached to the document, so the filled element has to be
    // appended before the text is taken.
    document.appendChild(element);
    return document.toString();
}

// Labels can only get a quantity other than 1 through the reader.
LabelData readLabel(const QString &labelXml)
{
    // Wraps the label in the smallest request the reader accepts: a Formatting with both sizes and
    // a Labels element. The template has no records, so a Record without a Value does not make the
    // read fail; the "absent value" row of labelWriteXml_data depends on that.
    TemplateReader reader;
    Formatting tmpl;
    QList<LabelData> labels;
    const QString xml = QStringLiteral("<Data><Formatting Width=\"10\" Height=\"10\"/><Labels>%1</Labels></Data>").arg(labelXml);
    if (!reader.read(xml, tmpl, labels) || labels.size() != 1)
        qFatal("label does not read: %s", qPrintable(reader.errorString()));
    return labels.first();
}

// The id is derived from the field name, "id-Name" for "Name", so a test can tell a copied id from
// a newly made one.
TextRecord textRecord(const QString &fieldName, const QString &value)
{
    TextRecord r;
    r.setId(QStringLiteral("id-") + fieldName);
    r.setFieldName(fieldName);
    r.setValue(value);
    return r;
}

} // namespace

class TestTemplateModel : public QObject
{
    Q_OBJECT

private slots:
    void formattingDefaults();
    void formattingSetters();
    void copiesShareRecords();
    void removedEntryKeepsRecordAlive();
    void lastEntryDestroysRecord();
    void entryCopiesTheRecordItIsGiven();
    void entryKinds_data();
    void entryKinds();
    void tables();

    void fieldValue();
    void labelDataDefaults();
    void labelWriteXml_data();
    void labelWriteXml();
    void labelWriteReadBack();
};

void TestTemplateModel::formattingDefaults()
{
    // These starting values are also what a reader leaves in place for absent attributes: a
    // Formatting without ColumnCount is expected to read as one column, not none.
    const Formatting f;
    QCOMPARE(f.width(), 0);
    QCOMPARE(f.height(), 0);
    QCOMPARE(f.orientation, 0);
    QCOMPARE(f.columnCount(), 1);
    QVERIFY(f.records().isEmpty());
    QVERIFY(f.templateVersion().isEmpty());
    QVERIFY(f.appId.isEmpty());
    QVERIFY(f.tables.isEmpty());
    QVERIFY(f.userFields.isEmpty());

    // A UserField element without Number and a Field element without type are expected to come out
    // with these same values, 1 and "all".
    const Formatting::UserField field;
    QCOMPARE(field.number, 1);
    QVERIFY(field.name.isEmpty());
    const Formatting::ExpressionField expressionField;
    QCOMPARE(expressionField.type, QStringLiteral("all"));
}

void TestTemplateModel::formattingSetters()
{
    Formatting f;
    f.setWidth(58);
    f.setHeight(40);
    f.setColumnCount(3);
    f.setTemplateVersion(QStringLiteral("1.1"));
    QCOMPARE(f.width(), 58);
    QCOMPARE(f.height(), 40);
    QCOMPARE(f.columnCount(), 3);
    QCOMPARE(f.templateVersion(), QStringLiteral("1.1"));

    // The copy is taken before the width changes from 58 to 1 and must keep 58. Plain values
    // belong to each Formatting, unlike the records, which copies share.
    const Formatting copy = f;
    f.setWidth(1);
    QCOMPARE(copy.width(), 58);
    QCOMPARE(copy.templateVersion(), QStringLiteral("1.1"));
}

void TestTemplateModel::copiesShareRecords()
{
    Formatting source;
    source.records().append(RecordEntry(textRecord(QStringLiteral("Name"), QStringLiteral("Tea"))));
    source.records().append(RecordEntry(BarcodeRecord()));

    // Copying duplicates the list of entries but not the records behind them. Code that needs an
    // independent template has to build new records, since an edit through either copy shows in
    // both.
    Formatting copy = source;
    QCOMPARE(copy.records().size(), 2);
    // The downcast is unchecked. It holds because the first entry was built from a TextRecord;
    // where the kind is not known, type() has to be looked at first.
    auto *text = static_cast<TextRecord *>(copy.records().first().record().data());
    text->setValue(QStringLiteral("Coffee"));
    text->border().setWidth(5);

    const auto *seen = static_cast<const TextRecord *>(source.records().first().record().data());
    QCOMPARE(seen->value(), QStringLiteral("Coffee"));
    QCOMPARE(seen->border().width(), 5);
    // Compares the pointers, so two separate records with equal contents would not pass.
    QCOMPARE(source.records().first().record(), copy.records().first().record());

    // Adding to one list does not add to the other.
    copy.records().append(RecordEntry(RfidRecord()));
    QCOMPARE(source.records().size(), 2);
}

void TestTemplateModel::removedEntryKeepsRecordAlive()
{
    Formatting source;
    source.records().append(RecordEntry(textRecord(QStringLiteral("Name"), QStringLiteral("Tea"))));
    Formatting copy = source;
    // A weak pointer does not own the record, so it can watch its lifetime without prolonging it.
    const QWeakPointer<labels::AbstractRecord> weak = source.records().first().record();

    // Drops one of the two entries that hold the record. The entry in the copy remains, so the
    // weak pointer must still be set and the value still readable.
    source.records().removeFirst();
    QVERIFY(source.records().isEmpty());
    QVERIFY(!weak.isNull());
    QCOMPARE(copy.records().first().record()->value(), QStringLiteral("Tea"));
    QCOMPARE(copy.records().first().type(), int(RecordEntry::Text));
}

void TestTemplateModel::lastEntryDestroysRecord()
{
    QWeakPointer<labels::AbstractRecord> weak;
    {
        // The braces matter: with round brackets this would declare a function named entry instead
        // of creating an object.
        const RecordEntry entry{ImageRecord()};
        weak = entry.record();
        {
            // A second owner that goes away at the end of the inner block. The record has to
            // outlive it, because the outer entry still holds it.
            const RecordEntry second = entry;
            QCOMPARE(second.record(), entry.record());
        }
        QVERIFY(!weak.isNull());
    }
    // With both entries gone the record must be gone too, which shows that entries own it and that
    // nobody has to delete it by hand.
    QVERIFY(weak.isNull());
}

void TestTemplateModel::entryCopiesTheRecordItIsGiven()
{
    TextRecord original = textRecord(QStringLiteral("Name"), QStringLiteral("Tea"));
    original.setFontSize(11);
    const RecordEntry entry(original);
    // Changed after the entry was made, so the entry must still say "Tea". The font size of 11
    // checks that fields of the derived class are copied as well, not just those of the base
    // class.
    original.setValue(QStringLiteral("changed"));
    const auto *held = static_cast<const TextRecord *>(entry.record().data());
    QVERIFY(held != &original);
    QCOMPARE(held->value(), QStringLiteral("Tea"));
    QCOMPARE(held->fontSize(), 11);
    QCOMPARE(held->id(), original.id()); // a copy is the same field
}

void TestTemplateModel::entryKinds_data()
{
    // The kinds are written as plain numbers to pin the enum values. Each number is also the
    // position of the matching record in the list that entryKinds() builds, so the rows and that
    // list must stay in step.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("elementName");
    QTest::newRow("text") << 0 << "text";
    QTest::newRow("image") << 1 << "image";
    QTest::newRow("barcode") << 2 << "barcode";
    QTest::newRow("rfid") << 3 << "rfid";
}

void TestTemplateModel::entryKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, elementName);

    QList<RecordEntry> entries;
    TextRecord t;
    t.setFieldName(QStringLiteral("t"));
    ImageRecord i;
    i.setFieldName(QStringLiteral("i"));
    i.setWidth(7.5);
    BarcodeRecord b;
    b.setFieldName(QStringLiteral("b"));
    b.setType(BarcodeRecord::QrCode);
    RfidRecord r;
    r.setFieldName(QStringLiteral("r"));
    // Appended in the order text, image, barcode, rfid, so that at(2) is the barcode and its
    // type() must be 2.
    entries << RecordEntry(t) << RecordEntry(i) << RecordEntry(b) << RecordEntry(r);

    const RecordEntry &entry = entries.at(kind);
    QCOMPARE(entry.type(), kind);
    QCOMPARE(RecordEntry::elementName(kind), elementName);
    // Each record's field name is the first letter of its element name: "barcode" gives "b".
    QCOMPARE(entry.record()->fieldName(), elementName.left(1));
    // The kind names the class to downcast to.
    if (kind == RecordEntry::Image)
        QCOMPARE(static_cast<const ImageRecord *>(entry.record().data())->width(), 7.5);
    if (kind == RecordEntry::Barcode)
        QCOMPARE(static_cast<const BarcodeRecord *>(entry.record().data())->type(), int(BarcodeRecord::QrCode));
}

void TestTemplateModel::tables()
{
    // Pins the numeric values of the tables. An enumerator inserted before an existing one would
    // shift those after it and fail here.
    QCOMPARE(int(Formatting::DOCUMENT), 0);
    QCOMPARE(int(Formatting::DOCHISTORY), 1);
    QCOMPARE(int(Formatting::ITEM), 2);
    QCOMPARE(int(Formatting::BARCODE), 3);
    QCOMPARE(int(Formatting::GLOBALFIELD), 4);

    // The multimap keeps several fields under one key.
    Formatting f;
    f.userFields.insert(Formatting::ITEM, Formatting::UserField{1, QStringLiteral("A")});
    f.userFields.insert(Formatting::ITEM, Formatting::UserField{2, QStringLiteral("B")});
    QCOMPARE(f.userFields.count(Formatting::ITEM), 2);
}

void TestTemplateModel::fieldValue()
{
    const FieldValue empty;
    QVERIFY(empty.fieldName().isNull());
    QVERIFY(empty.value().isNull());
    const FieldValue pair(QStringLiteral("Name"), QStringLiteral("Tea"));
    QCOMPARE(pair.fieldName(), QStringLiteral("Name"));
    QCOMPARE(pair.value(), QStringLiteral("Tea"));
    // Null and empty are kept apart on purpose: the reader reports a Record without Value as null
    // and one with an empty Value as empty, and FieldValue must carry that difference.
    const FieldValue nullValue(QStringLiteral("Name"), QString());
    QVERIFY(nullValue.value().isNull());
    const FieldValue emptyValue(QStringLiteral("Name"), QLatin1String(""));
    QVERIFY(!emptyValue.value().isNull());
    QVERIFY(emptyValue.value().isEmpty());
}

void TestTemplateModel::labelDataDefaults()
{
    LabelData label;
    QCOMPARE(label.quantity(), 1);
    QVERIFY(label.values().isEmpty());
    // The names come as B, A, B, so the checks show that order is kept and that a repeated name
    // neither replaces the earlier pair nor merges with it.
    label.addFieldValue(FieldValue(QStringLiteral("B"), QStringLiteral("2")));
    label.addFieldValue(FieldValue(QStringLiteral("A"), QStringLiteral("1")));
    label.addFieldValue(FieldValue(QStringLiteral("B"), QStringLiteral("3")));
    const QList<FieldValue> values = label.values();
    QCOMPARE(values.size(), 3);
    QCOMPARE(values.at(0).fieldName(), QStringLiteral("B"));
    QCOMPARE(values.at(1).fieldName(), QStringLiteral("A"));
    QCOMPARE(values.at(2).value(), QStringLiteral("3"));
}

void TestTemplateModel::labelWriteXml_data()
{
    QTest::addColumn<QString>("labelXml");  // read through the reader to get the quantity
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("records"); // name=value pairs, in order

    QTest::newRow("quantity 3, empty price") << "<Label Quantity=\"3\"><Record FieldName=\"Name\" Value=\"Tea\"/>"
                                                "<Record FieldName=\"Price\" Value=\"\"/></Label>"
                                             << "3" << QStringList({"Name=Tea", "Price="});
    QTest::newRow("default quantity, no records") << "<Label/>" << "1" << QStringList();
    QTest::newRow("absent value written empty") << "<Label Quantity=\"2\"><Record FieldName=\"Free\"/></Label>" << "2"
                                                << QStringList({"Free="});
    // The input is escaped while the expected pair holds the plain characters, because the written
    // label is parsed once more before the comparison.
    QTest::newRow("escaped text") << "<Label><Record FieldName=\"A&amp;B\" Value=\"&lt;x&gt; &quot;y&quot;\"/></Label>" << "1"
                                  << QStringList({"A&B=<x> \"y\""});
}

void TestTemplateModel::labelWriteXml()
{
    QFETCH(QString, labelXml);
    QFETCH(QString, quantity);
    QFETCH(QStringList, records);

    // The label goes through the reader, writeXml() and then a different parser, so an error
    // shared by DOM writing and DOM reading cannot hide itself.
    const QList<StreamElement> elements = streamElements(writtenLabel(readLabel(labelXml)));
    QCOMPARE(elements.size(), records.size() + 1);
    QCOMPARE(elements.first().name, QStringLiteral("Label"));
    // The whole map is compared, so an unexpected extra attribute fails as well as a missing one.
    QCOMPARE(elements.first().attributes, (QMap<QString, QString>{{"Quantity", quantity}}));
    for (int i = 0; i < records.size(); ++i) {
        const StreamElement &e = elements.at(i + 1);
        QCOMPARE(e.name, QStringLiteral("Record"));
        QCOMPARE(e.depth, 1);
        // Splits at the first equals sign, so a value may contain more of them but a name may not.
        // "Price=" gives the name "Price" and an empty value.
        const int eq = records.at(i).indexOf(QLatin1Char('='));
        const QMap<QString, QString> expected{{"FieldName", records.at(i).left(eq)}, {"Value", records.at(i).mid(eq + 1)}};
        QCOMPARE(e.attributes, expected);
    }
}

void TestTemplateModel::labelWriteReadBack()
{
    // A label built for a preview, written and read back, keeps its pairs; absent values come
    // back empty rather than null because the writer always writes "Value".
    LabelData label;
    // Text outside ASCII must survive being written and read again.
    label.addFieldValue(FieldValue(QStringLiteral("Name"), QString::fromUtf8("Чай")));
    label.addFieldValue(FieldValue(QStringLiteral("Price"), QString()));
    const LabelData back = readLabel(writtenLabel(label).trimmed());
    QCOMPARE(back.quantity(), 1);
    QCOMPARE(back.values().size(), 2);
    QCOMPARE(back.values().at(0).fieldName(), QStringLiteral("Name"));
    QCOMPARE(back.values().at(0).value(), QString::fromUtf8("Чай"));
    QCOMPARE(back.values().at(1).fieldName(), QStringLiteral("Price"));
    QVERIFY(!back.values().at(1).value().isNull());
    QVERIFY(back.values().at(1).value().isEmpty());
}

// Starts the tests with a QCoreApplication, so they need no display. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTemplateModel)
#include "tst_templatemodel.moc"
