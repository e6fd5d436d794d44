#ifndef TRANSLATORS_SBPL_TRANSLATOR_H
#define TRANSLATORS_SBPL_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// SBPL: the label turned by 180 degrees as GH hexadecimal inside STX/ESC blocks.
class SBPL_Translator final : public AbstractTranslator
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
