#ifndef LABELDESIGNERDIALOG_H
#define LABELDESIGNERDIALOG_H

#include "formatting.h"
#include "labeldata.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCloseEvent;

namespace Ui {
class LabelDesignerDialog;
}

// The designer proper: a tool bar with the label size, the column count, the lattice switch and
// the buttons that add and delete fields, fetch a ready-made template from the template library
// or upload the current one to the template service, above the canvas. Reads a template with
// the template reader and writes the edited one with the whole-template writer. The e-mail
// address of the last upload outlives the widget in the user settings store.
class LabelDesignerDialog : public QWidget
{
    Q_OBJECT

public:
    explicit LabelDesignerDialog(QWidget *parent = nullptr);
    ~LabelDesignerDialog() override;

    // The resolution of the previews; before a template is loaded.
    void setDpi(int dpi);
    // An empty text is a new template: 60 x 80 mm, one column, no fields. A text the reader
    // refuses changes nothing: false, with the reader's message in *error when error is set.
    bool loadTemplate(const QString &xml, QString *error = nullptr);
    // The template on the canvas with the column count of the tool bar and the sample labels
    // that came with the loaded template; changes nothing.
    QString saveTemplateXml() const;

signals:
    void closed();

private slots:
    void on_doubleSpinBox_Height_valueChanged(double value);
    void on_doubleSpinBox_Width_valueChanged(double value);
    void on_pushButton_AddText_clicked();
    void on_pushButton_AddImage_clicked();
    void on_pushButton_AddBarcode_clicked();
    void on_pushButton_Delete_clicked();
    void on_getTemplates_btn_clicked();
    void on_saveTemplate_btn_clicked();
    void on_checkBox_clicked(bool checked);
    void on_rfidBtn_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks for the sender's address until it is a valid one; false when the user gives up.
    bool askEmail(QString *email);
    // Asks for the template's name until it is not empty; false when the user gives up.
    bool askTemplateName(QString *name);

    QList<labels::LabelData> labels;
    labels::Formatting formatting;
    Ui::LabelDesignerDialog *ui;
    QString lastEmail;
};

#endif // LABELDESIGNERDIALOG_H
