#ifndef TRANSLATORS_DP_TRANSLATOR_H
#define TRANSLATORS_DP_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// DP: the label as a run-length image in a print buffer after SETUP lines; CR LF line ends.
class DP_Translator final : public AbstractTranslator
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
