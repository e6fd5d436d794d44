#ifndef RECORDDESIGNER_H
#define RECORDDESIGNER_H

#include "databaseformula.h"
#include "formatting.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QValidator;

namespace Ui {
class RecordDesigner;
}

// The formula dialog of fields whose template names database tables: the formula is a list of
// static texts and dynamic elements (database fields and fixed values joined by operators,
// with a value type, an optional format and an optional field that receives the result).
// The caller runs exec() and then reads jsonValue() and formulaString().
class RecordDesigner : public QDialog
{
    Q_OBJECT

public:
    RecordDesigner(const QString &jsonValue, const QList<labels::Formatting::ExpressionTable> &tables,
                   QWidget *parent = nullptr);
    ~RecordDesigner() override;

    // The compact JSON text of the formula; "[]" without elements.
    QString jsonValue() const;
    // The readable formula text; empty without elements.
    QString formulaString() const;

private slots:
    void on_formulaElementsComboBox_currentIndexChanged(int index);
    void on_addElementButton_clicked();
    void on_removeElementButton_clicked();
    void on_valueTypeComboBox_currentIndexChanged(const QString &text);
    void on_dbSaveButton_clicked();
    void on_formatButton_clicked();
    void on_dbTablesComboBox_currentIndexChanged(const QString &tableName);
    void on_dbSaveTablesComboBox_currentIndexChanged(const QString &tableName);
    void on_dbFieldRadioButton_toggled(bool checked);
    void on_fixedValueRadioButton_toggled(bool checked);
    void on_enableUnitsCheckBox_toggled(bool checked);
    void on_addValueButton_clicked();
    void on_removePreviousAction_clicked();
    void on_addActionButton_clicked();
    void on_removePreviousValueButton_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void parseFormula(const QString &json);
    void updateFormulaText();

    QJsonObject currentElement() const;
    QJsonArray currentValueArray() const;
    // The value array written into the current element, and the element into the formula.
    void setCurrentValueArray(const QJsonArray &valueArray);
    void replaceValuePart(int index, const QJsonObject &part);
    // The common parameters of the current dynamic element changed and written back.
    void editCommonParameters(const std::function<void(QJsonObject &)> &edit);
    QJsonObject createElement(const QString &kind);
    QJsonValue askStaticValue();
    QJsonValue newDynamicValue() const;
    void setSave(QJsonObject &common);
    void removeSave(QJsonObject &common);
    void setSaveButtonMode(bool add);
    void setFormat(QJsonObject &common);
    void removeFormat(QJsonObject &common);
    void setFormatButtonMode(bool set);
    void loadDynamicElement(const QJsonArray &valueArray);
    void fillElementsComboBox(int index);
    void fillTableFields();
    void setDynamicControlsEnabled(bool on);
    void applyValueTypeSettings(const QString &valueType);
    void updateAddValueButton();
    // Formula text and element list again, after every edit.
    void refresh();

    Ui::RecordDesigner *ui;
    labels::Formatting::ExpressionTable currentTable;
    QJsonArray formula;
    QList<labels::Formatting::ExpressionTable> tables;
    QStringList elementTexts;
    DatabaseFormula::Units units;
    QValidator *intValidator;
    QValidator *doubleValidator;
    QValidator *countValidator;
};

#endif
