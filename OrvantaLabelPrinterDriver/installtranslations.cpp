#include "installtranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace {

QString localeName(const QString &localeText)
{
    QStringList parts = localeText.split(QLatin1Char('_'));
    if (parts.size() == 2) {
        QString language = parts.at(0);
        // 1C sends three-letter language codes ("rus", "eng"); Qt wants the two-letter ones.
        if (language.size() == 3)
            language.remove(2, 1);
        return language + QLatin1Char('_') + parts.at(1).toUpper();
    }
    if (localeText == QLatin1String("rus"))
        return QStringLiteral("ru_RUS");
    return localeText;
}

// Later installed translators are searched first, so the last name wins a conflict.
const char *const translationNames[] = {
    "qt", "Common", "OrvantaLabelPrinterDriver", "LabelDesigner", "Render", "Printer", "Template",
};

// Qt's own texts that a person meets in the driver's windows (standard buttons of message boxes,
// button boxes and input dialogs, JSON parser errors) come from Qt's catalogue in its
// translations folder, not from the resources.
const char qtCatalogue[] = "qtbase";

} // namespace

bool installTranslations(const QString &localeText, InstalledTranslators &list)
{
    const QLocale locale(localeName(localeText));
    // Compared with what this list was installed for rather than with the process default:
    // on a Russian system the default is Russian before anything was installed, and a new
    // application object starts without the translators of the one it replaced.
    if (list.locale && *list.locale == locale && list.isIntact())
        return false;

    QLocale::setDefault(locale);
    for (const QPointer<QTranslator> &translator : qAsConst(list.translators)) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    list.translators.clear();
    list.locale = locale;

    if (locale.language() == QLocale::English)
        return false;

    QList<QTranslator *> own;
    for (const char *name : translationNames) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QLatin1String(name), QStringLiteral("_"),
                             QStringLiteral(":/translations"), QStringLiteral(".qm")))
            own.append(translator);
        else
            delete translator;
    }
    // Qt's catalogue only beside the driver's own, so that a window speaks one language; it is
    // installed first, so that the driver's texts win a conflict.
    if (!own.isEmpty()) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QLatin1String(qtCatalogue), QStringLiteral("_"),
                             QLibraryInfo::location(QLibraryInfo::TranslationsPath), QStringLiteral(".qm")))
            own.prepend(translator);
        else
            delete translator;
    }
    for (QTranslator *translator : qAsConst(own)) {
        if (QCoreApplication::installTranslator(translator))
            list.translators.append(translator);
        else
            delete translator;
    }
    return true;
}
