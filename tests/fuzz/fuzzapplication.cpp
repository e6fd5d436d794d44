#include "fuzzapplication.h"

#include <QGuiApplication>

#include <cstdlib>

void startFuzzApplication(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never deleted: libFuzzer ends the process with exit(), not by returning from main.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application)
}
