#ifndef TRANSLATORS_TRANSLATORLIST_H
#define TRANSLATORS_TRANSLATORLIST_H

#include "abstracttranslator.h"

#include <QList>
#include <QString>

namespace translators {

// One instance of each language, built on first use and never freed, in the order of the
// brand search: TSPL/TSPL2, ZPL II, DPL, TPCL, SBPL, JScript, EPL, DP, EZPL.
const QList<AbstractTranslator *> &allTranslators();

// By language key ("ZPL", any case) first, else by brand; null when none fits.
// The caller does not own the result.
AbstractTranslator *createTranslator(QString language, QString manufacturer);

} // namespace translators

#endif
