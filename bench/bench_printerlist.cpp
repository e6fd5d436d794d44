// Printer access against a private cupsd of the benchmark's own with 3, 60 and 200 raw queues:
// Printer::enumerate (the printer list), Printer::exists (what the driver asks when a printer is
// chosen), one online test, and one print of a small job into a queue whose device is
// file:/dev/null. The cost per call should grow with the number of queues, not with its square.
#include "privatecupsd.h"
#include "windowsprinter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <cstdlib>
#include <memory>

namespace {

// The scheduler lives for the whole run; queues are added as the arguments grow.
struct Scheduler
{
    PrivateCupsd cupsd;
    int queues = 0;
    bool started = false;
    QString error;
};

Scheduler &scheduler()
{
    static Scheduler s;
    return s;
}

QString queueId(int index)
{
    return localPrintersKey + QStringLiteral("\\Label%1").arg(index, 3, 10, QLatin1Char('0'));
}

// A scheduler with exactly `count` label queues, or false with the reason in state.
bool ensureQueues(benchmark::State &state, int count)
{
    Scheduler &s = scheduler();
    if (!s.started) {
        qunsetenv("ORVANTA_REGISTRY");
        qunsetenv("ORVANTA_RDP_CHANNEL_DIR");
        s.started = s.cupsd.start();
        if (!s.started)
            s.error = s.cupsd.errorText();
    }
    if (!s.started) {
        state.SkipWithError(qPrintable(s.error));
        return false;
    }
    for (; s.queues < count; ++s.queues) {
        const QString name = QStringLiteral("Label%1").arg(s.queues, 3, 10, QLatin1Char('0'));
        if (!s.cupsd.run(QStringLiteral("lpadmin"), { QStringLiteral("-p"), name, QStringLiteral("-E"),
                                                     QStringLiteral("-v"), QStringLiteral("file:/dev/null"),
                                                     QStringLiteral("-D"), QStringLiteral("Zebra ZD420") })) {
            state.SkipWithError(qPrintable(s.cupsd.errorText()));
            return false;
        }
    }
    return true;
}

void enumerateQueues(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (!ensureQueues(state, count))
        return;
    for (auto _ : state) {
        const QList<PrinterInfo> printers = Printer::enumerate();
        if (printers.size() != count) {
            state.SkipWithError("not every queue is listed");
            return;
        }
        benchmark::DoNotOptimize(printers);
    }
}

void existsQueue(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (!ensureQueues(state, count))
        return;
    const QString id = queueId(count - 1);
    for (auto _ : state) {
        if (!Printer::exists(id)) {
            state.SkipWithError("the last queue is not found");
            return;
        }
    }
}

void onlineTest(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (!ensureQueues(state, count))
        return;
    Printer printer(Printer::printerInfo(queueId(count - 1)));
    for (auto _ : state) {
        bool online = false;
        if (!printer.isOnline(online) || !online) {
            state.SkipWithError(qPrintable(printer.lastError()));
            return;
        }
    }
}

void printJob(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (!ensureQueues(state, count))
        return;
    Printer printer(Printer::printerInfo(queueId(count - 1)));
    const QByteArray data = "^XA^FO50,50^GB100,100,100^FS^XZ\r\n";
    for (auto _ : state) {
        if (!printer.print(data, 1)) {
            state.SkipWithError(qPrintable(printer.lastError()));
            return;
        }
    }
}

} // namespace

// Registered by queue count, so that the queues are only ever added: 3, then 60, then 200.
int main(int argc, char **argv)
{
    // The list's diagnostics (one line per printer) would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    for (int count : { 3, 60, 200 }) {
        benchmark::RegisterBenchmark("enumerateQueues", enumerateQueues)->Arg(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("existsQueue", existsQueue)->Arg(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("onlineTest", onlineTest)->Arg(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("printJob", printJob)->Arg(count)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    scheduler().cupsd.stop();
    return 0;
}
