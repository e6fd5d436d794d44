#ifndef TRANSLATORLIST_H
#define TRANSLATORLIST_H

#include <QList>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <optional>

// The translators one road into the library has installed, and the locale they were installed
// for. The translators are children of the application object they were installed in, so they
// vanish with it; the guarded pointers then read null and the list knows it must install again.
struct TranslatorList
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

#endif // TRANSLATORLIST_H
