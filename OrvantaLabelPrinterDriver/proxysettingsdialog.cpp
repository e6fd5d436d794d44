#include "proxysettingsdialog.h"
#include "ui_proxysettingsdialog.h"

#include "plaintextmessagebox.h"
#include "proxystore.h"
#include "templateserviceendpoint.h"

#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

namespace {

// The value the dialog edits: from the library's loading to its unloading, empty at first.
QNetworkProxy &processProxy()
{
    static QNetworkProxy proxy;
    return proxy;
}

} // namespace

ProxySettingsDialog::ProxySettingsDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::ProxySettingsDialog)
{
    ui->setupUi(this);
    qputenv("QT_DEVICE_PIXEL_RATIO", "auto");
}

ProxySettingsDialog::~ProxySettingsDialog()
{
    delete ui;
}

void ProxySettingsDialog::setProxy(const QNetworkProxy &proxy)
{
    processProxy() = proxy;
    showProxy(proxy);
}

QNetworkProxy ProxySettingsDialog::proxy() const
{
    return processProxy();
}

void ProxySettingsDialog::showProxy(const QNetworkProxy &proxy)
{
    ui->lineEdit_Address->setText(proxy.hostName());
    ui->lineEdit_Port->setText(QString::number(proxy.port()));
    ui->lineEdit_User->setText(proxy.user());
    ui->lineEdit_Pass->setText(proxy.password());
}

void ProxySettingsDialog::on_GetAutoProxyButton_clicked()
{
    // On Linux the system's configuration is the http_proxy family of environment variables.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(TemplateServiceEndpoint::value(), QUrl::TolerantMode)));
    // Only shown: the value changes when the user presses OK.
    if (!proxies.isEmpty())
        showProxy(proxies.first());
}

void ProxySettingsDialog::on_buttonBox_accepted()
{
    const QString portText = ui->lineEdit_Port->text().trimmed();
    bool ok = true;
    const uint port = portText.isEmpty() ? 0 : portText.toUInt(&ok, 10);
    // Five digits reach 99999: cut to 16 bits that would silently become another port.
    if (!ok || port > 65535) {
        QMessageBox::warning(this, windowTitle(), tr("The proxy port must be a number from 0 to 65535."));
        ui->lineEdit_Port->setFocus();
        return;
    }
    QNetworkProxy &value = processProxy();
    value.setHostName(ui->lineEdit_Address->text());
    value.setPort(quint16(port));
    value.setUser(ui->lineEdit_User->text());
    value.setPassword(ui->lineEdit_Pass->text());
    accept();
}

bool ProxySettingsDialog::editStoredProxy(QWidget *parent)
{
    ProxySettingsDialog dialog(parent);
    dialog.setProxy(ProxyStore::load());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString problem;
    // The problem quotes the credential store's own error text.
    if (!ProxyStore::save(dialog.proxy(), &problem))
        PlainTextMessageBox::warning(parent, dialog.windowTitle(), problem);
    return true;
}
