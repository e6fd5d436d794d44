#include "designerdialog.h"
#include "ui_designerdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {

// The user settings store, shared with the designer widget and the template library.
const QString settingsOrganisation = QStringLiteral("ORVANTA");
const QString settingsApplication = QStringLiteral("label printer driver geo");
const QString geometryKey = QStringLiteral("geoDesignerdialog");

} // namespace

DesignerDialog::DesignerDialog(QWidget *parent)
    : QDialog(parent), saved(false), ui(new Ui::DesignerDialog)
{
    ui->setupUi(this);
    const QSettings settings(settingsOrganisation, settingsApplication);
    if (settings.contains(geometryKey))
        restoreGeometry(settings.value(geometryKey).toByteArray());
}

DesignerDialog::~DesignerDialog()
{
    QSettings settings(settingsOrganisation, settingsApplication);
    settings.setValue(geometryKey, saveGeometry());
    delete ui;
}

void DesignerDialog::setDpi(int dpi)
{
    ui->widget->setDpi(dpi);
}

bool DesignerDialog::loadTemplate(const QString &xml, QString *error)
{
    return ui->widget->loadTemplate(xml, error);
}

QString DesignerDialog::templateXml() const
{
    return ui->widget->saveTemplateXml();
}

void DesignerDialog::on_pushButton_clicked()
{
    saved = true;
    accept();
}

void DesignerDialog::on_pushButton_Cancel_clicked()
{
    if (confirm(QObject::tr("Changes will not be saved, continue?")))
        reject();
}

void DesignerDialog::closeEvent(QCloseEvent *event)
{
    if (!saved && !confirm(QObject::tr("Are you sure?"))) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DesignerDialog::keyPressEvent(QKeyEvent *event)
{
    // A plain dialog rejects on Escape without a question and presses its default button on
    // Enter (here the canvas's zoom button, after Enter in a spin box): Escape asks as Cancel
    // does, and Enter only ends the editing of the field it was typed in.
    if (event->matches(QKeySequence::Cancel)) {
        on_pushButton_Cancel_clicked();
        return;
    }
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DesignerDialog::confirm(const QString &text)
{
    // Built at run time like the designer's other message boxes, so translated with them.
    QMessageBox box(QMessageBox::Question, QObject::tr("ORVANTA Label Designer"), text,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("No"));
    return box.exec() == QMessageBox::Yes;
}
