#include "orvantalabelprinterdriver.h"

#include "domtemplatereader.h"
#include "peakmemory.h"
#include "printrequest.h"
#include "templatereader.h"
#include "windowsprinter.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

using PeakMemory::peakGrowth;

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

template <typename Reader>
void readLabels(const QString &request, int labelCount)
{
    labels::Formatting tmpl;
    QList<labels::LabelData> data;
    Reader reader;
    QVERIFY(reader.read(request, tmpl, data));
    QCOMPARE(data.size(), labelCount);
}

} // namespace

// A large request prints with the memory of its reading plus a constant: label images, rows
// and command bytes are made one at a time and never pile up.
class TestDriverMemory : public QObject
{
    Q_OBJECT

private slots:
    void largeRequest();
    void readingKeepsNoDocument();
};

void TestDriverMemory::largeRequest()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds freed memory in quarantine: the peak would be its, not ours");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
    const QString printFile = dir.filePath(QStringLiteral("labels.prn"));
    const QString store = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings ini(store, QSettings::IniFormat);
        const QString key = QStringLiteral(
            "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/ZD420/");
        ini.setValue(key + QStringLiteral("Printer Driver"), QStringLiteral("Zebra ZD420"));
        ini.setValue(key + QStringLiteral("DsSpooler/printerName"), QStringLiteral("ZD420"));
        ini.setValue(key + QStringLiteral("DsSpooler/portName"), QStringLiteral("file:") + printFile);
        ini.setValue(key + QStringLiteral("DsSpooler/uNCName"), QStringLiteral("ZD420"));
    }
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(store));

    const int labelCount = 2000;
    QList<PrintRequest::Label> labels;
    for (int i = 0; i < labelCount; ++i)
        labels.append({ QStringLiteral("Box %1").arg(i), 1, QStringLiteral("ORV%1").arg(100000 + i) });
    const QString request = PrintRequest::xml(58, 40, 2, labels, true);

    OrvantaLabelPrinterDriver driver;
    driver.setProperty("PrinterName", localPrintersKey + QStringLiteral("\\ZD420"));
    QString deviceId;
    QVERIFY(driver.Open(deviceId));
    // Fonts, the translator list and the first images: what any print needs once.
    QVERIFY(driver.PrintLabels(deviceId, PrintRequest::xml(58, 40, 2, labels.mid(0, 4), true), QString()));
    {
        // The reading's own peak, as printing meets it again.
        labels::Formatting tmpl;
        QList<labels::LabelData> data;
        TemplateReader reader;
        QVERIFY(reader.read(request, tmpl, data));
        QCOMPARE(data.size(), labelCount);
    }
    const qint64 afterReading = peakResidentBytes();
    QVERIFY(driver.PrintLabels(deviceId, request, QString()));
    const qint64 growth = peakResidentBytes() - afterReading;

    // 1,000 rows of 928 x 320 dots: piled up as images they alone would take 37 MB, their
    // ARGB drawing canvases ten times that.
    QFile printed(printFile);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.readAll().count("^XZ\n"), 2 + labelCount / 2);
    qInfo("peak grew by %lld KB while printing %d labels", growth / 1024, labelCount);
    QVERIFY2(growth < 8 * 1024 * 1024, qPrintable(QStringLiteral("%1 KB").arg(growth / 1024)));
}

// The reader holds the labels, not a tree of the request: its peak is a fraction of what the
// whole-document DOM reader it replaced needs for the same request.
void TestDriverMemory::readingKeepsNoDocument()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds freed memory in quarantine: the peak would be its, not ours");
#endif
    const int labelCount = 20000;
    QList<PrintRequest::Label> labels;
    for (int i = 0; i < labelCount; ++i)
        labels.append({ QStringLiteral("Box %1").arg(i), 1 + i % 3, QStringLiteral("ORV%1").arg(100000 + i) });
    const QString request = PrintRequest::xml(58, 40, 1, labels, true);

    const qint64 dom = peakGrowth([&] { readLabels<DomTemplateReader>(request, labelCount); });
    const qint64 streaming = peakGrowth([&] { readLabels<TemplateReader>(request, labelCount); });
    if (dom < 0 || streaming < 0)
        QSKIP("the peak resident memory cannot be reset here");
    qInfo("reading %d labels: peak %lld KB, the DOM reader's %lld KB", labelCount, streaming / 1024, dom / 1024);
    QVERIFY2(streaming * 3 < dom, qPrintable(QStringLiteral("%1 KB, DOM %2 KB").arg(streaming / 1024).arg(dom / 1024)));
}

QTEST_MAIN(TestDriverMemory)
#include "tst_driver_memory.moc"
