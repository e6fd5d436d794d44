#ifndef TRANSLATORS_EZPL_TRANSLATOR_H
#define TRANSLATORS_EZPL_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// EZPL: the label as one raw Q bitmap (a 1 bit prints); CR line ends.
class EZPL_Translator final : public AbstractTranslator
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
