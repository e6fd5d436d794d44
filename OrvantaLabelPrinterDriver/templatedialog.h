#ifndef TEMPLATEDIALOG_H
#define TEMPLATEDIALOG_H

#include "templateinfo.h"

#include <QDialog>
#include <QDomElement>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace Ui {
class TemplateDialog;
}

// The template library: lists the ready-made templates of the online template service,
// downloads the ones not yet in the local folder (ten per request), previews the selected one
// filled with sample data, and hands the chosen template's XML to its caller. The list is
// fetched one second after construction and again by Refresh; the dialog stays disabled while
// it is fetched. Also home of the one template-service request, usable without a dialog.
class TemplateDialog : public QDialog
{
    Q_OBJECT

public:
    // How long a request may take, and the largest answer taken from the service.
    static constexpr int requestTimeoutMs = 5000;
    static constexpr int maxReplyBytes = 32 * 1024 * 1024;
    // How far the network layer may read ahead of the answer taken so far.
    static constexpr int readBufferBytes = 1024 * 1024;
    // Templates asked for in one get request.
    static constexpr int downloadBatchSize = 10;

    explicit TemplateDialog(QWidget *parent = nullptr);
    ~TemplateDialog() override;

    // The local file of the template last previewed, as text; empty when there is none.
    QString templateXml() const;

    // Sends one POST to address (a TemplateServiceEndpoint address) with the fields keys[i] =
    // values[i], in order, and waits for the answer for at most requestTimeoutMs while Qt events
    // are processed. Returns the service's answer, or a text beginning "ERROR:" (never
    // translated). A "+" in a key or value travels as "UniqueKeySeparator", and that text in
    // the answer comes back as "+". The proxy comes from ProxyStore at every call.
    static QString requestServer(const QString &address, QStringList keys, QStringList values);
    // Whether the element has the attribute, names compared without regard to case.
    static bool hasAttribute(const QDomElement &element, const QString &name);
    // The sample value a preview gives to a barcode field of the type.
    static QString sampleData(const QString &type);

private slots:
    void on_pushButton_clicked();
    void on_listWidget_currentRowChanged(int currentRow);
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    void on_TemplateDialog_open();
    void refreshList();
    void downloadTemplates(int startIndex);
    bool storeTemplates(const QString &reply);
    void loadLocalTemplates();
    QImage renderPreview(int row);
    QString templateFilePath(const QString &guid) const;
    void clearPreview();
    void showError(const QString &text);
    void showXmlError(const QString &parserMessage);

    Ui::TemplateDialog *ui;
    QList<TemplateInfo> templates;
    QString templatesFolder;   // ends in "/"
    int selectedIndex;         // -1: nothing previewed yet
    QTimer openTimer;
};

#endif // TEMPLATEDIALOG_H
