#ifndef TRANSLATORS_TSPL_TSPL2_TRANSLATOR_H
#define TRANSLATORS_TSPL_TSPL2_TRANSLATOR_H

#include "abstracttranslator.h"

namespace translators {

// TSPL/TSPL2: the label as an uncompressed BITMAP (a 0 bit prints) inside a short job; LF line ends.
class TSPL_TSPL2_Translator final : public AbstractTranslator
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
