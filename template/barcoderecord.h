/*
 * Holds a barcode field's settings as a copyable value on top of a placed record. The setters
 * store what they are given; the type is checked only when the record passes through XML. The type
 * number ties the enum, the word table and m_type together.
 */
#ifndef LABELS_BARCODERECORD_H
#define LABELS_BARCODERECORD_H

#include "baserecord.h"

#include <QMetaType>
#include <QStringList>

namespace labels {

class BarcodeRecord final : public BaseRecord
{
public:
    // A fixed underlying type, so that any stored number is a valid value (see BorderStyle).
    enum BarcodeType : int {
        // The numbers are positions in typeNames, so both lists must keep the same order: Code128
        // is 9, and typeNames.at(9) is "code128".
        Ean8 = 0,
        Ean13,
        Ean135,
        Ean128,
        DataBarOmni,
        DataBarOmniStacked,
        DataBarExpanded,
        DataBarExpandedStacked,
        Code39,
        Code128,
        Code16k,
        Code93,
        Pdf417,
        DataMatrix,
        QrCode,
        Itf14
    };

    BarcodeRecord();
    BarcodeRecord(const BarcodeRecord &other) = default;
    BarcodeRecord &operator=(const BarcodeRecord &other) = default;
    ~BarcodeRecord() = default;

    void writeXml(QDomElement &element) const override;
    void readXml(const QDomElement &element) override;

    int type() const { return m_type; }
    // Accepts numbers outside the enum too; writeXml() then writes no type attribute.
    void setType(int type) { m_type = type; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool printHri() const { return m_printHri; }
    void setPrintHri(bool printHri) { m_printHri = printHri; }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int fontSize) { m_fontSize = fontSize; }
    bool checkSymbol() const { return m_checkSymbol; }
    void setCheckSymbol(bool checkSymbol) { m_checkSymbol = checkSymbol; }
    // Millimetres; -1 means the width comes from the encoded symbol.
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    QString formulaString() const { return m_formulaString; }
    void setFormulaString(const QString &formulaString) { m_formulaString = formulaString; }
    QString jsonValue() const { return m_jsonValue; }
    void setJsonValue(const QString &jsonValue) { m_jsonValue = jsonValue; }
    bool isFormula() const { return m_formula; }
    void setFormula(bool formula) { m_formula = formula; }

    // The sixteen XML words, indexed by the type number.
    static const QStringList typeNames;

private:
    // Can throw after the base part has been read, so a failed read may leave the record partly
    // changed.
    void readAttributes(const AttributeIndex &attributes);

    int m_type;
    double m_height;
    // While true, reading demands a "fontsize" attribute.
    bool m_printHri;
    int m_fontSize;
    bool m_checkSymbol;
    int m_width;
    QString m_formulaString;
    QString m_jsonValue;
    bool m_formula;
};

} // namespace labels

// Must stand outside the namespace with the full type name, because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(labels::BarcodeRecord::BarcodeType)

#endif
