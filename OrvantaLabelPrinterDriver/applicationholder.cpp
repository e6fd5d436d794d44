#include "applicationholder.h"

#include "deferredicon.h"

#include <QApplication>

#include <cstdlib>

namespace {

QApplication *application = nullptr;

void describeApplication(QCoreApplication *app, const QString &componentName)
{
    QCoreApplication::setOrganizationDomain(QStringLiteral("ru"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(componentName);
    // An icon needs a GUI application; a host that runs a plain core application has no windows.
    if (qobject_cast<QGuiApplication *>(app))
        QGuiApplication::setWindowIcon(DeferredIcon::fromFile(QStringLiteral(":/icon.png")));
}

// Whether Qt's default platform plug-in can start: without a display it aborts the process,
// and a host without one (a server, a service) would die in the component's Init.
bool hasDisplay()
{
    const auto isSet = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace

ApplicationHolder::ApplicationHolder(const QString &componentName)
{
    if (QCoreApplication *existing = QCoreApplication::instance()) {
        describeApplication(existing, componentName);
    } else if (!application) {
        // Printing needs no windows: without a display, draw off screen instead of aborting.
        // The setting is only for this object's start, not for the host's other programs.
        const bool offscreen = !hasDisplay();
        if (offscreen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QApplication(argumentCount, nullptr);
        if (offscreen)
            qunsetenv("QT_QPA_PLATFORM");
        describeApplication(application, componentName);
    }
}

ApplicationHolder::~ApplicationHolder()
{
    if (application) {
        QCoreApplication::quit();
        delete application;
        application = nullptr;
    }
}

QApplication *ApplicationHolder::createdApplication()
{
    return application;
}
