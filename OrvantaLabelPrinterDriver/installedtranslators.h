#ifndef INSTALLEDTRANSLATORS_H
#define INSTALLEDTRANSLATORS_H

#include <QList>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <optional>

// The translators one road into the library has installed, and the locale they were installed
// for. The translators are children of the application object they were installed in, so they
// vanish with it; the guarded pointers then read null and the list knows it must install again.
struct InstalledTranslators
{
    QList<QPointer<QTranslator>> translators;
    std::optional<QLocale> locale;   // unset until the first installation

    // Whether every translator installed for the locale still lives.
    bool isIntact() const
    {
        for (const QPointer<QTranslator> &translator : translators) {
            if (translator.isNull())
                return false;
        }
        return true;
    }
};

// The earlier name of the list, kept for the roads that hold one.
using TranslatorList = InstalledTranslators;

#endif // INSTALLEDTRANSLATORS_H
