// The flat exported functions as a plain C program calls them: the program (flathost.c) loads
// the built library with dlopen and checks each scenario itself, in a fresh process with a
// system locale that is not Russian; this test runs it and judges the whole print it makes by
// reading the print file with the strict ZPL parser and scanning every label with zxing-cpp,
// and the template-service results by what the loopback service holds and received; what the
// designer gives back is read with the template reader.
#include "hostprint.h"
#include "templatereadback.h"
#include "templateservice.h"
#include "translatorfixtures.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

class TestFlatHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scenarios_data();
    void scenarios();
    void print();
    void templates();
    void templateServiceDown();
    void designer_data();
    void designer();
    void saveBroken_data();
    void saveBroken();

private:
    // How the C host's process gets its platform: the off-screen one named, as a headless host
    // names it; the same with the tests' hook, as a test that answers the windows; or no
    // display named at all, so that the library picks the off-screen platform itself.
    enum class Platform { Named, NamedAnswered, NoDisplay };
    // Runs one scenario of the C host, with the template service at endpoint (none when
    // empty); its output, and whether it passed.
    bool run(const QStringList &arguments, QString *output, const QString &endpoint = QString(),
             Platform platform = Platform::Named);
    // The template as a UTF-16 file for the C host; its path.
    QString writeUnits(const QString &name, const QString &text);

    QTemporaryDir dir;
    QString registryPath;
    QString outputPath;
    QString printerId;
};

void TestFlatHost::initTestCase()
{
    QVERIFY(dir.isValid());
    registryPath = dir.filePath(QStringLiteral("registry.ini"));
    outputPath = dir.filePath(QStringLiteral("printed.zpl"));
    printerId = HostPrint::writeFilePrinter(registryPath, QStringLiteral("FlatZebra"), outputPath);
}

bool TestFlatHost::run(const QStringList &arguments, QString *output, const QString &endpoint, Platform platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A system locale that is not Russian, and only the file printer: no scheduler, no Remote
    // Desktop session, settings in the temporary folder.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("ORVANTA_REGISTRY"), registryPath);
    environment.insert(QStringLiteral("CUPS_SERVER"), dir.filePath(QStringLiteral("no-cups.sock")));
    environment.remove(QStringLiteral("ORVANTA_RDP_CHANNEL_DIR"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("ORVANTA_TEST_MODAL_OFFSCREEN"));
    if (platform == Platform::NoDisplay) {
        for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            environment.remove(QString::fromLatin1(name));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    if (platform == Platform::NamedAnswered)
        environment.insert(QStringLiteral("ORVANTA_TEST_MODAL_OFFSCREEN"), QStringLiteral("1"));
    // The service on loopback, reached directly, never through a proxy of the machine's.
    environment.insert(QStringLiteral("ORVANTA_TEMPLATE_SERVICE"),
                       endpoint.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : endpoint);
    for (const char *name : { "http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                              "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY" })
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(FLAT_HOST_PATH), QStringList{ QStringLiteral(DRIVER_LIBRARY_PATH) } + arguments);
    if (!process.waitForFinished(120000)) {
        *output = QStringLiteral("the C host did not finish");
        process.kill();
        process.waitForFinished();
        return false;
    }
    *output = QString::fromUtf8(process.readAllStandardOutput());
    const QString diagnostics = QString::fromUtf8(process.readAllStandardError());
    const bool passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
                        && output->endsWith(QStringLiteral("passed\n"));
    if (!passed)
        qWarning("%s\n%s", qPrintable(*output), qPrintable(diagnostics.right(4000)));
    return passed;
}

QString TestFlatHost::writeUnits(const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) != text.size() * 2)
        return QString();
    return path;
}

void TestFlatHost::scenarios_data()
{
    QTest::addColumn<QString>("scenario");
    // Before Init and after Done: 0, no text, length 0; Get_Last_Error -1 and its explanation.
    QTest::newRow("no driver before Init and after Done") << "uninitialised";
    // "3.0.2" as five units, no terminator, nothing written after them.
    QTest::newRow("Get_Version") << "version";
    // SetIntParameter "DPI" 300 as SetParameter "DPI" "300"; explicit and -1 lengths.
    QTest::newRow("parameters and string lengths") << "parameters";
    // Open on an unusable printer, Close, DeviceTest, InitializePrinter, the additional actions.
    QTest::newRow("devices") << "devices";
    // Init "rus" on a non-Russian system installs the translations; a second one keeps them.
    QTest::newRow("locale") << "locale";
}

void TestFlatHost::scenarios()
{
    QFETCH(QString, scenario);
    QString output;
    QVERIFY2(run({ scenario }, &output), qPrintable(output));
}

// Two labels, the first twice, at 300 dpi: two ZPL jobs of the size dpi / 25.4 dots per
// millimetre gives, with their copy counts, and every barcode readable.
void TestFlatHost::print()
{
    const QList<HostPrint::Label> labels = {
        { 2, QStringLiteral("Коробка 1"), QStringLiteral("FLAT-2001"), QStringLiteral("https://example.com/f/1") },
        { 1, QStringLiteral("Коробка 2"), QStringLiteral("FLAT-2002"), QStringLiteral("Сыр 45%, партия 2") },
    };
    const QString requestPath = writeUnits(QStringLiteral("request.utf16"), HostPrint::request(labels));
    QVERIFY(!requestPath.isEmpty());
    QFile::remove(outputPath);

    QString output;
    QVERIFY2(run({ QStringLiteral("print"), printerId, requestPath }, &output), qPrintable(output));

    QFile printed(outputPath);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QString error;
    const QList<HostPrint::ZplLabel> jobs = HostPrint::readZpl(printed.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).copies, 2);
    QCOMPARE(jobs.at(1).copies, 1);
    const float dotsPerMm = 300 / 25.4f;
    const int width = int(std::floor(60 * dotsPerMm));
    QList<QImage> images;
    for (const HostPrint::ZplLabel &job : jobs) {
        // The label's size at 300 dpi; whole rows of bytes may carry white beyond its width.
        QCOMPARE(job.image.height(), int(std::floor(40 * dotsPerMm)));
        QVERIFY(job.image.width() >= width);
        QVERIFY(TranslatorFixtures::isWhite(job.image, width, 0, job.image.width() - width, job.image.height()));
        images << job.image;
    }
    const QStringList found = HostPrint::scan(images, dotsPerMm, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(found, QStringList({ labels.at(0).code, labels.at(0).qr, labels.at(1).code, labels.at(1).qr }));
}

namespace {

// Whether the picture holds the part pixel for pixel somewhere.
bool contains(const QImage &picture, const QImage &part)
{
    const QImage whole = picture.convertToFormat(QImage::Format_RGB32);
    const QImage piece = part.convertToFormat(QImage::Format_RGB32);
    const int rowBytes = piece.width() * 4;
    for (int y = 0; y + piece.height() <= whole.height(); ++y) {
        for (int x = 0; x + piece.width() <= whole.width(); ++x) {
            int row = 0;
            while (row < piece.height()
                   && memcmp(whole.constScanLine(y + row) + x * 4, piece.constScanLine(row), size_t(rowBytes)) == 0)
                ++row;
            if (row == piece.height())
                return true;
        }
    }
    return false;
}

QString readUnits(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(path);
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// The kind and field name of each of a template's records, in order.
QStringList fieldNames(const labels::Formatting &tmpl)
{
    QStringList names;
    for (const labels::RecordEntry &entry : tmpl.records())
        names << QStringLiteral("%1 %2").arg(entry.type()).arg(entry.record()->fieldName());
    return names;
}

// The records of a service payload: each one's guid, and its name or its first child element.
QStringList records(const QString &payload)
{
    QDomDocument document;
    QString problem;
    if (!document.setContent(payload, &problem))
        return { QStringLiteral("<not XML: %1>").arg(problem) };
    QStringList found;
    // The service's records lie under its root; a template's own records lie deeper.
    for (QDomElement record = document.documentElement().firstChildElement(QStringLiteral("Record"));
         !record.isNull(); record = record.nextSiblingElement(QStringLiteral("Record"))) {
        const QDomElement child = record.firstChildElement();
        QString content;
        QTextStream stream(&content);
        child.save(stream, -1);
        found << record.attribute(QStringLiteral("Guid")) + QLatin1Char(' ')
                     + (child.isNull() ? record.attribute(QStringLiteral("Name")) : content);
    }
    return found;
}

// The root element of a template, written as records() writes it.
QString rootElement(const QString &xml)
{
    QDomDocument document;
    document.setContent(xml);
    QString content;
    QTextStream stream(&content);
    document.documentElement().save(stream, -1);
    return content;
}

} // namespace

// The three template-service calls on the flat road against the loopback service: the list and
// the template it holds come back whole, and the service receives exactly the fields of each
// request (none for the list, "List" for the get, the five of the add in their order).
void TestFlatHost::templates()
{
    TemplateService service;
    QVERIFY(service.start());
    const QString first = QStringLiteral("{6f0c2a36-5b1e-4a59-9d3e-1c2b3a4d5e6f}");
    const QString second = QStringLiteral("{0a1b2c3d-4e5f-4061-8a9b-0c1d2e3f4a5b}");
    const QString stored = HostPrint::request({ { 1, QStringLiteral("Сыр"), QStringLiteral("T-1"), QStringLiteral("q") } });
    service.addTemplate(first, QStringLiteral("Ценник 58×40 + штрихкод"), stored);
    service.addTemplate(second, QStringLiteral("Box & <label>"), QStringLiteral("<Data><Formatting Width=\"1\" Height=\"2\"/></Data>"));
    const QString uploaded = HostPrint::request({ { 2, QStringLiteral("Коробка"), QStringLiteral("U+1"), QStringLiteral("1+1=2") } });
    const QString templatePath = writeUnits(QStringLiteral("template.utf16"), uploaded);
    QVERIFY(!templatePath.isEmpty());
    const QString results = dir.filePath(QStringLiteral("results"));
    QVERIFY(QDir().mkpath(results));

    QString output;
    QVERIFY2(run({ QStringLiteral("templates"), results, first, templatePath }, &output, service.endpoint()),
             qPrintable(output));

    QCOMPARE(records(readUnits(results + QStringLiteral("/list"))),
             QStringList({ first + QStringLiteral(" Ценник 58×40 + штрихкод"), second + QStringLiteral(" Box & <label>") }));
    QCOMPARE(records(readUnits(results + QStringLiteral("/templates"))),
             QStringList({ first + QLatin1Char(' ') + rootElement(stored) }));
    QCOMPARE(readUnits(results + QStringLiteral("/saved")), QStringLiteral("Template \"Коробка+1\" is saved"));

    // What reached the service: one request per call that was sent, the refused saves not at all.
    const QList<TemplateService::Request> requests = service.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).path, TemplateService::listPath);
    QCOMPARE(requests.at(0).fields().size(), 0);
    QCOMPARE(requests.at(1).path, TemplateService::getPath);
    using Fields = QList<QPair<QString, QString>>;
    QCOMPARE(requests.at(1).fields(),
             Fields({ { QStringLiteral("List"),
                        QStringLiteral("<!DOCTYPE Table>\n<Table>\n <Record Guid=\"%1\"/>\n</Table>\n").arg(first) } }));
    QCOMPARE(requests.at(2).path, TemplateService::addPath);
    QCOMPARE(requests.at(2).fields(), Fields({ { QStringLiteral("Email"), QStringLiteral("shop+labels@example.com") },
                                               { QStringLiteral("LabelName"), QStringLiteral("Коробка+1") },
                                               { QStringLiteral("LabelWidth"), QStringLiteral("60") },
                                               { QStringLiteral("LabelHeight"), QStringLiteral("40") },
                                               { QStringLiteral("LabelTemplate"), uploaded } }));
    // The plus signs travelled as the client's separator, not as form spaces.
    QVERIFY(!requests.at(2).body.contains('+'));
    QCOMPARE(service.guids().size(), 3);
    QCOMPARE(service.templateXml(service.guids().at(2)), uploaded);
}

// A service that answers 404: every call fails with the client's text, and nothing is written.
void TestFlatHost::templateServiceDown()
{
    TemplateService service;
    QVERIFY(service.start());
    service.setBehaviour(TemplateService::Behaviour::NotFound);
    const QString templatePath = writeUnits(QStringLiteral("template.utf16"), HostPrint::request({}));
    QVERIFY(!templatePath.isEmpty());
    QString output;
    QVERIFY2(run({ QStringLiteral("templatesdown"), templatePath }, &output, service.endpoint()), qPrintable(output));
    QCOMPARE(service.requests(TemplateService::listPath).size(), 1);
    QCOMPARE(service.requests(TemplateService::getPath).size(), 1);
    QCOMPARE(service.requests(TemplateService::addPath).size(), 1);
}

void TestFlatHost::designer_data()
{
    QTest::addColumn<QString>("answer");   // how the C host's answer module answers the designer
    QTest::addColumn<QString>("xml");      // the template passed
    QTest::addColumn<int>("platform");     // a Platform
    QTest::addColumn<int>("width");        // the width read back from what OK gave, -1 when refused
    QTest::addColumn<QString>("error");    // the refusal's text, for "none"

    const QString sample = TemplateReadBack::fileText(QStringLiteral(SAMPLES_DIR "/sample-request.xml"));
    QVERIFY(!sample.isEmpty());
    // Qt's own parser says why; the reader puts that after its words.
    const QString broken = QStringLiteral("<Data><Formatting Width=\"60\" Height=\"40\"></Data>");
    QDomDocument document;
    QString parserMessage;
    QVERIFY(!document.setContent(broken, &parserMessage));

    const int answered = int(Platform::NamedAnswered);
    const QString refusal = QStringLiteral("The designer needs a desktop session: there is no display to show it on");
    QTest::newRow("OK unchanged") << "accept" << sample << answered << 100 << QString();
    QTest::newRow("width typed, OK") << "edit" << sample << answered << 84 << QString();
    QTest::newRow("Cancel, Yes") << "cancel" << sample << answered << -1 << QString();
    QTest::newRow("not well-formed, no window")
        << "none" << broken << answered << -1 << QStringLiteral("XML parser error ") + parserMessage;
    // No one could close a window on a platform that shows none, whoever chose it: refused at
    // once, not held.
    QTest::newRow("no display, no window") << "none" << sample << int(Platform::NoDisplay) << -1 << refusal;
    QTest::newRow("offscreen named by the host, no window") << "none" << sample << int(Platform::Named) << -1 << refusal;
}

// OpenDesigner called by the C host while the Qt timer of its answer module plays the person;
// the C host checks the flag, the last error, the untouched buffer on failure and the windows
// met; the template OK gave back is read here with the template reader: the sample's height,
// fields and labels, and its width as typed.
void TestFlatHost::designer()
{
    QFETCH(QString, answer);
    QFETCH(QString, xml);
    QFETCH(int, platform);
    QFETCH(int, width);
    QFETCH(QString, error);
    QTemporaryDir results;
    QVERIFY(results.isValid());
    const QString templatePath = writeUnits(QStringLiteral("designer.utf16"), xml);
    QVERIFY(!templatePath.isEmpty());

    const QDir screenshots(QStringLiteral(SCREENSHOT_DIR));
    const QString picture = screenshots.filePath(QStringLiteral("flat-designer-%1.png").arg(answer));
    const QString question = screenshots.filePath(QStringLiteral("flat-designer-cancel-question.png"));
    QFile::remove(picture);
    QFile::remove(question);

    QString output;
    QVERIFY2(run({ QStringLiteral("designer"), QStringLiteral(FLAT_DESIGNER_ANSWER_PATH), answer, templatePath,
                   results.path() },
                 &output, QString(), Platform(platform)),
             qPrintable(output));

    if (answer == QLatin1String("cancel")) {
        // The picture of Cancel is the moment the person answers: its question shows over the
        // designer.
        const QImage seen(picture), box(question);
        QVERIFY2(!seen.isNull() && !box.isNull(), qPrintable(picture));
        QVERIFY2(contains(seen, box), "the cancel picture does not show the question");
    }

    const QString written = results.filePath(QStringLiteral("template"));
    if (answer == QLatin1String("none"))
        QCOMPARE(readUnits(results.filePath(QStringLiteral("error"))), error);
    if (width < 0) {
        QVERIFY(!QFile::exists(written));
        return;
    }
    const TemplateReadBack original = TemplateReadBack::of(xml);
    QVERIFY2(original.ok, qPrintable(original.error));
    const QString back = readUnits(written);
    QCOMPARE(TemplateReadBack::formattingAttribute(back, QStringLiteral("Width")), QString::number(width));
    const TemplateReadBack read = TemplateReadBack::of(back);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.tmpl.width(), width);
    QCOMPARE(read.tmpl.height(), original.tmpl.height());
    QCOMPARE(read.tmpl.columnCount(), original.tmpl.columnCount());
    QCOMPARE(fieldNames(read.tmpl), fieldNames(original.tmpl));
    QCOMPARE(read.labels.size(), original.labels.size());
}

void TestFlatHost::saveBroken_data()
{
    QTest::addColumn<int>("platform"); // a Platform

    QTest::newRow("offscreen named by the host") << int(Platform::Named);
    QTest::newRow("no display") << int(Platform::NoDisplay);
}

// SaveTemplate with a template that does not parse, where no one could answer the box it would
// show: the C host finds the call refused at once with no window met; the error text is the
// box's, with Qt's own parser message.
void TestFlatHost::saveBroken()
{
    QFETCH(int, platform);
    QTemporaryDir results;
    QVERIFY(results.isValid());
    QDomDocument document;
    QString parserMessage;
    QVERIFY(!document.setContent(QStringLiteral("<Data><Formatting Width=\"60\""), &parserMessage));

    QString output;
    QVERIFY2(run({ QStringLiteral("savebroken"), QStringLiteral(FLAT_DESIGNER_ANSWER_PATH), results.path() }, &output,
                 QString(), Platform(platform)),
             qPrintable(output));
    QCOMPARE(readUnits(results.filePath(QStringLiteral("error"))), QStringLiteral("XML parser error ") + parserMessage);
}

QTEST_APPLESS_MAIN(TestFlatHost)
#include "tst_flat_host.moc"
