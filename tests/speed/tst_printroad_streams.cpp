// The bytes a printer receives, held still: the print road's streams for a set of requests
// (text, barcodes of every type, images, borders; one and several columns; 203, 300 and 600
// dpi; printing parameters set and unset) in every language, against the streams this road
// wrote when the files in streams/ were recorded. Any change to the road that moves a single
// byte fails here, with the offset of the first difference and the new stream beside the test.
//
// Recording (only when a change of the bytes is intended and proved by the decoders of the
// translator and driver tests): ORVANTA_RECORD_STREAMS=1 build/tests/speed/tst_printroad_streams
//
// Text is drawn with the fonts of fonts-dejavu-core and fonts-liberation2 alone, through a
// font configuration of the test's own, so that neither other installed fonts nor the
// machine's or the user's font settings reach the label.
#include "orvantalabelprinterdriver.h"

#include "labelrenderer.h"
#include "printrequest.h"
#include "printroadrequest.h"
#include "templatereader.h"
#include "testconnection.h"
#include "translatorfixtures.h"
#include "windowsprinter.h"
#include "zploracle.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

namespace {

using Parameters = QList<QPair<QString, QString>>;

const char *const languages[] = { "ZPL", "TSPL", "DPL", "TPCL", "SBPL", "JSCRIPT", "EPL", "DP", "EZPL" };

const QString streamsDir = QStringLiteral(TESTS_SOURCE_DIR "/speed/streams");

// Fonts and their settings as a stock Debian 12 configures them for these two packages:
// slight hinting, DejaVu Sans unhinted below 7.5 pixels, Arial (the barcode text's font) drawn
// with its metric twin Liberation Sans.
const char fontConfig[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>@CACHE@</cachedir>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test compare="less" name="pixelsize"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <alias binding="same"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Times New Roman</family><accept><family>Liberation Serif</family></accept></alias>
</fontconfig>
)";

// The 64 x 64 one-bit logo of the samples.
const char logoPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABAAQAAAACCEkxzAAAA8klEQVR42mXSwU3sQBCE4c+9lvABvd0McAhkACGRAQ5tQnghzMtgDu8wSCM3ByPkhT6Vqi"
    "/Vf/WUjgkn8W+BzJ33TJmNa2bwl/9MaUIKCZuwQyEbXDM0T103qypDKBfKLnjkGekps8tIK7Mtdq+2UIKNiRiTLLYaR8ZX0Wd7tbZT5sVobqIdRg83WA"
    "R6vzuwrtowj7uT6/4Twrco+dPZbPdOUoi1wpjPq51KaNDFzaBZQocm6HRiGVBvYb9m9sJQmLwcNJIDM+++isuwwSS4ZBZkkemSYbV+mM+lPMKzb5inKh"
    "UunOv+wxsysz5k5vTrWz4BGuV3mG8mUt0AAAAASUVORK5CYII=";

// A 48 x 32 picture with grey levels and a transparent corner, as PNG in Base64: the image
// field dithers it, turns it on its side and lays its transparent dots on paper.
QString picturePng()
{
    QImage picture(48, 32, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = (x * 255 / 47 + y * 255 / 31) / 2;
            picture.setPixel(x, y, x + y < 12 ? qRgba(0, 0, 0, 0) : qRgba(grey, grey, 255 - grey, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Text in every orientation, wrapping and style, the four border styles, a static field, the
// logo and the picture (on its side). Label 2's picture is not an image: it fails and is left
// out, and the call reports it.
QString fieldsRequest()
{
    QString xml = QStringLiteral(R"(<Data><Formatting Width="70" Height="45" ColumnCount="1" TemplateVersion="1.1">
<image fieldname="Logo" static="true" value="@LOGO@" left="1" top="1" width="9" height="9" orientation="0" borderwidth="1" borderstyle="solid" border="left top right bottom"/>
<image fieldname="Picture" static="false" value="" left="50" top="24" width="12" height="8" orientation="90" borderwidth="1"/>
<text fieldname="Shop" static="true" value="Corner Grocery" left="12" top="1" width="56" height="7" orientation="0" fontname="Liberation Sans" fontsize="11" fontstyle="bold" align="left" valign="center" multiline="false" border="bottom" borderwidth="2" borderstyle="solid"/>
<text fieldname="Name" static="false" value="Product" left="1" top="12" width="40" height="11" orientation="0" fontname="DejaVu Sans" fontsize="8" align="left" valign="top" multiline="true" multilineType="Words" border="left top right bottom" borderwidth="1" borderstyle="dotted"/>
<text fieldname="Note" static="false" value="" left="1" top="24" width="40" height="10" orientation="0" fontname="Liberation Serif" fontsize="7" fontstyle="italic underline" align="right" valign="bottom" multiline="true" multilineType="Any" border="left top right bottom" borderwidth="2" borderstyle="dashed"/>
<text fieldname="Price" static="false" value="0.00" left="43" top="11" width="25" height="12" orientation="0" fontname="Liberation Sans" fontsize="16" fontstyle="bold" align="center" valign="center" multiline="false" border="left top right bottom" borderwidth="2" borderstyle="double"/>
<text fieldname="Side" static="false" value="" left="64" top="24" width="5" height="20" orientation="90" fontname="DejaVu Sans" fontsize="6" align="right" valign="bottom" multiline="false"/>
<text fieldname="Down" static="false" value="" left="1" top="35" width="30" height="4" orientation="180" fontname="DejaVu Sans" fontsize="6" fontstyle="strikeout" align="left" valign="top" multiline="false"/>
<text fieldname="Up" static="false" value="" left="43" top="24" width="5" height="20" orientation="270" fontname="Liberation Sans" fontsize="6" align="center" valign="center" multiline="false"/>
<text fieldname="Tail" static="false" value="" left="1" top="40" width="40" height="4" orientation="0" fontname="DejaVu Sans" fontsize="5" align="center" valign="center" multiline="false"/>
</Formatting><Labels>
)");
    xml.replace(QLatin1String("@LOGO@"), QLatin1String(logoPng));
    const QString picture = picturePng();
    const auto label = [&](int quantity, const QString &name, const QString &price, const QString &image) {
        return QStringLiteral("<Label Quantity=\"%1\"><Record FieldName=\"Name\" Value=\"%2\"/>"
                              "<Record FieldName=\"Price\" Value=\"%3\"/><Record FieldName=\"Picture\" Value=\"%4\"/>"
                              "<Record FieldName=\"Note\" Value=\"Keep dry; store below 25 C, away from sunlight\"/>"
                              "<Record FieldName=\"Side\" Value=\"side 90\"/><Record FieldName=\"Down\" Value=\"upside down\"/>"
                              "<Record FieldName=\"Up\" Value=\"side 270\"/><Record FieldName=\"Tail\" Value=\"%2\"/></Label>\n")
            .arg(quantity).arg(name.toHtmlEscaped(), price, image);
    };
    xml += label(1, QStringLiteral("Arabica coffee beans, medium roast, whole bean"), QStringLiteral("12.49"), picture);
    xml += label(1, QStringLiteral("Broken picture"), QStringLiteral("1.00"), QStringLiteral("bm90IGFuIGltYWdl"));
    xml += label(2, QStringLiteral("Green tea & honey <sencha>"), QStringLiteral("4.90"), picture);
    return xml + QStringLiteral("</Labels></Data>");
}

// One field of each of the sixteen barcode types, three of them turned.
QString symbolsRequest()
{
    return QStringLiteral(R"(<Data><Formatting Width="100" Height="100" ColumnCount="1" TemplateVersion="1.1">
<barcode fieldname="E8" static="false" value="" type="ean8" left="1" top="1" width="24" height="15" orientation="0" printhri="true" fontsize="7"/>
<barcode fieldname="E13" static="false" value="" type="ean13" left="27" top="1" width="34" height="15" orientation="180" printhri="true" fontsize="7" checksymbol="true"/>
<barcode fieldname="E135" static="false" value="" type="ean135" left="58" top="1" width="-1" height="15" orientation="0" printhri="true" fontsize="6"/>
<barcode fieldname="G128" static="false" value="" type="ean128" left="1" top="18" width="62" height="11" orientation="0" printhri="true" fontsize="6" checksymbol="true"/>
<barcode fieldname="DBO" static="false" value="" type="databaromni" left="65" top="18" width="34" height="11" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="DBOS" static="false" value="" type="databaromnistacked" left="1" top="31" width="22" height="16" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="DBE" static="false" value="" type="databarexpanded" left="25" top="31" width="74" height="10" orientation="0" printhri="true" fontsize="6"/>
<barcode fieldname="DBES" static="false" value="" type="databarexpandedstacked" left="1" top="49" width="44" height="20" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="C16K" static="false" value="" type="code16k" left="47" top="43" width="30" height="14" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="DM" static="false" value="" type="datamatrix" left="80" top="43" width="18" height="18" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="PDF" static="false" value="" type="pdf417" left="47" top="59" width="32" height="12" orientation="0" printhri="false" fontsize="6"/>
<barcode fieldname="QR" static="false" value="" type="qrcode" left="80" top="63" width="18" height="18" orientation="270" printhri="false" fontsize="6"/>
<barcode fieldname="C39" static="false" value="" type="code39" left="1" top="71" width="30" height="14" orientation="0" printhri="true" fontsize="6" checksymbol="true"/>
<barcode fieldname="C93" static="false" value="" type="code93" left="33" top="73" width="44" height="12" orientation="0" printhri="true" fontsize="6"/>
<barcode fieldname="C128" static="false" value="" type="code128" left="66" top="84" width="-1" height="10" orientation="90" printhri="true" fontsize="6"/>
<barcode fieldname="ITF" static="false" value="" type="itf14" left="1" top="84" width="60" height="16" orientation="0" printhri="true" fontsize="6"/>
</Formatting><Labels>
<Label Quantity="1">
<Record FieldName="E8" Value="4601234"/><Record FieldName="E13" Value="4601234567893"/>
<Record FieldName="E135" Value="460123456789352495"/><Record FieldName="G128" Value="(01)0460123456789(10)LOT42"/>
<Record FieldName="DBO" Value="04601234567893"/><Record FieldName="DBOS" Value="0460123456789"/>
<Record FieldName="DBE" Value="(01)04601234567893(3103)000250"/>
<Record FieldName="DBES" Value="(01)04601234567893(10)ABC123(21)XYZ987"/>
<Record FieldName="C16K" Value="Code16K 0123"/><Record FieldName="DM" Value="DataMatrix 2024 abc"/>
<Record FieldName="PDF" Value="PDF417 label data 0123456789"/><Record FieldName="QR" Value="QR label 42/abc"/>
<Record FieldName="C39" Value="CODE39"/><Record FieldName="C93" Value="CODE93 TEST"/>
<Record FieldName="C128" Value="AB12"/><Record FieldName="ITF" Value="1234567890123"/>
</Label>
</Labels></Data>)");
}

struct Case
{
    const char *name;
    QString request;
    QList<int> dpis;
    // Printing parameters besides the printer, the language and the resolution.
    Parameters parameters;
    // What the host is told of labels that failed.
    QStringList messages;
};

QList<Case> cases()
{
    QList<PrintRequest::Label> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.append({ QStringLiteral("Box %1").arg(i + 1), i == 1 ? 2 : 1, QStringLiteral("ORV-%1").arg(1001 + i) });
    return {
        // The label of the speed measurements, three labels of one column.
        { "issue", QString::fromUtf8(PrintRoadRequest::xml(3)), { 203, 300, 600 }, {}, {} },
        // The same with every printing parameter set.
        { "parameters", QString::fromUtf8(PrintRoadRequest::xml(1)), { 203 },
          { { "PrintSpeed", "4" }, { "Density", "15" }, { "XOffset", "2" }, { "YOffset", "1" },
            { "UseThermalTransferPrinting", "yes" } }, {} },
        // Four copies in rows of three: the second row part-filled.
        { "columns", PrintRequest::xml(30, 20, 3, boxes, true), { 203, 600 }, {}, {} },
        // Quantities as copies of one job each.
        { "copies", PrintRequest::xml(25, 15, 1, { { QStringLiteral("First"), 2, QString() },
                                                    { QStringLiteral("Second"), 1, QString() } }),
          { 300 }, {}, {} },
        { "fields", fieldsRequest(), { 203, 300 }, {},
          { QStringLiteral("The label is not printed number 2 error: Invalid image (field \"Picture\")") } },
        { "symbols", symbolsRequest(), { 203, 300 }, {}, {} },
    };
}

QString streamName(const QString &caseName, int dpi, const QString &language)
{
    return QStringLiteral("%1-%2dpi.%3.gz").arg(caseName).arg(dpi).arg(language.toLower());
}

bool readCompressed(const QString &path, QByteArray *bytes)
{
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    bytes->clear();
    char buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        bytes->append(buffer, n);
    return gzclose(file) == Z_OK && n == 0;
}

bool writeCompressed(const QString &path, const QByteArray &bytes)
{
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb9");
    if (!file)
        return false;
    const bool written = bytes.isEmpty() || gzwrite(file, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    return gzclose(file) == Z_OK && written;
}

// The jobs the road makes of a request, as the label in each column (-1 for a white one) and
// the copy count last: one job per drawn label in one column, rows of copies otherwise.
QList<QList<int>> expectedJobs(const QList<QImage> &images, const QList<int> &quantities, int columns)
{
    QList<QList<int>> jobs;
    QList<int> row;
    for (int i = 0; i < images.size(); ++i) {
        if (images.at(i).isNull())
            continue;
        if (columns < 2) {
            jobs.append({ i, qMax(1, quantities.at(i)) });
            continue;
        }
        for (int copy = 0; copy < quantities.at(i); ++copy) {
            row.append(i);
            if (row.size() == columns) {
                jobs.append(row << 1);
                row.clear();
            }
        }
    }
    if (!row.isEmpty()) {
        while (row.size() < columns)
            row.append(-1);
        jobs.append(row << 1);
    }
    return jobs;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPrintRoadStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void streams_data();
    void streams();
    void everyStreamIsChecked();
    void recordedZplDrawsTheLabels_data();
    void recordedZplDrawsTheLabels();

private:
    QTemporaryDir dir;
    bool recording = false;
    QStringList checked;
};

void TestPrintRoadStreams::initTestCase()
{
    QVERIFY(dir.isValid());
    recording = qEnvironmentVariableIntValue("ORVANTA_RECORD_STREAMS") == 1;
    // The fonts the requests name, and the stand-in for the barcode text's Arial.
    const QStringList families = QFontDatabase().families();
    for (const char *family : { "DejaVu Sans", "Liberation Sans", "Liberation Serif" })
        QVERIFY2(families.contains(QLatin1String(family)), family);
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    // Those two packages alone, and the generic names Qt adds.
    QCOMPARE(families, QStringList({ "DejaVu Math TeX Gyre", "DejaVu Sans", "DejaVu Sans Condensed", "DejaVu Sans Mono",
                                     "DejaVu Serif", "DejaVu Serif Condensed", "Liberation Mono", "Liberation Sans",
                                     "Liberation Serif", "Monospace", "Sans Serif", "Serif" }));

    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    QSettings ini(store, QSettings::IniFormat);
    const QString key = QStringLiteral(
        "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/Guard/");
    ini.setValue(key + QStringLiteral("Printer Driver"), QStringLiteral("Zebra ZD420"));
    ini.setValue(key + QStringLiteral("DsSpooler/printerName"), QStringLiteral("Guard"));
    ini.setValue(key + QStringLiteral("DsSpooler/portName"), QStringLiteral("file:") + dir.filePath(QStringLiteral("guard.prn")));
    ini.setValue(key + QStringLiteral("DsSpooler/uNCName"), QStringLiteral("Guard"));
    ini.sync();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));

    // The labels as the renderer draws them, for people to look at.
    QDir().mkpath(QStringLiteral(SCREENSHOTS_DIR));
    for (const Case &c : cases()) {
        const int dpi = c.dpis.first();
        const QList<QImage> images = PrintRequest::labelImages(c.request, OrvantaLabelPrinterDriver::dotsPerMillimetre(dpi));
        for (int i = 0; i < images.size(); ++i) {
            if (!images.at(i).isNull())
                images.at(i).save(QStringLiteral(SCREENSHOTS_DIR "/printroad-%1-%2dpi-label%3.png").arg(QLatin1String(c.name)).arg(dpi).arg(i + 1));
        }
    }
}

void TestPrintRoadStreams::streams_data()
{
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QStringList>("messages");
    for (const Case &c : cases()) {
        for (int dpi : c.dpis) {
            for (const char *language : languages) {
                QTest::addRow("%s-%ddpi-%s", c.name, dpi, language)
                    << QString::fromLatin1(c.name) << c.request << dpi << QString::fromLatin1(language)
                    << c.parameters << c.messages;
            }
        }
    }
}

void TestPrintRoadStreams::streams()
{
    QFETCH(QString, caseName);
    QFETCH(QString, request);
    QFETCH(int, dpi);
    QFETCH(QString, language);
    QFETCH(Parameters, parameters);
    QFETCH(QStringList, messages);

    const QString printFile = dir.filePath(QStringLiteral("guard.prn"));
    QFile::remove(printFile);
    TestConnection host;
    OrvantaLabelPrinterDriver driver;
    driver.Init(&host);
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterName"), localPrintersKey + QStringLiteral("\\Guard")));
    QVERIFY(driver.SetParameter(QStringLiteral("PrinterLanguage"), language));
    QVERIFY(driver.SetParameter(QStringLiteral("DPI"), QString::number(dpi)));
    for (const auto &parameter : parameters)
        QVERIFY(driver.SetParameter(parameter.first, parameter.second));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    const bool printed = driver.PrintLabels(deviceId, request, QString());
    QString error;
    const int code = driver.GetLastError(error);
    driver.Close(deviceId);
    driver.Done();
    QVERIFY2(printed, qPrintable(error));
    QCOMPARE(code, 0);
    QStringList received;
    for (const TestConnection::Message &m : qAsConst(host.messages))
        received << m.description;
    QCOMPARE(received, messages);

    const QByteArray stream = readAll(printFile);
    QVERIFY(!stream.isEmpty());
    const QString name = streamName(caseName, dpi, language);
    checked << name;
    const QString golden = streamsDir + QLatin1Char('/') + name;
    if (recording) {
        QVERIFY(QDir().mkpath(streamsDir));
        QVERIFY2(writeCompressed(golden, stream), qPrintable(golden));
        return;
    }
    QByteArray expected;
    QVERIFY2(readCompressed(golden, &expected), qPrintable(QStringLiteral("cannot read %1").arg(golden)));
    if (stream == expected)
        return;
    int at = 0;
    while (at < stream.size() && at < expected.size() && stream.at(at) == expected.at(at))
        ++at;
    const QString actualDir = QCoreApplication::applicationDirPath() + QStringLiteral("/streams-actual");
    QDir().mkpath(actualDir);
    const QString actual = actualDir + QLatin1Char('/') + name;
    writeCompressed(actual, stream);
    QFAIL(qPrintable(QStringLiteral("%1 bytes, recorded %2: they differ from byte %3 on; this stream is in %4")
                         .arg(stream.size()).arg(expected.size()).arg(at).arg(actual)));
}

// No recorded stream is left without its row: a case taken out must take its files along.
void TestPrintRoadStreams::everyStreamIsChecked()
{
    if (recording) {
        for (const QString &file : QDir(streamsDir).entryList({ QStringLiteral("*.gz") }, QDir::Files)) {
            if (!checked.contains(file))
                QVERIFY(QFile::remove(streamsDir + QLatin1Char('/') + file));
        }
        return;
    }
    QStringList recorded = QDir(streamsDir).entryList({ QStringLiteral("*.gz") }, QDir::Files);
    QStringList rows = checked;
    recorded.sort();
    rows.sort();
    QCOMPARE(recorded, rows);
}

void TestPrintRoadStreams::recordedZplDrawsTheLabels_data()
{
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("request");
    for (const Case &c : cases()) {
        // The renderer draws at 8 dots per millimetre and would move labels printed with offsets.
        if (c.dpis.contains(203) && c.parameters.isEmpty())
            QTest::newRow(c.name) << QString::fromLatin1(c.name) << c.request;
    }
}

// The recorded streams are the labels themselves: zpl-renderer-js, which shares no code with
// the driver, draws each recorded ZPL job dot for dot like the renderer's own label images.
void TestPrintRoadStreams::recordedZplDrawsTheLabels()
{
    QFETCH(QString, caseName);
    QFETCH(QString, request);
    const QString missing = ZplOracle::rendererMissing();
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    labels::Formatting tmpl;
    QList<labels::LabelData> data;
    TemplateReader reader;
    QVERIFY(reader.read(request, tmpl, data));
    QList<int> quantities;
    for (const labels::LabelData &label : data)
        quantities << label.quantity();
    const QList<QImage> images = PrintRequest::labelImages(request, 8.0f);
    const int columns = qMax(1, tmpl.columnCount());
    const QList<QList<int>> jobs = expectedJobs(images, quantities, columns);

    QByteArray recorded;
    QVERIFY(readCompressed(streamsDir + QLatin1Char('/') + streamName(caseName, 203, QStringLiteral("ZPL")), &recorded));
    const QList<QByteArray> printed = ZplOracle::splitJobs(recorded);
    QCOMPARE(printed.size(), jobs.size());
    QString error;
    const QList<QImage> drawn = ZplOracle::render(printed, tmpl.width() * columns, tmpl.height(), dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(drawn.size(), jobs.size());
    for (int j = 0; j < jobs.size(); ++j) {
        const QList<int> columnLabels = jobs.at(j).mid(0, columns);
        QVERIFY(printed.at(j).endsWith("^PQ" + QByteArray::number(jobs.at(j).last()) + ",0,0,Y^XZ\n"));
        const QImage expected = PrintRequest::row(images, columnLabels, columns);
        const QString diff = TranslatorFixtures::compareInk(drawn.at(j), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("job %1: %2").arg(j + 1).arg(diff)));
    }
}

int main(int argc, char **argv)
{
    // The test's own fonts and font settings (above), before the font database starts.
    QTemporaryDir fonts;
    if (!fonts.isValid())
        return 1;
    QByteArray config(fontConfig);
    config.replace("@CACHE@", QFile::encodeName(fonts.filePath(QStringLiteral("cache"))));
    const QString configFile = fonts.filePath(QStringLiteral("fonts.conf"));
    QFile file(configFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return 1;
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(configFile));
    // Nothing of the session may scale or hint the text differently.
    for (const char *variable : { "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                  "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                                  "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                  "DESKTOP_SESSION" })
        qunsetenv(variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestPrintRoadStreams test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printroad_streams.moc"
