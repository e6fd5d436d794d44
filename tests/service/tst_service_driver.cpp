/*
 * Drives the printer driver's list, get and save template calls against a TemplateService running
 * in the test process, and checks what is sent, what comes back and which last error remains.
 * Driver and service meet only through one process-wide environment variable holding the service's
 * address, which init() sets again before every test function and data row. A test first adjusts
 * the service's behaviour or that variable, then calls the driver, then reads the error through
 * lastError() and the requests the service recorded. Failures on these paths are told by the
 * return value and the error text, since the code stays 0.
 */
#include "orvantalabelprinterdriver.h"
#include "templateserviceendpoint.h"

#include "messageboxwatcher.h"
#include "servicetesthome.h"
#include "templateservice.h"

#include <QApplication>
#include <QDomDocument>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

using Fields = QList<QPair<QString, QString>>;

// Save accepts this as it stands: Formatting lies under Data and has both attributes. The first
// row of save_data() expects 58 and 40 from it, so a change of size here must be made there too.
const QString shelfTemplate = QStringLiteral(
    "<Data><Formatting Width=\"58\" Height=\"40\"><text fieldname=\"Price\" static=\"false\" x=\"1\" y=\"1\" "
    "width=\"30\" height=\"8\"/></Formatting><Labels/></Data>");

// Returns the text and stores the code through the pointer, which must not be null. Callers set
// their variable to -1 beforehand, so a 0 read afterwards was really written by GetLastError().
QString lastError(OrvantaLabelPrinterDriver &driver, int *code)
{
    QString text;
    *code = driver.GetLastError(text);
    return text;
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name without that ending. A new test must therefore be declared
// here as a private slot, or it never runs.
class TestServiceDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void list();
    void listAfterFailedPrint();
    void listWithoutService_data();
    void listWithoutService();
    void getForwardsTheList();
    void getFailure();
    void save_data();
    void save();
    void saveRefused_data();
    void saveRefused();
    void saveParseErrorBox_data();
    void saveParseErrorBox();
    void saveFailure();
    void saveTextsInRussian();
    void lowerCaseOk_data();
    void lowerCaseOk();

private:
    // Replaced for each row, so templates, behaviour and recorded requests don't carry over; the
    // tests that count requests depend on this.
    std::unique_ptr<TemplateService> service;
};

void TestServiceDriver::initTestCase()
{
    // Registers the compiled-in resources by hand, which is needed when they are linked from a
    // static library. saveTextsInRussian() loads its translations from there.
    Q_INIT_RESOURCE(resources);
}

void TestServiceDriver::init()
{
    service = std::make_unique<TemplateService>();
    // A failure here makes QtTest skip the test function for this row, so no test runs against a
    // service that did not start.
    QVERIFY(service->start());
    // Also undoes what earlier tests leave behind: some empty the variable, and getFailure()
    // points it at a service that is gone by now.
    qputenv(TemplateServiceEndpoint::environmentVariable, service->endpoint().toUtf8());
}

void TestServiceDriver::list()
{
    // A plus sign means a space in form encoding, so the name holds both; each must come back as
    // it was stored.
    service->addTemplate(QStringLiteral("{1}"), QStringLiteral("Shelf 1+1"), shelfTemplate);
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(driver.GetTemplatesList(outXml));
    QDomDocument document;
    QVERIFY(document.setContent(outXml));
    const QDomElement record = document.documentElement().firstChildElement(QStringLiteral("Record"));
    QCOMPARE(record.attribute(QStringLiteral("Guid")), QStringLiteral("{1}"));
    QCOMPARE(record.attribute(QStringLiteral("Name")), QStringLiteral("Shelf 1+1"));
    // The success mark is cut off before the caller gets the answer, which leaves bare XML.
    QVERIFY(!outXml.startsWith(QLatin1String("OK:")));
    int code = -1;
    QCOMPARE(lastError(driver, &code), QString());
    QCOMPARE(code, 0);
    QCOMPARE(service->requests(TemplateService::listPath).size(), 1);
    QCOMPARE(service->requests().first().body, QByteArray());
}

// The old error is cleared first; a service failure leaves code 0 and the reply as the text.
void TestServiceDriver::listAfterFailedPrint()
{
    OrvantaLabelPrinterDriver driver;
    // Leaves an error with code 1 and its own text, so the list call below has both parts to
    // replace.
    QVERIFY(!driver.PrintLabels(QStringLiteral("{no-such-device}"), shelfTemplate, QString()));
    int code = -1;
    QCOMPARE(lastError(driver, &code), QStringLiteral("Device not open"));
    QCOMPARE(code, 1);

    service->setBehaviour(TemplateService::Behaviour::NotFound);
    // Preset so that the comparison after the failed call shows the caller's string was not
    // touched.
    QString outXml = QStringLiteral("unchanged");
    QVERIFY(!driver.GetTemplatesList(outXml));
    QCOMPARE(outXml, QStringLiteral("unchanged"));
    const QString expected =
        QStringLiteral("ERROR:Error communicating with the server %1:Content errors").arg(service->endpoint());
    QCOMPARE(lastError(driver, &code), expected);
    QCOMPARE(code, 0);
    // GetLastError clears nothing.
    QCOMPARE(lastError(driver, &code), expected);
    QCOMPARE(code, 0);

    // The same driver object recovers: one successful call empties the text left by the failure.
    service->setBehaviour(TemplateService::Behaviour::Answer);
    QVERIFY(driver.GetTemplatesList(outXml));
    QCOMPARE(lastError(driver, &code), QString());
}

void TestServiceDriver::listWithoutService_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    // The answer is a null string, not merely an empty one, and listWithoutService() chooses its
    // path by that. A row for an empty reply would need "" instead.
    QTest::newRow("no-address") << QString() << "ERROR:The template service address is not set, see ORVANTA_TEMPLATE_SERVICE";
    // An answer without the success mark becomes the error text whole, with no "ERROR:" put in
    // front.
    QTest::newRow("refusal") << "Service closed for maintenance" << "Service closed for maintenance";
}

void TestServiceDriver::listWithoutService()
{
    QFETCH(QString, answer);
    QFETCH(QString, error);
    // An empty value removes the variable on Windows but leaves it set and empty on Unix; the
    // driver must report a missing address in both cases.
    if (answer.isNull())
        qputenv(TemplateServiceEndpoint::environmentVariable, QByteArray());
    else
        service->setFixedAnswer(answer.toUtf8());
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(!driver.GetTemplatesList(outXml));
    int code = -1;
    QCOMPARE(lastError(driver, &code), error);
    QCOMPARE(code, 0);
    // Without an address the call fails before anything is sent, while a refusal takes one request
    // to obtain.
    QCOMPARE(service->requests().size(), answer.isNull() ? 0 : 1);
}

void TestServiceDriver::getForwardsTheList()
{
    // Two templates are stored and the list names only {b}, so a single record in the answer shows
    // that the list made the choice.
    service->addTemplate(QStringLiteral("{a}"), QStringLiteral("A"), shelfTemplate);
    service->addTemplate(QStringLiteral("{b}"), QStringLiteral("B"), shelfTemplate);
    // Whatever the caller gives is sent as it is.
    const QString list = QStringLiteral("<!DOCTYPE Table>\n<Table>\n <Record Guid=\"{b}\"/>\n</Table>\n");
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(driver.GetTemplates(list, outXml));
    const QList<TemplateService::Request> gets = service->requests(TemplateService::getPath);
    QCOMPARE(gets.size(), 1);
    // The whole field list is compared, so an extra field would fail too. The outer parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    QCOMPARE(gets.first().fields(), (Fields{ { QStringLiteral("List"), list } }));

    QDomDocument document;
    QVERIFY(document.setContent(outXml));
    const QDomNodeList records = document.elementsByTagName(QStringLiteral("Record"));
    QCOMPARE(records.count(), 1);
    const QDomElement record = records.item(0).toElement();
    QCOMPARE(record.attribute(QStringLiteral("Guid")), QStringLiteral("{b}"));
    // The template sits in the record as real elements, not as escaped text.
    QCOMPARE(record.firstChildElement().tagName(), QStringLiteral("Data"));
}

void TestServiceDriver::getFailure()
{
    TemplateService closed;
    QVERIFY(closed.startClosed());
    qputenv(TemplateServiceEndpoint::environmentVariable, closed.endpoint().toUtf8());
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(!driver.GetTemplates(QStringLiteral("<Table/>"), outXml));
    int code = -1;
    QCOMPARE(lastError(driver, &code),
             QStringLiteral("ERROR:Error communicating with the server %1:Server is not available").arg(closed.endpoint()));
    QCOMPARE(code, 0);
}

void TestServiceDriver::save_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("width-height") << shelfTemplate << "58" << "40";
    // The check ignores case; the value is taken by its exact name only.
    QTest::newRow("lower-case-width")
        << QStringLiteral("<Data><Formatting width=\"58\" Height=\"40\"/><Labels/></Data>") << "" << "40";
    // Formatting need not be a direct child of Data: here Page lies between them and the sizes are
    // still found.
    QTest::newRow("formatting-deeper")
        << QStringLiteral("<Data><Page><Formatting Width=\"100\" Height=\"150\"/></Page></Data>") << "100" << "150";
    // Sent without escaping, "58+" would be decoded as "58" and a space, and "%41" as "A". Both
    // must arrive unchanged.
    QTest::newRow("plus-and-percent")
        << QStringLiteral("<Data><Formatting Width=\"58+\" Height=\"%41\"/></Data>") << "58+" << "%41";
}

void TestServiceDriver::save()
{
    QFETCH(QString, xml);
    QFETCH(QString, width);
    QFETCH(QString, height);
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(driver.SaveTemplate(xml, QStringLiteral("Shelf+price"), QStringLiteral("shop@example.org"), outXml));
    QCOMPARE(outXml, QStringLiteral("Template \"Shelf+price\" is saved"));
    int code = -1;
    QCOMPARE(lastError(driver, &code), QString());

    const QList<TemplateService::Request> adds = service->requests(TemplateService::addPath);
    QCOMPARE(adds.size(), 1);
    // Order counts in this comparison, as do the names and the number of fields.
    const Fields expected = {
        { QStringLiteral("Email"), QStringLiteral("shop@example.org") },
        { QStringLiteral("LabelName"), QStringLiteral("Shelf+price") },
        { QStringLiteral("LabelWidth"), width },
        { QStringLiteral("LabelHeight"), height },
        { QStringLiteral("LabelTemplate"), xml },
    };
    QCOMPARE(adds.first().fields(), expected);
    // Must come before the next line, since first() on an empty list is not allowed.
    QCOMPARE(service->guids().size(), 1);
    QCOMPARE(service->templateXml(service->guids().first()), xml);
}

void TestServiceDriver::saveRefused_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no-formatting") << "<Data><Labels/></Data>" << "No \"Formatting\" element as child of \"Data\" element";
    // Both attributes are present, yet the template is refused because Formatting has no Data
    // above it.
    QTest::newRow("formatting-is-root") << "<Formatting Width=\"1\" Height=\"1\"/>"
                                        << "No \"Formatting\" element as child of \"Data\" element";
    QTest::newRow("no-width") << "<Data><Formatting Height=\"40\"/></Data>" << "\"Formatting\" element hasn't \"Width\" attribute";
    QTest::newRow("no-height") << "<Data><Formatting Width=\"58\"/></Data>" << "\"Formatting\" element hasn't \"Height\" attribute";
}

// A template without a usable Formatting is refused before anything is sent.
void TestServiceDriver::saveRefused()
{
    QFETCH(QString, xml);
    QFETCH(QString, reason);
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(!driver.SaveTemplate(xml, QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
    // A refusal by the driver itself goes to the output string as well as to the last error,
    // unlike a service failure, which leaves the output as it was.
    QCOMPARE(outXml, reason);
    int code = -1;
    QCOMPARE(lastError(driver, &code), reason);
    QCOMPARE(code, 0);
    QCOMPARE(service->requests().size(), 0);
}

void TestServiceDriver::saveParseErrorBox_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("parserMessage");
    const QString unclosed = QStringLiteral("<Data><Formatting Width=\"58\"");
    QString message;
    // The parser is asked for its own message, so the expected text follows the wording of the Qt
    // in use.
    QDomDocument().setContent(unclosed, &message);
    QTest::newRow("unclosed") << unclosed << message;
    // The refusal quotes the element's name, which may hold entities: shown as it came, not as
    // the "<b>" they would read as markup.
    const QString name = QStringLiteral("x&lt;b&gt;&amp;amp;");
    QString crowded = QStringLiteral("<Data><") + name;
    // Attributes a0 to a1099 make 1100, above the 1024 named in the expected message. Their names
    // differ so that a repeated attribute is not what the parser reports.
    for (int i = 0; i < 1100; ++i)
        crowded += QStringLiteral(" a%1=\"1\"").arg(i);
    crowded += QStringLiteral("/></Data>");
    QTest::newRow("element-name-with-entities")
        << crowded << QStringLiteral("Element \"%1\" has more than 1024 attributes").arg(name);
}

// A template that does not parse: a critical box says why, in plain text, then the call goes on
// with an empty document and refuses it.
void TestServiceDriver::saveParseErrorBox()
{
    QFETCH(QString, xml);
    QFETCH(QString, parserMessage);

    // Must exist before the call, because the box opens and closes inside SaveTemplate().
    MessageBoxWatcher watcher;
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(!driver.SaveTemplate(xml, QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Error"));
    QCOMPARE(watcher.boxes().first().text, QStringLiteral("XML parser error ") + parserMessage);
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes().first().labelFormat, Qt::PlainText);
    QVERIFY(!watcher.boxes().first().rendersRichText);
    QCOMPARE(outXml, QStringLiteral("No \"Formatting\" element as child of \"Data\" element"));
    QCOMPARE(service->requests().size(), 0);
}

// When no answer comes, the text names no address, unlike the communication errors in the list and
// get tests.
void TestServiceDriver::saveFailure()
{
    service->setBehaviour(TemplateService::Behaviour::Silent);
    OrvantaLabelPrinterDriver driver;
    QString outXml = QStringLiteral("unchanged");
    QVERIFY(!driver.SaveTemplate(shelfTemplate, QStringLiteral("n"), QStringLiteral("a@b.c"), outXml));
    QCOMPARE(outXml, QStringLiteral("unchanged"));
    int code = -1;
    QCOMPARE(lastError(driver, &code), QStringLiteral("ERROR:Cannot get answer from server!"));
    QCOMPARE(code, 0);
}

// The refusals are translated in the QObject context, with the template reader's texts; the
// client's own texts are never translated.
void TestServiceDriver::saveTextsInRussian()
{
    QTranslator templates;
    QTranslator driverTexts;
    QVERIFY(templates.load(QStringLiteral(":/translations/Template_ru.qm")));
    QVERIFY(driverTexts.load(QStringLiteral(":/translations/OrvantaLabelPrinterDriver_ru.qm")));
    // Qt searches the translator installed last first, so the driver's texts are tried before the
    // template reader's.
    QCoreApplication::installTranslator(&templates);
    QCoreApplication::installTranslator(&driverTexts);
    OrvantaLabelPrinterDriver driver;
    QString outXml;
    QVERIFY(!driver.SaveTemplate(QStringLiteral("<Data><Formatting Height=\"40\"/></Data>"), QStringLiteral("n"),
                                 QStringLiteral("a@b.c"), outXml));
    // Kept apart because outXml is handed to the next call.
    const QString refusal = outXml;
    // The driver already exists at this point, yet the next call reports the address as not set:
    // the variable is read at the call, not at construction.
    qputenv(TemplateServiceEndpoint::environmentVariable, QByteArray());
    QVERIFY(!driver.GetTemplatesList(outXml));
    int code = -1;
    const QString error = lastError(driver, &code);
    // Both texts are already stored, so the translators can go before the comparisons, which leave
    // the function when they fail.
    QCoreApplication::removeTranslator(&driverTexts);
    QCoreApplication::removeTranslator(&templates);
    QCOMPARE(refusal, QStringLiteral("У элемента \"Formatting\" нет атрибута \"Width\""));
    QCOMPARE(error, QStringLiteral("ERROR:The template service address is not set, see ORVANTA_TEMPLATE_SERVICE"));
}

void TestServiceDriver::lowerCaseOk_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("payload");
    QTest::newRow("list-ok") << "GetTemplatesList" << QByteArray("ok:<Templates/>") << "<Templates/>";
    QTest::newRow("get-Ok") << "GetTemplates" << QByteArray("Ok:<Templates/>") << "<Templates/>";
    QTest::newRow("save-oK") << "SaveTemplate" << QByteArray("oK:saved") << "saved";
    // Nothing follows the mark, which is still a success: the preset output must be replaced by an
    // empty string.
    QTest::newRow("save-bare-ok") << "SaveTemplate" << QByteArray("ok:") << "";
}

// The success test upper-cases the first three characters of the answer.
void TestServiceDriver::lowerCaseOk()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, answer);
    QFETCH(QString, payload);
    service->setFixedAnswer(answer);
    OrvantaLabelPrinterDriver driver;
    QString outXml = QStringLiteral("unchanged");
    bool result = false;
    // Any name other than the two tested here ends in SaveTemplate(), so a misspelt row would
    // quietly test saving.
    if (method == QLatin1String("GetTemplatesList"))
        result = driver.GetTemplatesList(outXml);
    else if (method == QLatin1String("GetTemplates"))
        result = driver.GetTemplates(QStringLiteral("<Table/>"), outXml);
    else
        result = driver.SaveTemplate(shelfTemplate, QStringLiteral("n"), QStringLiteral("a@b.c"), outXml);
    QVERIFY(result);
    // For "Ok:<Templates/>" the first three characters become "OK:" for the test and are then
    // dropped, leaving "<Templates/>" with its case kept.
    QCOMPARE(outXml, payload);
    int code = -1;
    QCOMPARE(lastError(driver, &code), QString());
    QCOMPARE(code, 0);
}

// A QApplication is needed, not a QCoreApplication, because a template that does not parse opens a
// message box, which is a widget.
SERVICE_TEST_MAIN(TestServiceDriver, QApplication)
#include "tst_service_driver.moc"
