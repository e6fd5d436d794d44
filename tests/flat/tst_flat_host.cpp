// The flat exported functions as a plain C program calls them: the program (flathost.c) loads
// the built library with dlopen and checks each scenario itself, in a fresh process with a
// system locale that is not Russian; this test runs it and judges the whole print it makes by
// reading the print file with the strict ZPL parser and scanning every label with zxing-cpp.
#include "hostprint.h"
#include "translatorfixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestFlatHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scenarios_data();
    void scenarios();
    void print();

private:
    // Runs one scenario of the C host; its output, and whether it passed.
    bool run(const QStringList &arguments, QString *output);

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

bool TestFlatHost::run(const QStringList &arguments, QString *output)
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
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    const QString request = HostPrint::request(labels);
    const QString requestPath = dir.filePath(QStringLiteral("request.utf16"));
    QFile requestFile(requestPath);
    QVERIFY(requestFile.open(QIODevice::WriteOnly));
    requestFile.write(reinterpret_cast<const char *>(request.utf16()), request.size() * 2);
    requestFile.close();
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

QTEST_APPLESS_MAIN(TestFlatHost)
#include "tst_flat_host.moc"
