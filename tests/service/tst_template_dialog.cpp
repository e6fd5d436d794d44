/*
 * Runs the template dialog against a local template service and checks what a user or a calling
 * program would see of it: list rows, preview dots, downloaded files, message boxes and the XML it
 * returns. Before each test the templates folder is removed and a fresh service is started, whose
 * address reaches the dialog through an environment variable. A test first gives the service its
 * templates, a fixed answer or a failure, then constructs the dialog, which fetches the list by
 * itself. Waiting for the dialog to become enabled is how a test knows that the fetch is over.
 * Expected previews are drawn by the label renderer itself, so a preview is compared with a real
 * label and not with a stored picture.
 */
#include "labelrenderer.h"
#include "templatedialog.h"
#include "templatereader.h"
#include "templateserviceendpoint.h"

#include "barcodereader.h"
#include "messageboxwatcher.h"
#include "outsidetext.h"
#include "servicetesthome.h"
#include "templateservice.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QDomDocument>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Both text fields of shelf() name this font, so the dialog's preview and the label rendered for
// comparison ask for the same one.
const QString dejaVu = QStringLiteral("DejaVu Sans");

// A label of the given size: a static title, a Price text and an EAN-13 Code from the label data.
QString shelf(int width, int height, const QString &labels = QStringLiteral("<Labels/>"))
{
    // The last arg() call fills %3 and %4 in a single pass, after the sizes. A percent sign and
    // digit inside the labels text is therefore left alone, which it would not be if the labels
    // went in before another arg() call.
    return QStringLiteral(
               "<Data><Formatting Width=\"%1\" Height=\"%2\" Orientation=\"0\" ColumnCount=\"1\" TemplateVersion=\"1.1\">"
               "<text fieldname=\"Title\" static=\"true\" value=\"Fresh\" left=\"1\" top=\"1\" width=\"30\" height=\"6\" "
               "orientation=\"0\" fontname=\"%4\" fontsize=\"9\" align=\"left\" valign=\"center\" multiline=\"false\"/>"
               "<text fieldname=\"Price\" static=\"false\" value=\"\" left=\"1\" top=\"8\" width=\"40\" height=\"8\" "
               "orientation=\"0\" fontname=\"%4\" fontsize=\"14\" align=\"left\" valign=\"center\" multiline=\"false\"/>"
               "<barcode fieldname=\"Code\" static=\"false\" value=\"\" type=\"ean13\" left=\"2\" top=\"18\" "
               "height=\"14\" orientation=\"0\" printhri=\"false\" fontsize=\"8\" checksymbol=\"true\"/>"
               "</Formatting>%3</Data>")
        .arg(width)
        .arg(height)
        .arg(labels, dejaVu);
}

// The print request that a preview of shelf() must draw: the template and one label with the values.
QString previewRequest(int width, int height, const QString &price, const QString &code)
{
    // Depends on shelf() writing its default labels exactly as "<Labels/>"; in any other spelling
    // the replacement finds nothing and the request has no label to draw. Price and code go into
    // attributes unescaped, so they must not hold markup characters or quotes.
    QString xml = shelf(width, height);
    xml.replace(QStringLiteral("<Labels/>"),
                QStringLiteral("<Labels><Label Quantity=\"1\"><Record FieldName=\"Price\" Value=\"%1\"/>"
                               "<Record FieldName=\"Code\" Value=\"%2\"/></Label></Labels>")
                    .arg(price, code));
    return xml;
}

// Draws the first label of a request without the dialog. A request that the reader refuses, or one
// without labels, gives a null image, so callers have to tell that apart from a drawn label.
QImage render(const QString &request)
{
    labels::Formatting tmpl;
    QList<labels::LabelData> labelList;
    TemplateReader reader;
    if (!reader.read(request, tmpl, labelList) || labelList.isEmpty())
        return QImage();
    LabelRenderer renderer;
    // The scale has to be the dialog's own, or the sizes differ before a dot is compared: a 58x40
    // mm label becomes 464x320 dots at 8 dots per millimetre.
    renderer.setDotsPerMm(8.0f);
    renderer.setWidth(tmpl.width());
    renderer.setHeight(tmpl.height());
    return renderer.renderLabel(tmpl, labelList.first());
}

// Splits the grey range in the middle: 127 is ink, 128 is paper. Smoothed edges are thus reduced
// to two colours, and two greys on the same side of the limit count as equal.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Where the preview differs from the label drawn by the renderer: inside, dot for dot; the
// outermost dots are the one-pixel frame.
QString previewDifference(const QImage &preview, const QImage &label)
{
    // The loop below reads both images at the same coordinates, so the sizes must match first. Two
    // null images have equal sizes and no dots, which gives the empty result of a match; a caller
    // must make sure by another check that something was drawn.
    if (preview.size() != label.size())
        return QStringLiteral("size %1x%2, label %3x%4")
            .arg(preview.width()).arg(preview.height()).arg(label.width()).arg(label.height());
    // The images may come in different pixel formats; one opaque format for both leaves only the
    // colour to compare.
    const QImage a = preview.convertToFormat(QImage::Format_RGB32);
    const QImage b = label.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // On a 464x320 preview these are columns 0 and 463 and rows 0 and 319. They must be
            // ink whatever the label has there, so label ink on the very edge is not compared.
            const bool frame = x == 0 || y == 0 || x == a.width() - 1 || y == a.height() - 1;
            const bool expected = frame || isInk(b.pixel(x, y));
            if (isInk(a.pixel(x, y)) != expected)
                return QStringLiteral("dot %1,%2").arg(x).arg(y);
        }
    }
    // An empty string means no difference; otherwise the text names the first differing dot, row
    // by row from the top, which QCOMPARE then prints.
    return QString();
}

// Pads the number to twelve digits, so guid(7) ends in "000000000007". The result holds only
// characters that the dialog accepts in a file name, and guids sort in the order of their numbers.
QString guid(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// Ends with a slash, as callers append the file name directly. XDG_DATA_HOME has to point into the
// test home before this is used, because init() deletes the folder with everything in it.
QString templatesFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/OrvantaLabelPrinterDriver/Templates/");
}

// A file that can't be opened gives the same empty array as an empty file; the checks on the
// content then fail in either case.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An element, its attributes in name order and its children: the same for documents that
// differ only in attribute order and indentation.
QString canonical(const QDomElement &element)
{
    // The DOM promises no attribute order, hence the sorting. Children keep their order, and text
    // nodes, comments and the XML declaration are left out. For example, <a y="2" x="1"><b/></a>
    // becomes "a[x=1 y=2]{b[]}".
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
    attributes.sort();
    QString text = element.tagName() + QLatin1Char('[') + attributes.join(QLatin1Char(' ')) + QLatin1Char(']');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += QLatin1Char('{') + canonical(child) + QLatin1Char('}');
    return text;
}

// The outcome of the parse is not looked at here, so a comparison means something only when both
// texts are well-formed XML.
QString canonical(const QString &xml)
{
    QDomDocument document;
    document.setContent(xml);
    return canonical(document.documentElement());
}

// Returns -1 for text that is not XML, to keep it apart from 0, the count of a well-formed but
// empty table. Records are counted at any depth.
int recordCount(const QString &list)
{
    QDomDocument document;
    if (!document.setContent(list))
        return -1;
    return document.elementsByTagName(QStringLiteral("Record")).count();
}

// Takes the wording from the parser itself, so that the expected boxes don't depend on how the Qt
// in use phrases its errors. Well-formed text gives an empty message.
QString parserMessageOf(const QString &text)
{
    QString message;
    QDomDocument().setContent(text, &message);
    return message;
}

// An element named by the text with more attributes than a reader takes: the refusal quotes
// the name, which may hold anything but white space, "/" and ">".
QString crowdedElement(const QString &name)
{
    QString element = QLatin1Char('<') + name;
    // 1100 is above the limit of 1024 that the expected messages name. The attributes are numbered
    // because a repeated attribute name is an XML error of its own and would be reported instead.
    for (int i = 0; i < 1100; ++i)
        element += QStringLiteral(" a%1=\"1\"").arg(i);
    return element + QStringLiteral("/>");
}

// shelf() with its barcode named by the text and lacking its height, which the template
// reader refuses quoting the name.
QString shelfWithBarcodeNamed(const QString &name)
{
    QString xml = shelf(58, 40);
    // The name is escaped because it goes into an attribute: "<b>" is written as "&lt;b&gt;" and
    // the parser turns it back, so the reader's message quotes the original text.
    xml.replace(QStringLiteral("fieldname=\"Code\""), QStringLiteral("fieldname=\"%1\"").arg(name.toHtmlEscaped()));
    // The two text fields have heights 6 and 8, so only the barcode loses its attribute.
    xml.replace(QStringLiteral(" height=\"14\""), QString());
    return xml;
}

} // namespace

// QtTest runs the private slots as tests, feeds a test from the slot of the same name with
// "_data", and calls init() before each test and each data row. The private helpers below are not
// run as tests.
class TestTemplateDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void form();
    void formInRussian();
    void geometryKept();
    void batchesOfTen();
    void localFile();
    void order_data();
    void order();
    void preview();
    void previewKeepsLabelValue();
    void failedPreviewKeepsSelection();
    void okOnEmptyList();
    void failedList_data();
    void failedList();
    void failedBatchEndsDownload();
    void guidsNeverLeaveTheFolder();
    void hostileReplies_data();
    void hostileReplies();
    void sampleData_data();
    void sampleData();
    void outsideTextInBoxes_data();
    void outsideTextInBoxes();
    void namesInListAsTheyCame_data();
    void namesInListAsTheyCame();
    void screenshot();

private:
    // Shows the dialog and waits for its first list to be fetched.
    bool open(TemplateDialog &dialog);
    QImage previewOf(TemplateDialog &dialog) const;
    QStringList rowsOf(TemplateDialog &dialog) const;
    void clickRow(TemplateDialog &dialog, int row);
    void writeFile(const QString &guid, const QByteArray &bytes);

    // Replaced by init() for each test and data row, so templates, behaviour and recorded requests
    // don't carry over from one to the next.
    std::unique_ptr<TemplateService> service;
};

void TestTemplateDialog::initTestCase()
{
    // Resources linked in from a static library may not register by themselves. Without them
    // formInRussian() would find no translation under ":/translations".
    Q_INIT_RESOURCE(resources);
}

void TestTemplateDialog::init()
{
    // The dialog downloads only templates that have no local file. Files left by an earlier test
    // would change which guids it asks for, and batchesOfTen() counts these.
    QDir(templatesFolder()).removeRecursively();
    service = std::make_unique<TemplateService>();
    QVERIFY(service->start());
    // Must be done before a test constructs its dialog. Setting it each time also replaces the
    // empty address that one row of failedList() leaves behind.
    qputenv(TemplateServiceEndpoint::environmentVariable, service->endpoint().toUtf8());
}

// Returns false when the dialog is still disabled after 30 seconds, so callers wrap it in QVERIFY.
// Events are processed during the wait, and boxes for a bad list or template come up in that time;
// a test that expects any creates its watcher before this call.
bool TestTemplateDialog::open(TemplateDialog &dialog)
{
    dialog.show();
    // Disabled from construction until the list, fetched after one second, is in.
    return QTest::qWaitFor([&dialog] { return dialog.isEnabled(); }, 30000);
}

// Finds the label as the pixmap item in the scene of the preview widget. A null image stands for a
// missing view, a missing scene or nothing drawn yet.
QImage TestTemplateDialog::previewOf(TemplateDialog &dialog) const
{
    const auto *view = dialog.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
    if (!view || !view->scene())
        return QImage();
    for (QGraphicsItem *item : view->scene()->items()) {
        if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item))
            return pixmap->pixmap().toImage();
    }
    return QImage();
}

// A missing list widget gives no rows, just as an empty list does; the first half of the loop
// condition keeps the null pointer from being used.
QStringList TestTemplateDialog::rowsOf(TemplateDialog &dialog) const
{
    const auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QStringList rows;
    for (int i = 0; list && i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// The row must exist and be scrolled into view. A failing QVERIFY here marks the test as failed
// but returns only from this helper, and the calling test goes on.
void TestTemplateDialog::clickRow(TemplateDialog &dialog, int row)
{
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list);
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list widget itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Puts a local file in place of a download: call it before the dialog opens, and the dialog uses
// these bytes instead of asking the service for that guid. The folder has to be made first because
// init() removed it. The file is closed on return, so its content is on disk by then.
void TestTemplateDialog::writeFile(const QString &name, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(templatesFolder()));
    QFile file(templatesFolder() + name + QStringLiteral(".xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestTemplateDialog::form()
{
    // A geometry stored by an earlier dialog would be restored and replace the default size of
    // 920x536 that is checked below.
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("geoTemplatedialog"));
    service->setBehaviour(TemplateService::Behaviour::Silent);
    // Removed first, so that the value checked after construction can only have been set by the
    // dialog.
    qunsetenv("QT_DEVICE_PIXEL_RATIO");
    TemplateDialog dialog;
    QCOMPARE(qgetenv("QT_DEVICE_PIXEL_RATIO"), QByteArray("auto"));
    QCOMPARE(dialog.objectName(), QStringLiteral("TemplateDialog"));
    QCOMPARE(dialog.size(), QSize(920, 536));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Templates"));
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // Tests rely on this state: open() would return at once if a new dialog were enabled before
    // its list is in.
    QVERIFY(!dialog.isEnabled());
    QVERIFY(!dialog.windowIcon().isNull());

    // One row of the grid: the splitter's object name, then those of its left and right widgets in
    // order.
    struct Split
    {
        const char *name;
        const char *first;
        const char *second;
    };
    const auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 3);
    int row = 0;
    for (const Split &s : { Split{ "splitter", "pushButton", "progressBar" },
                            Split{ "splitter_2", "listWidget", "graphicsView" },
                            Split{ "splitter_3", "pushButton_Ok", "pushButton_Cancel" } }) {
        const auto *splitter = dialog.findChild<QSplitter *>(QLatin1String(s.name));
        QVERIFY2(splitter, s.name);
        // The counter walks down the single column, so the order of the table above is also the
        // order of the rows on screen.
        QCOMPARE(grid->itemAtPosition(row++, 0)->widget(), splitter);
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QCOMPARE(splitter->count(), 2);
        QCOMPARE(splitter->widget(0)->objectName(), QLatin1String(s.first));
        QCOMPARE(splitter->widget(1)->objectName(), QLatin1String(s.second));
    }
    const auto *refresh = dialog.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QCOMPARE(refresh->text(), QStringLiteral("Refresh"));
    QCOMPARE(refresh->maximumSize(), QSize(75, 25));
    const auto *progress = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progress->maximumHeight(), 25);
    QCOMPARE(progress->value(), 0);
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("listWidget"))->maximumWidth(), 300);
    for (const char *name : { "pushButton_Ok", "pushButton_Cancel" }) {
        const auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
        QCOMPARE(button->minimumSize(), QSize(93, 28));
        QCOMPARE(button->maximumSize(), QSize(93, 28));
    }
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Ok"))->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Cancel"))->text(), QStringLiteral("Cancel"));
    // init() removed the folder and this test writes no file, so constructing the dialog is what
    // creates it, even before any list is fetched.
    QVERIFY(QFileInfo(templatesFolder()).isDir());
}

void TestTemplateDialog::formInRussian()
{
    service->setBehaviour(TemplateService::Behaviour::Silent);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/OrvantaLabelPrinterDriver_ru.qm")));
    // The translator is installed only while the dialog is constructed. The texts compared
    // afterwards are therefore those set during construction, and they stay Russian once it is
    // removed.
    QCoreApplication::installTranslator(&translator);
    TemplateDialog dialog;
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Готовые шаблоны"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Обновить"));
    // Both letters are Cyrillic here, unlike the Latin ones that form() expects, though they look
    // the same.
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Ok"))->text(), QStringLiteral("ОК"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Cancel"))->text(), QStringLiteral("Отмена"));
}

void TestTemplateDialog::geometryKept()
{
    service->setBehaviour(TemplateService::Behaviour::Silent);
    {
        // Leaving the block destroys the dialog, and the size must be stored by then although the
        // dialog was neither shown nor closed. The stored 700x420 remains in the settings, which
        // is why form() and screenshot() remove the key before they look at the default size.
        TemplateDialog dialog;
        dialog.resize(700, 420);
    }
    const QSettings settings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo"));
    QVERIFY(!settings.value(QStringLiteral("geoTemplatedialog")).toByteArray().isEmpty());
    TemplateDialog again;
    QCOMPARE(again.size(), QSize(700, 420));
}

// 25 templates, none on disk: three get requests of 10, 10 and 5; the next refresh asks for none.
void TestTemplateDialog::batchesOfTen()
{
    // The numbers in the names have two digits so that sorting by name follows them: "Template 02"
    // comes before "Template 10". All sizes are equal, so the name alone decides the order.
    for (int i = 1; i <= 25; ++i)
        service->addTemplate(guid(i), QStringLiteral("Template %1").arg(i, 2, 10, QLatin1Char('0')), shelf(58, 40));
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QCOMPARE(watcher.boxes().size(), 0);

    const QList<TemplateService::Request> gets = service->requests(TemplateService::getPath);
    QCOMPARE(gets.size(), 3);
    QList<int> counts;
    for (const TemplateService::Request &get : gets)
        counts << recordCount(get.field(QStringLiteral("List")));
    QCOMPARE(counts, (QList<int>{ 10, 10, 5 }));
    // The table is compared as exact text, indentation and line ends included: it must list the
    // first ten guids in the order in which the service offered them.
    QString first = QStringLiteral("<!DOCTYPE Table>\n<Table>\n");
    for (int i = 1; i <= 10; ++i)
        first += QStringLiteral(" <Record Guid=\"%1\"/>\n").arg(guid(i));
    first += QStringLiteral("</Table>\n");
    QCOMPARE(gets.first().field(QStringLiteral("List")), first);
    QCOMPARE(gets.first().fields().size(), 1);
    QCOMPARE(service->requests(TemplateService::listPath).size(), 1);
    QCOMPARE(service->requests(TemplateService::listPath).first().body, QByteArray());
    for (int i = 1; i <= 25; ++i)
        QVERIFY(QFile::exists(templatesFolder() + guid(i) + QStringLiteral(".xml")));
    QCOMPARE(rowsOf(dialog).size(), 25);
    QCOMPARE(rowsOf(dialog).first(), QStringLiteral("Template 01 (58x40)"));
    const auto *progress = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progress->value(), 100);
    QVERIFY(progress->isHidden());
    const auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    // The first row is selected without a click once the list is in, so its preview is drawn and
    // OK has a template to return.
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->hasFocus());

    // Drops the requests of the first fetch, so that the counts below belong to the refresh alone.
    service->clearRequests();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    // The condition is tested before any waiting. This relies on the click having disabled the
    // dialog, or finished the refresh, before it returns; otherwise the requests would be counted
    // too early.
    QVERIFY(QTest::qWaitFor([&dialog] { return dialog.isEnabled(); }, 30000));
    QCOMPARE(service->requests(TemplateService::listPath).size(), 1);
    const QList<TemplateService::Request> again = service->requests(TemplateService::getPath);
    QCOMPARE(again.size(), 1);
    // With all 25 files on disk a get request is still sent, but its table is empty.
    QCOMPARE(again.first().field(QStringLiteral("List")), QStringLiteral("<!DOCTYPE Table>\n<Table/>\n"));
    QCOMPARE(rowsOf(dialog).size(), 25);
}

// The local file: UTF-8 with a signature, the declaration, the template indented by one space.
void TestTemplateDialog::localFile()
{
    // The plus sign and the euro sign show that the value passes from the reply to the file
    // unchanged; the euro sign takes three bytes in UTF-8, E2 82 AC, as checked below.
    const QString xml = shelf(58, 40, QStringLiteral("<Labels><Label><Record FieldName=\"Price\" Value=\"1+1 €\"/></Label></Labels>"));
    service->addTemplate(QStringLiteral("{f-1}"), QStringLiteral("One"), xml);
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    const QByteArray bytes = fileBytes(templatesFolder() + QStringLiteral("{f-1}.xml"));
    QVERIFY2(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data>\n <Formatting "),
             bytes.left(80).constData());
    QVERIFY(bytes.contains("\n  <text "));
    QVERIFY(bytes.contains("\n <Labels>\n  <Label>\n   <Record "));
    QVERIFY(bytes.contains("1+1 \xE2\x82\xAC"));
    // The first three bytes are the signature EF BB BF and not part of the XML. The comparison
    // goes through canonical() because the file is indented and the service's text is not.
    QCOMPARE(canonical(QString::fromUtf8(bytes.mid(3))), canonical(xml));

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Ok")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog returns the text of the local file, declaration and indentation included, but
    // without the signature.
    QCOMPARE(dialog.templateXml(), QString::fromUtf8(bytes.mid(3)));
}

void TestTemplateDialog::order_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("tallest-first-then-name")
        << QStringList{ "b", "A", "c" } << QList<QSize>{ { 58, 40 }, { 58, 40 }, { 100, 150 } }
        << QStringList{ "c (100x150)", "A (58x40)", "b (58x40)" };
    // With equal heights the narrower label comes first, and the name decides only between equal
    // widths. By name alone "y" would stand between "a" and "z"; its width of 100 puts it last.
    QTest::newRow("same-height-other-width")
        << QStringList{ "z", "y", "a" } << QList<QSize>{ { 58, 40 }, { 100, 40 }, { 58, 40 } }
        << QStringList{ "a (58x40)", "z (58x40)", "y (100x40)" };
    // A height of 0 is listed like any other size and simply sorts below 20. Templates whose size
    // can't be read are shown as 0x0 and end up last in the same way.
    QTest::newRow("no-height-last")
        << QStringList{ "Flat", "Big", "Small" } << QList<QSize>{ { 30, 0 }, { 100, 150 }, { 30, 20 } }
        << QStringList{ "Big (100x150)", "Small (30x20)", "Flat (30x0)" };
}

void TestTemplateDialog::order()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QStringList, rows);
    // Guids follow the order of the names column, which differs from the expected rows, so a list
    // left in the order of the service would fail.
    for (int i = 0; i < names.size(); ++i)
        service->addTemplate(guid(i), names.at(i), shelf(sizes.at(i).width(), sizes.at(i).height()));
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QCOMPARE(rowsOf(dialog), rows);
}

// The preview is the renderer's label at 8 dots per millimetre, with the sample values.
void TestTemplateDialog::preview()
{
    service->addTemplate(guid(1), QStringLiteral("Shelf"), shelf(58, 40));
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QCOMPARE(watcher.boxes().size(), 0);
    const QImage shown = previewOf(dialog);
    QCOMPARE(shown.size(), QSize(58 * 8, 40 * 8));
    // A text field without a value shows its own field name, here "Price"; the barcode shows the
    // ean13 sample of sampleData().
    const QImage expected = render(previewRequest(58, 40, QStringLiteral("Price"), QStringLiteral("123456789123")));
    QVERIFY(!expected.isNull());
    QCOMPARE(previewDifference(shown, expected), QString());

    // The EAN-13 sample scans, check digit added.
    const QString path = serviceTestHome().filePath(QStringLiteral("preview-code.png"));
    // Cuts out the barcode alone: it lies from 18 to 32 mm, and the strip from 17 to 33 mm, dots
    // 136 to 263, leaves one millimetre above and below it.
    QVERIFY(barcodetest::forDecoder(shown.copy(0, 17 * 8, shown.width(), 16 * 8), 2, -1).save(path));
    QString error;
    const QList<QJsonObject> results = barcodetest::decode({ path + QStringLiteral("\tzxing") }, &error);
    QVERIFY2(results.size() == 1, qPrintable(error));
    // The check digit for 123456789123: the digits weighted 1 and 3 in turn add up to 99, and 1 is
    // missing to the next multiple of ten, so the reader sees thirteen digits ending in 1.
    QCOMPARE(barcodetest::texts(results.first(), QStringLiteral("zxing")), QStringList{ "1234567891231" });
}

// A label of the template that gives Price a value keeps it; only Code gets a sample.
void TestTemplateDialog::previewKeepsLabelValue()
{
    service->addTemplate(guid(1), QStringLiteral("Shelf"),
                         shelf(58, 40, QStringLiteral("<Labels><Label Quantity=\"3\"><Record FieldName=\"Price\" "
                                                      "Value=\"9.99\"/></Label></Labels>")));
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    const QImage shown = previewOf(dialog);
    // The template's label has quantity 3 and the expected request has quantity 1; the quantity
    // leaves no trace in the picture, so the two must still match.
    const QImage expected = render(previewRequest(58, 40, QStringLiteral("9.99"), QStringLiteral("123456789123")));
    QCOMPARE(previewDifference(shown, expected), QString());
    // The counter-check: the same preview must differ from a label with the sample price. It
    // proves that the comparison above notices the value, and it would also fail if no picture had
    // been drawn at all.
    QVERIFY(!previewDifference(shown, render(previewRequest(58, 40, QStringLiteral("Price"),
                                                            QStringLiteral("123456789123")))).isEmpty());
}

// A template whose preview fails leaves the view and OK's template as they were.
void TestTemplateDialog::failedPreviewKeepsSelection()
{
    service->addTemplate(guid(1), QStringLiteral("A"), shelf(100, 150));
    service->addTemplate(guid(2), QStringLiteral("B broken"), shelf(58, 40));
    service->addTemplate(guid(3), QStringLiteral("C"), shelf(60, 35));
    const QByteArray broken("<Data><Formatting Width=\"58\"");
    // Written before the dialog opens, so the template counts as present and the sound one held by
    // the service is not downloaded over it.
    writeFile(guid(2), broken);
    const QString brokenBox = QStringLiteral("XML parser error ") + parserMessageOf(QString::fromLatin1(broken));

    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    // The broken file gives no size, so its row reads 0x0 and sorts last, although the service
    // holds this template as 58x40.
    QCOMPARE(rowsOf(dialog), (QStringList{ "A (100x150)", "C (60x35)", "B broken (0x0)" }));
    // The broken file was reported while the list was read: it does not parse, so it has no
    // Formatting either.
    QStringList seen;
    for (const MessageBoxWatcher::Box &box : watcher.boxes())
        seen << box.title + QLatin1Char('|') + box.text;
    QCOMPARE(seen, (QStringList{ QStringLiteral("Error|") + brokenBox,
                                 QStringLiteral("Error|No \"Formatting\" element as child of \"Data\" element") }));
    // From here on the boxes counted come from the clicks, not from reading the list.
    watcher.clear();
    const QString fileOfA = QString::fromUtf8(fileBytes(templatesFolder() + guid(1) + QStringLiteral(".xml")).mid(3));
    const QImage previewOfA = previewOf(dialog);
    QVERIFY(!previewOfA.isNull());

    // Row 2 is the broken template. Only the parser error is shown this time, without the second
    // box that came while the list was read.
    clickRow(dialog, 2);
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Error"));
    QCOMPARE(watcher.boxes().first().text, brokenBox);
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
    QCOMPARE(previewOf(dialog), previewOfA);
    // If this changed, OK would return a template other than the one still shown in the preview.
    QCOMPARE(dialog.templateXml(), fileOfA);

    // Row 1 is the 60x35 template. The count below stays at 1 because its preview opens no box,
    // and the view moves on to 480x280 dots.
    clickRow(dialog, 1);
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(previewOf(dialog).size(), QSize(60 * 8, 35 * 8));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Ok")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(canonical(dialog.templateXml()), canonical(shelf(60, 35)));
}

// With no templates at all the dialog still becomes usable and OK still accepts. Whoever calls it
// must expect an accepted result with an empty template.
void TestTemplateDialog::okOnEmptyList()
{
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QCOMPARE(rowsOf(dialog), QStringList());
    QCOMPARE(watcher.boxes().size(), 0);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Ok")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.templateXml(), QString());
}

void TestTemplateDialog::failedList_data()
{
    // 0 makes the service answer "not found", 1 empties the address variable, and 2 sends the next
    // column as the whole reply; failedList() translates these numbers.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("answer"); // for a fixed answer
    QTest::addColumn<QString>("text");
    QTest::newRow("404") << 0 << QByteArray() << "Error communicating with the server %1:Content errors";
    QTest::newRow("no-address") << 1 << QByteArray() << "The template service address is not set, see ORVANTA_TEMPLATE_SERVICE";
    // Only the part after "OK:" fills the limit, so the reply as a whole is three bytes too long.
    QTest::newRow("huge") << 2 << (QByteArray("OK:") + QByteArray(TemplateDialog::maxReplyBytes, '<'))
                          << "Answer from server is larger than 32 MiB!";
    // Only the client's own texts begin "ERROR:": the service's refusal is shown whole.
    QTest::newRow("refusal") << 2 << QByteArray("Service closed for maintenance") << "Service closed for maintenance";
    QTest::newRow("service-error") << 2 << QByteArray("ERROR:Too many requests") << "Too many requests";
    // A long answer is cut for the box, which would otherwise take minutes to lay it out.
    const QByteArray page = "<html>Proxy refused " + QByteArray(4 * 1024 * 1024, 'x');
    // The beginning of the page has 20 characters, so the box shows it with 1980 of the "x" after
    // it and then the ellipsis.
    QTest::newRow("long-refusal") << 2 << page << QString::fromLatin1(page.left(2000)) + QChar(0x2026);
}

// The reason without its "ERROR:" prefix in a critical box, and the dialog closes rejected.
void TestTemplateDialog::failedList()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    // Must happen before the dialog is constructed, and the numbers must agree with those in
    // failedList_data().
    if (kind == 0)
        service->setBehaviour(TemplateService::Behaviour::NotFound);
    else if (kind == 1)
        qputenv(TemplateServiceEndpoint::environmentVariable, QByteArray());
    else
        service->setFixedAnswer(answer);
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QElapsedTimer timer;
    timer.start();
    // Nothing in the test closes the dialog: exec() returns only because the failed list makes the
    // dialog reject itself once its box has been answered.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().title, QStringLiteral("Error"));
    // The address is filled in here because the data rows are built before init() starts the
    // service for the row. The text is tested for the placeholder first, since arg() without one
    // prints a warning.
    QCOMPARE(watcher.boxes().first().text, text.contains(QLatin1String("%1")) ? text.arg(service->endpoint()) : text);
    QCOMPARE(watcher.boxes().first().icon, QMessageBox::Critical);
    // Without a list there is nothing to ask for, so no get request may follow.
    QCOMPARE(service->requests(TemplateService::getPath).size(), 0);
}

// A get request that fails ends the download for this refresh instead of being repeated.
void TestTemplateDialog::failedBatchEndsDownload()
{
    for (int i = 1; i <= 25; ++i)
        service->addTemplate(guid(i), QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), shelf(58, 40));
    // Only the get request fails; the list itself still arrives, so the rows can be filled.
    service->setFailingPath(TemplateService::getPath);
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    // 25 missing templates would need three requests; the first failure has to stop the other two.
    QCOMPARE(service->requests(TemplateService::getPath).size(), 1);
    QCOMPARE(rowsOf(dialog).size(), 25);
    // The names come from the list and the sizes from the local files. Without files each row
    // reads 0x0, and with equal sizes the names decide the order.
    QCOMPARE(rowsOf(dialog).first(), QStringLiteral("T01 (0x0)"));
    // All 25 templates lack a file, yet the user gets a single box and not one for each row.
    QCOMPARE(watcher.boxes().size(), 1);
    QCOMPARE(watcher.boxes().first().text, QStringLiteral("Can't find template!"));
}

// A guid becomes a file name only when it holds letters, digits, "-", "{" and "}".
void TestTemplateDialog::guidsNeverLeaveTheFolder()
{
    const QString good = shelf(58, 40);
    // The same answer to the list and to the get request: every record offered both ways.
    service->setFixedAnswer(QStringLiteral(
        "OK:<Templates><Record Guid=\"../../x\" Name=\"Evil\">%1</Record><Record Guid=\"a/b\" Name=\"Evil 2\">%1</Record>"
        "<Record Guid=\"..\" Name=\"Dots\">%1</Record><Record Guid=\"good-1\" Name=\"Good\">%1</Record>"
        "<Record Name=\"No guid\">%1</Record></Templates>").arg(good).toUtf8());
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    // Records with an unacceptable guid are dropped from the list altogether. A record without a
    // guid keeps its row but has no file, hence 0x0.
    QCOMPARE(rowsOf(dialog), (QStringList{ "Good (58x40)", "No guid (0x0)" }));
    const QList<TemplateService::Request> gets = service->requests(TemplateService::getPath);
    QCOMPARE(gets.size(), 1);
    // Of five records only "good-1" is asked for; the one without a guid has nothing to ask by.
    QCOMPARE(recordCount(gets.first().field(QStringLiteral("List"))), 1);

    QStringList files;
    // Searches the whole test home and not just the templates folder, because "../../x" would put
    // its file two levels higher, in "data". Hidden files are included since ".." with ".xml"
    // added gives a name that begins with a dot.
    QDirIterator it(serviceTestHome().path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".xml")))
            files << QDir(serviceTestHome().path()).relativeFilePath(path);
    }
    QCOMPARE(files, QStringList{ "data/OrvantaLabelPrinterDriver/Templates/good-1.xml" });
    QCOMPARE(watcher.boxes().size(), 0);
}

void TestTemplateDialog::hostileReplies_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("boxes");

    const QString notXml = QStringLiteral("this is not xml");
    const QString xmlError = QStringLiteral("Info|Xml error:") + parserMessageOf(notXml);
    // The list, then the get request of its empty list, get the same answer.
    QTest::newRow("not-xml") << ("OK:" + notXml.toUtf8()) << QStringList() << QStringList{ xmlError, xmlError };
    // 300 levels exceed the limit of 256, and each element is closed again, so the depth is the
    // only thing wrong with this reply.
    const QByteArray deep = "OK:" + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
    const QString depthError = QStringLiteral("Info|Xml error:Elements are nested more than 256 levels deep");
    QTest::newRow("too-deep") << deep << QStringList() << QStringList{ depthError, depthError };
    QTest::newRow("record-without-template")
        << QByteArray("OK:<T><Record Guid=\"g1\" Name=\"Bare\"/></T>") << QStringList{ "Bare (0x0)" }
        << QStringList{ "Error|Can't find template!" };
    // The same text appears twice for one template: once while the list reads its size, once when
    // the preview of the selected row is drawn.
    const QString noFormatting = QStringLiteral("Error|No \"Formatting\" element as child of \"Data\" element");
    QTest::newRow("not-a-template")
        << QByteArray("OK:<T><Record Guid=\"g2\" Name=\"Odd\"><Other/></Record></T>") << QStringList{ "Odd (0x0)" }
        << QStringList{ noFormatting, noFormatting };
    // The height is still read when the width is missing, so the row shows 0x40. The two boxes
    // word it differently: the first comes from reading the size, the second from the preview.
    QTest::newRow("no-width")
        << QByteArray("OK:<T><Record Guid=\"g3\" Name=\"W\"><Data><Formatting Height=\"40\"/><Labels/></Data></Record></T>")
        << QStringList{ "W (0x40)" }
        << QStringList{ "Error|\"Formatting\" element hasn't \"Width\" attribute",
                        "Error|Bad xml format. \"Formatting\" element hasn't \"Width\" attribute" };
    QByteArray wide = "OK:<T><Record Guid=\"g4\" Name=\"N\"><x";
    for (int i = 0; i < 1100; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    wide += "/></Record></T>";
    QTest::newRow("many-attributes")
        << wide << QStringList()
        << QStringList{ "Info|Xml error:Element \"x\" has more than 1024 attributes",
                        "Info|Xml error:Element \"x\" has more than 1024 attributes" };
}

// Replies are outside input: each gives its box, the dialog stays usable.
void TestTemplateDialog::hostileReplies()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, boxes);
    service->setFixedAnswer(answer);
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QCOMPARE(rowsOf(dialog), rows);
    QStringList seen;
    for (const MessageBoxWatcher::Box &box : watcher.boxes()) {
        seen << box.title + QLatin1Char('|') + box.text;
        // XML errors of a reply inform; everything else is critical.
        QCOMPARE(box.icon, box.title == QLatin1String("Info") ? QMessageBox::Information : QMessageBox::Critical);
    }
    // Order and number matter here: a box shown twice, or one left out, fails the row.
    QCOMPARE(seen, boxes);
    // Unlike a failed list request, which closes the dialog as rejected, a reply with bad content
    // leaves it open.
    QVERIFY(dialog.isVisible());
}

void TestTemplateDialog::sampleData_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sample");
    // The ean8 and ean13 samples leave out the check digit, with 7 of 8 and 12 of 13 digits;
    // preview() shows that it is added when the code is drawn.
    QTest::newRow("ean8") << "ean8" << "1234567";
    QTest::newRow("ean13") << "ean13" << "123456789123";
    QTest::newRow("ean128") << "ean128" << "(10)123456789";
    for (const char *type : { "code39", "code128", "code16k", "code93", "pdf417", "datamatrix", "qrcode" })
        QTest::newRow(type) << type << "ORVANTA";
    QTest::newRow("itf14") << "itf14" << "123456789123";
    // This type and the two after it have no sample and give an empty string instead of an error.
    // The last one differs from a known type only in its capitals.
    QTest::newRow("ean135") << "ean135" << "";
    QTest::newRow("databar") << "gs1databar" << "";
    QTest::newRow("compared-exactly") << "EAN13" << "";
}

void TestTemplateDialog::sampleData()
{
    QFETCH(QString, type);
    QFETCH(QString, sample);
    QCOMPARE(TemplateDialog::sampleData(type), sample);
}

void TestTemplateDialog::outsideTextInBoxes_data()
{
    QTest::addColumn<QByteArray>("answer");  // every request answered so; null: the service's own
    QTest::addColumn<QString>("held");       // the one template the service holds, when not empty
    QTest::addColumn<QByteArray>("file");    // that template's local file, when not empty
    QTest::addColumn<QStringList>("boxes");  // "title|text"

    // Each sample text reaches a box by three routes: as a plain refusal, after the "ERROR:"
    // prefix, and as a field name in a template that the reader refuses. In the last case the size
    // can still be read, so a single box appears.
    for (const outsidetext::Sample &sample : outsidetext::samples()) {
        const QString text = sample.text;
        // The service's refusal is shown whole; the client's "ERROR:" prefix is not shown.
        QTest::newRow(qPrintable(QStringLiteral("refusal-%1").arg(sample.name)))
            << text.toUtf8() << QString() << QByteArray() << QStringList{ QStringLiteral("Error|") + text };
        QTest::newRow(qPrintable(QStringLiteral("client-error-%1").arg(sample.name)))
            << ("ERROR:" + text.toUtf8()) << QString() << QByteArray() << QStringList{ QStringLiteral("Error|") + text };
        // The reader's refusal of a downloaded template quotes the field's name.
        QTest::newRow(qPrintable(QStringLiteral("reader-error-%1").arg(sample.name)))
            << QByteArray() << shelfWithBarcodeNamed(text) << QByteArray()
            << QStringList{ QStringLiteral("Error|No height attribute in ") + text };
    }
    // Parser errors quoting an element name of a reply or of a local file.
    const QString name = QStringLiteral("x&lt;b&gt;&amp;amp;");
    // The name contains entity spellings that the message must quote letter for letter; a box that
    // took its text for markup would show "<b>" in their place.
    const QString crowded = QStringLiteral("Element \"%1\" has more than 1024 attributes").arg(name);
    QTest::newRow("reply-parser-error")
        << QStringLiteral("OK:<T>%1</T>").arg(crowdedElement(name)).toUtf8() << QString() << QByteArray()
        << QStringList{ QStringLiteral("Info|Xml error:") + crowded, QStringLiteral("Info|Xml error:") + crowded };
    // The service holds a sound template, but the local file takes precedence over it. The first
    // two boxes come from reading the size for the list, the third from the preview of the
    // selected row.
    QTest::newRow("file-parser-error")
        << QByteArray() << shelf(58, 40) << crowdedElement(name).toUtf8()
        << QStringList{ QStringLiteral("Error|XML parser error ") + crowded,
                        QStringLiteral("Error|No \"Formatting\" element as child of \"Data\" element"),
                        QStringLiteral("Error|XML parser error ") + crowded };
}

// Texts from the service and from downloaded templates are shown in the boxes as they came:
// a heading, a link or an entity is not markup to draw.
void TestTemplateDialog::outsideTextInBoxes()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, held);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, boxes);
    // Null and not merely empty is the mark for "no fixed answer", so the rows that need the
    // service's own replies pass a default-constructed array.
    if (!answer.isNull())
        service->setFixedAnswer(answer);
    if (!held.isEmpty())
        service->addTemplate(guid(1), QStringLiteral("T"), held);
    if (!file.isEmpty())
        writeFile(guid(1), file);
    MessageBoxWatcher watcher;
    // SCREENSHOT_DIR has to be defined as a string literal, as it is joined with the path at
    // compile time. The row's tag goes into the file name, so each row needs a tag of its own that
    // can stand in one.
    watcher.saveNextBoxTo(QStringLiteral(SCREENSHOT_DIR "/outside-text/template-dialog-%1.png")
                              .arg(QString::fromLatin1(QTest::currentDataTag())));
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    QStringList seen;
    for (const MessageBoxWatcher::Box &box : watcher.boxes()) {
        seen << box.title + QLatin1Char('|') + box.text;
        // Two separate checks: the label must be set to plain text, and the text must not be drawn
        // as rich text either. With automatic detection some of these samples would be taken for
        // markup.
        QCOMPARE(box.labelFormat, Qt::PlainText);
        QVERIFY2(!box.rendersRichText, qPrintable(box.text));
    }
    QCOMPARE(seen, boxes);
}

void TestTemplateDialog::namesInListAsTheyCame_data()
{
    QTest::addColumn<QString>("name");
    for (const outsidetext::Sample &sample : outsidetext::samples())
        QTest::newRow(sample.name) << sample.text;
}

// A template's name from the service is a row of the list, drawn as it stands.
void TestTemplateDialog::namesInListAsTheyCame()
{
    QFETCH(QString, name);
    service->addTemplate(guid(1), name, shelf(58, 40));
    MessageBoxWatcher watcher;
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    const QString row = name + QStringLiteral(" (58x40)");
    QCOMPARE(rowsOf(dialog), QStringList{ row });
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
    // Qt draws a tooltip as rich text when it looks like markup, so the row must not have one that
    // repeats the name.
    QVERIFY(!list->item(0)->data(Qt::ToolTipRole).isValid());
    // Room for the whole row: a cut text would not show how it is drawn.
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    // The list's usual limit of 300 pixels had to be lifted first, or the splitter could not give
    // it the 1400 asked for below.
    dialog.resize(1600, dialog.height());
    dialog.findChild<QSplitter *>(QStringLiteral("splitter_2"))->setSizes({ 1400, 100 });
    // Lets the new sizes take effect before the row is drawn and examined.
    QCoreApplication::processEvents();
    // Not selected, so that the row is drawn on the list's own background.
    list->clearSelection();
    // The current row and the selection are separate: clearing the selection alone would leave the
    // row current, and it could still be drawn with a focus mark.
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
    // Returns an empty string when the row is drawn letter for letter, otherwise a description,
    // which becomes the failure message.
    const QString drawn = outsidetext::drawnLiterally(list, list->model()->index(0, 0));
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
    QCOMPARE(watcher.boxes().size(), 0);
}

void TestTemplateDialog::screenshot()
{
    // The picture should show the default size and not one stored by geometryKept().
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("geoTemplatedialog"));
    service->addTemplate(guid(1), QStringLiteral("Shelf label"), shelf(58, 40));
    service->addTemplate(guid(2), QStringLiteral("Price tag"), shelf(58, 40));
    service->addTemplate(guid(3), QStringLiteral("Pallet label"), shelf(100, 60));
    TemplateDialog dialog;
    QVERIFY(open(dialog));
    // The 60 mm label is the tallest and comes first; the two of 58x40 follow by name, not in the
    // order in which they were added.
    QCOMPARE(rowsOf(dialog), (QStringList{ "Pallet label (100x60)", "Price tag (58x40)", "Shelf label (58x40)" }));
    QVERIFY(!previewOf(dialog).isNull());
    // Saving an image does not create missing folders, so the target folder has to exist first.
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QVERIFY(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/template_dialog.png")));
}

// The dialog is a widget and needs a QApplication, not just a core or GUI application object. The
// included .moc file holds the meta-object code for a class declared in a .cpp file, through which
// QtTest finds the tests.
SERVICE_TEST_MAIN(TestTemplateDialog, QApplication)
#include "tst_template_dialog.moc"
