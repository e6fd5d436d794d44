/*
 * Edits a formula held as a JSON array whose elements are static texts or dynamic values. A
 * dynamic value is itself an array: entry 0 holds the common parameters (value type, format, save
 * target), and the entries after it are value parts, each joined to the next by the action stored
 * in it. The button slots change a copy of the current element, write it back into the array and
 * call refresh, which rebuilds the formula text and the element list. Reselecting a row in that
 * list reloads the controls from the JSON, so the array is the state and the widgets follow it.
 * Accepting the dialog validates the elements first.
 */
#include "recorddesigner.h"
#include "ui_recorddesigner.h"

#include "plaintextmessagebox.h"

#include <QDoubleValidator>
#include <QInputDialog>
#include <QIntValidator>
#include <QLocale>
#include <QMessageBox>

#include <limits>

namespace {

// The formula line's least width, as the form has it.
constexpr int formulaLabelWidth = 175;

// A missing key or a value that is no string gives an empty string, so callers can compare the
// result without testing for the key.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The texts of these boxes carry the parser's words and the element checks' messages: shown
// as they are, never as markup.
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &message,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    // OK is the default even where Cancel is offered, so pressing Enter keeps the formula open for
    // editing instead of discarding it.
    return PlainTextMessageBox::show(parent, QMessageBox::Critical, title, message, buttons, QMessageBox::Ok);
}

// A fixed double value as a person types it in any interface language: the decimal
// separator may be "." or ",", no group separators. The text typed stays as typed; it is
// stored with the C locale's "." (decimalText), the form JSON readers take.
class DecimalValidator : public QValidator
{
public:
    // The range is that of a finite double, with at most 17 digits after the separator.
    explicit DecimalValidator(QObject *parent)
        : QValidator(parent),
          number(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 17, this)
    {
        // Standard notation refuses exponents such as "1e5".
        number.setNotation(QDoubleValidator::StandardNotation);
        // The C locale fixes "." as the separator whatever the interface language. As each comma
        // becomes a point first, "1,234" is read as 1.234, while "1,234.5" turns into "1.234.5"
        // and is refused.
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        number.setLocale(c);
    }

    State validate(QString &input, int &pos) const override
    {
        // The check runs on a copy, which leaves the typed text alone. One character replaces one
        // character, so the cursor position fits both strings.
        QString pointed = decimalText(input);
        return number.validate(pointed, pos);
    }

    static QString decimalText(const QString &typed)
    {
        QString pointed = typed;
        return pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    }

private:
    // A member that is also a child of this object: it is destroyed before the QObject base and
    // leaves the child list then, so the base does not delete it again.
    QDoubleValidator number;
};

} // namespace

// setupUi connects the on_... slots by name, so filling a list below already runs them: the first
// item added becomes the current one. The slots use the tables, the units and the validators,
// which is why these are set in the initializer list.
RecordDesigner::RecordDesigner(const QString &jsonValue, const QList<labels::Formatting::ExpressionTable> &tables,
                               QWidget *parent)
    : QDialog(parent),
      ui(new Ui::RecordDesigner),
      tables(tables),
      units(DatabaseFormula::defaultUnits()),
      intValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), this)),
      doubleValidator(new DecimalValidator(this)),
      countValidator(new QIntValidator(0, std::numeric_limits<int>::max(), this))
{
    ui->setupUi(this);
    // With height-for-width the layout asks the label how high it must be at its actual width, so
    // a long formula gets more lines.
    QSizePolicy wrapped = ui->formulaLabel->sizePolicy();
    wrapped.setHeightForWidth(true);
    ui->formulaLabel->setSizePolicy(wrapped);
    // Each item shows the visible name and carries the service name as its data. The slots look
    // tables up by the visible name; the JSON stores the service name.
    for (const labels::Formatting::ExpressionTable &table : tables)
        ui->dbTablesComboBox->addItem(table.visibleName, table.serviceName);
    for (const labels::Formatting::ExpressionTable &table : tables) {
        if (table.availableForSaving)
            ui->dbSaveTablesComboBox->addItem(table.visibleName, table.serviceName);
    }
    // The data is the value type as the JSON holds it. The title is translated, and
    // loadDynamicElement finds the row by that title.
    ui->valueTypeComboBox->addItem(tr("Integer"), QStringLiteral("int"));
    ui->valueTypeComboBox->addItem(tr("Double"), QStringLiteral("double"));
    ui->valueTypeComboBox->addItem(tr("Text"), QStringLiteral("string"));
    ui->valueTypeComboBox->addItem(tr("DateTime"), QStringLiteral("datetime"));
    // This comes after the lists are filled: loading the last element selects its value type in
    // the list, which has to be there by then.
    parseFormula(jsonValue);
}

RecordDesigner::~RecordDesigner()
{
    delete ui;
}

QString RecordDesigner::jsonValue() const
{
    return DatabaseFormula::toText(formula);
}

QString RecordDesigner::formulaString() const
{
    return ui->formulaLabel->text();
}

// Empty input starts an empty formula with the dynamic controls off. A formula that parses is
// shown with its last element selected; a parse error is reported and nothing is selected.
void RecordDesigner::parseFormula(const QString &json)
{
    if (json.isEmpty()) {
        formula = QJsonArray();
        setDynamicControlsEnabled(false);
        return;
    }
    QString error;
    if (!DatabaseFormula::parse(json, formula, error)) {
        critical(this, tr("Error"), tr("Failed to parse formula. Error: %1").arg(error));
        return;
    }
    updateFormulaText();
    fillElementsComboBox(formula.size() - 1);
}

// Rebuilds one text per element, in formula order. fillElementsComboBox shows these texts, so
// after a change to the formula this has to run before it.
void RecordDesigner::updateFormulaText()
{
    elementTexts.clear();
    for (const QJsonValue &element : qAsConst(formula))
        elementTexts << DatabaseFormula::elementText(element, tables, units);
    ui->formulaLabel->setText(DatabaseFormula::formulaText(elementTexts));
    // The formula scrolls inside its area, never widens the window: the label is as wide as
    // its longest word needs, and as high as its wrapped lines need.
    ui->formulaLabel->setMinimumWidth(formulaLabelWidth);
    // The label's hint takes its present minimum width into account, so the width is first put
    // back to 175. If one word needed 240 and the next formula has short words, the label returns
    // to 175 instead of staying at 240.
    ui->formulaLabel->setMinimumWidth(qMax(formulaLabelWidth, ui->formulaLabel->minimumSizeHint().width()));
}

// Call this after each change to the current element. It keeps the row, but refilling the list
// runs the index slot again, which reloads the buttons, the value type and the page from the JSON.
void RecordDesigner::refresh()
{
    updateFormulaText();
    fillElementsComboBox(ui->formulaElementsComboBox->currentIndex());
}

// A row of the list is the index in the formula. With no row selected, as while the list is being
// cleared, the result is an empty object.
QJsonObject RecordDesigner::currentElement() const
{
    const int index = ui->formulaElementsComboBox->currentIndex();
    return index >= 0 && index < formula.size() ? formula.at(index).toObject() : QJsonObject();
}

// Empty for a static element, for no selection and for a value that is no array; the editing slots
// take that as nothing to edit.
QJsonArray RecordDesigner::currentValueArray() const
{
    const QJsonObject element = currentElement();
    if (!DatabaseFormula::isType(text(element, "element_type"), "dynamic"))
        return QJsonArray();
    return element.value(QLatin1String("element_value")).toArray();
}

void RecordDesigner::setCurrentValueArray(const QJsonArray &valueArray)
{
    const int index = ui->formulaElementsComboBox->currentIndex();
    if (index < 0 || index >= formula.size())
        return;
    // toObject returns a copy, so the changed element has to be put back into the formula.
    QJsonObject element = currentElement();
    element.insert(QStringLiteral("element_value"), valueArray);
    formula.replace(index, element);
}

// Index 0 is the entry of common parameters and the value parts start at 1. An index outside the
// array changes nothing.
void RecordDesigner::replaceValuePart(int index, const QJsonObject &part)
{
    QJsonArray valueArray = currentValueArray();
    if (formula.isEmpty() || index < 0 || index >= valueArray.size())
        return;
    valueArray.replace(index, part);
    setCurrentValueArray(valueArray);
}

// Selects the row, with -1 from an empty formula raised to 0. The index slot runs on the way as
// well: for row 2 it sees no row, then row 0 as the items arrive, then row 2. Loading an element
// must therefore not write to the formula, or element 0 would change in passing.
void RecordDesigner::fillElementsComboBox(int index)
{
    ui->formulaElementsComboBox->clear();
    ui->formulaElementsComboBox->addItems(elementTexts);
    ui->formulaElementsComboBox->setCurrentIndex(qMax(index, 0));
}

// An element of neither type leaves the controls as they are.
void RecordDesigner::on_formulaElementsComboBox_currentIndexChanged(int)
{
    const QJsonObject element = currentElement();
    const QString type = text(element, "element_type");
    if (DatabaseFormula::isType(type, "static")) {
        setDynamicControlsEnabled(false);
    } else if (DatabaseFormula::isType(type, "dynamic")) {
        // Enabling comes first because it turns on the whole set; loading then switches off what
        // this element does not allow, such as the save lists when it already has a save.
        setDynamicControlsEnabled(true);
        loadDynamicElement(element.value(QLatin1String("element_value")).toArray());
    }
}

void RecordDesigner::setDynamicControlsEnabled(bool on)
{
    QWidget *const controls[] = {ui->valueTypeComboBox, ui->dbSaveTablesComboBox, ui->dbSaveFieldsComboBox,
                                 ui->dbSaveButton, ui->formatComboBox, ui->formatButton, ui->stackedWidget};
    for (QWidget *widget : controls)
        widget->setEnabled(on);
    if (on) {
        // In the exclusive group this leaves the database source checked.
        ui->dbFieldRadioButton->setChecked(true);
        // Called directly because setChecked sends no signal when the database source was checked
        // already, and the fixed value edit would then keep its old state.
        on_fixedValueRadioButton_toggled(false);
    }
}

// Brings the controls in line with an element: the buttons and the type from the common
// parameters, the page from the last entry.
void RecordDesigner::loadDynamicElement(const QJsonArray &valueArray)
{
    const QJsonObject common = valueArray.isEmpty() ? QJsonObject() : valueArray.first().toObject();
    const QString valueType = text(common, "value_type");
    setSaveButtonMode(!common.contains(QLatin1String("save_field")));
    // A value type the list does not know leaves the list alone: changing it would rewrite
    // the element just because it was looked at.
    const int typeIndex = ui->valueTypeComboBox->findText(DatabaseFormula::valueTypeTitle(valueType));
    if (typeIndex >= 0)
        ui->valueTypeComboBox->setCurrentIndex(typeIndex);
    // This follows the type selection, as a change of type runs a slot that enables the format
    // list again.
    setFormatButtonMode(!common.contains(QLatin1String("value_format")) && !DatabaseFormula::isType(valueType, "string"));
    // The last entry tells what can come next. With the common parameters alone it is a value;
    // after a part without an action it is an action; after a part that has its "+" it is a value
    // again.
    const QJsonObject last = valueArray.isEmpty() ? QJsonObject() : valueArray.last().toObject();
    if (last.contains(QLatin1String("value_part_action"))) {
        ui->stackedWidget->setCurrentWidget(ui->valuesPage);
        const QString partType = text(last, "value_part_type");
        if (DatabaseFormula::isType(partType, "variable"))
            ui->dbFieldRadioButton->setChecked(true);
        else if (DatabaseFormula::isType(partType, "fixed"))
            ui->fixedValueRadioButton->setChecked(true);
    } else if (last.contains(QLatin1String("value_part"))) {
        ui->stackedWidget->setCurrentWidget(ui->actionsPage);
    } else {
        ui->stackedWidget->setCurrentWidget(ui->valuesPage);
    }
}

// One button both adds and removes the save. While a save is stored the two lists are locked, so
// changing the target means removing the save first.
void RecordDesigner::setSaveButtonMode(bool add)
{
    ui->dbSaveTablesComboBox->setEnabled(add);
    ui->dbSaveFieldsComboBox->setEnabled(add);
    if (add) {
        ui->dbSaveButton->setText(tr("Save to database"));
        ui->dbSaveButton->setToolTip(tr("Press to add the result of calculation of the current element to the database."));
    } else {
        ui->dbSaveButton->setText(tr("Remove save"));
        ui->dbSaveButton->setToolTip(tr("Press to remove the result of calculation of the current element from the database."));
    }
}

void RecordDesigner::setFormatButtonMode(bool set)
{
    ui->formatComboBox->setEnabled(set);
    if (set) {
        ui->formatButton->setText(tr("Set format"));
        ui->formatButton->setToolTip(tr("Press to apply format to the current element."));
    } else {
        ui->formatButton->setText(tr("Remove format"));
        ui->formatButton->setToolTip(tr("Press to remove format of the current element."));
    }
}

void RecordDesigner::on_addElementButton_clicked()
{
    // Just the last element is checked here; on_buttonBox_accepted goes through the whole formula.
    if (!formula.isEmpty()) {
        QString errors;
        if (!DatabaseFormula::validateElement(formula.last(), errors)) {
            critical(this, tr("Error"),
                     tr("Last formula element contain errors: %1\nPlease correct errors, before adding new element.").arg(errors));
            return;
        }
    }
    bool ok = false;
    const QString kind = QInputDialog::getItem(this, tr("Add new formula element"), tr("Select element type"),
                                               {tr("Static"), tr("Dynamic")}, 0, false, &ok);
    if (!ok || kind.isEmpty())
        return;
    // The chosen kind is a translated text that createElement compares with the same tr() strings,
    // so the two places must use the same words. An empty object means that no element was made.
    const QJsonObject element = createElement(kind);
    if (element.isEmpty())
        return;
    formula.append(element);
    updateFormulaText();
    fillElementsComboBox(formula.size() - 1);
}

QJsonObject RecordDesigner::createElement(const QString &kind)
{
    QJsonObject element;
    if (kind == tr("Static")) {
        const QJsonValue value = askStaticValue();
        // Cancelled, the current element stays editable as it was.
        if (value.isNull())
            return element;
        setDynamicControlsEnabled(false);
        element.insert(QStringLiteral("element_type"), QStringLiteral("static"));
        element.insert(QStringLiteral("element_value"), value);
    } else if (kind == tr("Dynamic")) {
        const QJsonValue value = newDynamicValue();
        setDynamicControlsEnabled(true);
        element.insert(QStringLiteral("element_type"), QStringLiteral("dynamic"));
        element.insert(QStringLiteral("element_value"), value);
    }
    return element;
}

QJsonValue RecordDesigner::askStaticValue()
{
    bool ok = false;
    const QString value =
        QInputDialog::getText(this, tr("Enter text value"), tr("Value"), QLineEdit::Normal, QString(), &ok);
    // Empty text counts as cancelled: both give a null value, and no element is added.
    if (!ok || value.isEmpty())
        return QJsonValue();
    return value;
}

// A new value takes the type now shown in the list and has no parts yet, for example
// [{"value_type": "int"}].
QJsonValue RecordDesigner::newDynamicValue() const
{
    QJsonObject common;
    common.insert(QStringLiteral("value_type"), ui->valueTypeComboBox->currentData().toString());
    return QJsonArray{common};
}

void RecordDesigner::on_removeElementButton_clicked()
{
    const int index = ui->formulaElementsComboBox->currentIndex();
    if (!formula.isEmpty() && index >= 0 && index < formula.size()) {
        formula.removeAt(index);
        // An empty formula leaves the list without a row, so no element is there to switch the
        // controls off; it is done here.
        if (formula.isEmpty())
            setDynamicControlsEnabled(false);
    }
    updateFormulaText();
    fillElementsComboBox(formula.size() - 1);
}

// Expects the caller to have cleared the units list, disabled the units check box and enabled the
// format controls; it changes these just where the type needs it.
void RecordDesigner::applyValueTypeSettings(const QString &valueType)
{
    QStringList formats;
    QStringList actions{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    // Text keeps the null validator, which lets the edit accept whatever is typed.
    QValidator *validator = nullptr;
    if (valueType == QLatin1String("int")) {
        formats = QStringList{QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("0000"), QStringLiteral("00000")};
        validator = intValidator;
    } else if (valueType == QLatin1String("double")) {
        formats = QStringList{QStringLiteral("0,00"), QStringLiteral("0,000"), QStringLiteral("0,0000"),
                              QStringLiteral("0,00000")};
        validator = doubleValidator;
    } else if (valueType == QLatin1String("string")) {
        actions = QStringList{QStringLiteral("+")};
        ui->formatComboBox->setEnabled(false);
        ui->formatButton->setEnabled(false);
    } else if (valueType == QLatin1String("datetime")) {
        formats = QStringList{QStringLiteral("yyyy"), QStringLiteral("MM.yyyy"), QStringLiteral("dd.MM.yyyy"),
                              QStringLiteral("dd.MM.yyyy HH"), QStringLiteral("dd.MM.yyyy HH:mm"),
                              QStringLiteral("dd.MM.yyyy HH:mm:ss")};
        actions = QStringList{QStringLiteral("+"), QStringLiteral("-")};
        // A fixed amount for a date is a whole number from 0 up; counting back is done with the
        // "-" action.
        validator = countValidator;
        const QMap<QString, QString> dateUnits = units.value(QStringLiteral("datetime"));
        for (auto it = dateUnits.cbegin(); it != dateUnits.cend(); ++it)
            ui->unitsComboBox->addItem(it.value(), it.key());
        ui->enableUnitsCheckBox->setEnabled(true);
    }
    ui->formatComboBox->clear();
    ui->formatComboBox->addItems(formats);
    ui->fixedValueEdit->setValidator(validator);
    ui->actionsComboBox->clear();
    ui->actionsComboBox->addItems(actions);
}

void RecordDesigner::on_valueTypeComboBox_currentIndexChanged(const QString &)
{
    const QString valueType = ui->valueTypeComboBox->currentData().toString();
    // These defaults come before applyValueTypeSettings, which turns the format controls off again
    // for text and the units on for dates.
    ui->formatComboBox->setEnabled(true);
    ui->formatButton->setEnabled(true);
    ui->enableUnitsCheckBox->setEnabled(false);
    ui->unitsComboBox->clear();
    applyValueTypeSettings(valueType);

    QJsonArray valueArray = currentValueArray();
    if (valueArray.isEmpty()) {
        fillTableFields();
        return;
    }
    QJsonObject common = valueArray.first().toObject();
    // Runs both when the user picks a type and when loadDynamicElement selects one. Loading a
    // "double" element while the list shows "int" ends here, as the stored type equals the new
    // one. Ignoring case keeps a stored "Double" from being rewritten.
    if (text(common, "value_type").compare(valueType, Qt::CaseInsensitive) == 0) {
        // The list now shows another element's type: offer that element's fields.
        fillTableFields();
        return;
    }
    common.insert(QStringLiteral("value_type"), valueType);
    // The formats offered belong to a type, so a stored one does not outlive a change from, say,
    // "datetime" to "int". The value parts stay.
    removeFormat(common);
    valueArray.replace(0, common);
    setCurrentValueArray(valueArray);
    refresh();
    // refresh may leave the type list on the same row, in which case no signal comes to refill the
    // fields for the new type.
    fillTableFields();
}

void RecordDesigner::setSave(QJsonObject &common)
{
    common.insert(QStringLiteral("save_table"), ui->dbSaveTablesComboBox->currentData().toString());
    common.insert(QStringLiteral("save_field"), ui->dbSaveFieldsComboBox->currentData().toString());
    setSaveButtonMode(false);
}

void RecordDesigner::removeSave(QJsonObject &common)
{
    common.remove(QStringLiteral("save_table"));
    common.remove(QStringLiteral("save_field"));
    setSaveButtonMode(true);
}

// Hands the edit a copy of entry 0, stores the result and refreshes. Without a current dynamic
// value the edit is not called.
void RecordDesigner::editCommonParameters(const std::function<void(QJsonObject &)> &edit)
{
    const QJsonArray valueArray = currentValueArray();
    if (valueArray.isEmpty())
        return;
    QJsonObject common = valueArray.first().toObject();
    edit(common);
    replaceValuePart(0, common);
    refresh();
}

void RecordDesigner::on_dbSaveButton_clicked()
{
    editCommonParameters([this](QJsonObject &common) {
        // The presence of the key decides, the same test loadDynamicElement uses for the button's
        // text, so the button does what it says.
        if (common.contains(QLatin1String("save_field")))
            removeSave(common);
        else
            setSave(common);
    });
}

void RecordDesigner::setFormat(QJsonObject &common)
{
    common.insert(QStringLiteral("value_format"),
                  DatabaseFormula::formatToStored(ui->formatComboBox->currentText(),
                                                  ui->valueTypeComboBox->currentData().toString()));
    setFormatButtonMode(false);
}

void RecordDesigner::removeFormat(QJsonObject &common)
{
    common.remove(QStringLiteral("value_format"));
    setFormatButtonMode(true);
}

void RecordDesigner::on_formatButton_clicked()
{
    editCommonParameters([this](QJsonObject &common) {
        // A stored format is removed whatever the list shows; setting one needs a format text.
        if (common.contains(QLatin1String("value_format")))
            removeFormat(common);
        else if (!ui->formatComboBox->currentText().isEmpty())
            setFormat(common);
    });
}

void RecordDesigner::on_dbTablesComboBox_currentIndexChanged(const QString &tableName)
{
    // Starting from an empty table means that an unknown name, or none, leaves no fields to offer.
    // If two tables share a visible name, the first is taken.
    currentTable = labels::Formatting::ExpressionTable();
    for (const labels::Formatting::ExpressionTable &table : qAsConst(tables)) {
        if (table.visibleName == tableName) {
            currentTable = table;
            break;
        }
    }
    fillTableFields();
}

void RecordDesigner::on_dbSaveTablesComboBox_currentIndexChanged(const QString &tableName)
{
    ui->dbSaveFieldsComboBox->clear();
    for (const labels::Formatting::ExpressionTable &table : qAsConst(tables)) {
        if (table.visibleName != tableName)
            continue;
        for (const labels::Formatting::ExpressionField &field : table.fields)
            ui->dbSaveFieldsComboBox->addItem(field.visibleName, field.serviceName);
        break;
    }
}

// Offers the fields whose type is "all" or exactly the selected value type: with "int" selected, a
// "string" field is left out. It has to run after a change of either the table or the type.
void RecordDesigner::fillTableFields()
{
    ui->dbTableFieldsComboBox->clear();
    const QString valueType = ui->valueTypeComboBox->currentData().toString();
    for (const labels::Formatting::ExpressionField &field : qAsConst(currentTable.fields)) {
        if (field.type == QLatin1String("all") || field.type == valueType)
            ui->dbTableFieldsComboBox->addItem(field.visibleName, field.serviceName);
    }
    updateAddValueButton();
}

void RecordDesigner::updateAddValueButton()
{
    // A fixed value needs no field, so an empty field list only stops the database source.
    ui->addValueButton->setEnabled(ui->fixedValueRadioButton->isChecked()
                                   || !ui->dbTableFieldsComboBox->currentText().isEmpty());
}

void RecordDesigner::on_dbFieldRadioButton_toggled(bool checked)
{
    ui->dbTablesComboBox->setEnabled(checked);
    ui->dbTableFieldsComboBox->setEnabled(checked);
    // Nothing is done on unchecking, since the fixed value slot then sets the button. On checking,
    // the other radio button is already off, so updateAddValueButton judges by the field list.
    if (checked)
        updateAddValueButton();
}

void RecordDesigner::on_fixedValueRadioButton_toggled(bool checked)
{
    ui->fixedValueEdit->setEnabled(checked);
    if (checked)
        ui->addValueButton->setEnabled(true);
}

void RecordDesigner::on_enableUnitsCheckBox_toggled(bool checked)
{
    ui->unitsComboBox->setEnabled(checked);
}

void RecordDesigner::on_addValueButton_clicked()
{
    QJsonArray valueArray = currentValueArray();
    if (valueArray.isEmpty())
        return;
    QJsonObject part;
    // The table's service name is stored with a fixed value too, not just with a field.
    part.insert(QStringLiteral("value_part_table"), currentTable.serviceName);
    if (ui->dbFieldRadioButton->isChecked()) {
        part.insert(QStringLiteral("value_part_type"), QStringLiteral("variable"));
        part.insert(QStringLiteral("value_part"), ui->dbTableFieldsComboBox->currentData().toString());
    } else if (ui->fixedValueRadioButton->isChecked()) {
        // The input rule follows the value type; text typed under another type may not fit it.
        if (ui->fixedValueEdit->text().isEmpty() || !ui->fixedValueEdit->hasAcceptableInput())
            return;
        part.insert(QStringLiteral("value_part_type"), QStringLiteral("fixed"));
        // A "double" is stored with a point, so "1,5" becomes "1.5"; other types keep the text as
        // typed.
        const bool decimal = DatabaseFormula::isType(text(valueArray.first().toObject(), "value_type"), "double");
        part.insert(QStringLiteral("value_part"), decimal ? DecimalValidator::decimalText(ui->fixedValueEdit->text())
                                                          : ui->fixedValueEdit->text());
    } else {
        return;
    }
    // A part of a date value carries a unit: the key of the chosen one, or "dt" when the units box
    // is not checked.
    if (DatabaseFormula::isType(text(valueArray.first().toObject(), "value_type"), "datetime")) {
        part.insert(QStringLiteral("value_part_unit"), ui->enableUnitsCheckBox->isChecked()
                                                           ? ui->unitsComboBox->currentData().toString()
                                                           : QStringLiteral("dt"));
    }
    valueArray.append(part);
    setCurrentValueArray(valueArray);
    ui->stackedWidget->setCurrentWidget(ui->actionsPage);
    refresh();
}

void RecordDesigner::on_addActionButton_clicked()
{
    const QJsonArray valueArray = currentValueArray();
    // Only a value part takes an operator, never the common parameters.
    if (valueArray.size() < 2)
        return;
    QJsonObject last = valueArray.last().toObject();
    // The operator is stored in the part before it: adding "+" to [common, A] marks A, and the
    // next value is appended after it. An action already there is replaced.
    last.insert(QStringLiteral("value_part_action"), ui->actionsComboBox->currentText());
    replaceValuePart(valueArray.size() - 1, last);
    ui->stackedWidget->setCurrentWidget(ui->valuesPage);
    refresh();
}

void RecordDesigner::on_removePreviousAction_clicked()
{
    const QJsonArray valueArray = currentValueArray();
    if (valueArray.isEmpty())
        return;
    QJsonObject last = valueArray.last().toObject();
    last.remove(QStringLiteral("value_part_action"));
    // refresh settles the page once more from the last entry. With just the common parameters left
    // there is no action to remove, and it goes back to the values page.
    ui->stackedWidget->setCurrentWidget(ui->actionsPage);
    // An entry that was no object stays as it was.
    if (valueArray.last().isObject())
        replaceValuePart(valueArray.size() - 1, last);
    refresh();
}

void RecordDesigner::on_removePreviousValueButton_clicked()
{
    QJsonArray valueArray = currentValueArray();
    // The common parameters are no value: they stay.
    if (valueArray.size() < 2)
        return;
    valueArray.removeLast();
    setCurrentValueArray(valueArray);
    // The part before the removed one still holds its action, so another value is due: [common, A
    // +, B] becomes [common, A +].
    ui->stackedWidget->setCurrentWidget(ui->valuesPage);
    refresh();
}

// Stops at the first element that fails. OK returns to the dialog with the formula unchanged, any
// other answer rejects it, and neither reaches accept. Elements of another type are passed over,
// and an empty formula is accepted.
void RecordDesigner::on_buttonBox_accepted()
{
    for (const QJsonValue &element : qAsConst(formula)) {
        const QString type = DatabaseFormula::elementType(element);
        if (!DatabaseFormula::isType(type, "static") && !DatabaseFormula::isType(type, "dynamic"))
            continue;
        QString errors;
        if (DatabaseFormula::validateElement(element, errors))
            continue;
        if (critical(this, tr("Error"),
                     tr("Formula contains errors: %1\nPress Ok to edit formula or Cancel to discard changes.").arg(errors),
                     QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            reject();
        return;
    }
    accept();
}

void RecordDesigner::on_buttonBox_rejected()
{
    reject();
}
