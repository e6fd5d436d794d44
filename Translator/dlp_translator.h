#ifndef TRANSLATORS_DLP_TRANSLATOR_H
#define TRANSLATORS_DLP_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// DPL: the label stored as the PCX image "LBL", printed from a label format and removed; CR line ends.
class DLP_Translator final : public AbstractTranslator
{
public:
    QByteArray translate(const QImage &label, PrintSettings settings) const override;
    QString languageName() const override;
    QUuid languageId() const override;
    void version(qint16 *first, qint16 *second) const override;
    bool matchesVendorId(qint16 vendorId, qint16 productId) const override;
    bool matchesManufacturer(QString manufacturer) const override;
};

} // namespace translators

#endif
