#include "fuzzapplication.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// The libraries log every step; at thousands of inputs a second that is all the fuzzer would do.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}

} // namespace

void startFuzzApplication(int *argc, char ***argv)
{
    // FUZZ_VERBOSE=1 keeps the log, to see what an input does.
    if (!getenv("FUZZ_VERBOSE"))
        qInstallMessageHandler(quiet);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never deleted: libFuzzer ends the process with exit(), not by returning from main.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application)
}
