// The formula dialogs in Russian: the compiled-in catalogue translates their forms, the texts
// their code builds, and the field catalogue, and a stored formula still reads back.

#include "databaseformula.h"
#include "recorddesigner.h"
#include "tolvarcatalogue.h"
#include "tolvarrecorddesigner.h"

#include "formulatestkit.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QLibraryInfo>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace FormulaTestKit;
using labels::Formatting;

// QtTest runs initTestCase before the other slots, so each of them sees the translated texts. The
// translators are members because an installed QTranslator must outlive its use: its destructor
// takes it out of the application again.
class TstFormulaTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueIsComplete();
    void databaseDialog();
    void tolvarDialog();

private:
    QTranslator m_translator;
    QTranslator m_qtTranslator;
};

void TstFormulaTranslations::initTestCase()
{
    // The load tries the full locale name first and then shorter ones, so for ru_RU a file named
    // LabelDesigner_ru.qm is found too. The path lies in the compiled-in resources, which main
    // registers.
    QVERIFY(m_translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("LabelDesigner"),
                              QStringLiteral("_"), QStringLiteral(":/translations"), QStringLiteral(".qm")));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
    // Qt's own catalogue, as the driver installs it beside its own: the standard buttons.
    QVERIFY(m_qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                                QStringLiteral("_"), QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                                QStringLiteral(".qm")));
    QVERIFY(QCoreApplication::installTranslator(&m_qtTranslator));
}

// Every text of the contexts has a Russian translation that keeps its place markers.
void TstFormulaTranslations::catalogueIsComplete()
{
    // The check reads the .ts source, as the state of a translation is recorded there.
    QFile file(QStringLiteral(TESTS_SOURCE_DIR "/../resources/translations/LabelDesigner_ru.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument ts;
    QVERIFY(ts.setContent(&file));
    const QDomNodeList messages = ts.elementsByTagName(QStringLiteral("message"));
    // Without this lower bound, a file with no messages would skip the loop and its checks.
    QVERIFY(messages.size() > 100);
    QStringList contexts;
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement message = messages.at(i).toElement();
        const QString source = message.firstChildElement(QStringLiteral("source")).text();
        const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
        // A type attribute marks a translation as unfinished or no longer in use, so a text counts
        // as translated when it is filled in and has no such attribute.
        QVERIFY2(!translation.text().isEmpty() && !translation.hasAttribute(QStringLiteral("type")), qPrintable(source));
        // A translation that lost its %1 would drop the value put in by arg(), and one with a %1
        // of its own would show the marker to the user.
        QCOMPARE(translation.text().contains(QLatin1String("%1")), source.contains(QLatin1String("%1")));
        // Messages are joined line by line, so a lost line end would run two errors together.
        QCOMPARE(translation.text().endsWith(QLatin1Char('\n')), source.endsWith(QLatin1Char('\n')));
        // In a .ts file the name element is a sibling of the messages inside their context
        // element.
        const QString context = message.parentNode().firstChildElement(QStringLiteral("name")).text();
        if (!contexts.contains(context))
            contexts << context;
    }
    // The designer's own contexts share the file.
    for (const char *context : {"QObject", "RecordDesigner", "TolvarRecordDesigner"})
        QVERIFY2(contexts.contains(QLatin1String(context)), context);
}

void TstFormulaTranslations::databaseDialog()
{
    // A stored datetime element is opened because the units list checked below belongs to that
    // type. Its value_type stays the untranslated "datetime" while the dialog shows the Russian
    // name.
    RecordDesigner dialog(QStringLiteral(R"([{"element_type":"dynamic","element_value":[{"value_type":"datetime"}]}])"),
                          QList<Formatting::ExpressionTable>());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Конструктор формул полей этикетки"));
    QCOMPARE(items(widget<QComboBox>(&dialog, "valueTypeComboBox")),
             (QStringList{"Целое", "Число", "Текст", "Дата и время"}));
    QCOMPARE(items(widget<QComboBox>(&dialog, "unitsComboBox")), (QStringList{"Дни", "Часы", "Минуты", "Месяцы", "Годы"}));
    QCOMPARE(dialog.formulaString(), QStringLiteral("Элемент формулы([Дата и время])"));
    QCOMPARE(widget<QPushButton>(&dialog, "dbSaveButton")->text(), QStringLiteral("Сохранить в БД"));
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    // This text comes from Qt's own catalogue, so it shows that the second translator is in use.
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    saveScreenshot(&dialog, QStringLiteral("record_designer_russian"));
    QString errors;
    // The array holds a single empty object, which stands where the header goes, so no value
    // follows it and the error is the one about missing values.
    QVERIFY(!DatabaseFormula::validateDynamicElement(QJsonArray{QJsonObject()}, errors));
    QCOMPARE(errors, QStringLiteral("В элементе формулы не указаны значения.\n"));
}

void TstFormulaTranslations::tolvarDialog()
{
    const QStringList groups = TolvarCatalogue::groupNames();
    QCOMPARE(groups.first(), QStringLiteral("Документ"));
    // The formula names its group and field by untranslated keys. The lists below must show them
    // in Russian, while the formula line keeps Doc.Date{dd.MM.yy} as stored.
    TolvarRecordDesigner dialog(true, false, QStringLiteral("Doc.Date{dd.MM.yy}"), Formatting::UserFields());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Конструктор формул TolvarSmartPrint"));
    QCOMPARE(widget<QTabWidget>(&dialog, "tabWidget")->tabText(1), QStringLiteral("Выражение"));
    QCOMPARE(widget<QComboBox>(&dialog, "ValueTableComboBox")->currentText(), QStringLiteral("Документ"));
    QCOMPARE(widget<QComboBox>(&dialog, "ValueFieldComboBox")->currentText(), QStringLiteral("Дата"));
    // The button offers removal because the stored formula already carries a format in braces.
    QCOMPARE(widget<QPushButton>(&dialog, "ValueFormatButton")->text(), QStringLiteral("Удалить формат"));
    QCOMPARE(widget<QLabel>(&dialog, "FormulaLabel")->text(), QStringLiteral("Doc.Date{dd.MM.yy}"));
    saveScreenshot(&dialog, QStringLiteral("tolvar_russian"));
}

int main(int argc, char **argv)
{
    // Resources linked in from a static library are not registered by themselves, and the
    // catalogue could not be loaded without this call.
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    TstFormulaTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formulatranslations.moc"
