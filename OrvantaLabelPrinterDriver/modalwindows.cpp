/*
 * Checks the application object first, then the platform name, and reads the environment variable
 * last.
 */
#include "modalwindows.h"

#include <QApplication>

const char ModalWindows::testHookVariable[] = "ORVANTA_TEST_MODAL_OFFSCREEN";

bool ModalWindows::canBeAnswered()
{
    // Also false before any application object exists: the cast of a null instance gives null.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        return true;
    return qgetenv(testHookVariable) == "1";
}
