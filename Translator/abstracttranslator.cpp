/*
 * Helpers shared by the printer languages: a brand comparison that upper-cases both sides, and a
 * version writer that skips an output pointer when it is null.
 */
#include "abstracttranslator.h"

namespace translators {

AbstractTranslator::~AbstractTranslator() = default;

bool AbstractTranslator::matchesAnyName(const QString &manufacturer, const QStringList &names)
{
    const QString wanted = manufacturer.toUpper();
    for (const QString &name : names) {
        if (name.toUpper() == wanted)
            return true;
    }
    return false;
}

void AbstractTranslator::writeVersion(qint16 *first, qint16 *second, qint16 a, qint16 b)
{
    if (first)
        *first = a;
    if (second)
        *second = b;
}

} // namespace translators
