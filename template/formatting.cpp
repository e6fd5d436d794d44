/*
 * Maps a table number to its word.
 */
#include "formatting.h"

namespace labels {

QString Formatting::tableName(Table table)
{
    switch (table) {
    case DOCUMENT: return QStringLiteral("DOCUMENT");
    case DOCHISTORY: return QStringLiteral("DOCHISTORY");
    case ITEM: return QStringLiteral("ITEM");
    case BARCODE: return QStringLiteral("BARCODE");
    case GLOBALFIELD: return QStringLiteral("GLOBALFIELD");
    }
    // Reached only by a number cast to Table that matches no enumerator; the result is a null
    // string.
    return QString();
}

} // namespace labels
