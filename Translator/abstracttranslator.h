#ifndef TRANSLATORS_ABSTRACTTRANSLATOR_H
#define TRANSLATORS_ABSTRACTTRANSLATOR_H

#include "printsettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace translators {

// One printer language. Stateless: the instances of the process-wide list are shared freely.
class AbstractTranslator
{
public:
    virtual ~AbstractTranslator();

    // The complete command stream for one row image (a 0 bit of a Format_Mono image with
    // Qt's default table is a printed dot). Never fails: bad settings fall back to defaults.
    virtual QByteArray translate(const QImage &label, PrintSettings settings) const = 0;
    virtual QString languageName() const = 0;
    virtual QUuid languageId() const = 0;
    virtual void version(qint16 *first, qint16 *second) const = 0;
    // Compares the vendor id only.
    virtual bool matchesVendorId(qint16 vendorId, qint16 productId) const = 0;
    // Whole-name, case-insensitive comparison with the language's brands.
    virtual bool matchesManufacturer(QString manufacturer) const = 0;

protected:
    static bool matchesAnyName(const QString &manufacturer, const QStringList &names);
    static void writeVersion(qint16 *first, qint16 *second, qint16 a, qint16 b);
};

} // namespace translators

#endif
