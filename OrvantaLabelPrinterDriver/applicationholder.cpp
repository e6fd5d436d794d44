#include "applicationholder.h"

#include <QApplication>
#include <QIcon>

namespace {

QApplication *application = nullptr;

void describeApplication(QCoreApplication *app, const QString &componentName)
{
    QCoreApplication::setOrganizationDomain(QStringLiteral("ru"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(componentName);
    // An icon needs a GUI application; a host that runs a plain core application has no windows.
    if (qobject_cast<QGuiApplication *>(app))
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
}

} // namespace

ApplicationHolder::ApplicationHolder(const QString &componentName)
{
    if (QCoreApplication *existing = QCoreApplication::instance()) {
        describeApplication(existing, componentName);
    } else if (!application) {
        application = new QApplication(argumentCount, nullptr);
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
