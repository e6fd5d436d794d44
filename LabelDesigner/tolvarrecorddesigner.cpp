#include "tolvarrecorddesigner.h"
#include "ui_tolvarrecorddesigner.h"

#include "tolvarformula.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QIntValidator>
#include <QMessageBox>

namespace {

using Catalogue = TolvarCatalogue;

// Equals the name of the catalogue's literal entry. It serves both to recognise that entry and to
// write the literal.
const QString literalStart = QStringLiteral("T(");

// A decimal separator typed as "." or "," counts as the one of the box's locale, so that a
// number is typed alike in any interface language and never loses its separator unnoticed.
class DecimalSeparatorKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QWidget *>(watched);
        const QString typed = key->text();
        if (!edit || (typed != QLatin1String(".") && typed != QLatin1String(",")))
            return false;
        const QChar point = edit->locale().decimalPoint();
        if (typed == QString(point))
            return false;
        QKeyEvent separator(QEvent::KeyPress, point == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_Period,
                            key->modifiers(), QString(point), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &separator);
        return true;
    }
};

} // namespace

TolvarRecordDesigner::TolvarRecordDesigner(bool textMode, bool barcodeMode, const QString &value,
                                           const labels::Formatting::UserFields &userFields, QWidget *parent)
    : QDialog(parent), ui(new Ui::TolvarRecordDesigner)
{
    ui->setupUi(this);
    const bool barcodeField = barcodeMode && !textMode;
    if (barcodeField)
        FillBarcodeTypes();
    else
        FillFormats();
    // Group names and records must be there before the lists below are filled, since these pair a
    // group index with its name.
    FillTables();
    FillRecords(userFields);

    // The range matches what TolvarFormula::dateTimeLiteral() expects; an empty input reads as 0.
    for (QLineEdit *edit : {ui->AddYearLineEdit, ui->AddMonthLineEdit, ui->AddDayLineEdit, ui->AddHourLineEdit})
        edit->setValidator(new QIntValidator(0, 9999, edit));
    // Connected here and not in ConnectSlots(), which the barcode branch below never reaches.
    for (QPushButton *button : {ui->limitHaracterValueButton, ui->limitHaracterExpButton, ui->limitHaracterBarcodeButton})
        connect(button, &QPushButton::clicked, this, &TolvarRecordDesigner::LimitCharactersButton_clicked);

    if (barcodeField) {
        ui->tabWidget->setTabEnabled(0, false);
        ui->tabWidget->setTabEnabled(1, false);
        ui->tabWidget->setTabEnabled(2, true);
        ui->BarcodeTypeComboBox->addItems(barcodeTypes);
        for (int group : Catalogue::barcodeGroups(records))
            ui->BarcodeTableComboBox->addItem(tables.at(group));
        ui->BarcodeTableComboBox->setCurrentIndex(0);
        ui->tabWidget->setCurrentIndex(2);
        const TolvarFormula::BarcodeFormula formula = TolvarFormula::readBarcode(value, barcodeTypes);
        if (formula.isFormula) {
            // Items and type are in place before the type is selected, because the handler of that
            // list writes barcode.type and redraws the formula line from the items.
            barcode.items = formula.items;
            barcode.type = formula.type;
            ui->BarcodeTypeComboBox->setCurrentIndex(ui->BarcodeTypeComboBox->findText(formula.type));
            // Selecting the type that is already current sends no signal, so the line is written
            // explicitly.
            UpdateBarcodeFormula();
        } else {
            ui->BarcodeTypeComboBox->setCurrentIndex(0);
            // A barcode formula needs at least one item before it can be accepted.
            ui->OkBtn->setEnabled(false);
        }
        ui->BarcodeDeleteButton->setEnabled(!barcode.items.isEmpty());
        return;
    }

    ui->tabWidget->setTabEnabled(0, true);
    ui->tabWidget->setTabEnabled(1, true);
    ui->tabWidget->setTabEnabled(2, false);
    for (int group : Catalogue::valueGroups(records))
        ui->ValueTableComboBox->addItem(tables.at(group));
    for (int group : Catalogue::saveGroups(records))
        ui->ExpressionDBTableComboBox->addItem(tables.at(group));
    // Save targets are user fields. Without them the controls go off, and the code further down
    // tests this enabled state before it touches the lists.
    if (ui->ExpressionDBTableComboBox->count() == 0) {
        ui->ExpressionDBTableComboBox->setEnabled(false);
        ui->ExpressionDBFieldComboBox->setEnabled(false);
        ui->ExpressionDBButton->setEnabled(false);
    }

    const TolvarFormula::TextFormula formula = TolvarFormula::readText(value, tables);
    if (formula.kind == TolvarFormula::ExpressionFormula) {
        // The tab comes first because SetFormat() decides by the current tab which format list and
        // button it uses.
        ui->tabWidget->setCurrentIndex(1);
        if (ui->ExpressionDBFieldComboBox->isEnabled()) {
            ui->ExpressionDBTableComboBox->setCurrentIndex(0);
            // The handler is called by hand, as its signal is not connected yet; it fills the list
            // of fields to save to.
            ExpressionDBTableComboBox_currentIndexChanged(0);
        }
        if (!formula.save.isEmpty())
            restoreSaveTarget(formula.save);
        // Indexed by the type code: Int 0, Double 1, String 2, DateTime 3. The order must follow
        // the RecordType enum.
        QRadioButton *const radios[] = {ui->IntRadioButton, ui->DoubleRadioButton, ui->StringRadioButton,
                                        ui->DateTimeRadioButton};
        // The button has to be checked before startExpression(), which writes the type tag
        // according to the buttons. setChecked() does not send clicked(), so nothing is started
        // twice.
        radios[formula.type]->setChecked(true);
        startExpression(formula.type);
        // Int and string expressions open without a format; a format of neither list is dropped.
        const QStringList *formats = formula.type == Catalogue::DateTime ? &dateTimeFormats
            : formula.type == Catalogue::Double                          ? &doubleFormats
                                                                         : nullptr;
        if (formats && formats->contains(formula.format)) {
            ui->ExpressionFormatComboBox->setCurrentIndex(formats->indexOf(formula.format));
            // The text this adds to the line is provisional; CalculateResultFormula() below puts
            // the format behind the parts.
            SetFormat();
        }
        // Added after startExpression(), which empties the parts.
        expression.parts += formula.parts;
        if (expression.parts.isEmpty())
            SetEnableForValue();
        else
            SetEnableForAction();
        ui->ExpressionDeleteButton->setEnabled(!expression.parts.isEmpty());
        CalculateResultFormula();
        ConnectSlots();
        // Moving away and back forces a change signal, now that the handler is connected, and this
        // fills the field list. Setting 0 while 0 is current would do nothing.
        ui->ExpressionTableComboBox->setCurrentIndex(1);
        ui->ExpressionTableComboBox->setCurrentIndex(0);
    } else if (formula.kind == TolvarFormula::ValueFormula) {
        ui->tabWidget->setCurrentIndex(0);
        ui->FormulaLabel->setText(formula.name);
        // The search covers the groups with all their codes, so a stored name is found even when
        // the value lists do not offer it.
        const StoredEntry entry = findStoredEntry(allGroups(), QList<int>(), formula.name);
        const bool found = entry.group >= 0;
        if (found) {
            // A group the list does not offer, or an entry it does not list, leaves that list blank.
            const int table = ui->ValueTableComboBox->findText(tables.at(entry.group));
            ui->ValueTableComboBox->setCurrentIndex(table);
            // With the signals still unconnected the field list is filled by hand, and it has to
            // be full before the field can be selected in it.
            ValueTableComboBox_currentIndexChanged(table);
            ui->ValueFieldComboBox->setCurrentIndex(ui->ValueFieldComboBox->findData(entry.name));
        }
        if (!found) {
            ui->ValueTableComboBox->setCurrentIndex(0);
            ValueTableComboBox_currentIndexChanged(0);
            ui->ValueFieldComboBox->setCurrentIndex(0);
            // The empty text makes the handler set no name, so the formula line keeps the unknown
            // one while the format controls are switched off.
            ValueFieldComboBox_currentIndexChanged(QString());
        }
        // The stored format itself tells which list to load, whatever the type of the field; a
        // format in neither list is dropped.
        const QStringList *formats = doubleFormats.contains(formula.format) ? &doubleFormats
            : dateTimeFormats.contains(formula.format)                     ? &dateTimeFormats
                                                                           : nullptr;
        if (!formula.format.isEmpty() && formats) {
            // The handler of this list is not connected yet, so refilling it leaves the format
            // alone.
            ui->ValueFormatComboBox->clear();
            ui->ValueFormatComboBox->addItems(*formats);
            ui->ValueFormatComboBox->setEnabled(true);
            ui->ValueFormatButton->setEnabled(true);
            ui->ValueFormatComboBox->setCurrentIndex(formats->indexOf(formula.format));
            SetFormat();
        } else {
            SetFormatValues(ui->ValueFieldComboBox->currentData().toString());
        }
        ConnectSlots();
    } else {
        // With nothing to restore, the handlers are connected first and the changes of tab and
        // table that follow let them set up both tabs, ending on the value tab with the first
        // field chosen.
        ConnectSlots();
        ui->tabWidget->setCurrentIndex(1);
        ui->tabWidget->setCurrentIndex(0);
        ui->ValueTableComboBox->setCurrentIndex(1);
        ui->ValueTableComboBox->setCurrentIndex(0);
    }
}

TolvarRecordDesigner::~TolvarRecordDesigner()
{
    delete ui;
}

void TolvarRecordDesigner::FillRecords(const labels::Formatting::UserFields &userFields)
{
    records = Catalogue::build(userFields);
}

void TolvarRecordDesigner::FillTables()
{
    tables = Catalogue::groupNames();
}

void TolvarRecordDesigner::FillBarcodeTypes()
{
    barcodeTypes = Catalogue::barcodeTypes();
}

void TolvarRecordDesigner::FillFormats()
{
    doubleFormats = Catalogue::doubleFormats();
    dateTimeFormats = Catalogue::dateTimeFormats();
}

// Connects the handlers whose names do not follow Qt's on_object_signal pattern. It runs once,
// after a stored formula has been restored: earlier, the handlers would overwrite what is being
// restored, and a second run would make each of them fire twice.
void TolvarRecordDesigner::ConnectSlots()
{
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &TolvarRecordDesigner::tabWidget_currentChanged);
    connect(ui->ValueFormatButton, &QPushButton::clicked, this, &TolvarRecordDesigner::ValueFormatButton_clicked);
    connect(ui->ValueTableComboBox, indexChanged, this, &TolvarRecordDesigner::ValueTableComboBox_currentIndexChanged);
    // The handler wants the text of the row; the index -1, sent when the list is cleared, gives an
    // empty text.
    connect(ui->ValueFieldComboBox, indexChanged, this,
            [this](int index) { ValueFieldComboBox_currentIndexChanged(ui->ValueFieldComboBox->itemText(index)); });
    connect(ui->ValueFormatComboBox, indexChanged, this, &TolvarRecordDesigner::ValueFormatComboBox_currentIndexChanged);
    connect(ui->DoubleRadioButton, &QRadioButton::clicked, this, &TolvarRecordDesigner::DoubleRadioButton_clicked);
    connect(ui->IntRadioButton, &QRadioButton::clicked, this, &TolvarRecordDesigner::IntRadioButton_clicked);
    connect(ui->DateTimeRadioButton, &QRadioButton::clicked, this, &TolvarRecordDesigner::DateTimeRadioButton_clicked);
    connect(ui->StringRadioButton, &QRadioButton::clicked, this, &TolvarRecordDesigner::StringRadioButton_clicked);
    connect(ui->ExpressionTableComboBox, indexChanged, this, [this](int index) {
        ExpressionTableComboBox_currentIndexChanged(ui->ExpressionTableComboBox->itemText(index));
    });
    connect(ui->ExpressionAddValueButton, &QPushButton::clicked, this,
            &TolvarRecordDesigner::ExpressionAddValueButton_clicked);
    connect(ui->ExpressionDBTableComboBox, indexChanged, this,
            &TolvarRecordDesigner::ExpressionDBTableComboBox_currentIndexChanged);
    connect(ui->ExpressionDBFieldComboBox, indexChanged, this,
            &TolvarRecordDesigner::ExpressionDBFieldComboBox_currentIndexChanged);
    connect(ui->ExpressionFormatComboBox, indexChanged, this,
            &TolvarRecordDesigner::ExpressionFormatComboBox_currentIndexChanged);
}

void TolvarRecordDesigner::on_TolvarRecordDesigner_accepted()
{
    // What the line shows at this moment is the result, so changes to parts, format or target must
    // have reached the line before.
    result = ui->FormulaLabel->text();
}

void TolvarRecordDesigner::on_TolvarRecordDesigner_rejected()
{
    // An empty result stands for a cancelled dialog.
    result.clear();
}

void TolvarRecordDesigner::on_OkBtn_clicked()
{
    accept();
}

void TolvarRecordDesigner::on_CancelBtn_clicked()
{
    reject();
}

// Changing tabs starts a new formula: the line is emptied and the lists of the chosen tab are set
// up again. In barcode mode both tabs are disabled and neither branch runs.
void TolvarRecordDesigner::tabWidget_currentChanged(int index)
{
    if (index == 0 && ui->tabWidget->isTabEnabled(0)) {
        ui->FormulaLabel->clear();
        // Going to 1 and back to 0 forces the change signal that refills the field list and writes
        // the first field into the line.
        ui->ValueTableComboBox->setCurrentIndex(1);
        ui->ValueTableComboBox->setCurrentIndex(0);
        ui->OkBtn->setEnabled(true);
    } else if (index == 1 && ui->tabWidget->isTabEnabled(1)) {
        ui->DoubleRadioButton->setChecked(true);
        ui->FormulaLabel->clear();
        // setChecked() does not send clicked(), so the handler is called directly to begin an
        // empty Double expression.
        DoubleRadioButton_clicked(true);
        ui->ExpressionAddActionButton->setEnabled(false);
        ui->ExpressionActionComboBox->setEnabled(false);
        if (ui->ExpressionDBFieldComboBox->isEnabled()) {
            ui->ExpressionDBTableComboBox->setCurrentIndex(0);
            ExpressionDBTableComboBox_currentIndexChanged(0);
        }
        ui->ExpressionDeleteButton->setEnabled(false);
        ui->AddDayLineEdit->setEnabled(false);
        ui->AddHourLineEdit->setEnabled(false);
        ui->AddMonthLineEdit->setEnabled(false);
    }
}

QString TolvarRecordDesigner::entryName(const QComboBox *fields, int group, const QString &text) const
{
    if (text.isEmpty())
        return QString();
    // For the selected row the item data gives the exact entry, even if two fields share a display
    // text. Any other text is searched in the group by formula name or display text, and the first
    // match wins.
    if (text == fields->currentText())
        return fields->currentData().toString();
    if (group < 0 || group >= records.size())
        return QString();
    for (const Catalogue::Entry &entry : Catalogue::wholeGroup(records.at(group))) {
        if (entry.contains(text))
            return entry.first();
    }
    return QString();
}

// Appends without clearing, so callers empty the list first. The first row added to an empty list
// becomes current and sends a change signal.
void TolvarRecordDesigner::fillFields(QComboBox *fields, const QList<TolvarCatalogue::Entry> &entries)
{
    // The formula name rides along as item data: display texts need not be unique.
    for (const Catalogue::Entry &entry : entries)
        fields->addItem(entry.value(1), entry.value(0));
}

void TolvarRecordDesigner::ValueTableComboBox_currentIndexChanged(int)
{
    ui->ValueFieldComboBox->clear();
    // The row is not the group index, because empty groups are not listed: without user fields
    // Common stands in row 3 but is group 5. The name gives the index.
    const int group = tables.indexOf(ui->ValueTableComboBox->currentText());
    if (group >= 0 && group < records.size())
        fillFields(ui->ValueFieldComboBox, Catalogue::entries(records.at(group), Catalogue::valueCodes()));
    ui->ValueFieldComboBox->setCurrentIndex(0);
    // Choosing another field replaces the whole line, a limit included, so the button offers to
    // set one again.
    ui->limitHaracterValueButton->setText(QObject::tr("Limit characters"));
}

void TolvarRecordDesigner::ValueFieldComboBox_currentIndexChanged(const QString &text)
{
    // The old format goes first, while the line still contains it; after that the new name may
    // replace the text.
    RemoveFormat();
    const int group = tables.indexOf(ui->ValueTableComboBox->currentText());
    const QString name = entryName(ui->ValueFieldComboBox, group, text);
    if (!name.isEmpty())
        ui->FormulaLabel->setText(name);
    SetFormatValues(name.isEmpty() ? text : name);
    ui->limitHaracterValueButton->setText(QObject::tr("Limit characters"));
}

void TolvarRecordDesigner::ValueFormatButton_clicked()
{
    // An empty format means none is applied, so this member alone decides which way the button
    // works.
    if (format.isEmpty())
        SetFormat();
    else
        RemoveFormat();
}

void TolvarRecordDesigner::ValueFormatComboBox_currentIndexChanged()
{
    // With no format applied, a new choice waits for the button. This also covers the signals sent
    // while the list is refilled.
    if (format.isEmpty())
        return;
    RemoveFormat();
    SetFormat();
}

TolvarRecordDesigner::RecordType TolvarRecordDesigner::GetRecordTypeFromName(const QString &recordName)
{
    const int group = tables.indexOf(ui->ValueTableComboBox->currentText());
    if (group < 0 || group >= records.size())
        return Catalogue::Any;
    // Only these two types have a format list, so Int, String and user fields come back as Any.
    // The name may be a formula name or a display text, and it is looked up in the group of the
    // value tab.
    for (RecordType type : {Catalogue::Double, Catalogue::DateTime}) {
        for (const Catalogue::Entry &entry : records.at(group).values(type)) {
            if (entry.contains(recordName))
                return type;
        }
    }
    return Catalogue::Any;
}

// Offers the formats that suit the type of the field: "Doc.Date" gets the date formats with
// "dd.MM.yy" preselected, while "Doc.Number" leaves the list empty and disabled. Preselecting does
// not apply a format. Callers make sure none is applied, so the signals of the refill have no
// effect.
void TolvarRecordDesigner::SetFormatValues(const QString &recordName)
{
    const RecordType type = GetRecordTypeFromName(recordName);
    ui->ValueFormatComboBox->clear();
    const bool formatted = type == Catalogue::Double || type == Catalogue::DateTime;
    ui->ValueFormatComboBox->setEnabled(formatted);
    ui->ValueFormatButton->setEnabled(formatted);
    if (formatted) {
        ui->ValueFormatComboBox->addItems(type == Catalogue::Double ? doubleFormats : dateTimeFormats);
        ui->ValueFormatComboBox->setCurrentIndex(2);
    }
}

void TolvarRecordDesigner::SetFormat()
{
    const bool valueTab = ui->tabWidget->currentIndex() == 0;
    const QComboBox *list = valueTab ? ui->ValueFormatComboBox : ui->ExpressionFormatComboBox;
    QPushButton *button = valueTab ? ui->ValueFormatButton : ui->ExpressionFormatButton;
    if (list->currentText().isEmpty())
        return;
    format = list->currentText();
    button->setText(QObject::tr("Remove format"));
    // The format goes at the end, as in "Item.Price{0.00}". A format already there is not
    // replaced, so callers remove it first.
    ui->FormulaLabel->setText(ui->FormulaLabel->text() + QLatin1Char('{') + format + QLatin1Char('}'));
}

// Takes the applied format off the line: "CountStrart(Item.Price{0.00}CountStop5)" becomes
// "CountStrart(Item.PriceCountStop5)". When there is no applied format, or the line does not
// contain it, the text is cut at its first open brace.
void TolvarRecordDesigner::RemoveFormat()
{
    QString text = ui->FormulaLabel->text();
    const QString applied = QLatin1Char('{') + format + QLatin1Char('}');
    // The applied format comes off where it stands, also inside a limit set after it, so
    // that braces in literals and the limit stay whole.
    const int at = format.isEmpty() ? -1 : text.lastIndexOf(applied);
    if (at >= 0)
        text.remove(at, applied.size());
    else
        text = text.section(QLatin1Char('{'), 0, 0);
    format.clear();
    // Both buttons are reset because both tabs use the one format member.
    ui->ValueFormatButton->setText(QObject::tr("Set format"));
    ui->ExpressionFormatButton->setText(QObject::tr("Set format"));
    ui->FormulaLabel->setText(text);
}

// Begins an empty expression of the given type. The matching radio button must be checked already,
// as the field list and the type tag are taken from the buttons. A chosen save target is kept.
void TolvarRecordDesigner::startExpression(RecordType type)
{
    expression.type = type;
    expression.parts.clear();
    ui->ExpressionTableComboBox->clear();
    for (int group : Catalogue::expressionGroups(records, type))
        ui->ExpressionTableComboBox->addItem(tables.at(group));
    ui->ExpressionTableComboBox->setCurrentIndex(0);
    ui->ExpressionActionComboBox->clear();
    ui->ExpressionActionComboBox->addItems(Catalogue::operators(type));
    ui->ExpressionActionComboBox->setCurrentIndex(0);
    // The old format has to go before the format list is refilled; otherwise the change handler
    // would apply a format of the new list.
    RemoveFormat();
    // Int has no formats, and its disabled list keeps the old rows. String shares the numeric
    // formats with Double.
    const bool formatted = type != Catalogue::Int;
    ui->ExpressionFormatComboBox->setEnabled(formatted);
    ui->ExpressionFormatButton->setEnabled(formatted);
    if (formatted) {
        ui->ExpressionFormatComboBox->clear();
        ui->ExpressionFormatComboBox->addItems(type == Catalogue::DateTime ? dateTimeFormats : doubleFormats);
    }
    ui->ExpressionFormatComboBox->setCurrentIndex(2);
    CalculateResultFormula();
    // An empty expression waits for a value, and this also disables the OK button.
    SetEnableForValue();
}

// A click on the button that is already checked arrives here too, so it empties the current
// expression. The same holds for the three handlers below.
void TolvarRecordDesigner::DoubleRadioButton_clicked(bool checked)
{
    if (checked)
        startExpression(Catalogue::Double);
}

void TolvarRecordDesigner::IntRadioButton_clicked(bool checked)
{
    if (checked)
        startExpression(Catalogue::Int);
}

void TolvarRecordDesigner::DateTimeRadioButton_clicked(bool checked)
{
    if (checked)
        startExpression(Catalogue::DateTime);
}

void TolvarRecordDesigner::StringRadioButton_clicked(bool checked)
{
    if (checked)
        startExpression(Catalogue::String);
}

void TolvarRecordDesigner::ExpressionTableComboBox_currentIndexChanged(const QString &table)
{
    const int group = tables.indexOf(table);
    // Clearing the table list sends an empty name; the remembered group then stays as it was.
    if (table.isEmpty() || group < 0 || group >= records.size())
        return;
    // Set before the field list changes, because filling that list triggers the field handler,
    // which looks names up in this group.
    currentExpressionTable = group;
    ui->ExpressionFieldComboBox->clear();
    QList<int> codes{Catalogue::Any};
    if (ui->DoubleRadioButton->isChecked())
        codes = Catalogue::expressionCodes(Catalogue::Double);
    else if (ui->IntRadioButton->isChecked())
        codes = Catalogue::expressionCodes(Catalogue::Int);
    else if (ui->DateTimeRadioButton->isChecked())
        codes = Catalogue::expressionCodes(Catalogue::DateTime);
    else if (ui->StringRadioButton->isChecked())
        codes = Catalogue::expressionCodes(Catalogue::String);
    fillFields(ui->ExpressionFieldComboBox, Catalogue::entries(records.at(group), codes));
    ui->ExpressionFieldComboBox->setCurrentIndex(0);
}

void TolvarRecordDesigner::setDateFieldsEnabled(bool enabled)
{
    for (QLineEdit *edit : {ui->AddYearLineEdit, ui->AddMonthLineEdit, ui->AddDayLineEdit, ui->AddHourLineEdit})
        edit->setEnabled(enabled);
}

void TolvarRecordDesigner::on_ExpressionFieldComboBox_currentIndexChanged(const QString &text)
{
    const QString name = entryName(ui->ExpressionFieldComboBox, currentExpressionTable, text);
    // The date inputs serve one case, a literal in a datetime expression; the other types ask for
    // their literal in an input dialog.
    setDateFieldsEnabled(name.contains(literalStart) && ui->DateTimeRadioButton->isChecked());
}

void TolvarRecordDesigner::inputError(const QString &message)
{
    QMessageBox::critical(this, QObject::tr("Input text error!"), message, QMessageBox::Ok);
}

bool TolvarRecordDesigner::askLiteral(QString &literal)
{
    bool ok = false;
    switch (expression.type) {
    case Catalogue::Int:
        literal = QString::number(QInputDialog::getInt(this, QObject::tr("Input dialog"), QObject::tr("Input number: "),
                                                       0, -2147483647, 2147483647, 1, &ok));
        break;
    case Catalogue::Double:
    {
        QInputDialog input(this);
        input.setWindowTitle(QObject::tr("Input dialog"));
        input.setLabelText(QObject::tr("Input number: "));
        input.setInputMode(QInputDialog::DoubleInput);
        input.setDoubleRange(-2147483647, 2147483647);
        input.setDoubleDecimals(4);
        input.setDoubleValue(0);
        DecimalSeparatorKeys keys;
        for (QDoubleSpinBox *box : input.findChildren<QDoubleSpinBox *>()) {
            for (QLineEdit *edit : box->findChildren<QLineEdit *>())
                edit->installEventFilter(&keys);
        }
        ok = input.exec() == QDialog::Accepted;
        literal = QString::number(ok ? input.doubleValue() : 0.0, 'g', 6);
        break;
    }
    case Catalogue::String:
        literal = QInputDialog::getText(this, QObject::tr("Input dialog"), QObject::tr("Input text: "),
                                        QLineEdit::Normal, QString(), &ok);
        break;
    case Catalogue::DateTime: {
        const int year = ui->AddYearLineEdit->text().toInt();
        const int month = ui->AddMonthLineEdit->text().toInt();
        const int day = ui->AddDayLineEdit->text().toInt();
        const int hour = ui->AddHourLineEdit->text().toInt();
        if (year == 0 && month == 0 && day == 0 && hour == 0) {
            inputError(QObject::tr("Nothing to add!"));
            return false;
        }
        literal = QString::number(TolvarFormula::dateTimeLiteral(year, month, day, hour));
        ok = true;
        break;
    }
    default:
        return false;
    }
    if (!ok)
        return false;
    if (literal.isEmpty() || literal == QLatin1String("0")) {
        inputError(QObject::tr("Input number can't be empty or zero!"));
        return false;
    }
    return true;
}

void TolvarRecordDesigner::ExpressionAddValueButton_clicked()
{
    // The selected entry itself: two fields may show the same name.
    const QString name = ui->ExpressionFieldComboBox->currentData().toString();
    if (name.isEmpty())
        return;
    // A literal is stored as one finished part, such as "T(5)"; any other field goes in by its
    // formula name.
    if (name.startsWith(literalStart)) {
        QString literal;
        if (!askLiteral(literal))
            return;
        expression.parts << literalStart + literal + QLatin1Char(')');
    } else {
        expression.parts << name;
    }
    // After a value an operator must follow, and the expression may be accepted as it stands.
    SetEnableForAction();
    setDateFieldsEnabled(false);
    CalculateResultFormula();
    ui->ExpressionDeleteButton->setEnabled(true);
}

void TolvarRecordDesigner::on_ExpressionAddActionButton_clicked()
{
    const QString action = ui->ExpressionActionComboBox->currentText();
    // The operator list depends on the type; with nothing selected there is nothing to add.
    if (action.isEmpty())
        return;
    // An operator at the end leaves the expression open: OK stays disabled until another value
    // follows.
    SetEnableForValue();
    expression.parts << action;
    CalculateResultFormula();
    // The next value may be another date literal of the field still selected.
    on_ExpressionFieldComboBox_currentIndexChanged(ui->ExpressionFieldComboBox->currentText());
}

void TolvarRecordDesigner::on_ExpressionDeleteButton_clicked()
{
    TolvarFormula::removeLastPart(expression.parts);
    if (expression.parts.isEmpty())
        ui->ExpressionDeleteButton->setEnabled(false);
    if (expression.parts.size() % 2)
        SetEnableForAction();
    else
        SetEnableForValue();
    CalculateResultFormula();
}

void TolvarRecordDesigner::setExpectingValue(bool value)
{
    ui->ExpressionAddValueButton->setEnabled(value);
    ui->ExpressionTableComboBox->setEnabled(value);
    ui->ExpressionFieldComboBox->setEnabled(value);
    ui->ExpressionAddActionButton->setEnabled(!value);
    ui->ExpressionActionComboBox->setEnabled(!value);
    // Only an expression that ends with a value, and whose limits are all closed, can be accepted.
    ui->OkBtn->setEnabled(!value && TolvarFormula::limitsBalanced(expression.parts.join(QString())));
}

void TolvarRecordDesigner::SetEnableForValue()
{
    setExpectingValue(true);
}

void TolvarRecordDesigner::SetEnableForAction()
{
    setExpectingValue(false);
}

// Rebuilds the line from the save target, the checked type, the parts and the format, and discards
// what stood there. With "Item.F1", Double, "Item.Price", "*", "T(2)" and "0.00" it shows
// "Item.F1=[double]Item.Price*T(2){0.00}".
void TolvarRecordDesigner::CalculateResultFormula()
{
    QString tag;
    if (ui->IntRadioButton->isChecked())
        tag = TolvarFormula::typeTag(Catalogue::Int);
    else if (ui->DoubleRadioButton->isChecked())
        tag = TolvarFormula::typeTag(Catalogue::Double);
    else if (ui->DateTimeRadioButton->isChecked())
        tag = TolvarFormula::typeTag(Catalogue::DateTime);
    else if (ui->StringRadioButton->isChecked())
        tag = TolvarFormula::typeTag(Catalogue::String);
    ui->FormulaLabel->setText(TolvarFormula::expressionText(saveField, tag, expression.parts, format));
}

void TolvarRecordDesigner::on_ExpressionFormatButton_clicked()
{
    if (format.isEmpty())
        SetFormat();
    else
        RemoveFormat();
    // Only the format member needs to be right at this point; the line is written anew from the
    // parts, so braces inside a literal survive.
    CalculateResultFormula();
}

void TolvarRecordDesigner::ExpressionFormatComboBox_currentIndexChanged(int)
{
    if (format.isEmpty())
        return;
    RemoveFormat();
    SetFormat();
    // Rebuilt from the parts: the formula line alone cannot tell a literal's braces from the format.
    CalculateResultFormula();
}

void TolvarRecordDesigner::on_ExpressionDBButton_clicked()
{
    // As with the format, an empty member means that no target is set.
    if (saveField.isEmpty())
        SetDB();
    else
        RemoveDB();
}

void TolvarRecordDesigner::SetDB()
{
    const QString name = ui->ExpressionDBFieldComboBox->currentData().toString();
    if (name.isEmpty())
        return;
    // The target is remembered as well as shown, because CalculateResultFormula() writes it again
    // at each rebuild.
    saveField = name;
    ui->ExpressionDBButton->setText(QObject::tr("Remove saving"));
    ui->FormulaLabel->setText(saveField + QLatin1Char('=') + ui->FormulaLabel->text());
}

void TolvarRecordDesigner::RemoveDB()
{
    QString text = ui->FormulaLabel->text();
    const QString prefix = saveField + QLatin1Char('=');
    // The known prefix is removed exactly. Otherwise the text after the first "=" is kept, and
    // without any "=" indexOf() gives -1, so the whole text stays.
    if (!saveField.isEmpty() && text.startsWith(prefix))
        text.remove(0, prefix.size());
    else
        text = text.mid(text.indexOf(QLatin1Char('=')) + 1);
    saveField.clear();
    ui->ExpressionDBButton->setText(QObject::tr("Save result to DB"));
    ui->FormulaLabel->setText(text);
}

void TolvarRecordDesigner::ExpressionDBTableComboBox_currentIndexChanged(int)
{
    ui->ExpressionDBFieldComboBox->clear();
    const int group = tables.indexOf(ui->ExpressionDBTableComboBox->currentText());
    // Entries under Any in the listed groups are user fields, the ones a result can be saved to.
    // When a target is set, refilling the list moves it to the first field of the new group,
    // through the handler below.
    if (group >= 0 && group < records.size())
        fillFields(ui->ExpressionDBFieldComboBox, Catalogue::entries(records.at(group), {Catalogue::Any}));
    ui->ExpressionDBFieldComboBox->setCurrentIndex(0);
}

void TolvarRecordDesigner::ExpressionDBFieldComboBox_currentIndexChanged(int index)
{
    // While the list is refilled there is no field to move the target to yet.
    if (index < 0 || saveField.isEmpty())
        return;
    // The old prefix is removed while saveField still names it; SetDB() then writes the new one.
    RemoveDB();
    SetDB();
}

void TolvarRecordDesigner::restoreSaveTarget(const QString &save)
{
    // Only a field the save list offers can be selected there.
    const StoredEntry entry = findStoredEntry(Catalogue::saveGroups(records), {Catalogue::Any}, save);
    if (entry.group < 0)
        return;
    const int table = ui->ExpressionDBTableComboBox->findText(tables.at(entry.group));
    ui->ExpressionDBTableComboBox->setCurrentIndex(table);
    // This runs before the signals are connected, so the field list is filled by hand. It must
    // hold the fields of the right group before findData() can select one, and SetDB() takes the
    // target from that selection.
    ExpressionDBTableComboBox_currentIndexChanged(table);
    ui->ExpressionDBFieldComboBox->setCurrentIndex(ui->ExpressionDBFieldComboBox->findData(entry.name));
    SetDB();
}

QList<int> TolvarRecordDesigner::allGroups() const
{
    // Includes Text and Random, which the value list leaves out.
    QList<int> groups;
    for (int group = 0; group < records.size(); ++group)
        groups << group;
    return groups;
}

// Finds the entry a stored text stands for. An exact formula name wins at once, in whichever group
// it is found. Failing that, a display text counts: the first match within a group, and among
// several groups the last one that has a match. Callers take a negative group as not found, and an
// empty list of codes means the whole group.
TolvarRecordDesigner::StoredEntry TolvarRecordDesigner::findStoredEntry(const QList<int> &groups,
                                                                        const QList<int> &codes,
                                                                        const QString &text) const
{
    StoredEntry shown;
    for (int group : groups) {
        const Catalogue::GroupEntries &entries = records.at(group);
        const QList<Catalogue::Entry> listed =
            codes.isEmpty() ? Catalogue::wholeGroup(entries) : Catalogue::entries(entries, codes);
        // Reset for each group, which lets a later group replace the match of an earlier one.
        bool shownHere = false;
        for (const Catalogue::Entry &entry : listed) {
            if (entry.first() == text)
                return {group, entry.first()};
            if (!shownHere && entry.contains(text)) {
                shown = {group, entry.first()};
                shownHere = true;
            }
        }
    }
    return shown;
}

void TolvarRecordDesigner::on_BarcodeTypeComboBox_currentIndexChanged(int index)
{
    // value() gives an empty type for the index -1. The items stay when the type changes.
    barcode.type = barcodeTypes.value(index);
    UpdateBarcodeFormula();
}

void TolvarRecordDesigner::fillBarcodeFields(const QString &table)
{
    ui->BarcodeFieldComboBox->clear();
    const int group = tables.indexOf(table);
    if (group >= 0 && group < records.size())
        fillFields(ui->BarcodeFieldComboBox, Catalogue::wholeGroup(records.at(group)));
}

void TolvarRecordDesigner::on_BarcodeTableComboBox_currentIndexChanged(int index)
{
    // Listed groups skip the empty ones, so the position is looked up by its name.
    fillBarcodeFields(ui->BarcodeTableComboBox->itemText(index));
}

void TolvarRecordDesigner::on_BarcodeTableComboBox_currentIndexChanged(const QString &table)
{
    fillBarcodeFields(table);
    ui->BarcodeFieldComboBox->setCurrentIndex(0);
}

void TolvarRecordDesigner::on_BarcodeAddButton_clicked()
{
    const int group = tables.indexOf(ui->BarcodeTableComboBox->currentText());
    if (group < 0 || group >= records.size())
        return;
    const QList<Catalogue::Entry> entries = Catalogue::wholeGroup(records.at(group));
    const int index = ui->BarcodeFieldComboBox->currentIndex();
    // Guards against an empty list, where the current row is -1.
    if (index < 0 || index >= entries.size())
        return;
    const QString name = entries.at(index).value(0);
    QString item = name;
    bool ok = false;
    // Both names end in an open parenthesis, so text and closing parenthesis are added: "S(" with
    // "abc" gives "S(abc)".
    if (name.startsWith(QLatin1String("T(")) || name.startsWith(QLatin1String("S("))) {
        const QString text = QInputDialog::getText(this, QObject::tr("Input dialog"), QObject::tr("Input text: "),
                                                   QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return;
        if (text.isEmpty()) {
            inputError(QObject::tr("Input text can't be empty!"));
            return;
        }
        item = name + text + QLatin1Char(')');
    } else if (name == QLatin1String("Random")) {
        const int number = QInputDialog::getInt(this, QObject::tr("Input dialog"), QObject::tr("Input number: "), 0,
                                                -2147483647, 2147483647, 1, &ok);
        if (!ok)
            return;
        if (number == 0) {
            inputError(QObject::tr("Input number can't be empty or zero!"));
            return;
        }
        // The number follows a dot, so 5 gives "Random.5".
        item = name + QLatin1Char('.') + QString::number(number);
    }
    barcode.items << item;
    UpdateBarcodeFormula();
}

void TolvarRecordDesigner::on_BarcodeDeleteButton_clicked()
{
    if (barcode.items.isEmpty())
        return;
    TolvarFormula::removeLastPart(barcode.items);
    UpdateBarcodeFormula();
    if (barcode.items.isEmpty())
        ui->BarcodeDeleteButton->setEnabled(false);
}

void TolvarRecordDesigner::UpdateBarcodeFormula()
{
    const bool items = !barcode.items.isEmpty();
    if (items)
        ui->BarcodeDeleteButton->setEnabled(true);
    const QString text = TolvarFormula::barcodeText(barcode.type, barcode.items);
    // A stored formula may open a limit it never ends; such a text is not handed back.
    ui->OkBtn->setEnabled(items && TolvarFormula::limitsBalanced(text));
    ui->FormulaLabel->setText(text);
}

void TolvarRecordDesigner::LimitCharactersButton_clicked()
{
    // One slot serves the buttons of the three tabs, and the current tab tells which formula is
    // meant.
    switch (ui->tabWidget->currentIndex()) {
    case 0: LimitCharacters_Value(); break;
    case 1: LimitCharacters_Exp(); break;
    default: LimitCharacters_Barcode(); break;
    }
}

void TolvarRecordDesigner::LimitCharacters_Value()
{
    const QString text = ui->FormulaLabel->text();
    if (text.isEmpty())
        return;
    // The value tab keeps its limit nowhere but in the line, so the line also tells whether the
    // button sets or removes it. The text searched for must equal the opening marker in
    // TolvarFormula.
    if (text.contains(QLatin1String("CountStrart("))) {
        ui->FormulaLabel->setText(TolvarFormula::removeLimit(text));
        ui->limitHaracterValueButton->setText(QObject::tr("Limit characters"));
        return;
    }
    QString limit;
    if (!LimitCharacters_getChar(limit))
        return;
    ui->limitHaracterValueButton->setText(QObject::tr("Delete limit characters"));
    // "Item.Price" with 5 becomes "CountStrart(Item.PriceCountStop5)"; a format set before it ends
    // up inside the limit.
    ui->FormulaLabel->setText(TolvarFormula::limitText(text, limit));
}

// Puts a limit on the parts of an expression or the items of a barcode, from a chosen start to the
// last one. The list changes only after both questions are answered, and false tells the caller
// that no redraw is needed.
bool TolvarRecordDesigner::limitList(QStringList &list)
{
    if (list.isEmpty())
        return false;
    int start = 0;
    QString limit;
    if (!LimitCharacters_getCharFromList(list, start, limit))
        return false;
    TolvarFormula::limitParts(list, start, limit);
    return true;
}

void TolvarRecordDesigner::LimitCharacters_Exp()
{
    // The limit lives in the parts, so it survives later rebuilds, and the format is written
    // behind it: "[double]CountStrart(Item.PriceCountStop5){0.00}".
    if (limitList(expression.parts))
        CalculateResultFormula();
}

void TolvarRecordDesigner::LimitCharacters_Barcode()
{
    if (limitList(barcode.items))
        UpdateBarcodeFormula();
}

bool TolvarRecordDesigner::LimitCharacters_getChar(QString &text)
{
    bool ok = false;
    // The default 0 is within the range but refused below, so the user has to enter a number from
    // 1 to 9999.
    const int number = QInputDialog::getInt(this, QObject::tr("Input dialog"), QObject::tr("Input number: "), 0, 0,
                                            9999, 1, &ok);
    if (!ok)
        return false;
    if (number == 0) {
        inputError(QObject::tr("Input number can't be empty or zero!"));
        return false;
    }
    text = QString::number(number);
    return true;
}

bool TolvarRecordDesigner::LimitCharacters_getCharFromList(QStringList list, int &indxStart, QString &limit)
{
    QStringList numbered;
    // The number in front makes equal items distinct and is read back from the choice afterwards.
    for (int i = 0; i < list.size(); ++i)
        numbered << QString::number(i + 1) + QLatin1Char('.') + list.at(i);
    bool ok = false;
    const QString choice = QInputDialog::getItem(this, QObject::tr("Input dialog"), QObject::tr("Select the start item: "),
                                                 numbered, 0, false, &ok);
    if (!ok)
        return false;
    // "2.T(5)" gives 2 and so the index 1; dots later in the item do not matter, as only the part
    // before the first one is read.
    indxStart = choice.section(QLatin1Char('.'), 0, 0).toInt() - 1;
    return LimitCharacters_getChar(limit);
}
