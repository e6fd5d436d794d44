// The Russian translations compiled into the library: every text the library's code offers for
// translation has a finished Russian text in resources/translations, and the translators that
// the installer puts in place for a Russian locale really give that text. Both lists are read
// afresh on every run, so new contexts (dialogs, the designer, formulas) are held to the same.
#include "installtranslations.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString projectDir = QStringLiteral(TESTS_SOURCE_DIR "/..");
const QString translationsDir = projectDir + QStringLiteral("/resources/translations");

// Folders of the project that hold no library code.
const QStringList notLibraryFolders = { "tests", "bench", "examples", "resources", "scripts", "samples" };

struct Message
{
    QString file;       // the .ts file, without its folder
    QString context;
    QString source;
    QString comment;    // the disambiguation, empty when there is none
    bool finished;      // no "unfinished" mark
    QStringList texts;  // the translation, or its plural forms

    QString key() const { return context + QLatin1Char('\n') + source + QLatin1Char('\n') + comment; }
};

// The live messages of a .ts file (obsolete and vanished ones are no longer in the code).
QList<Message> readTs(const QString &path, QString *error)
{
    QFile file(path);
    QDomDocument document;
    QString parseError;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, &parseError)) {
        *error = QStringLiteral("%1: %2").arg(path, parseError);
        return {};
    }
    QList<Message> messages;
    const QDomNodeList contexts = document.documentElement().elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            const QString type = translation.attribute(QStringLiteral("type"));
            if (type == QLatin1String("obsolete") || type == QLatin1String("vanished"))
                continue;
            QStringList texts;
            const QDomNodeList forms = translation.elementsByTagName(QStringLiteral("numerusform"));
            for (int f = 0; f < forms.size(); ++f)
                texts << forms.at(f).toElement().text();
            if (forms.isEmpty())
                texts << translation.text();
            messages.append({ QFileInfo(path).fileName(), name, m.firstChildElement(QStringLiteral("source")).text(),
                              m.firstChildElement(QStringLiteral("comment")).text(),
                              type != QLatin1String("unfinished"), texts });
        }
    }
    return messages;
}

QList<Message> committedMessages(QString *error)
{
    QList<Message> messages;
    const QStringList files = QDir(translationsDir).entryList({ QStringLiteral("*_ru.ts") }, QDir::Files, QDir::Name);
    for (const QString &name : files)
        messages += readTs(QDir(translationsDir).filePath(name), error);
    if (files.isEmpty())
        *error = QStringLiteral("no .ts files in %1").arg(translationsDir);
    return messages;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void committedTranslations_data();
    void committedTranslations();
    void codeTextsHaveTranslations();
    void qtOwnTexts();

private:
    InstalledTranslators installed;
};

void TestTranslations::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // English first, so that the Russian request below counts as a change on any system.
    installTranslations(QStringLiteral("en_US"), installed);
    QVERIFY(installTranslations(QStringLiteral("ru_RU"), installed));
}

void TestTranslations::cleanupTestCase()
{
    installTranslations(QStringLiteral("en_US"), installed);
}

void TestTranslations::committedTranslations_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QStringList>("texts");
    QString error;
    const QList<Message> messages = committedMessages(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const Message &m : messages) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3").arg(m.file, m.context, m.source)))
            << m.context << m.source << m.comment << m.finished << m.texts;
    }
}

// Each message of each .ts file is finished, not empty, and what the installed translators
// give for it at run time: the compiled .qm is in the resources and the installer loads it.
void TestTranslations::committedTranslations()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(bool, finished);
    QFETCH(QStringList, texts);

    QVERIFY2(finished, "marked unfinished");
    for (const QString &text : texts)
        QVERIFY2(!text.isEmpty(), "empty translation");
    const QByteArray c = context.toUtf8(), s = source.toUtf8(), d = comment.toUtf8();
    const char *disambiguation = comment.isEmpty() ? nullptr : d.constData();
    if (texts.size() == 1) {
        QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(), disambiguation), texts.at(0));
        return;
    }
    // Russian plural forms: one (1), few (2), many (5).
    const int counts[] = { 1, 2, 5 };
    for (int form = 0; form < texts.size() && form < 3; ++form)
        QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(), disambiguation, counts[form]),
                 texts.at(form));
}

// Every text that the library's code and forms offer for translation, as Qt's own lupdate finds
// it, stands in one of the .ts files: a text that is in none stays English for Russian users.
void TestTranslations::codeTextsHaveTranslations()
{
    QStringList folders;
    const QFileInfoList entries = QDir(projectDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!notLibraryFolders.contains(entry.fileName()) && !entry.fileName().startsWith(QLatin1String("build")))
            folders << entry.canonicalFilePath();
    }
    QVERIFY(folders.contains(QDir(projectDir + QStringLiteral("/OrvantaLabelPrinterDriver")).canonicalPath()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString found = dir.filePath(QStringLiteral("found_ru.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE_PATH), QStringList{ QStringLiteral("-silent"), QStringLiteral("-recursive"),
                                                            QStringLiteral("-locations"), QStringLiteral("none") }
                                                   + folders + QStringList{ QStringLiteral("-ts"), found });
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAllStandardError().constData());

    QString error;
    QSet<QString> translated;
    for (const Message &m : committedMessages(&error))
        translated.insert(m.key());
    const QList<Message> inCode = readTs(found, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!inCode.isEmpty());
    QStringList missing;
    for (const Message &m : inCode) {
        if (!translated.contains(m.key()))
            missing << QStringLiteral("%1: \"%2\"").arg(m.context, m.source);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("in no .ts file of resources/translations:\n")
                                           + missing.join(QLatin1Char('\n'))));
}

// Qt's own texts beside the driver's: the standard buttons' words (as the platform theme gives
// them to every button box and message box) and the JSON parser's errors, as Qt's Russian
// catalogue words them.
void TestTranslations::qtOwnTexts()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    QJsonParseError error;
    QJsonDocument::fromJson("[1,", &error);
    QCOMPARE(error.errorString(), QStringLiteral("незавершённый массив"));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
