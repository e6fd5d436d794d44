#include "barcoderecord.h"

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

Q_CONSTRUCTOR_FUNCTION(registerBarcodeMetaType)

const QStringList BarcodeRecord::typeNames = {
    QStringLiteral("ean8"), QStringLiteral("ean13"), QStringLiteral("ean135"), QStringLiteral("ean128"),
    QStringLiteral("databaromni"), QStringLiteral("databaromnistacked"), QStringLiteral("databarexpanded"),
    QStringLiteral("databarexpandedstacked"), QStringLiteral("code39"), QStringLiteral("code128"),
    QStringLiteral("code16k"), QStringLiteral("code93"), QStringLiteral("pdf417"), QStringLiteral("datamatrix"),
    QStringLiteral("qrcode"), QStringLiteral("itf14"),
};

BarcodeRecord::BarcodeRecord()
    : m_type(Code128), m_height(10), m_printHri(true), m_fontSize(8), m_checkSymbol(false), m_width(-1),
      m_formula(false)
{
}

void BarcodeRecord::readXml(const QDomElement &element)
{
    BaseRecord::readXml(element);
    for (const char *name : {"type", "height"}) {
        if (!hasAttributeNoCase(element, QLatin1String(name)))
            throw XmlFormatException(noAttributeMessage().arg(QLatin1String(name), fieldName()));
    }
    const QString typeText = attributeNoCase(element, QStringLiteral("type"));
    const int type = typeNames.indexOf(typeText.toLower());
    if (type < 0) {
        const QString where = QObject::tr("%2. Uknown barcode type %1").arg(typeText, fieldName());
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("type"), where));
    }
    m_type = type;
    m_height = doubleAttribute(element, QStringLiteral("height"), 0);
    m_printHri = boolAttribute(element, QStringLiteral("printhri"), true);
    if (m_printHri && !hasAttributeNoCase(element, QStringLiteral("fontsize")))
        throw XmlFormatException(noAttributeMessage().arg(QStringLiteral("fontsize"), fieldName()));
    m_fontSize = intAttribute(element, QStringLiteral("fontsize"), 0);
    m_checkSymbol = boolAttribute(element, QStringLiteral("checksymbol"), false);
    m_width = intAttribute(element, QStringLiteral("width"), -1);
    m_formulaString = attributeNoCase(element, QStringLiteral("formulaString"));
    m_jsonValue = attributeNoCase(element, QStringLiteral("jsonValue"));
    m_formula = boolAttribute(element, QStringLiteral("formula"), false);
}

void BarcodeRecord::writeXml(QDomElement &element) const
{
    BaseRecord::writeXml(element);
    if (m_type >= 0 && m_type < typeNames.size())
        element.setAttribute(QStringLiteral("type"), typeNames.at(m_type));
    setDoubleAttribute(element, QStringLiteral("height"), m_height);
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
