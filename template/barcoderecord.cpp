/*
 * Reads and writes a barcode field as XML attributes, and links the type words to their numbers.
 * Reading builds one AttributeIndex, passes it through the base record and then takes the
 * barcode's own attributes, throwing XmlFormatException at the first compulsory one that is
 * missing or at an unknown type. Writing also lets the base go first.
 */
#include "barcoderecord.h"

#include "attributeindex.h"
#include "xmlformatexception.h"
#include "xmlhelpers.h"

#include <QObject>

namespace labels {

namespace {

void registerBarcodeMetaType()
{
    qRegisterMetaType<BarcodeRecord::BarcodeType>("labels::BarcodeRecord::BarcodeType");
}

} // namespace

// Runs the function during static initialisation, so the type name is registered without a call
// from elsewhere.
Q_CONSTRUCTOR_FUNCTION(registerBarcodeMetaType)

const QStringList BarcodeRecord::typeNames = {
    QStringLiteral("ean8"), QStringLiteral("ean13"), QStringLiteral("ean135"), QStringLiteral("ean128"),
    QStringLiteral("databaromni"), QStringLiteral("databaromnistacked"), QStringLiteral("databarexpanded"),
    QStringLiteral("databarexpandedstacked"), QStringLiteral("code39"), QStringLiteral("code128"),
    QStringLiteral("code16k"), QStringLiteral("code93"), QStringLiteral("pdf417"), QStringLiteral("datamatrix"),
    QStringLiteral("qrcode"), QStringLiteral("itf14"),
};

// The plain members have no initialisers in the class, so a new one must be set here or it starts
// indeterminate.
BarcodeRecord::BarcodeRecord()
    : m_type(Code128), m_height(10), m_printHri(true), m_fontSize(8), m_checkSymbol(false), m_width(-1),
      m_formula(false)
{
}

void BarcodeRecord::readXml(const QDomElement &element)
{
    readAttributes(AttributeIndex(element));
}

void BarcodeRecord::readAttributes(const AttributeIndex &attributes)
{
    BaseRecord::readAttributes(attributes);
    for (const char *name : {"type", "height"}) {
        if (!attributes.has(QLatin1String(name)))
            throw XmlFormatException(noAttributeMessage().arg(QLatin1String(name), fieldName()));
    }
    const QString typeText = attributes.value(QStringLiteral("type"));
    // The position in the list is the type number: "EAN13" is lowered to "ean13", found at 1 and
    // stored as Ean13. A word not in the list gives -1.
    const int type = typeNames.indexOf(typeText.toLower());
    if (type < 0) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the type text
        // stays as it is.
        const QString where = QObject::tr("%2. Uknown barcode type %1").arg(typeText, fieldName());
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("type"), where));
    }
    m_type = type;
    m_height = attributes.doubleValue(QStringLiteral("height"), 0);
    m_printHri = attributes.boolValue(QStringLiteral("printhri"), true);
    // Compulsory only while printhri is true, which is also the fallback for printhri.
    if (m_printHri && !attributes.has(QStringLiteral("fontsize")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("fontsize"), fieldName()));
    m_fontSize = attributes.intValue(QStringLiteral("fontsize"), 0);
    m_checkSymbol = attributes.boolValue(QStringLiteral("checksymbol"), false);
    m_width = attributes.intValue(QStringLiteral("width"), -1);
    m_formulaString = attributes.value(QStringLiteral("formulaString"));
    m_jsonValue = attributes.value(QStringLiteral("jsonValue"));
    m_formula = attributes.boolValue(QStringLiteral("formula"), false);
}

void BarcodeRecord::writeXml(QDomElement &element) const
{
    BaseRecord::writeXml(element);
    // setType() takes any int and at() needs an index from 0 to 15, so other numbers leave the
    // attribute out.
    if (m_type >= 0 && m_type < typeNames.size())
        element.setAttribute(QStringLiteral("type"), typeNames.at(m_type));
    setDoubleAttribute(element, QStringLiteral("height"), m_height);
    // -1 is left out, and it is also the reader's fallback for width.
    if (m_width != -1)
        element.setAttribute(QStringLiteral("width"), m_width);
    element.setAttribute(QStringLiteral("fontsize"), m_fontSize);
    element.setAttribute(QStringLiteral("checksymbol"), m_checkSymbol ? QStringLiteral("true") : QStringLiteral("false"));
    element.setAttribute(QStringLiteral("printhri"), m_printHri ? QStringLiteral("true") : QStringLiteral("false"));
    element.setAttribute(QStringLiteral("formulaString"), m_formulaString);
    element.setAttribute(QStringLiteral("jsonValue"), m_jsonValue);
    element.setAttribute(QStringLiteral("formula"), m_formula ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace labels
