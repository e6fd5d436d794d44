#ifndef TRANSLATORS_EPL_TRANSLATOR_H
#define TRANSLATORS_EPL_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// EPL: the label as one GW bitmap (a 0 bit prints); CR LF line ends. Chosen only by its key.
class EPL_Translator final : public AbstractTranslator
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
