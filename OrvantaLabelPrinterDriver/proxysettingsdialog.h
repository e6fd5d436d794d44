#ifndef PROXYSETTINGSDIALOG_H
#define PROXYSETTINGSDIALOG_H

#include <QDialog>
#include <QNetworkProxy>

namespace Ui {
class ProxySettingsDialog;
}

// Edits the process-wide proxy value (host, port, user, password; empty until set) through
// which the template service is reached, or takes the proxy the system reports for the
// service's address. The stored settings (ProxyStore) are loaded into it and saved from it by
// editStoredProxy.
class ProxySettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProxySettingsDialog(QWidget *parent = nullptr);
    ~ProxySettingsDialog() override;

    // Makes proxy the process-wide value and shows it in the edits.
    void setProxy(const QNetworkProxy &proxy);
    // A copy of the process-wide value.
    QNetworkProxy proxy() const;

    // The whole sequence: the stored proxy is shown, and when the user accepts the dialog the
    // new value is stored. A password the credential store cannot take is reported in a message
    // box; the other values are stored all the same. Returns whether the dialog was accepted.
    static bool editStoredProxy(QWidget *parent = nullptr);

private slots:
    void on_GetAutoProxyButton_clicked();
    void on_buttonBox_accepted();

private:
    void showProxy(const QNetworkProxy &proxy);

    Ui::ProxySettingsDialog *ui;
};

#endif // PROXYSETTINGSDIALOG_H
