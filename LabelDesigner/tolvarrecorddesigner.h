#ifndef TOLVARRECORDDESIGNER_H
#define TOLVARRECORDDESIGNER_H

#include "formatting.h"
#include "tolvarcatalogue.h"

#include <QDialog>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

class QComboBox;

namespace Ui {
class TolvarRecordDesigner;
}

// The formula dialog of fields in templates imported from TolvarSmartPrint. A text field gets
// the Value and Expression tabs, a barcode field the Barcode tab; the formula under
// construction always stands in the formula line, and that line is the result of OK.
// The caller runs exec() and, when it returns Accepted, stores result as the field's value.
class TolvarRecordDesigner : public QDialog
{
    Q_OBJECT

public:
    using RecordType = TolvarCatalogue::RecordType;

    TolvarRecordDesigner(bool textMode, bool barcodeMode, const QString &value,
                         const labels::Formatting::UserFields &userFields, QWidget *parent = nullptr);
    ~TolvarRecordDesigner() override;

    // The formula line when the dialog was accepted, empty when it was rejected.
    QString result;

private slots:
    void FillRecords(const labels::Formatting::UserFields &userFields);
    void FillTables();
    void FillBarcodeTypes();
    void FillFormats();
    void ConnectSlots();

    void on_TolvarRecordDesigner_accepted();
    void on_TolvarRecordDesigner_rejected();
    void on_OkBtn_clicked();
    void on_CancelBtn_clicked();
    void tabWidget_currentChanged(int index);

    // Value tab.
    void ValueTableComboBox_currentIndexChanged(int index);
    void ValueFieldComboBox_currentIndexChanged(const QString &text);
    void ValueFormatButton_clicked();
    void ValueFormatComboBox_currentIndexChanged();
    RecordType GetRecordTypeFromName(const QString &recordName);
    void SetFormatValues(const QString &recordName);
    void SetFormat();
    void RemoveFormat();

    // Expression tab.
    void DoubleRadioButton_clicked(bool checked);
    void IntRadioButton_clicked(bool checked);
    void DateTimeRadioButton_clicked(bool checked);
    void StringRadioButton_clicked(bool checked);
    void ExpressionTableComboBox_currentIndexChanged(const QString &table);
    void on_ExpressionFieldComboBox_currentIndexChanged(const QString &text);
    void ExpressionAddValueButton_clicked();
    void on_ExpressionAddActionButton_clicked();
    void on_ExpressionDeleteButton_clicked();
    void SetEnableForValue();
    void SetEnableForAction();
    void CalculateResultFormula();
    void on_ExpressionFormatButton_clicked();
    void ExpressionFormatComboBox_currentIndexChanged(int index);
    void on_ExpressionDBButton_clicked();
    void SetDB();
    void RemoveDB();
    void ExpressionDBTableComboBox_currentIndexChanged(int index);
    void ExpressionDBFieldComboBox_currentIndexChanged(int index);

    // Barcode tab.
    void on_BarcodeTypeComboBox_currentIndexChanged(int index);
    void on_BarcodeTableComboBox_currentIndexChanged(int index);
    void on_BarcodeTableComboBox_currentIndexChanged(const QString &table);
    void on_BarcodeAddButton_clicked();
    void on_BarcodeDeleteButton_clicked();
    void UpdateBarcodeFormula();

    // Character limits.
    void LimitCharactersButton_clicked();
    void LimitCharacters_Value();
    void LimitCharacters_Exp();
    void LimitCharacters_Barcode();
    bool LimitCharacters_getChar(QString &text);
    bool LimitCharacters_getCharFromList(QStringList list, int &indxStart, QString &limit);

private:
    struct Barcode
    {
        QString type;
        QStringList items;
    };
    struct Expression
    {
        RecordType type = TolvarCatalogue::Double;
        QStringList parts;
    };

    void startExpression(RecordType type);
    void setExpectingValue(bool value);
    // Asks the start item and the limit and limits the list; false when nothing changed.
    bool limitList(QStringList &list);
    bool askLiteral(QString &literal);
    void inputError(const QString &message);
    // The formula name of the selected entry of a field list, or of the first entry of the
    // group that carries text when text is not the selected one.
    QString entryName(const QComboBox *fields, int group, const QString &text) const;
    void fillFields(QComboBox *fields, const QList<TolvarCatalogue::Entry> &entries);
    void fillBarcodeFields(const QString &table);
    void setDateFieldsEnabled(bool enabled);
    void restoreSaveTarget(const QString &save);

    // The catalogue entry a stored formula names: the entry whose formula name the text is,
    // else the first entry showing the text in the last of the groups that have one.
    struct StoredEntry
    {
        int group = -1;
        QString name;
    };
    QList<int> allGroups() const;
    // Codes empty: the whole group.
    StoredEntry findStoredEntry(const QList<int> &groups, const QList<int> &codes, const QString &text) const;

    Ui::TolvarRecordDesigner *ui;
    QString format;
    QString saveField;
    Barcode barcode;
    Expression expression;
    QList<TolvarCatalogue::GroupEntries> records;
    QStringList tables;
    QStringList barcodeTypes;
    QStringList doubleFormats;
    QStringList dateTimeFormats;
    int currentExpressionTable = 0;
};

#endif
