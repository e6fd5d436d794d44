#ifndef TRANSLATORS_ZPL_TRANSLATOR_H
#define TRANSLATORS_ZPL_TRANSLATOR_H

#include "abstracttranslator.h"

#include <QMap>

namespace translators {

// Repeat counts of ZPL compression and their letters: 1-19 "G"-"Y", 20, 40, ..., 400 "g"-"z".
extern const QMap<int, char> zplRepeatCodes;

// ZPL II: the label as one ^GFA field in ASCII hexadecimal with ZPL's repeat compression.
class ZPL_Translator final : public AbstractTranslator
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
