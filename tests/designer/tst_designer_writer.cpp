// The whole-template writer: the document it writes, what it leaves out, and the round trip
// of every sample and fixture template through the canvas: read back by the template reader,
// and printed through the driver to the same label images as the template it came from.
#include "designertest.h"
#include "labeldesignerdialog.h"
#include "labelview.h"
#include "orvantalabelprinterdriver.h"
#include "templatereadback.h"
#include "textrecord.h"
#include "translatordecoders.h"
#include "zploracle.h"

#include <QDir>
#include <QDomDocument>
#include <QSettings>

using namespace designertest;
using labels::RecordEntry;
using Read = TemplateReadBack;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record's attributes as its own writer puts them, by name.
QMap<QString, QString> attributes(const RecordEntry &entry)
{
    QDomDocument document;
    QDomElement element = document.createElement(RecordEntry::elementName(entry.type()));
    entry.record()->toElement(element);
    QMap<QString, QString> result;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        result.insert(map.item(i).nodeName(), map.item(i).nodeValue());
    return result;
}

// The elements below an element, as "depth name" lines in document order.
void outline(const QDomNode &node, int depth, QStringList *lines)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isProcessingInstruction())
            *lines << QStringLiteral("%1 ?%2 %3").arg(depth).arg(child.nodeName(), child.toProcessingInstruction().data());
        else if (child.isElement())
            *lines << QStringLiteral("%1 %2").arg(depth).arg(child.nodeName());
        outline(child, depth + 1, lines);
    }
}

int inkCount(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    }
    return count;
}

// The printer of the test's registry store: a Zebra writing into a print file.
const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");
const QString printerId = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\ZD420");

} // namespace

class TestDesignerWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newTemplate();
    void documentShape();
    void wholeMillimetres();
    void expressionDataLeftOut();
    void columnCountFromTheDesigner();
    void escaping();
    void roundTrip_data();
    void roundTrip();
    void printsAsTheOriginal_data();
    void printsAsTheOriginal();

private:
    // The labels of a request as the driver prints them at 203 dpi: one image per job, and
    // the copies of each; an error when printing failed.
    QList<QImage> print(const QString &request, QList<int> *copies, QString *error);

    QTemporaryDir dir;
};

void TestDesignerWriter::initTestCase()
{
    QVERIFY(dir.isValid());
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    QSettings ini(store, QSettings::IniFormat);
    ini.setValue(printersKey + QStringLiteral("ZD420/Printer Driver"), QStringLiteral("Zebra ZD420"));
    ini.setValue(printersKey + QStringLiteral("ZD420/DsSpooler/printerName"), QStringLiteral("ZD420"));
    ini.setValue(printersKey + QStringLiteral("ZD420/DsSpooler/portName"),
                 QStringLiteral("file:") + dir.filePath(QStringLiteral("ZD420.prn")));
    ini.setValue(printersKey + QStringLiteral("ZD420/DsSpooler/uNCName"), QStringLiteral("ZD420"));
    ini.sync();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));
}

// A new template written at once: 60 x 80 mm, one column, version 1.1, nothing in it.
void TestDesignerWriter::newTemplate()
{
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(QString()));
    const QString xml = designer.saveTemplateXml();
    QVERIFY2(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data>\n")), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("\n    <Labels/>\n")), qPrintable(xml));
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const QDomElement formatting = document.documentElement().firstChildElement(QStringLiteral("Formatting"));
    QCOMPARE(formatting.attribute(QStringLiteral("Width")), QStringLiteral("60"));
    QCOMPARE(formatting.attribute(QStringLiteral("Height")), QStringLiteral("80"));
    QCOMPARE(formatting.attribute(QStringLiteral("ColumnCount")), QStringLiteral("1"));
    QCOMPARE(formatting.attribute(QStringLiteral("TemplateVersion")), QStringLiteral("1.1"));
    QCOMPARE(formatting.attributes().count(), 4);
    QVERIFY(!formatting.hasChildNodes());
    QVERIFY(!document.documentElement().firstChildElement(QStringLiteral("Labels")).hasChildNodes());
    const Read back = Read::of(xml);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.width(), 60);
    QVERIFY(back.labels.isEmpty());
}

// Formatting with its records in row order, then Labels with their records; 4 spaces a level.
void TestDesignerWriter::documentShape()
{
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(Read::fileText(QStringLiteral(DESIGNER_DATA_DIR "/tolvar-with-rfid.xml"))));
    canvasOf(designer).addTextField(RecordEntry(text(QStringLiteral("New text field"), 0, 0, 20, 5)));
    const QString xml = designer.saveTemplateXml();
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    QStringList lines;
    outline(document, 0, &lines);
    // The reader grouped the records by kind (RFID, text, barcode); the added one comes last.
    // (The parser reports the declaration with its own quotes.)
    QCOMPARE(lines, QStringList({ "0 ?xml version='1.0' encoding='UTF-8'", "0 Data", "1 Formatting", "2 rfid",
                                  "2 text", "2 text", "2 barcode", "2 text", "1 Labels", "2 Label", "3 Record",
                                  "3 Record", "3 Record" }));
    QVERIFY(xml.contains(QStringLiteral("\n        <rfid ")));
    QVERIFY(xml.contains(QStringLiteral("\n            <Record ")));
    const QDomElement formatting = document.documentElement().firstChildElement(QStringLiteral("Formatting"));
    // No orientation, no format tag, no user fields.
    QVERIFY(!formatting.hasAttribute(QStringLiteral("Orientation")));
    QVERIFY(!formatting.hasAttribute(QStringLiteral("TolvarSmartPrint")));
    QVERIFY(formatting.firstChildElement(QStringLiteral("UserField")).isNull());
    // The RFID record carries only the abstract attributes.
    const QDomElement rfid = formatting.firstChildElement(QStringLiteral("rfid"));
    QCOMPARE(rfid.attributes().count(), 4);
    QCOMPARE(rfid.attribute(QStringLiteral("value")), QStringLiteral("E2003412"));
    const QDomElement label = document.documentElement().firstChildElement(QStringLiteral("Labels")).firstChildElement();
    QCOMPARE(label.attribute(QStringLiteral("Quantity")), QStringLiteral("2"));
    QCOMPARE(label.lastChildElement().attribute(QStringLiteral("FieldName")), QStringLiteral("Shop"));
    // Code, Tag, Price and Shop count as 0: the added field is numbered 1.
    QCOMPARE(formatting.lastChildElement().attribute(QStringLiteral("fieldname")), QStringLiteral("New text field1"));
}

void TestDesignerWriter::wholeMillimetres()
{
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(QString()));
    canvasOf(designer).setLabelWidth(70.5);
    canvasOf(designer).setLabelHeight(99.99);
    QDomDocument document;
    QVERIFY(document.setContent(designer.saveTemplateXml()));
    const QDomElement formatting = document.documentElement().firstChildElement(QStringLiteral("Formatting"));
    QCOMPARE(formatting.attribute(QStringLiteral("Width")), QStringLiteral("70"));
    QCOMPARE(formatting.attribute(QStringLiteral("Height")), QStringLiteral("99"));
}

// The expression data is the host's: it is not carried into the written template.
void TestDesignerWriter::expressionDataLeftOut()
{
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(Read::fileText(QStringLiteral(DESIGNER_DATA_DIR "/old-with-expressions.xml"))));
    QCOMPARE(canvasOf(designer).appId, QStringLiteral("2D1C6A83-6E0A-47B8-8FF0-2F916D243895"));
    const QString xml = designer.saveTemplateXml();
    QVERIFY(!xml.contains(QStringLiteral("ExpressionData"), Qt::CaseInsensitive));
    QVERIFY(!xml.contains(QStringLiteral("2D1C6A83")));
    const Read back = Read::of(xml);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.appId, QString());
    QVERIFY(back.tmpl.tables.isEmpty());
    // The old template was upgraded on reading; the version written stops a second upgrade.
    QVERIFY(xml.contains(QStringLiteral("TemplateVersion=\"1.1\"")));
    QCOMPARE(back.tmpl.templateVersion(), QString());
    const auto *code = static_cast<const labels::BarcodeRecord *>(back.tmpl.records().at(1).record().data());
    QCOMPARE(code->fieldName(), QStringLiteral("Code"));
    QVERIFY(code->checkSymbol());
    // The formulas of the fields are the fields' own and stay.
    QCOMPARE(code->formulaString(), QStringLiteral("Goods.Barcode"));
    QCOMPARE(code->jsonValue(), QStringLiteral("[{\"table\":\"g\"}]"));
    QVERIFY(code->isFormula());
}

void TestDesignerWriter::columnCountFromTheDesigner()
{
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(Read::fileText(QStringLiteral(DESIGNER_DATA_DIR "/tolvar-with-rfid.xml"))));
    QCOMPARE(Read::of(designer.saveTemplateXml()).tmpl.columnCount(), 3);
    setColumns(designer, 7);
    QCOMPARE(Read::of(designer.saveTemplateXml()).tmpl.columnCount(), 7);
}

// Values with the characters special to XML, line breaks and tabs come back as they were: in
// a field added on the canvas and in a sample label that came with the template.
void TestDesignerWriter::escaping()
{
    const QString tricky = QStringLiteral("A \"quoted\" <b>&amp;</b>\n\tline two\r\n\u0426\u0435\u043d\u0430 'x'");
    QDomDocument source;
    QDomElement data = source.createElement(QStringLiteral("Data"));
    QDomElement formatting = source.createElement(QStringLiteral("Formatting"));
    formatting.setAttribute(QStringLiteral("Width"), 60);
    formatting.setAttribute(QStringLiteral("Height"), 80);
    QDomElement labelList = source.createElement(QStringLiteral("Labels"));
    QDomElement label = source.createElement(QStringLiteral("Label"));
    QDomElement record = source.createElement(QStringLiteral("Record"));
    record.setAttribute(QStringLiteral("FieldName"), QStringLiteral("New text field0"));
    record.setAttribute(QStringLiteral("Value"), tricky);
    label.appendChild(record);
    labelList.appendChild(label);
    data.appendChild(formatting);
    data.appendChild(labelList);
    source.appendChild(data);

    LabelDesignerDialog designer;
    QString error;
    QVERIFY2(designer.loadTemplate(source.toString(), &error), qPrintable(error));
    canvasOf(designer).addTextField(RecordEntry(text(QStringLiteral("New text field"), 1, 1, 40, 10, tricky, true)));
    const QString xml = designer.saveTemplateXml();
    QVERIFY(xml.contains(QStringLiteral("&#xa;")));
    QVERIFY(xml.contains(QStringLiteral("&#x9;")));
    const Read back = Read::of(xml);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.records().at(0).record()->fieldName(), QStringLiteral("New text field0"));
    QCOMPARE(back.tmpl.records().at(0).record()->value(), tricky);
    QCOMPARE(back.labels.at(0).values().at(0).value(), tricky);
}

void TestDesignerWriter::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    // The fuzz corpus holds broken documents on purpose: only those the reader reads.
    const QStringList folders = { QStringLiteral(SAMPLES_DIR), QStringLiteral(DESIGNER_DATA_DIR),
                                  QStringLiteral(TESTS_SOURCE_DIR "/fuzz/corpus/fuzz_templatereader") };
    for (const QString &folder : folders) {
        for (const QFileInfo &file : QDir(folder).entryInfoList({ QStringLiteral("*.xml") }, QDir::Files, QDir::Name)) {
            if (!Read::of(Read::fileText(file.absoluteFilePath())).ok)
                continue;
            QTest::newRow(qPrintable(QDir(folder).dirName() + QLatin1Char('/') + file.fileName()))
                << file.absoluteFilePath();
        }
    }
}

// Written by the designer and read again: the same size, columns, records (grouped by kind)
// and sample labels.
void TestDesignerWriter::roundTrip()
{
    QFETCH(QString, path);
    const QString xml = Read::fileText(path);
    const Read original = Read::of(xml);
    QVERIFY2(original.ok, qPrintable(original.error));
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(xml));
    const QString written = designer.saveTemplateXml();
    QVERIFY(written.contains(QStringLiteral("TemplateVersion=")));
    const Read back = Read::of(written);
    QVERIFY2(back.ok, qPrintable(back.error));

    QCOMPARE(back.tmpl.width(), original.tmpl.width());
    QCOMPARE(back.tmpl.height(), original.tmpl.height());
    QCOMPARE(back.tmpl.columnCount(), qBound(1, original.tmpl.columnCount(), 10));
    QCOMPARE(back.tmpl.records().size(), original.tmpl.records().size());
    for (int i = 0; i < back.tmpl.records().size(); ++i) {
        const RecordEntry &was = original.tmpl.records().at(i);
        const RecordEntry &now = back.tmpl.records().at(i);
        QCOMPARE(now.type(), was.type());
        QMap<QString, QString> expected = attributes(was);
        QMap<QString, QString> actual = attributes(now);
        if (was.type() == RecordEntry::Image) {
            // A static picture without a size takes the one it is drawn at (checked in print).
            const auto *image = static_cast<const labels::ImageRecord *>(was.record().data());
            if (image->isStatic() && !image->value().isEmpty()) {
                if (image->width() == 0)
                    expected.remove(QStringLiteral("width")), actual.remove(QStringLiteral("width"));
                if (image->height() == 0)
                    expected.remove(QStringLiteral("height")), actual.remove(QStringLiteral("height"));
            }
        }
        // A field without an id gets a new one each time it is read.
        if (!xml.contains(expected.value(QStringLiteral("id")), Qt::CaseInsensitive))
            expected.remove(QStringLiteral("id")), actual.remove(QStringLiteral("id"));
        QCOMPARE(actual, expected);
    }
    QCOMPARE(back.labels.size(), original.labels.size());
    for (int i = 0; i < back.labels.size(); ++i) {
        QCOMPARE(back.labels.at(i).quantity(), original.labels.at(i).quantity());
        const QList<labels::FieldValue> was = original.labels.at(i).values();
        const QList<labels::FieldValue> now = back.labels.at(i).values();
        QCOMPARE(now.size(), was.size());
        for (int v = 0; v < now.size(); ++v) {
            QCOMPARE(now.at(v).fieldName(), was.at(v).fieldName());
            // A value the request left out is written empty (only allowed where it prints nothing).
            QCOMPARE(now.at(v).value(), was.at(v).value().isNull() ? QStringLiteral("") : was.at(v).value());
        }
    }
}

QList<QImage> TestDesignerWriter::print(const QString &request, QList<int> *copies, QString *error)
{
    const QString file = dir.filePath(QStringLiteral("ZD420.prn"));
    QFile::remove(file);
    OrvantaLabelPrinterDriver driver;
    QString deviceId;
    if (!driver.SetParameter(QStringLiteral("PrinterName"), printerId) || !driver.Open(deviceId)) {
        driver.GetLastError(*error);
        return {};
    }
    if (!driver.PrintLabels(deviceId, request, QString())) {
        driver.GetLastError(*error);
        return {};
    }
    QList<QImage> images;
    for (const QByteArray &job : ZplOracle::splitJobs(readBytes(file))) {
        TranslatorDecoders::ZplJob zpl;
        if (!TranslatorDecoders::parseZpl(job, &zpl, error))
            return {};
        images << TranslatorDecoders::decodeGraphic(zpl.data, zpl.bytesPerRow, zpl.total / zpl.bytesPerRow, error);
        copies->append(zpl.copies);
        if (images.last().isNull())
            return {};
    }
    return images;
}

void TestDesignerWriter::printsAsTheOriginal_data()
{
    roundTrip_data();
}

// The written template prints the labels of the template it came from, dot for dot.
void TestDesignerWriter::printsAsTheOriginal()
{
    QFETCH(QString, path);
    const QString xml = Read::fileText(path);
    LabelDesignerDialog designer;
    QVERIFY(designer.loadTemplate(xml));
    const QString written = designer.saveTemplateXml();

    QString expectedError;
    QList<int> expectedCopies;
    const QList<QImage> expected = print(xml, &expectedCopies, &expectedError);
    QCOMPARE(expectedError, QString()); // every fixture prints
    QString error;
    QList<int> copies;
    const QList<QImage> actual = print(written, &copies, &error);
    QCOMPARE(error, expectedError);
    QCOMPARE(copies, expectedCopies);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        const QString diff = compareImages(actual.at(i), expected.at(i));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("job %1: %2").arg(i + 1).arg(diff)));
        QVERIFY(inkCount(actual.at(i)) > 0);
    }
    QVERIFY(!actual.isEmpty());
}

DESIGNER_TEST_MAIN(TestDesignerWriter)
#include "tst_designer_writer.moc"
