// The built shared library driven exactly as the 1C host drives it: loaded with dlopen, the
// component made through the exports, every call through the Native API with tVariant arrays,
// printing into raw queues of a private cupsd whose device is a loopback listener. What the
// listener receives is drawn by independent decoders and its barcodes are read by zxing-cpp.
#include "nativeapi.h"

#include "barcodereader.h"
#include "channelpeer.h"
#include "fakeping.h"
#include "picturerequest.h"
#include "testhost.h"
#include "privatecupsd.h"
#include "rawlistener.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "zploracle.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <dlfcn.h>

#include <cmath>

#include <memory>

using namespace TranslatorFixtures;

namespace {

using GetClassNamesFunction = const WCHAR_T *(*)();
using GetClassObjectFunction = long (*)(const WCHAR_T *, IComponentBase **);
using DestroyObjectFunction = long (*)(IComponentBase **);

const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\");
const QString driverSource = QStringLiteral("ORVANTA label printer driver");

struct Label
{
    int quantity;
    QString name, code, ean, qr, logo; // logo: a base64 image, or any other text
};

// An image as a PNG in base64, the way a host puts pictures into a request.
QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString blackSquare()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    return pngBase64(image);
}

// 60 x 40 mm: a text, a Code 128, an EAN-13, a QR code and a picture, all from the label data.
QString request(int columns, const QList<Label> &labels)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Data><Formatting Width=\"60\" Height=\"40\" Orientation=\"0\" ColumnCount=\"%1\" TemplateVersion=\"1.1\">"
        "<text fieldname=\"Name\" static=\"false\" value=\"\" left=\"1\" top=\"1\" width=\"44\" height=\"6\" "
        "orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"9\" align=\"left\" valign=\"center\" multiline=\"false\"/>"
        "<image fieldname=\"Logo\" static=\"false\" left=\"48\" top=\"1\" width=\"10\" height=\"10\" orientation=\"0\"/>"
        "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"code128\" left=\"2\" top=\"8\" "
        "height=\"9\" orientation=\"0\" printhri=\"false\" fontsize=\"8\"/>"
        "<barcode fieldname=\"Ean\" static=\"false\" value=\"\" type=\"ean13\" left=\"2\" top=\"21\" "
        "height=\"14\" orientation=\"0\" printhri=\"false\" fontsize=\"8\" checksymbol=\"true\"/>"
        "<barcode fieldname=\"Qr\" static=\"false\" value=\"\" type=\"qrcode\" left=\"41\" top=\"20\" "
        "width=\"18\" height=\"18\" orientation=\"0\" printhri=\"false\" fontsize=\"8\"/>"
        "</Formatting><Labels>").arg(columns);
    for (const Label &label : labels) {
        xml += QStringLiteral("<Label Quantity=\"%1\">").arg(label.quantity);
        const QList<QPair<QString, QString>> values = { { "Name", label.name }, { "Logo", label.logo },
                                                        { "Code", label.code }, { "Ean", label.ean },
                                                        { "Qr", label.qr } };
        for (const auto &value : values)
            xml += QStringLiteral("<Record FieldName=\"%1\" Value=\"%2\"/>").arg(value.first, value.second.toHtmlEscaped());
        xml += QStringLiteral("</Label>");
    }
    return xml + QStringLiteral("</Labels></Data>");
}

Label goodLabel(int number, int quantity)
{
    static const QStringList eans = { QStringLiteral("4601234567893"), QStringLiteral("4006381333931"),
                                      QStringLiteral("5901234123457") };
    // Russian data as a Russian configuration sends it, in the text and in the QR code.
    return { quantity, QStringLiteral("Коробка %1").arg(number), QStringLiteral("ORV-%1").arg(1000 + number),
             eans.at((number - 1) % eans.size()),
             number % 2 ? QStringLiteral("https://example.com/p/%1").arg(number)
                        : QStringLiteral("Молоко 3,2%, партия %1").arg(number),
             blackSquare() };
}

// The areas of one label, in dots at 8 dots per millimetre, each holding one symbol only.
const QRect code128Area(0, 60, 312, 84);
const QRect eanArea(0, 164, 312, 128);
const QRect qrArea(320, 152, 160, 160);
const QRect logoArea(392, 16, 64, 64); // inside the 10 x 10 mm picture at (48, 1) mm

// A host value as text: a bool as "true" or "false", a number in decimal, a string itself.
QString shown(const tVariant &value)
{
    switch (value.type) {
    case HostType::Bool:
        return value.boolValue ? QStringLiteral("true") : QStringLiteral("false");
    case HostType::Int32:
        return QString::number(value.int32Value);
    case HostType::WideString:
        return TestHost::text(value);
    default:
        return QStringLiteral("<type %1>").arg(int(value.type));
    }
}

QString failureText(int number, const QString &error)
{
    return QStringLiteral("The label is not printed number %1 error: %2").arg(number).arg(error);
}

} // namespace

class TestHostEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void names_data();
    void names();
    void propertiesThroughHost();
    void deviceTestAndMismatch();
    void printZplSingleColumn();
    void printTspl_data();
    void printTspl();
    void printFailures_data();
    void printFailures();
    void russianTexts();
    void callsAfterLastDone_data();
    void callsAfterLastDone();
    void componentLifecycle();

private:
    long method(const QString &name);
    long property(const QString &name);
    // CallAsFunc as the host calls it, with GetNParams parameters; the return value.
    tVariant call(const QString &name, QVector<tVariant> &parameters);
    bool callBool(const QString &name, QVector<tVariant> parameters);
    bool setProperty(const QString &name, const tVariant &value);
    tVariant getProperty(const QString &name);
    bool setParameter(const QString &name, const QString &value);
    int lastError(QString *text);
    // PrinterName through the property (no check) or SetParameter, then Open; the device id.
    QString open(const QString &queue, bool throughProperty = false);
    // The Brother printer of a Remote Desktop session, set through the property.
    QString openRdp();
    bool close(const QString &deviceId);
    bool print(const QString &deviceId, const QString &xml);
    void setLocale(const QString &locale);
    // The labels of ZPL jobs as zpl-renderer-js draws them, after the strict parser's check.
    QList<QImage> drawZpl(const QList<QByteArray> &jobs, QString *error);
    // Reads every barcode of the labels: one result list per area, in order.
    QStringList scan(const QList<QImage> &labelImages, QString *error, double dotsPerMm = 8.0);
    QString displayName(const QString &queue) const;

    void *library = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    DestroyObjectFunction destroyObject = nullptr;
    IComponentBase *component = nullptr;
    TestHost host;
    PrivateCupsd cupsd;
    RawListener listener;
    FakePing ping;
    QTemporaryDir dir;
    QString uri;
    int scans = 0;
};

void TestHostEndToEnd::initTestCase()
{
    // No Qt application yet: the component's Init brings one up, as in the 1C host.
    QVERIFY(!QCoreApplication::instance());
    library = dlopen(DRIVER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    auto getClassNames = reinterpret_cast<GetClassNamesFunction>(dlsym(library, "GetClassNames"));
    getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "GetClassObject"));
    destroyObject = reinterpret_cast<DestroyObjectFunction>(dlsym(library, "DestroyObject"));
    QVERIFY(getClassNames && getClassObject && destroyObject);
    const QString className = TestHost::text(getClassNames());
    QCOMPARE(className, QStringLiteral("OrvantaLabelPrinterDriver"));
    QVERIFY(getClassObject(host.hostString(className), &component) != 0);
    QVERIFY(component);
    QVERIFY(host.attach(*component));
    QVERIFY(QCoreApplication::instance());
    QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    setLocale(QStringLiteral("en_US"));

    QVERIFY(dir.isValid());
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("empty.ini"))));
    QVERIFY(ping.install());
    ping.answer(1, QByteArray());
    QVERIFY(listener.listen());
    QVERIFY2(cupsd.start(), qPrintable(cupsd.errorText()));
    uri = QStringLiteral("socket://127.0.0.1:%1/?contimeout=1&snmp=false").arg(listener.port());
    const QList<QPair<QString, QString>> queues = {
        { "LabelZ", "Zebra ZD420" }, { "LabelS", "Zebra ZD220" }, { "LabelR", "Zebra GK420" },
        { "LabelD", "Zebra ZT230" }, { "Office", "Office laser" } };
    for (const auto &queue : queues) {
        QVERIFY2(cupsd.run(QStringLiteral("lpadmin"), { "-p", queue.first, "-E", "-v", uri, "-D", queue.second }),
                 qPrintable(cupsd.errorText()));
    }
    QVERIFY2(cupsd.run(QStringLiteral("cupsreject"), { "LabelR" }), qPrintable(cupsd.errorText()));
}

void TestHostEndToEnd::cleanupTestCase()
{
    cupsd.stop();
    if (component) {
        component->Done();
        const bool applicationGone = !QCoreApplication::instance();
        QCOMPARE(destroyObject(&component), 0L);
        QVERIFY(!component);
        // The last Done takes down the application object that the first Init made.
        QVERIFY(applicationGone);
    }
    // Not unloaded: Qt keeps pointers into a library that registered resources and types.
}

void TestHostEndToEnd::init()
{
    host.connection.messages.clear();
    listener.clear();
    ping.answer(1, QByteArray());
}

long TestHostEndToEnd::method(const QString &name)
{
    return component->FindMethod(host.hostString(name));
}

long TestHostEndToEnd::property(const QString &name)
{
    return component->FindProp(host.hostString(name));
}

tVariant TestHostEndToEnd::call(const QString &name, QVector<tVariant> &parameters)
{
    tVariant result = TestHost::empty();
    const long number = method(name);
    if (number < 0) {
        qWarning("no method %s", qPrintable(name));
        return result;
    }
    if (component->GetNParams(number) != parameters.size()) {
        qWarning("%s takes %ld parameters", qPrintable(name), component->GetNParams(number));
        return result;
    }
    if (!component->HasRetVal(number) || !component->CallAsFunc(number, &result, parameters.data(), parameters.size()))
        qWarning("%s failed", qPrintable(name));
    return result;
}

bool TestHostEndToEnd::callBool(const QString &name, QVector<tVariant> parameters)
{
    const tVariant result = call(name, parameters);
    return result.type == HostType::Bool && result.boolValue;
}

bool TestHostEndToEnd::setProperty(const QString &name, const tVariant &value)
{
    const long number = property(name);
    return number >= 0 && component->IsPropWritable(number) && component->SetPropVal(number, const_cast<tVariant *>(&value));
}

tVariant TestHostEndToEnd::getProperty(const QString &name)
{
    tVariant value = TestHost::empty();
    const long number = property(name);
    if (number < 0 || !component->IsPropReadable(number) || !component->GetPropVal(number, &value))
        qWarning("property %s not readable", qPrintable(name));
    return value;
}

bool TestHostEndToEnd::setParameter(const QString &name, const QString &value)
{
    return callBool(QStringLiteral("SetParameter"), { host.wide(name), host.wide(value) });
}

int TestHostEndToEnd::lastError(QString *text)
{
    QVector<tVariant> parameters = { TestHost::empty() };
    const tVariant code = call(QStringLiteral("GetLastError"), parameters);
    *text = TestHost::text(parameters.at(0));
    return code.type == HostType::Int32 ? code.int32Value : -1;
}

QString TestHostEndToEnd::open(const QString &queue, bool throughProperty)
{
    const QString id = queue.startsWith(QLatin1String("RDP:")) ? queue : printersKey + queue;
    if (throughProperty ? !setProperty(QStringLiteral("PrinterName"), host.wide(id))
                        : !setParameter(QStringLiteral("PrinterName"), id))
        return QString();
    QVector<tVariant> parameters = { TestHost::empty() };
    const tVariant opened = call(QStringLiteral("Open"), parameters);
    if (opened.type != HostType::Bool || !opened.boolValue) {
        QString text;
        qWarning("Open %s: %d %s", qPrintable(queue), lastError(&text), qPrintable(text));
        return QString();
    }
    return TestHost::text(parameters.at(0));
}

QString TestHostEndToEnd::openRdp()
{
    // Maker "Brother", printer key "key-2", name "Label B", each in Base64.
    return open(QStringLiteral("RDP:QnJvdGhlcg==:a2V5LTI=:TGFiZWwgQg=="), true);
}

bool TestHostEndToEnd::close(const QString &deviceId)
{
    // The Russian alias, as a Russian configuration calls it.
    return callBool(QStringLiteral("Отключить"), { host.wide(deviceId) });
}

bool TestHostEndToEnd::print(const QString &deviceId, const QString &xml)
{
    return callBool(QStringLiteral("PrintLabels"), { host.wide(deviceId), host.wide(xml), host.wide(QString()) });
}

void TestHostEndToEnd::setLocale(const QString &locale)
{
    component->SetLocale(host.hostString(locale));
}

QString TestHostEndToEnd::displayName(const QString &queue) const
{
    return QStringLiteral("%1 (%2)").arg(queue, uri);
}

QStringList TestHostEndToEnd::scan(const QList<QImage> &labelImages, QString *error, double dotsPerMm)
{
    QStringList jobs;
    const double factor = dotsPerMm / 8.0;
    for (const QImage &label : labelImages) {
        for (const QRect &at8 : { code128Area, eanArea, qrArea }) {
            const QRect area(int(at8.x() * factor), int(at8.y() * factor), int(at8.width() * factor),
                             int(at8.height() * factor));
            const QString path = dir.filePath(QStringLiteral("scan%1.png").arg(scans++));
            if (!barcodetest::forDecoder(region(label, area.x(), area.y(), area.width(), area.height()), 2, -1).save(path)) {
                *error = QStringLiteral("cannot write %1").arg(path);
                return {};
            }
            jobs << path + QStringLiteral("\tzxing");
        }
    }
    QStringList found;
    for (const QJsonObject &result : barcodetest::decode(jobs, error))
        found << barcodetest::texts(result, QStringLiteral("zxing")).join(QLatin1Char('|'));
    return found;
}

void TestHostEndToEnd::names_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<bool>("isMethod");
    QTest::addColumn<long>("number");
    QTest::newRow("GetVersion") << "GetVersion" << "ПолучитьНомерВерсии" << true << 5L;
    QTest::newRow("GetLastError") << "GetLastError" << "ПолучитьОшибку" << true << 7L;
    QTest::newRow("Open") << "Open" << "Подключить" << true << 10L;
    QTest::newRow("PrintLabels") << "PrintLabels" << "ПечатьЭтикеток" << true << 16L;
    QTest::newRow("SaveTemplate, the last") << "SaveTemplate" << "СохранитьШаблон" << true << 20L;
    QTest::newRow("PrinterName") << "PrinterName" << "Принтер" << false << 1L;
    // The one member without an alias: both indices give its English name.
    QTest::newRow("DPI") << "DPI" << "DPI" << false << 2L;
    QTest::newRow("PrinterLanguage") << "PrinterLanguage" << "ЯзыкПринтера" << false << 3L;
    QTest::newRow("UseThermalTransferPrinting") << "UseThermalTransferPrinting"
                                                << "ИспользоватьТермотрансфернуюПечать" << false << 4L;
    QTest::newRow("PrintSpeed") << "PrintSpeed" << "СкоростьПечати" << false << 5L;
}

// The host finds every member under its English name and its Russian alias, in exact case.
void TestHostEndToEnd::names()
{
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QFETCH(bool, isMethod);
    QFETCH(long, number);
    QCOMPARE(component->GetNMethods(), 21L);
    QCOMPARE(component->GetNProps(), 9L);
    if (isMethod) {
        QCOMPARE(method(english), number);
        QCOMPARE(method(russian), number);
        QCOMPARE(method(english.toLower()), -1L);
        QCOMPARE(TestHost::text(component->GetMethodName(number, 0)), english);
        QCOMPARE(TestHost::text(component->GetMethodName(number, 1)), russian);
    } else {
        QCOMPARE(property(english), number);
        QCOMPARE(property(russian), number);
        QCOMPARE(property(english.toLower()), -1L);
        QCOMPARE(TestHost::text(component->GetPropName(number, 0)), english);
        QCOMPARE(TestHost::text(component->GetPropName(number, 1)), russian);
    }
    QVector<tVariant> none;
    const tVariant version = call(QStringLiteral("ПолучитьНомерВерсии"), none);
    QCOMPARE(TestHost::text(version), QStringLiteral("3.0.2"));
}

// Properties written and read as the host does: numbers as 32-bit values, the thermal mode as
// a text in any case, read back in its own spelling.
void TestHostEndToEnd::propertiesThroughHost()
{
    const auto restore = qScopeGuard([&] {
        setProperty(QStringLiteral("DPI"), TestHost::int32(203));
        setProperty(QStringLiteral("UseThermalTransferPrinting"), host.wide(QStringLiteral("Default")));
    });
    QVERIFY(setProperty(QStringLiteral("DPI"), TestHost::int32(300)));
    const tVariant dpi = getProperty(QStringLiteral("DPI"));
    QCOMPARE(dpi.type, HostType::Int32);
    QCOMPARE(dpi.int32Value, 300);
    QVERIFY(setProperty(QStringLiteral("UseThermalTransferPrinting"), host.wide(QStringLiteral("NO"))));
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("ИспользоватьТермотрансфернуюПечать"))), QStringLiteral("No"));
}

// The device test through the Russian alias, and a parameter the bridge cannot convert: the
// host's error list receives the bridge's message and the call reports a false result.
void TestHostEndToEnd::deviceTestAndMismatch()
{
    QVERIFY(setParameter(QStringLiteral("PrinterName"), printersKey + QStringLiteral("LabelZ")));
    QVector<tVariant> parameters = { host.wide(QStringLiteral("old")), host.wide(QStringLiteral("old")) };
    const tVariant tested = call(QStringLiteral("ТестУстройства"), parameters);
    QCOMPARE(shown(tested), QStringLiteral("true"));
    QCOMPARE(TestHost::text(parameters.at(0)), QStringLiteral("Printer %1 is online").arg(displayName("LabelZ")));
    QCOMPARE(TestHost::text(parameters.at(1)), QString());

    QVector<tVariant> description(7, TestHost::empty());
    description[3] = host.wide(QStringLiteral("abc")); // interfaceRevision is a number
    const tVariant described = call(QStringLiteral("GetDescription"), description);
    QCOMPARE(described.type, HostType::Bool);
    QVERIFY(!described.boolValue);
    QCOMPARE(host.connection.messages.size(), 1);
    const TestConnection::Message message = host.connection.messages.at(0);
    QCOMPARE(message.code, static_cast<unsigned short>(1002));
    QCOMPARE(message.source, QStringLiteral("OrvantaLabelPrinterDriver"));
    QCOMPARE(message.description, QStringLiteral("Type mismatch. Method \"GetDescription\" parameter 4"));

    description = QVector<tVariant>(7, TestHost::empty());
    const tVariant again = call(QStringLiteral("ПолучитьОписание"), description);
    QCOMPARE(shown(again), QStringLiteral("true"));
    QCOMPARE(TestHost::text(description.at(0)), driverSource);
    QCOMPARE(TestHost::text(description.at(2)), QStringLiteral("LabelPrinter"));
    QCOMPARE(description.at(3).type, HostType::Int32);
    QCOMPARE(description.at(3).int32Value, 1002);
}

// Two labels, the first twice, at 203 dpi in one column: one ZPL job per label with its
// quantity as the copy count; zpl-renderer-js draws each job and zxing-cpp reads back the
// Code 128, the EAN-13 and the QR code of each label.
void TestHostEndToEnd::printZplSingleColumn()
{
    // The printer list comes from the private scheduler only.
    QVector<tVariant> parameters = { TestHost::empty() };
    const tVariant listed = call(QStringLiteral("ПолучитьПараметры"), parameters);
    QCOMPARE(shown(listed), QStringLiteral("true"));
    const QString settings = TestHost::text(parameters.at(0));
    // Attributes in any order: the DOM does not keep one.
    const QRegularExpression item(QStringLiteral("<Item ([^>]*)>%1</Item>")
                                      .arg(QRegularExpression::escape(displayName("LabelZ").toHtmlEscaped())));
    const QRegularExpressionMatch match = item.match(settings);
    QVERIFY2(match.hasMatch(), qPrintable(settings.left(2000)));
    QVERIFY(match.captured(1).contains(QStringLiteral("Brand=\"ZEBRA\"")));
    QVERIFY(match.captured(1).contains(QStringLiteral("Value=\"%1LabelZ\"").arg(printersKey)));
    QVERIFY(!settings.contains(QStringLiteral("Office")));

    QVERIFY(setProperty(QStringLiteral("DPI"), TestHost::int32(203)));
    QVERIFY(setProperty(QStringLiteral("ЯзыкПринтера"), host.wide(QStringLiteral("AUTO"))));
    QVERIFY(setProperty(QStringLiteral("СкоростьПечати"), TestHost::int32(4)));
    QVERIFY(setParameter(QStringLiteral("Density"), QStringLiteral("20")));
    QVERIFY(setParameter(QStringLiteral("UseThermalTransferPrinting"), QStringLiteral("Yes")));
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("ИспользоватьТермотрансфернуюПечать"))), QStringLiteral("Yes"));
    QCOMPARE(getProperty(QStringLiteral("Интенсивность")).int32Value, 20);
    const QString deviceId = open(QStringLiteral("LabelZ"));
    QVERIFY(!deviceId.isEmpty());
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("Принтер"))), printersKey + QStringLiteral("LabelZ"));
    // A procedure, as the host calls a method whose result it ignores.
    QVector<tVariant> initialize = { host.wide(deviceId) };
    QVERIFY(component->CallAsProc(method(QStringLiteral("ИнициализацияПринтера")), initialize.data(), initialize.size()));

    const QList<Label> labels = { goodLabel(1, 2), goodLabel(2, 1) };
    QVERIFY(print(deviceId, request(1, labels)));
    QString text;
    QCOMPARE(lastError(&text), 0);
    QCOMPARE(text, QString());
    QCOMPARE(host.connection.messages.size(), 0);
    QVERIFY(close(deviceId));

    QVERIFY(listener.waitForJobs(2, 20000));
    const QList<QByteArray> jobs = listener.jobs();
    QCOMPARE(jobs.size(), 2);
    for (int j = 0; j < jobs.size(); ++j) {
        TranslatorDecoders::ZplJob zpl;
        QString error;
        QVERIFY2(TranslatorDecoders::parseZpl(jobs.at(j), &zpl, &error), qPrintable(error));
        QCOMPARE(zpl.copies, labels.at(j).quantity);
        QCOMPARE(zpl.widthMm, 60);
        QCOMPARE(zpl.heightMm, 40);
        QCOMPARE(zpl.speed[0], 4);
        QCOMPARE(zpl.media, QByteArray("^MTT"));
    }
    QString error;
    const QList<QImage> images = ZplOracle::render(jobs, 60, 40, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(images.size(), 2);
    for (const QImage &image : images) {
        QCOMPARE(image.size(), QSize(480, 320));
        QVERIFY(!isWhite(image, 0, 0, 360, 50)); // the name
        QVERIFY(!isWhite(image, logoArea.x(), logoArea.y(), 1, 1));
        QVERIFY(!isWhite(image, logoArea.right(), logoArea.bottom(), 1, 1));
    }
    const QStringList found = scan(images, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(found, QStringList({ labels.at(0).code, labels.at(0).ean, labels.at(0).qr,
                                  labels.at(1).code, labels.at(1).ean, labels.at(1).qr }));

    // The same request in TSPL: the strict TSPL decoder and zpl-renderer-js see the same dots.
    listener.clear();
    QVERIFY(setProperty(QStringLiteral("ЯзыкПринтера"), host.wide(QStringLiteral("TSPL"))));
    const QString tsplDevice = open(QStringLiteral("LabelZ"));
    QVERIFY(!tsplDevice.isEmpty());
    const bool printed = print(tsplDevice, request(1, labels));
    QVERIFY(setProperty(QStringLiteral("ЯзыкПринтера"), host.wide(QStringLiteral("AUTO"))));
    QVERIFY(printed);
    QVERIFY(close(tsplDevice));
    QVERIFY(listener.waitForJobs(2, 20000));
    const QList<QByteArray> tspl = listener.jobs();
    QCOMPARE(tspl.size(), 2);
    for (int j = 0; j < tspl.size(); ++j) {
        TranslatorDecoders::TsplJob job;
        QVERIFY2(TranslatorDecoders::parseTspl(tspl.at(j), &job, &error), qPrintable(error));
        const QString diff = compareInk(job.image, images.at(j));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("label %1: %2").arg(j + 1).arg(diff)));
    }
}

void TestHostEndToEnd::printTspl_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("quantities");
    // One entry per job: the label in each column (-1 white), the copy count last.
    QTest::addColumn<QList<QList<int>>>("jobs");
    QTest::newRow("two columns at 203 dpi") << 203 << 2 << QList<int>{ 1, 2, 1 }
                                            << QList<QList<int>>{ { 0, 1, 1 }, { 1, 2, 1 } };
    QTest::newRow("three columns part-filled") << 203 << 3 << QList<int>{ 1, 1 }
                                               << QList<QList<int>>{ { 0, 1, -1, 1 } };
    QTest::newRow("one column at 300 dpi") << 300 << 1 << QList<int>{ 3, 1 }
                                           << QList<QList<int>>{ { 0, 3 }, { 1, 1 } };
}

// TSPL, the language chosen by the setting over the Zebra brand, in rows of columns and at
// dpi / 25.4 dots per millimetre: the strict TSPL decoder takes the bitmaps back and zxing-cpp
// reads every label of every row.
void TestHostEndToEnd::printTspl()
{
    QFETCH(int, dpi);
    QFETCH(int, columns);
    QFETCH(QList<int>, quantities);
    QFETCH(QList<QList<int>>, jobs);

    QVERIFY(setParameter(QStringLiteral("PrinterLanguage"), QStringLiteral("tspl")));
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("PrinterLanguage"))), QStringLiteral("tspl"));
    QVERIFY(setParameter(QStringLiteral("DPI"), QString::number(dpi)));
    QCOMPARE(getProperty(QStringLiteral("DPI")).int32Value, dpi);
    const QString deviceId = open(QStringLiteral("LabelZ"));
    QVERIFY(!deviceId.isEmpty());
    QList<Label> labels;
    for (int i = 0; i < quantities.size(); ++i)
        labels << goodLabel(i + 1, quantities.at(i));
    const bool printed = print(deviceId, request(columns, labels));
    QString text;
    const int code = lastError(&text);
    QVERIFY(setParameter(QStringLiteral("PrinterLanguage"), QStringLiteral("AUTO")));
    QVERIFY(setParameter(QStringLiteral("DPI"), QStringLiteral("203")));
    QCOMPARE(text, QString());
    QCOMPARE(code, 0);
    QVERIFY(printed);
    QVERIFY(close(deviceId));
    QCOMPARE(host.connection.messages.size(), 0);

    QVERIFY(listener.waitForJobs(jobs.size(), 20000));
    const QList<QByteArray> received = listener.jobs();
    QCOMPARE(received.size(), jobs.size());
    const float dotsPerMm = dpi == 203 ? 8.0f : dpi / 25.4f;
    const int width = int(std::floor(60 * dotsPerMm));
    const int height = int(std::floor(40 * dotsPerMm));
    QList<QImage> labelImages;
    QStringList expected;
    for (int j = 0; j < received.size(); ++j) {
        TranslatorDecoders::TsplJob job;
        QString error;
        QVERIFY2(TranslatorDecoders::parseTspl(received.at(j), &job, &error), qPrintable(error));
        QCOMPARE(job.widthMm, 60 * columns);
        QCOMPARE(job.heightMm, 40);
        QCOMPARE(job.copies, jobs.at(j).last());
        // TSPL carries whole bytes of a row: the dots of a last partial byte are dropped.
        QCOMPARE(job.image.size(), QSize(width * columns / 8 * 8, height));
        for (int c = 0; c < columns; ++c) {
            const int label = jobs.at(j).at(c);
            if (label < 0) {
                QVERIFY(isWhite(job.image, c * width, 0, width, height));
                continue;
            }
            labelImages << region(job.image, c * width, 0, width, height);
            expected << labels.at(label).code << labels.at(label).ean << labels.at(label).qr;
        }
    }
    QString error;
    const QStringList found = scan(labelImages, &error, dotsPerMm);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(found, expected);
}

void TestHostEndToEnd::printFailures_data()
{
    QTest::addColumn<QString>("queue");       // the printer to open; "RDP" the session's printer
    QTest::addColumn<QString>("step");        // what happens between Open and PrintLabels
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages"); // what the host's error list receives, code 1002
    QTest::addColumn<int>("jobs");             // jobs that must reach the listener

    const QString good = request(1, { goodLabel(1, 1), goodLabel(2, 1) });
    Label badImage = goodLabel(2, 1);
    badImage.logo = QStringLiteral("bm90IGFuIGltYWdl"); // "not an image"
    Label badFirst = goodLabel(1, 1);
    badFirst.logo = badImage.logo;
    const QString invalid = QStringLiteral("Invalid image (field \"Logo\")");
    const QString rejected = QStringLiteral("Win32 error (code 1286): Destination \"LabelR\" is not accepting jobs.");

    QTest::newRow("device not open") << "LabelZ" << "forget-device" << good << false << 1
                                     << "Device not open" << QStringList() << 0;
    QTest::newRow("printer offline") << "LabelS" << "go-offline" << good << false << 1
                                     << QStringLiteral("Printer %1 is offline").arg(displayName("LabelS"))
                                     << QStringList() << 0;
    QTest::newRow("online test not made") << "LabelD" << "delete-queue" << good << false << 1
                                          << "Invalid printer id" << QStringList() << 0;
    QTest::newRow("request not well-formed") << "LabelZ" << "" << good.left(good.size() - 10) << false << 7
                                             << "XML parser error unexpected end of file" << QStringList() << 0;
    QTest::newRow("request without Labels") << "LabelZ" << "" << "<Data><Formatting Width=\"60\" Height=\"40\"/></Data>"
                                            << false << 7
                                            << "Bad xml format. No \"Labels\" element as child of \"Data\" element"
                                            << QStringList() << 0;
    QTest::newRow("no labels") << "LabelZ" << "" << request(1, {}) << false << 5 << "No Label Printer"
                               << QStringList() << 0;
    QTest::newRow("every label fails to render") << "LabelZ" << "" << request(1, { badFirst, badImage }) << false << 5
                                                 << failureText(1, invalid) + "\r\n" + failureText(2, invalid)
                                                 << QStringList() << 0;
    QTest::newRow("one label fails to render") << "LabelZ" << "" << request(1, { goodLabel(1, 1), badImage }) << true << 0
                                               << "" << QStringList{ failureText(2, invalid) } << 1;
    QTest::newRow("one of two rows fails to render")
        << "LabelZ" << "" << request(2, { badFirst, goodLabel(2, 1), goodLabel(3, 1) }) << true << 0 << ""
        << QStringList{ failureText(1, invalid) } << 1;
    QTest::newRow("one send fails") << "LabelZ" << "" << pictureRequest({ true, false }) << true << 0 << ""
                                    << QStringList{ failureText(1, QStringLiteral("Win32 error (code 1033): Request Entity Too Large")) }
                                    << 1;
    QTest::newRow("every send fails") << "LabelR" << "" << good << false << 5
                                      << failureText(1, rejected) + "\r\n" + failureText(2, rejected)
                                      << QStringList() << 0;
    // A maker that no translator serves and a language that names none: only the Remote Desktop
    // peer reports such printers.
    QTest::newRow("no translator") << "RDP" << "" << good << false << 0
                                   << "No translator for printer \"Label B\" select to configure the printer "
                                      "language, it is necessary value."
                                   << QStringList() << 0;
}

// Each row of the print road's failure table, through the host: the result, GetLastError
// afterwards, and the messages of partial failures in the host's error list.
void TestHostEndToEnd::printFailures()
{
    QFETCH(QString, queue);
    QFETCH(QString, step);
    QFETCH(QString, xml);
    QFETCH(bool, result);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(int, jobs);

    std::unique_ptr<ChannelPeer> peer;
    QTemporaryDir sessionDir;
    if (queue == QLatin1String("RDP")) {
        // Only for this row, so that nothing else reaches a session; the peer answers the two
        // online tests and closes the session when it goes.
        peer.reset(new ChannelPeer);
        QVERIFY(peer->listen(sessionDir.path()));
        qputenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(sessionDir.path()));
        const ChannelPeer::Script online = { ChannelPeer::send(ChannelPeer::frame(QByteArray::fromHex("0101"))) };
        peer->setScripts({ online, online });
        QVERIFY(setProperty(QStringLiteral("PrinterLanguage"), host.wide(QStringLiteral("XYZ"))));
    }
    const auto endSession = qScopeGuard([&] {
        if (peer) {
            setProperty(QStringLiteral("PrinterLanguage"), host.wide(QStringLiteral("AUTO")));
            qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
            peer.reset();
        }
    });
    const QString deviceId = queue == QLatin1String("RDP") ? openRdp() : open(queue);
    QVERIFY(!deviceId.isEmpty());
    QString usedId = deviceId;
    if (step == QLatin1String("forget-device"))
        usedId = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    else if (step == QLatin1String("go-offline"))
        QVERIFY2(cupsd.run(QStringLiteral("cupsdisable"), { queue }), qPrintable(cupsd.errorText()));
    else if (step == QLatin1String("delete-queue"))
        QVERIFY2(cupsd.run(QStringLiteral("lpadmin"), { "-x", queue }), qPrintable(cupsd.errorText()));

    const bool printed = print(usedId, xml);
    QString error;
    if (printed != result) {
        lastError(&error);
        qWarning("PrintLabels: %s", qPrintable(error.left(300)));
    }
    QCOMPARE(printed, result);
    QCOMPARE(lastError(&error), code);
    QCOMPARE(error, text);
    // GetLastError clears nothing.
    QCOMPARE(lastError(&error), code);
    QCOMPARE(error, text);
    QStringList received;
    for (const TestConnection::Message &message : qAsConst(host.connection.messages)) {
        QCOMPARE(message.code, static_cast<unsigned short>(1002));
        QCOMPARE(message.source, driverSource);
        QCOMPARE(message.statusCode, 0L);
        received << message.description;
    }
    QCOMPARE(received, messages);
    QVERIFY(close(deviceId));
    QVERIFY(!close(deviceId));
    QCOMPARE(lastError(&error), 1);
    QCOMPARE(error, QStringLiteral("Device not open"));
    if (jobs > 0) {
        QVERIFY(listener.waitForJobs(jobs, 20000));
        QCOMPARE(listener.jobs().size(), jobs);
    }
}

// SetLocale "rus" gives the Russian texts of the reader and the driver; "en_US" brings the
// English ones back.
void TestHostEndToEnd::russianTexts()
{
    const QString deviceId = open(QStringLiteral("LabelZ"));
    QVERIFY(!deviceId.isEmpty());
    const QString noLabels = QStringLiteral("<Data><Formatting Width=\"60\" Height=\"40\"/></Data>");
    Label badImage = goodLabel(2, 1);
    badImage.logo = QStringLiteral("bm90IGFuIGltYWdl");
    const QString partly = request(1, { goodLabel(1, 1), badImage });
    const auto expectTexts = [&](const QString &reader, const QString &driver, const QString &source,
                                 const QString &partial) {
        QString error;
        QVERIFY(!print(deviceId, noLabels));
        QCOMPARE(lastError(&error), 7);
        QCOMPARE(error, reader);
        QVERIFY(!print(QStringLiteral("{no such device}"), noLabels));
        QCOMPARE(lastError(&error), 1);
        QCOMPARE(error, driver);
        // The host's message of a partial failure: the driver's and the renderer's texts.
        host.connection.messages.clear();
        listener.clear();
        QVERIFY(print(deviceId, partly));
        QCOMPARE(host.connection.messages.size(), 1);
        QCOMPARE(host.connection.messages.at(0).source, source);
        QCOMPARE(host.connection.messages.at(0).description, partial);
        QVERIFY(listener.waitForJobs(1, 20000));
    };

    setLocale(QStringLiteral("rus"));
    expectTexts(QStringLiteral("Неверный формат xml. Нет элемента \"Labels\" внутри элемента \"Data\""),
                QStringLiteral("Устройство не подключено"), QStringLiteral("Драйвер принтера этикеток ORVANTA"),
                QStringLiteral("Не напечатана этикетка номер 2 ошибка: Неверное изображение (поле \"Logo\")"));
    setLocale(QStringLiteral("en_US"));
    expectTexts(QStringLiteral("Bad xml format. No \"Labels\" element as child of \"Data\" element"),
                QStringLiteral("Device not open"), driverSource, failureText(2, QStringLiteral("Invalid image (field \"Logo\")")));
    QVERIFY(close(deviceId));
}

QList<QImage> TestHostEndToEnd::drawZpl(const QList<QByteArray> &jobs, QString *error)
{
    for (const QByteArray &stream : jobs) {
        TranslatorDecoders::ZplJob zpl;
        if (!TranslatorDecoders::parseZpl(stream, &zpl, error))
            return {};
    }
    return ZplOracle::render(jobs, 60, 40, dir.path(), error);
}

void TestHostEndToEnd::callsAfterLastDone_data()
{
    QTest::addColumn<QString>("method");
    // "out": an empty value for the method to fill; "device": the id of a device opened
    // before the Done; anything else a string.
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString template60x40 = request(1, { goodLabel(1, 1) });
    const auto needs = [](const char *method, const char *application) {
        return QStringLiteral("%1 needs a %2 object, which exists only between the component's Init "
                              "and its last Done").arg(QLatin1String(method), QLatin1String(application));
    };
    // What needs no application object keeps working.
    QTest::newRow("GetVersion") << "GetVersion" << QStringList() << "3.0.2" << 0 << "";
    QTest::newRow("GetDescription") << "GetDescription" << QStringList(QVector<QString>(7, QStringLiteral("out")).toList()) << "true" << 0 << "";
    QTest::newRow("GetParameters") << "GetParameters" << QStringList{ "out" } << "true" << 0 << "";
    QTest::newRow("SetParameter") << "SetParameter" << QStringList{ "DPI", "300" } << "true" << 0 << "";
    QTest::newRow("Open") << "Open" << QStringList{ "out" } << "true" << 0 << "";
    QTest::newRow("Close") << "Close" << QStringList{ "device" } << "true" << 0 << "";
    QTest::newRow("DeviceTest") << "DeviceTest" << QStringList{ "out", "out" } << "true" << 0 << "";
    QTest::newRow("GetAdditionalActions") << "GetAdditionalActions" << QStringList{ "out" } << "true" << 0 << "";
    QTest::newRow("DoAdditionalAction") << "DoAdditionalAction" << QStringList{ "Calibrate" } << "false" << 1
                                        << "Not supported";
    QTest::newRow("InitializePrinter") << "InitializePrinter" << QStringList{ "device" } << "true" << 0 << "";
    // What draws, shows a window or waits for the network is refused with the reason: Qt would
    // abort the host process.
    QTest::newRow("PrintLabels") << "PrintLabels" << QStringList{ "device", template60x40, "" } << "false" << 1
                                 << needs("PrintLabels", "QGuiApplication");
    QTest::newRow("OpenDesigner") << "OpenDesigner" << QStringList{ template60x40, "203", "out" } << "false" << 1
                                  << needs("OpenDesigner", "QApplication");
    QTest::newRow("GetTemplatesList") << "GetTemplatesList" << QStringList{ "out" } << "false" << 1
                                      << needs("GetTemplatesList", "QCoreApplication");
    QTest::newRow("GetTemplates") << "GetTemplates" << QStringList{ "<Table/>", "out" } << "false" << 1
                                  << needs("GetTemplates", "QCoreApplication");
    QTest::newRow("SaveTemplate") << "SaveTemplate" << QStringList{ template60x40, "Box", "a@example.com", "out" }
                                  << "false" << 1 << needs("SaveTemplate", "QApplication");
}

// A host that goes on calling after the last Done took the Qt application object down: every
// published method answers, none takes the process with it, and the next Init brings printing
// back on the device opened before.
void TestHostEndToEnd::callsAfterLastDone()
{
    QFETCH(QString, method);
    QFETCH(QStringList, parameters);
    QFETCH(QString, result);
    QFETCH(int, code);
    QFETCH(QString, text);

    QVERIFY(setParameter(QStringLiteral("PrinterName"), printersKey + QStringLiteral("LabelZ")));
    const QString deviceId = open(QStringLiteral("LabelZ"));
    QVERIFY(!deviceId.isEmpty());
    component->Done();
    QVERIFY(!QCoreApplication::instance());
    bool attached = false;
    const auto initAgain = [&] {
        if (!attached)
            attached = host.attach(*component);
    };
    const auto restore = qScopeGuard([&] {
        initAgain();
        setParameter(QStringLiteral("DPI"), QStringLiteral("203"));
        close(deviceId);
    });

    QVector<tVariant> values;
    for (const QString &parameter : parameters) {
        values << (parameter == QLatin1String("out") ? TestHost::empty()
                   : host.wide(parameter == QLatin1String("device") ? deviceId : parameter));
    }
    QCOMPARE(shown(call(method, values)), result);
    QString error;
    QCOMPARE(lastError(&error), code);
    QCOMPARE(error, text);
    QCOMPARE(host.connection.messages.size(), 0);
    QVERIFY(!QCoreApplication::instance());

    if (method == QLatin1String("PrintLabels")) {
        initAgain();
        QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        QVERIFY(print(deviceId, parameters.at(1)));
        QVERIFY(listener.waitForJobs(1, 20000));
        QCOMPARE(listener.jobs().size(), 1);
    }
}

// The host connects a second component while the first lives, and later, when every component
// is gone and with them the Qt application, connects a new one: it must print and speak Russian
// as the first did.
void TestHostEndToEnd::componentLifecycle()
{
    QCoreApplication *application = QCoreApplication::instance();
    const QString className = QStringLiteral("OrvantaLabelPrinterDriver");
    IComponentBase *second = nullptr;
    TestHost secondHost;
    QVERIFY(getClassObject(secondHost.hostString(className), &second) != 0);
    QVERIFY(secondHost.attach(*second));
    QCOMPARE(QCoreApplication::instance(), application);
    second->Done();
    QCOMPARE(destroyObject(&second), 0L);
    QCOMPARE(QCoreApplication::instance(), application);

    // Russian when the last component goes: the new application object has no translators,
    // and asking again for the same locale must install them anew.
    setLocale(QStringLiteral("rus"));
    component->Done();
    QVERIFY(!QCoreApplication::instance());
    QCOMPARE(destroyObject(&component), 0L);
    QVERIFY(getClassObject(host.hostString(className), &component) != 0);
    QVERIFY(host.attach(*component));
    QVERIFY(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));

    // A new component starts from the initial settings.
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("PrinterName"))), QString());
    QCOMPARE(TestHost::text(getProperty(QStringLiteral("PrinterLanguage"))), QStringLiteral("AUTO"));
    setLocale(QStringLiteral("rus"));
    QVERIFY(!print(QStringLiteral("{no such device}"), request(1, { goodLabel(1, 1) })));
    QString error;
    QCOMPARE(lastError(&error), 1);
    QCOMPARE(error, QStringLiteral("Устройство не подключено"));
    setLocale(QStringLiteral("en_US"));

    const QString deviceId = open(QStringLiteral("LabelZ"));
    QVERIFY(!deviceId.isEmpty());
    const Label label = goodLabel(3, 1);
    QVERIFY(print(deviceId, request(1, { label })));
    QVERIFY(close(deviceId));
    QVERIFY(listener.waitForJobs(1, 20000));
    const QList<QImage> images = drawZpl(listener.jobs(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(images.size(), 1);
    const QStringList found = scan(images, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(found, QStringList({ label.code, label.ean, label.qr }));
}

QTEST_APPLESS_MAIN(TestHostEndToEnd)
#include "tst_host_endtoend.moc"
