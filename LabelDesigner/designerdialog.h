#ifndef DESIGNERDIALOG_H
#define DESIGNERDIALOG_H

#include <QDialog>
#include <QString>

class QCloseEvent;
class QKeyEvent;

namespace Ui {
class DesignerDialog;
}

// The designer's modal window around the designer widget, with OK and Cancel. It ends accepted
// only through OK; Cancel, the window's close button and Escape ask before the edits are thrown
// away. Its geometry outlives it in the user settings store.
class DesignerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DesignerDialog(QWidget *parent = nullptr);
    ~DesignerDialog() override;

    void setDpi(int dpi);
    // False, with the template reader's message in *error, for a text that does not load.
    bool loadTemplate(const QString &xml, QString *error);
    // The edited template as XML text.
    QString templateXml() const;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_Cancel_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A Yes/No question over the dialog; true for Yes.
    bool confirm(const QString &text);

    bool saved;
    Ui::DesignerDialog *ui;
};

#endif // DESIGNERDIALOG_H
