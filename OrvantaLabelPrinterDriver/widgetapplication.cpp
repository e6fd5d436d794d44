#include "widgetapplication.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

namespace {

// Qt's default platform plug-in aborts the process when there is no display to connect to.
bool displayKnown()
{
    for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

QApplication *createWidgetApplication(int &argumentCount)
{
    // Only for this object's start: the host's other programs keep their own setting.
    const bool offscreen = !displayKnown();
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto *application = new QApplication(argumentCount, nullptr);
    if (offscreen)
        qunsetenv("QT_QPA_PLATFORM");
    return application;
}
