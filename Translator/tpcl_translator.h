#ifndef TRANSLATORS_TPCL_TRANSLATOR_H
#define TRANSLATORS_TPCL_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// TPCL: the label as {SG graphics compressed line against line with change flags; LF line ends.
class TPCL_Translator final : public AbstractTranslator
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
