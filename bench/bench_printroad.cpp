// The whole print road of PrintLabels for the label of the printing-speed measurements
// (printroadrequest.h: 58 x 40 mm, three text fields, a Code 128, an EAN-13 and a QR code, all
// changing per label): the request read, every label rendered, translated and appended to a
// print file through a file: port printer of an INI store.
//
//   printRoad/ZPL/203dpi/labels:N     N = 1, 1,000, 10,000; also at 600 dpi. labels:1 is the
//                                     warm 1-label PrintLabels (the driver has printed before).
//   printRoad/LANG/203dpi/labels:1000 each of the other eight languages.
//   coldFirstByte/ZPL/203dpi          a new process of the example host (printsample) printing
//                                     one label: from the start of the process to the first
//                                     byte at the port (a FIFO read here).
//   printRoadStage/...                the stages of one label on their own, for the profile.
//
// Counters: labels/s; s/label; peak_RSS_MiB, the process's peak resident memory during the
// run; RSS_growth_MiB, that peak less the memory resident when the run began (the peak is
// reset through /proc/self/clear_refs; where that is refused, both count from the process's
// start); request_MiB (UTF-8) and printed_MiB (one call's output).
// The machine is shared: run on one core, repeat, and take the fastest repetition of each
// (its counters belong to it; the aggregates' counters are aggregated one by one), e.g.
//   taskset -c 3 build/bench/bench_printroad --benchmark_repetitions=3
#include "orvantalabelprinterdriver.h"
#include "printroadrequest.h"

#include "abstracttranslator.h"
#include "labelrenderer.h"
#include "registrysnapshot.h"
#include "templatereader.h"
#include "translatorlist.h"
#include "windowsprinter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString printersGroup = QStringLiteral(
    "HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/");

// The INI store with its file: port printers, in one temporary folder for the whole run.
struct Store
{
    QTemporaryDir dir;

    QString portFile(const QString &printer) const { return dir.filePath(printer + QStringLiteral(".prn")); }
    QString iniFile() const { return dir.filePath(QStringLiteral("store.ini")); }

    void addPrinter(const QString &name)
    {
        QSettings ini(iniFile(), QSettings::IniFormat);
        const QString key = printersGroup + name + QLatin1Char('/');
        ini.setValue(key + QStringLiteral("Printer Driver"), QStringLiteral("Zebra ZD420"));
        ini.setValue(key + QStringLiteral("DsSpooler/printerName"), name);
        ini.setValue(key + QStringLiteral("DsSpooler/portName"), QStringLiteral("file:") + portFile(name));
        ini.setValue(key + QStringLiteral("DsSpooler/uNCName"), name);
    }
};

Store *store = nullptr;

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Peak resident memory over one benchmark run.
class PeakMemory
{
public:
    PeakMemory()
    {
        // Freed memory that the allocator still holds would be reused unseen.
        malloc_trim(0);
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        clearRefs.close();
        startKilobytes = reset ? statusKilobytes("VmRSS") : 0;
    }
    void report(benchmark::State &state) const
    {
        long peak = statusKilobytes("VmHWM");
        if (!reset || peak == 0) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            peak = usage.ru_maxrss;
        }
        state.counters["peak_RSS_MiB"] = double(peak) / 1024;
        state.counters["RSS_growth_MiB"] = double(peak - startKilobytes) / 1024;
    }

private:
    bool reset = false;
    long startKilobytes = 0;
};

void setLabelCounters(benchmark::State &state, int labelCount)
{
    state.counters["labels/s"] = benchmark::Counter(labelCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s/label"] = benchmark::Counter(
        labelCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// An open device of the driver on the store's printer, in the given language and resolution.
class Device
{
public:
    Device(const QString &printer, const QString &language, int dpi)
    {
        driver.SetParameter(QStringLiteral("PrinterName"), localPrintersKey + QLatin1Char('\\') + printer);
        driver.SetParameter(QStringLiteral("PrinterLanguage"), language);
        driver.SetParameter(QStringLiteral("DPI"), QString::number(dpi));
        opened = driver.Open(id);
    }
    ~Device()
    {
        if (opened)
            driver.Close(id);
    }
    bool print(const QString &xml) { return driver.PrintLabels(id, xml, QString()); }
    QString error()
    {
        QString text;
        const int code = driver.GetLastError(text);
        return QStringLiteral("%1 (code %2)").arg(text).arg(code);
    }
    bool isOpen() const { return opened; }

private:
    OrvantaLabelPrinterDriver driver;
    QString id;
    bool opened = false;
};

void printRoad(benchmark::State &state, const QString &language, int dpi)
{
    const int labelCount = int(state.range(0));
    const QString printer = QStringLiteral("Road");
    const QString printFile = store->portFile(printer);
    Device device(printer, language, dpi);
    if (!device.isOpen()) {
        state.SkipWithError(qPrintable(device.error()));
        return;
    }
    // Fonts, zint, the translator list: what any first print of a process loads once.
    if (!device.print(QString::fromUtf8(PrintRoadRequest::xml(1)))) {
        state.SkipWithError(qPrintable(device.error()));
        return;
    }
    QFile::remove(printFile);
    const QByteArray utf8 = PrintRoadRequest::xml(labelCount);
    const QString xml = QString::fromUtf8(utf8);

    const PeakMemory memory;
    qint64 bytes = 0;
    for (auto _ : state) {
        if (!device.print(xml)) {
            state.SkipWithError(qPrintable(device.error()));
            break;
        }
        state.PauseTiming();
        bytes = QFileInfo(printFile).size();
        QFile::remove(printFile);
        state.ResumeTiming();
    }
    memory.report(state);
    setLabelCounters(state, labelCount);
    state.counters["request_MiB"] = double(utf8.size()) / (1024 * 1024);
    state.counters["printed_MiB"] = double(bytes) / (1024 * 1024);
}

// A new host process printing one label: the time to the first byte at the port, whose file
// is a FIFO that this process reads.
void coldFirstByte(benchmark::State &state)
{
    const QString printer = QStringLiteral("Cold");
    const QString fifo = store->portFile(printer);
    const QString request = store->dir.filePath(QStringLiteral("one-label.xml"));
    {
        QFile file(request);
        if (!file.open(QIODevice::WriteOnly) || file.write(PrintRoadRequest::xml(1)) < 0) {
            state.SkipWithError("cannot write the request");
            return;
        }
    }
    QFile::remove(fifo);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
        state.SkipWithError("cannot make the FIFO");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;*.warning=false"));
    double wholeSeconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Opened without waiting for a writer; poll then waits for the first byte.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the FIFO");
            break;
        }
        QProcess host;
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        host.start(QStringLiteral(PRINTSAMPLE_PATH),
                   { QStringLiteral("--printer"), printer, QStringLiteral("--language"), QStringLiteral("ZPL"), request });
        pollfd wait{ fd, POLLIN, 0 };
        const bool arrived = ::poll(&wait, 1, 30000) == 1 && (wait.revents & POLLIN);
        const double firstByte = double(clock.nsecsElapsed()) / 1e9;
        // Read to the end of the job, so that the host can finish.
        bytes = 0;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes += n;
                continue;
            }
            if (n < 0 && errno == EAGAIN) {
                pollfd more{ fd, POLLIN, 0 };
                if (::poll(&more, 1, 30000) == 1)
                    continue;
            }
            break;
        }
        const bool finished = host.waitForFinished(30000) && host.exitCode() == 0;
        wholeSeconds += double(clock.nsecsElapsed()) / 1e9;
        ::close(fd);
        if (!arrived || !finished) {
            state.SkipWithError("the example host printed nothing");
            break;
        }
        state.SetIterationTime(firstByte);
    }
    state.counters["process_s"] = benchmark::Counter(wholeSeconds, benchmark::Counter::kAvgIterations);
    state.counters["printed_KiB"] = double(bytes) / 1024;
    QFile::remove(fifo);
}

// The stages of one label on their own, each as the road runs it.
struct StageFixture
{
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;
    LabelRenderer renderer;
    const translators::AbstractTranslator *translator = nullptr;
    translators::PrintSettings settings;

    StageFixture(int dpi, int labelCount = 100, const QString &language = QStringLiteral("ZPL"))
    {
        TemplateReader reader;
        reader.read(QString::fromUtf8(PrintRoadRequest::xml(labelCount)), tmpl, labels);
        const float dotsPerMm = OrvantaLabelPrinterDriver::dotsPerMillimetre(dpi);
        renderer.setDotsPerMm(dotsPerMm);
        renderer.setWidth(tmpl.width());
        renderer.setHeight(tmpl.height());
        translator = translators::createTranslator(language, QString());
        // The driver's defaults: every value the translators clamp is unset.
        settings.widthMm = tmpl.width();
        settings.heightMm = tmpl.height();
        settings.widthDots = int(float(tmpl.width()) * dotsPerMm);
        settings.heightDots = int(float(tmpl.height()) * dotsPerMm);
        settings.dotsPerMm = dotsPerMm;
        settings.dpi = dpi;
    }
    const labels::LabelData &label(qint64 i) const { return labels.at(int(i % labels.size())); }
};

void stageReadRequest(benchmark::State &state)
{
    const int labelCount = 1000;
    const QString xml = QString::fromUtf8(PrintRoadRequest::xml(labelCount));
    for (auto _ : state) {
        labels::Formatting tmpl;
        QList<labels::LabelData> labels;
        TemplateReader reader;
        benchmark::DoNotOptimize(reader.read(xml, tmpl, labels));
    }
    setLabelCounters(state, labelCount);
}

void stageRenderLabel(benchmark::State &state, int dpi)
{
    StageFixture f(dpi);
    qint64 i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.renderer.renderLabel(f.tmpl, f.label(i++)));
    setLabelCounters(state, 1);
}

// The row canvas of one column: the label image drawn onto it before translation.
void stageRowCanvas(benchmark::State &state, int dpi)
{
    StageFixture f(dpi);
    const QImage image = f.renderer.renderLabel(f.tmpl, f.label(0));
    QImage canvas(f.settings.widthDots, f.settings.heightDots, QImage::Format_Mono);
    canvas.fill(1u);
    QPainter painter(&canvas);
    for (auto _ : state) {
        painter.drawImage(0, 0, image);
        benchmark::ClobberMemory();
    }
    setLabelCounters(state, 1);
}

void stageTranslate(benchmark::State &state, int dpi, const QString &language)
{
    StageFixture f(dpi, 100, language);
    QList<QImage> rows;
    for (int i = 0; i < 16; ++i) {
        QImage canvas(f.settings.widthDots, f.settings.heightDots, QImage::Format_Mono);
        canvas.fill(1u);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, f.renderer.renderLabel(f.tmpl, f.label(i)));
        painter.end();
        rows.append(canvas);
    }
    qint64 i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.translator->translate(rows.at(int(i++ % rows.size())), f.settings));
    setLabelCounters(state, 1);
}

// Printer::print of one label's ZPL to the file: port, on its own (the port looked up, opened,
// synced to disk and closed for the job) or as one job of a call (beginPrinting: the port
// looked up and opened once, synced once at the end), and the same bytes appended to a file
// with one write each, for comparison.
enum class PrintStage { OnItsOwn, InCall, PlainAppend };

void stagePrinterPrint(benchmark::State &state, PrintStage stage)
{
    const bool plainAppend = stage == PrintStage::PlainAppend;
    StageFixture f(203, 1);
    QImage canvas(f.settings.widthDots, f.settings.heightDots, QImage::Format_Mono);
    canvas.fill(1u);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, f.renderer.renderLabel(f.tmpl, f.label(0)));
    painter.end();
    const QByteArray bytes = f.translator->translate(canvas, f.settings);
    const QString file = store->portFile(QStringLiteral("Road"));
    QFile::remove(file);
    if (plainAppend) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        for (auto _ : state)
            benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
        ::close(fd);
    } else {
        Printer printer(Printer::printerInfo(localPrintersKey + QStringLiteral("\\Road")));
        if (stage == PrintStage::InCall)
            printer.beginPrinting(RegistrySnapshot::take());
        for (auto _ : state) {
            if (!printer.print(bytes, 1)) {
                state.SkipWithError(qPrintable(printer.lastError()));
                break;
            }
        }
        if (stage == PrintStage::InCall && !printer.endPrinting())
            state.SkipWithError(qPrintable(printer.lastError()));
    }
    QFile::remove(file);
    setLabelCounters(state, 1);
}

// What every call does once besides its labels: a renderer (which looks up the default font
// family) and the printer's online test.
void stageNewRenderer(benchmark::State &state)
{
    for (auto _ : state) {
        LabelRenderer renderer;
        benchmark::DoNotOptimize(renderer.dotsPerMm());
    }
}

void stagePrinterIsOnline(benchmark::State &state)
{
    Printer printer(Printer::printerInfo(localPrintersKey + QStringLiteral("\\Road")));
    for (auto _ : state) {
        bool online = false;
        if (!printer.isOnline(online) || !online) {
            state.SkipWithError("the printer is not online");
            break;
        }
    }
}

const char *const otherLanguages[] = { "TSPL", "DPL", "TPCL", "SBPL", "JSCRIPT", "EPL", "DP", "EZPL" };

void registerBenchmarks()
{
    const auto road = [](const QString &language, int dpi, int labelCount) {
        const std::string name = QStringLiteral("printRoad/%1/%2dpi").arg(language).arg(dpi).toStdString();
        auto *b = benchmark::RegisterBenchmark(name.c_str(), printRoad, language, dpi);
        b->ArgName("labels")->Arg(labelCount)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (labelCount >= 10000)
            b->Iterations(1);
        else if (labelCount > 1)
            b->MinTime(2.0);
    };
    for (int dpi : { 203, 600 }) {
        for (int labelCount : { 1, 1000, 10000 })
            road(QStringLiteral("ZPL"), dpi, labelCount);
    }
    for (const char *language : otherLanguages)
        road(QLatin1String(language), 203, 1000);

    benchmark::RegisterBenchmark("coldFirstByte/ZPL/203dpi", coldFirstByte)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

    // Real time: Qt's image conversions run in its thread pool.
    const auto stage = [](const QString &name, auto function, auto... arguments) {
        return benchmark::RegisterBenchmark(("printRoadStage/" + name).toStdString().c_str(), function, arguments...)
            ->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    stage(QStringLiteral("readRequest/1000labels"), stageReadRequest)->Unit(benchmark::kMillisecond);
    for (int dpi : { 203, 600 }) {
        const QString suffix = QStringLiteral("/%1dpi").arg(dpi);
        stage(QStringLiteral("renderLabel") + suffix, stageRenderLabel, dpi);
        stage(QStringLiteral("rowCanvas") + suffix, stageRowCanvas, dpi);
        stage(QStringLiteral("translateZPL") + suffix, stageTranslate, dpi, QStringLiteral("ZPL"));
    }
    for (const char *language : otherLanguages)
        stage(QStringLiteral("translate%1/203dpi").arg(QLatin1String(language)), stageTranslate, 203, QLatin1String(language));
    stage(QStringLiteral("newRenderer"), stageNewRenderer);
    stage(QStringLiteral("printerIsOnline"), stagePrinterIsOnline);
    stage(QStringLiteral("printerPrint/203dpi"), stagePrinterPrint, PrintStage::OnItsOwn);
    stage(QStringLiteral("printerPrintInCall/203dpi"), stagePrinterPrint, PrintStage::InCall);
    stage(QStringLiteral("fileAppend/203dpi"), stagePrinterPrint, PrintStage::PlainAppend);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The road's diagnostics would otherwise be written once per call; failures end a run
    // with their text anyway.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    QApplication application(argc, argv);
    Store printers;
    store = &printers;
    printers.addPrinter(QStringLiteral("Road"));
    printers.addPrinter(QStringLiteral("Cold"));
    qputenv("ORVANTA_REGISTRY", QFile::encodeName(printers.iniFile()));
    // No scheduler and no Remote Desktop session: the file ports only.
    qputenv("CUPS_SERVER", QFile::encodeName(printers.dir.filePath(QStringLiteral("no-cups.sock"))));
    qunsetenv("ORVANTA_RDP_CHANNEL_DIR");

    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
