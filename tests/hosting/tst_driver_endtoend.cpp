/*
 * Prints label requests through the driver into plain files and checks the bytes and the pictures
 * in them. The set-up writes an INI store with two printers whose ports are files in one temporary
 * directory, and points the driver at it through the environment. Each test then draws its
 * reference images from the request, opens a printer, prints, splits that printer's file into jobs
 * and compares every job with the references. The set-up has to run first, since both the printers
 * and their output paths come from it.
 */
#include "orvantalabelprinterdriver.h"

#include "barcodetesttools.h"
#include "printrequest.h"
#include "translatorfixtures.h"
#include "zploracle.h"
#include "windowsprinter.h"

#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace TranslatorFixtures;

namespace {

// Slashes separate groups in QSettings keys, and the closing one lets a printer's name be appended
// directly.
const QString printersKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");

QString localKey(const QString &name)
{
    return localPrintersKey + QLatin1Char('\\') + name;
}

// The jobs of a DPL print file: each ends with its closing command.
QList<QByteArray> splitDplJobs(const QByteArray &file)
{
    // The escape ends at the z, which is no hex digit, so this is four bytes: 02, z, C and a
    // carriage return.
    const QByteArray end = "\x02zC\r";
    QList<QByteArray> jobs;
    for (int from = 0; from < file.size();) {
        // Bytes after the last closing command become a job of their own, so a truncated file
        // shows up in the job count or contents instead of being dropped. An empty file gives no
        // jobs.
        const int at = file.indexOf(end, from);
        const int next = at < 0 ? file.size() : at + end.size();
        jobs.append(file.mid(from, next - from));
        from = next;
    }
    return jobs;
}

// A file that can't be opened reads as empty, so a print that wrote nothing fails at the caller's
// job count.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDriverEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void zpl_data();
    void zpl();
    void dpl();

private:
    // Opens the printer of the store with the given settings; the device id, or empty.
    QString open(OrvantaLabelPrinterDriver &driver, const QString &printer,
                 const QList<QPair<QString, QString>> &parameters);

    // Holds the store, the print files and the images handed to the decoders, and goes away with
    // the test object.
    QTemporaryDir dir;
};

void TestDriverEndToEnd::initTestCase()
{
    QVERIFY(dir.isValid());
    // Only the INI store: no scheduler, no Remote Desktop session.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    QSettings ini(store, QSettings::IniFormat);
    const auto add = [&](const QString &name, const QString &driver) {
        ini.setValue(printersKey + name + QStringLiteral("/Printer Driver"), driver);
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/printerName"), name);
        // The port names a file, so what is printed to ZD420 ends up in ZD420.prn, where the tests
        // read it.
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/portName"),
                     QStringLiteral("file:") + dir.filePath(name + QStringLiteral(".prn")));
        ini.setValue(printersKey + name + QStringLiteral("/DsSpooler/uNCName"), name);
    };
    add(QStringLiteral("ZD420"), QStringLiteral("Zebra ZD420"));
    add(QStringLiteral("E4204"), QStringLiteral("Datamax E-4204B"));
    // Writes the entries to disk now, before a driver is told to read the file.
    ini.sync();
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));
}

QString TestDriverEndToEnd::open(OrvantaLabelPrinterDriver &driver, const QString &printer,
                                 const QList<QPair<QString, QString>> &parameters)
{
    // The data rows of zpl() share one printer, and a request's jobs collect in one file; jobs
    // left from an earlier row would be counted again.
    QFile::remove(dir.filePath(printer + QStringLiteral(".prn")));
    if (!driver.SetParameter(QStringLiteral("PrinterName"), localKey(printer)))
        return QString();
    for (const auto &parameter : parameters) {
        if (!driver.SetParameter(parameter.first, parameter.second))
            return QString();
    }
    QString deviceId;
    return driver.Open(deviceId) ? deviceId : QString();
}

void TestDriverEndToEnd::zpl_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("quantities");
    // One entry per job: the label in each column (-1 white), the label count last.
    QTest::addColumn<QList<QList<int>>>("jobs");
    // Labels fill the columns in order, each repeated by its quantity: 1, 2, 1 gives 0, 1, 1, 2,
    // cut into the rows [0, 1] and [1, 2], printed once each.
    QTest::newRow("two-columns") << 2 << QList<int>{ 1, 2, 1 }
                                 << QList<QList<int>>{ { 0, 1, 1 }, { 1, 2, 1 } };
    QTest::newRow("three-columns-part-filled") << 3 << QList<int>{ 1, 1 }
                                               << QList<QList<int>>{ { 0, 1, -1, 1 } };
    // Equal rows merge into one job with a count: three copies of label 0 are a single job with
    // count 3.
    QTest::newRow("one-column-copies") << 1 << QList<int>{ 3, 1 }
                                       << QList<QList<int>>{ { 0, 3 }, { 1, 1 } };
}

// Labels with Code 128 fields through the whole road into a print file: zpl-renderer-js draws
// each job like the labels the renderer draws alone, and zxing-cpp reads every barcode.
void TestDriverEndToEnd::zpl()
{
    QFETCH(int, columns);
    QFETCH(QList<int>, quantities);
    QFETCH(QList<QList<int>>, jobs);

    QList<PrintRequest::Label> labels;
    // Each label gets its own code, ORV-1001, ORV-1002 and so on, so a label in the wrong column
    // is also caught by its barcode.
    for (int i = 0; i < quantities.size(); ++i)
        labels.append({ QStringLiteral("Box %1").arg(i + 1), quantities.at(i), QStringLiteral("ORV-%1").arg(1001 + i) });
    const QString request = PrintRequest::xml(30, 20, columns, labels, true);
    // At 8 dots per millimetre a 30 x 20 mm label is 240 x 160 dots, the cell size used for the
    // columns below.
    const QList<QImage> images = PrintRequest::labelImages(request, 8.0f);
    for (const QImage &image : images)
        QVERIFY(!image.isNull());

    OrvantaLabelPrinterDriver driver;
    const QString deviceId = open(driver, QStringLiteral("ZD420"),
                                  { { "Printspeed", "4" }, { "Density", "20" }, { "XOffset", "0" },
                                    { "YOffset", "0" }, { "UseThermalTransferPrinting", "yes" } });
    QVERIFY(!deviceId.isEmpty());
    QVERIFY(driver.PrintLabels(deviceId, request, QString()));
    QString message;
    QCOMPARE(driver.GetLastError(message), 0);
    QCOMPARE(message, QString());

    const QList<QByteArray> printed = ZplOracle::splitJobs(readAll(dir.filePath(QStringLiteral("ZD420.prn"))));
    // Must hold before the loop, which indexes jobs by the position of the printed job.
    QCOMPARE(printed.size(), jobs.size());
    const int rowMm = 30 * columns;
    for (int j = 0; j < printed.size(); ++j) {
        const QByteArray &zpl = printed.at(j);
        // ^MUM switches the units to millimetres, so two columns give ^PW60 and ^LL20. The speed 4
        // and density 20 set above appear in ^PR and ~SD.
        const QByteArray frame = "^XA^PR4,4,4~SD20^MUM^LH0,0^PW" + QByteArray::number(rowMm) + "^LL20";
        QVERIFY2(zpl.startsWith(frame), zpl.left(60).constData());
        QVERIFY(zpl.contains("^MTT"));
        QVERIFY(zpl.endsWith("^PQ" + QByteArray::number(jobs.at(j).last()) + ",0,0,Y^XZ\n"));
    }
    QString error;
    const QList<QImage> rendered = ZplOracle::render(printed, rowMm, 20, dir.path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList decodeJobs;
    QStringList expectedCodes;
    for (int j = 0; j < printed.size(); ++j) {
        const QImage png = rendered.at(j);
        QVERIFY2(!png.isNull(), "the ZPL renderer produced no image");
        // Drops the trailing count: { 0, 1, -1, 1 } leaves the columns 0, 1 and -1.
        const QList<int> columnLabels = jobs.at(j).mid(0, jobs.at(j).size() - 1);
        const QImage expected = PrintRequest::row(images, columnLabels, columns);
        QCOMPARE(png.size(), expected.size());
        const QString diff = compareInk(png, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("job %1: %2").arg(j + 1).arg(diff)));
        for (int c = 0; c < columnLabels.size(); ++c) {
            if (columnLabels.at(c) < 0) {
                // An unfilled column must stay blank; the third one covers dots 480 to 719. It
                // adds neither a decode job nor an expected code, which keeps the two lists in
                // step.
                QVERIFY(isWhite(png, c * 240, 0, 240, 160));
                continue;
            }
            const QString path = dir.filePath(QStringLiteral("job%1-column%2.png").arg(j).arg(c));
            QVERIFY(barcodetest::forDecoder(region(png, c * 240, 0, 240, 160), 2, -1).save(path));
            decodeJobs << path + QStringLiteral("\tzxing");
            expectedCodes << labels.at(columnLabels.at(c)).code;
        }
    }
    // Decodes all the saved columns in one call, after the loop; results are matched to the
    // expected codes by position.
    const QList<QJsonObject> results = barcodetest::decode(decodeJobs, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(results.size(), expectedCodes.size());
    for (int i = 0; i < results.size(); ++i)
        QCOMPARE(barcodetest::texts(results.at(i), QStringLiteral("zxing")), QStringList{ expectedCodes.at(i) });
}

// At 300 dpi the labels are drawn at dpi / 25.4 dots per millimetre; the DPL jobs store them as
// PCX images, which Pillow reads back.
void TestDriverEndToEnd::dpl()
{
    const QList<PrintRequest::Label> labels = { { QStringLiteral("First"), 2, QString() },
                                                { QStringLiteral("Second"), 1, QString() } };
    const QString request = PrintRequest::xml(25, 15, 1, labels);
    const QList<QImage> images = PrintRequest::labelImages(request, 300 / 25.4f);
    // value() yields a null image for an empty list, so a failed rendering is reported here as
    // width 0.
    QCOMPARE(images.value(0).width(), 295); // floor(25 x 11.811)

    OrvantaLabelPrinterDriver driver;
    const QString deviceId = open(driver, QStringLiteral("E4204"), { { "DPI", "300" } });
    QVERIFY(!deviceId.isEmpty());
    QVERIFY(driver.PrintLabels(deviceId, request, QString()));

    const QList<QByteArray> printed = splitDplJobs(readAll(dir.filePath(QStringLiteral("E4204.prn"))));
    // With one column no row mixes labels, so there is one job per label and the quantity is only
    // a count in it.
    QCOMPARE(printed.size(), 2);
    for (int j = 0; j < printed.size(); ++j) {
        const QByteArray &job = printed.at(j);
        QVERIFY(job.startsWith("\x02m\r\x02M1150\r\x02KW0250\r"));
        // The quantity supplies the last digit after three zeros, 2 becoming Q0002, so this form
        // holds for quantities below ten.
        QVERIFY(job.contains("\x02Q000" + QByteArray::number(labels.at(j).quantity) + "\rE\r"));
        const QByteArray download = "\x02ICPLBL\r";
        const int at = job.indexOf(download);
        QVERIFY(at > 0);
        QString error;
        // The image is binary data with job commands after it, so its length has to be worked out
        // from the image itself, starting right behind the download command.
        const int length = pcxLength(job, at + download.size(), &error);
        QVERIFY2(length > 0, qPrintable(error));
        const QByteArray pcx = job.mid(at + download.size(), length);
        // The horizontal resolution in the PCX header, low byte first: 300 is stored as 2C 01.
        QCOMPARE(int(uchar(pcx[12]) | uchar(pcx[13]) << 8), 300);
        const QImage decoded = pillowDecode(pcx, &error);
        QVERIFY2(!decoded.isNull(), qPrintable(error));
        const QImage &label = images.at(j);
        QString diff = compareInk(region(decoded, 0, 0, label.width(), label.height()), PrintRequest::row(images, { j }, 1));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The decoded image may be wider than the label; the extra dots on the right must not
        // print. With equal widths the strip is empty.
        QVERIFY(isWhite(decoded, label.width(), 0, decoded.width() - label.width(), decoded.height()));
    }
}

QTEST_MAIN(TestDriverEndToEnd)
#include "tst_driver_endtoend.moc"
