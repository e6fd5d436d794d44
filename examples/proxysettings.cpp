// Opens the template service's proxy settings on the stored values and stores what the user
// accepts: the proxy address, port and user in the settings file, the password in the user's
// credential store. Exits 0 when the settings were accepted, 1 when the window was closed.
#include "installtranslations.h"
#include "proxysettingsdialog.h"
#include "translatorlist.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // The dialog speaks Russian on a Russian system, as the driver does for a Russian host.
    TranslatorList translators;
    installTranslations(QLocale::system().name(), translators);
    return ProxySettingsDialog::editStoredProxy() ? 0 : 1;
}
