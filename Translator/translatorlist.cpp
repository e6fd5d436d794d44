#include "translatorlist.h"

#include "dlp_translator.h"
#include "dp_translator.h"
#include "epl_translator.h"
#include "ezpl_translator.h"
#include "jscript_translator.h"
#include "sbpl_translator.h"
#include "tpcl_translator.h"
#include "tspl_tspl2_translator.h"
#include "zpl_translator.h"

#include <utility>

namespace translators {

const QList<AbstractTranslator *> &allTranslators()
{
    // Objects, not heap allocations: the list's destruction at exit (or when a host unloads
    // the library) must not leave the translators behind.
    static TSPL_TSPL2_Translator tspl;
    static ZPL_Translator zpl;
    static DLP_Translator dpl;
    static TPCL_Translator tpcl;
    static SBPL_Translator sbpl;
    static JScript_Translator jscript;
    static EPL_Translator epl;
    static DP_Translator dp;
    static EZPL_Translator ezpl;
    static const QList<AbstractTranslator *> list {
        &tspl, &zpl, &dpl, &tpcl, &sbpl, &jscript, &epl, &dp, &ezpl,
    };
    return list;
}

AbstractTranslator *createTranslator(QString language, QString manufacturer)
{
    // Keys in the order they are tried, with the translator's place in allTranslators().
    static const std::pair<const char *, int> keys[] = {
        {"DPL", 2}, {"EPL", 6}, {"TPCL", 3}, {"TSPL", 0}, {"ZPL", 1},
        {"DP", 7}, {"EZPL", 8}, {"SBPL", 4}, {"JSCRIPT", 5},
    };
    const QList<AbstractTranslator *> &list = allTranslators();
    const QString key = language.toUpper();
    for (const auto &entry : keys) {
        if (key == QLatin1String(entry.first))
            return list.at(entry.second);
    }
    for (AbstractTranslator *translator : list) {
        if (translator->matchesManufacturer(manufacturer))
            return translator;
    }
    return nullptr;
}

} // namespace translators
