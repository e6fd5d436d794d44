// The whole print road of one PrintLabels call: the request read, every label rendered with a
// Code 128 and a text field, translated to ZPL and appended to a print file through a file:
// port, 1,000 labels per call (and 10,000 once, for the memory figure). Counters: labels per
// second, the request's size and the process's peak resident memory.
#include "orvantalabelprinterdriver.h"

#include "windowsprinter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

QString request(int labelCount)
{
    QString xml = QStringLiteral(
        "<Data><Formatting Width=\"58\" Height=\"40\" ColumnCount=\"1\" TemplateVersion=\"1.1\">"
        "<text fieldname=\"Name\" static=\"false\" value=\"\" left=\"2\" top=\"2\" width=\"54\" height=\"12\" "
        "orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"10\" align=\"left\" valign=\"top\" "
        "multiline=\"true\" multilineType=\"Words\"/>"
        "<text fieldname=\"Price\" static=\"false\" value=\"\" left=\"30\" top=\"15\" width=\"26\" height=\"8\" "
        "orientation=\"0\" fontname=\"DejaVu Sans\" fontsize=\"14\" fontstyle=\"bold\" align=\"center\" "
        "valign=\"center\" multiline=\"false\" border=\"left top right bottom\" borderwidth=\"2\" "
        "borderstyle=\"solid\"/>"
        "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"code128\" left=\"4\" top=\"25\" "
        "width=\"-1\" height=\"12\" orientation=\"0\" printhri=\"true\" fontsize=\"8\"/>"
        "</Formatting><Labels>");
    for (int i = 0; i < labelCount; ++i) {
        xml += QStringLiteral("<Label Quantity=\"1\"><Record FieldName=\"Name\" Value=\"Arabica coffee beans, "
                              "lot %1\"/><Record FieldName=\"Price\" Value=\"%2.49\"/><Record FieldName=\"Code\" "
                              "Value=\"ORV%3\"/></Label>")
                   .arg(i).arg(i % 100).arg(1000000 + i);
    }
    return xml + QStringLiteral("</Labels></Data>");
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void printRoad(benchmark::State &state)
{
    const int labelCount = int(state.range(0));
    QTemporaryDir dir;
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
    // No scheduler and no Remote Desktop session: the file port only.
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");

    const QString xml = request(labelCount);
    OrvantaLabelPrinterDriver driver;
    driver.setProperty("PrinterName", localPrintersKey + QStringLiteral("\\ZD420"));
    QString deviceId;
    if (!driver.Open(deviceId)) {
        QString error;
        driver.GetLastError(error);
        state.SkipWithError(qPrintable(error));
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        if (!driver.PrintLabels(deviceId, xml, QString())) {
            QString error;
            driver.GetLastError(error);
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        bytes = QFileInfo(printFile).size();
        QFile::remove(printFile);
        state.ResumeTiming();
    }
    driver.Close(deviceId);
    state.counters["labels/s"] = benchmark::Counter(labelCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["request_MB"] = double(xml.size() * 2) / (1024 * 1024);
    state.counters["printed_MB"] = double(bytes) / (1024 * 1024);
    state.counters["peak_RSS_MB"] = double(peakResidentKilobytes()) / 1024;
}

} // namespace

BENCHMARK(printRoad)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(printRoad)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
