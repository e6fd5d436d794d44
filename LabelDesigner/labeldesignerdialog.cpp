#include "labeldesignerdialog.h"
#include "ui_labeldesignerdialog.h"

#include "barcoderecord.h"
#include "fileselectoreditor.h"
#include "imagerecord.h"
#include "plaintextmessagebox.h"
#include "recordentry.h"
#include "rfidrecord.h"
#include "templatedialog.h"
#include "templatereader.h"
#include "templateserviceendpoint.h"
#include "templatexmlwriter.h"
#include "textrecord.h"

#include <QCloseEvent>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QtDebug>

namespace {

// The user settings store, shared with the template library dialog.
const QString settingsOrganisation = QStringLiteral("ORVANTA");
const QString settingsApplication = QStringLiteral("label printer driver geo");
const QString lastEmailKey = QStringLiteral("lastEmail");

// The size of a new template, and of the canvas before one is loaded.
constexpr int newTemplateWidth = 60;
constexpr int newTemplateHeight = 80;
constexpr double initialCanvasSide = 60.0;

// A picture's pixels count as 203-dpi dots whatever resolution the designer shows.
constexpr float pictureDotsPerMm = 7.992126f;

// The most of a service reply that a message box shows: laying out megabytes of text would
// hold the designer for minutes.
constexpr int maxShownReplyLength = 2000;

// Letters, digits and signs an e-mail address may hold besides "@" and "."; either case.
const QString emailCharacters = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyz1234567890"
    "\u0430\u0431\u0432\u0433\u0434\u0435\u0451\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d\u043e\u043f"
    "\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044a\u044c\u044b\u044d\u044e\u044f"
    "!$&*-=^`|~#%'+?_{}");

// One at-sign (so two parts, either of which may be empty), a dot somewhere, and nothing but
// the characters above.
bool isValidEmail(const QString &text)
{
    static const QString allowed = emailCharacters + emailCharacters.toUpper() + QStringLiteral("@.");
    if (text.split(QLatin1Char('@'), Qt::KeepEmptyParts).size() != 2 || !text.contains(QLatin1Char('.')))
        return false;
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

// One question of the upload: a text input in a window of its own with only a close button.
QString askText(const QString &label, const QString &initial, bool *accepted)
{
    QInputDialog dialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    dialog.setWindowTitle(QObject::tr("Save template"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setCancelButtonText(QObject::tr("Cancel"));
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    *accepted = dialog.exec() == QDialog::Accepted;
    return dialog.textValue();
}

// The part of a service reply a person reads: the confirmation after "OK:", the first message
// part of the client's "ERROR:" texts, or the whole reply when it has no ":". The service's
// address, which the client's texts name, keeps its own colons ("http://host:port"): they part
// nothing, or a failure would read "Error communicating with the server http".
QString replyMessage(const QString &reply)
{
    const QString endpoint = TemplateServiceEndpoint::value();
    const int address = endpoint.isEmpty() ? -1 : reply.indexOf(endpoint);
    QList<int> colons;
    for (int i = 0; i < reply.size(); ++i) {
        const bool inAddress = address >= 0 && i >= address && i < address + endpoint.size();
        if (reply.at(i) == QLatin1Char(':') && !inAddress)
            colons << i;
    }
    QString message = reply;
    if (!colons.isEmpty()) {
        const int end = colons.size() >= 2 ? colons.at(1) : reply.size();
        message = reply.mid(colons.at(0) + 1, end - colons.at(0) - 1);
    }
    if (message.size() <= maxShownReplyLength)
        return message;
    return message.left(maxShownReplyLength) + QChar(0x2026);
}

// An information box of the upload. Its text comes from elsewhere (the service's reply, the
// parser), so it is shown as it stands: a reply holding "<b>" or "&lt;" is not markup to render.
void inform(QWidget *parent, const QString &text)
{
    PlainTextMessageBox::show(parent, QMessageBox::Information, QObject::tr("ORVANTA label printer driver"), text,
                              QMessageBox::Ok, QMessageBox::Ok);
}

// What every added field starts with: a new id, the designer's base name (the label view numbers
// it), the label's top-left corner, no rotation, a value of the label data.
void startNewField(labels::BaseRecord &record, const QString &name)
{
    record.setId(labels::AbstractRecord::generateId());
    record.setFieldName(name);
    record.setLeft(0);
    record.setTop(0);
    record.setOrientation(0);
    record.setStatic(false);
}

// Text and barcode fields start without a formula of either format.
template <typename Record>
void withoutFormula(Record &record)
{
    record.setFormulaString(QString());
    record.setJsonValue(QString());
    record.setFormula(false);
}

} // namespace

LabelDesignerDialog::LabelDesignerDialog(QWidget *parent)
    : QWidget(parent), ui(new Ui::LabelDesignerDialog)
{
    ui->setupUi(this);
    ui->rfidBtn->hide();
    ui->labelView->setLabelHeight(initialCanvasSide);
    ui->labelView->setLabelWidth(initialCanvasSide);
    ui->labelView->setLattice(true);
    const QSettings settings(settingsOrganisation, settingsApplication);
    if (settings.contains(lastEmailKey))
        lastEmail = settings.value(lastEmailKey).toString();
}

LabelDesignerDialog::~LabelDesignerDialog()
{
    QSettings settings(settingsOrganisation, settingsApplication);
    settings.setValue(lastEmailKey, lastEmail);
    delete ui;
}

void LabelDesignerDialog::setDpi(int dpi)
{
    ui->labelView->setDpi(dpi);
}

bool LabelDesignerDialog::loadTemplate(const QString &xml, QString *error)
{
    labels::Formatting tmpl;
    QList<labels::LabelData> samples;
    if (xml.isEmpty()) {
        tmpl.setWidth(newTemplateWidth);
        tmpl.setHeight(newTemplateHeight);
        tmpl.setColumnCount(1);
        tmpl.setTemplateVersion(QStringLiteral("1.1"));
    } else {
        TemplateReader reader;
        if (!reader.read(xml, tmpl, samples)) {
            if (error)
                *error = reader.errorString();
            return false;
        }
    }
    formatting = tmpl;
    labels = samples;
    ui->labelView->loadTemplate(tmpl);

    // The canvas is sized once, by the label view; the spin boxes only show the size (up to
    // their maximum, while the canvas keeps the real one).
    disconnect(ui->doubleSpinBox_Height, SIGNAL(valueChanged(double)), this,
               SLOT(on_doubleSpinBox_Height_valueChanged(double)));
    ui->doubleSpinBox_Height->setValue(tmpl.height());
    connect(ui->doubleSpinBox_Height, SIGNAL(valueChanged(double)), this,
            SLOT(on_doubleSpinBox_Height_valueChanged(double)));
    disconnect(ui->doubleSpinBox_Width, SIGNAL(valueChanged(double)), this,
               SLOT(on_doubleSpinBox_Width_valueChanged(double)));
    ui->doubleSpinBox_Width->setValue(tmpl.width());
    connect(ui->doubleSpinBox_Width, SIGNAL(valueChanged(double)), this,
            SLOT(on_doubleSpinBox_Width_valueChanged(double)));

    ui->spinBox_Column->setValue(tmpl.columnCount());
    ui->labelView->appId = tmpl.appId;
    ui->labelView->formatting = tmpl;
    return true;
}

QString LabelDesignerDialog::saveTemplateXml() const
{
    return TemplateXmlWriter::write(*ui->labelView, ui->spinBox_Column->value(), formatting.templateVersion(),
                                    labels);
}

void LabelDesignerDialog::on_doubleSpinBox_Height_valueChanged(double value)
{
    ui->labelView->setLabelHeight(value);
}

void LabelDesignerDialog::on_doubleSpinBox_Width_valueChanged(double value)
{
    ui->labelView->setLabelWidth(value);
}

void LabelDesignerDialog::on_pushButton_AddText_clicked()
{
    labels::TextRecord record;
    startNewField(record, QObject::tr("New text field"));
    record.setFontName(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    record.setFontSize(12);
    record.setHeight(15.0);
    record.setWidth(50.0);
    record.setAlign(labels::TextRecord::HAlign::Left);
    record.setValign(labels::TextRecord::VAlign::Top);
    record.border().setStyle(labels::BorderAttrs::Solid);
    record.border().setWidth(1);
    record.setMultiline(true);
    record.setMultilineType(labels::TextRecord::Any);
    withoutFormula(record);
    ui->labelView->addTextField(labels::RecordEntry(record));
}

void LabelDesignerDialog::on_pushButton_AddImage_clicked()
{
    const QString path = FileSelectorEditor::getImage(nullptr);
    if (path.isEmpty())
        return;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    if (base64.isEmpty())
        return;
    // The bytes read, not the file again: the field shows what it stores.
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        qWarning() << Q_FUNC_INFO << "The file no longer reads as an image:" << path;
        return;
    }
    labels::ImageRecord record;
    startNewField(record, QObject::tr("New image field"));
    record.setValue(base64);
    record.setHeight(static_cast<int>(static_cast<float>(picture.height()) / pictureDotsPerMm));
    record.setWidth(static_cast<int>(static_cast<float>(picture.width()) / pictureDotsPerMm));
    record.setStatic(true);
    record.border().setStyle(labels::BorderAttrs::Solid);
    record.border().setWidth(1);
    ui->labelView->addImageField(labels::RecordEntry(record));
}

void LabelDesignerDialog::on_pushButton_AddBarcode_clicked()
{
    labels::BarcodeRecord record;
    startNewField(record, QObject::tr("New barcode field"));
    record.setCheckSymbol(true);
    record.setFontSize(8);
    record.setHeight(10.0);
    record.setWidth(23);
    record.setPrintHri(true);
    record.setType(labels::BarcodeRecord::Code128);
    withoutFormula(record);
    ui->labelView->addBarcodeField(labels::RecordEntry(record));
}

void LabelDesignerDialog::on_pushButton_Delete_clicked()
{
    ui->labelView->deleteSelected();
}

void LabelDesignerDialog::on_getTemplates_btn_clicked()
{
    TemplateDialog dialog(nullptr);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    dialog.setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // OK on an empty library hands over no template: that is no reason to throw away the
    // label being designed. A template that does not load leaves the designer as it is too.
    const QString xml = dialog.templateXml();
    if (xml.isEmpty() || !loadTemplate(xml))
        qDebug() << Q_FUNC_INFO << "No template taken from the library";
}

void LabelDesignerDialog::on_saveTemplate_btn_clicked()
{
    QString email;
    if (!askEmail(&email))
        return;
    lastEmail = email; // kept even when the name is not given
    QString name;
    if (!askTemplateName(&name))
        return;

    const QString xml = saveTemplateXml();
    QDomDocument document;
    QString parserMessage;
    if (!document.setContent(xml, &parserMessage)) {
        inform(this, QStringLiteral("Xml error:") + parserMessage);
        document = QDomDocument();
    }
    const QDomElement formattingElement =
        document.documentElement().elementsByTagName(QStringLiteral("Formatting")).item(0).toElement();
    const QStringList keys = { QStringLiteral("Email"), QStringLiteral("LabelName"), QStringLiteral("LabelWidth"),
                               QStringLiteral("LabelHeight"), QStringLiteral("LabelTemplate") };
    const QStringList values = { email, name, formattingElement.attribute(QStringLiteral("Width")),
                                 formattingElement.attribute(QStringLiteral("Height")), xml };
    const QString reply = TemplateDialog::requestServer(TemplateServiceEndpoint::addAddress(), keys, values);
    inform(nullptr, replyMessage(reply));
}

bool LabelDesignerDialog::askEmail(QString *email)
{
    QString text = lastEmail;
    for (;;) {
        bool accepted = false;
        text = askText(QObject::tr("Input your e-mail:"), text, &accepted);
        if (!accepted)
            return false;
        if (isValidEmail(text))
            break;
        QMessageBox::critical(this, QObject::tr("Error"), QObject::tr("Input correct e-mail"), QMessageBox::Ok);
    }
    *email = text;
    return true;
}

bool LabelDesignerDialog::askTemplateName(QString *name)
{
    for (;;) {
        bool accepted = false;
        const QString text = askText(QObject::tr("Input name for your template:"), QString(), &accepted);
        if (!accepted)
            return false;
        if (!text.isEmpty()) {
            *name = text;
            return true;
        }
    }
}

void LabelDesignerDialog::on_checkBox_clicked(bool checked)
{
    ui->labelView->setLattice(checked);
}

void LabelDesignerDialog::on_rfidBtn_clicked()
{
    labels::RfidRecord record;
    startNewField(record, QObject::tr("New rfid field"));
    record.setValue(QString());
    ui->labelView->addRfidField(labels::RecordEntry(record));
}

void LabelDesignerDialog::closeEvent(QCloseEvent *event)
{
    emit closed();
    event->accept();
}
