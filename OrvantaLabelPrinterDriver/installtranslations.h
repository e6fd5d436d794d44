#ifndef INSTALLTRANSLATIONS_H
#define INSTALLTRANSLATIONS_H

#include "installedtranslators.h"

#include <QString>

// Maps a 1C locale text ("rus", "ru_RU", "rus_rus", "en_US", ...) to a Qt locale, makes it the
// process's default locale and installs the compiled-in Russian translations for it, with Qt's
// own catalogue of its texts beside them (from Qt's translations folder), replacing the
// translators of the list. Returns whether translations were (re)installed: false when the
// locale is the one the list was last installed for, or when it is English.
bool installTranslations(const QString &localeText, InstalledTranslators &list);

#endif // INSTALLTRANSLATIONS_H
