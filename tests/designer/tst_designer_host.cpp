// The designer as a 1C host opens it: the built shared library loaded with dlopen, OpenDesigner
// called through the Native API with tVariant arrays, and the modal designer found and driven
// by a person's synthetic events (typing, clicking, dragging on the canvas) while the host's call
// waits. What the host gets back is read with the template reader. Mouse events go through the
// window, as a window system delivers them, so that a drag reaches the canvas under its grab.
#define QTEST_QPA_MOUSE_HANDLING
#include "nativeapi.h"

#include "barcoderecord.h"
#include "windowscript.h"
#include "templatereadback.h"
#include "testhost.h"
#include "textrecord.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace {

using Read = TemplateReadBack;
using GetClassObjectFunction = long (*)(const WCHAR_T *, IComponentBase **);
using DestroyObjectFunction = long (*)(IComponentBase **);

const QString samplePath = QStringLiteral(SAMPLES_DIR "/sample-request.xml");
const QString designerEntry = QStringLiteral("DesignerDialog|Orvanta Label Designer");
const QString cancelQuestion = QStringLiteral(
    "box|ORVANTA Label Designer|Changes will not be saved, continue?|question|No,Yes");
const QString closeQuestion = QStringLiteral("box|ORVANTA Label Designer|Are you sure?|question|No,Yes");
// The tests' hook that lets the designer open on the off-screen platform (the test CMake sets it).
const char modalHook[] = "ORVANTA_TEST_MODAL_OFFSCREEN";
// The designer's own resolution at 203 dpi.
const float dotsPerMm = 203.0f / 25.4f;

// Counts the windows shown while it lives.
class WindowWatcher : public QObject
{
public:
    WindowWatcher() { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            shown << QString::fromLatin1(widget->metaObject()->className());
        return false;
    }
};

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s in the designer", name);
    return found;
}

void click(QWidget *dialog, const char *button)
{
    if (auto *b = child<QPushButton>(dialog, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

// The width typed into its spin box as a person does: click, select all, type, Tab.
void typeWidth(QWidget *dialog, double mm)
{
    auto *spin = child<QDoubleSpinBox>(dialog, "doubleSpinBox_Width");
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, spin->height() / 2));
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, spin->locale().toString(mm, 'f', 1));
    QTest::keyClick(spin, Qt::Key_Tab);
}

// The designer's field item in the scene of that class, with that field name shown in the list;
// null when there is none.
QGraphicsItem *selectedField(QGraphicsView *view, const char *className)
{
    for (QGraphicsItem *item : view->scene()->selectedItems()) {
        QGraphicsObject *object = item->toGraphicsObject();
        if (object && object->inherits(className))
            return item;
    }
    return nullptr;
}

// A drag with the left button from one scene point by a number of dots, hovering first so that
// the canvas knows the pointer is inside the field and not on an edge.
void drag(QGraphicsView *view, const QPointF &from, const QPoint &by)
{
    QWidget *viewport = view->viewport();
    const QPoint start = view->mapFromScene(from);
    QTest::mouseMove(viewport, start);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(viewport, start + QPoint(5, 5));
    QTest::mouseMove(viewport, start + by);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + by);
}

// The record of a field read back, by name; null when the template has none of that name.
QSharedPointer<labels::AbstractRecord> field(const labels::Formatting &tmpl, const QString &name, int *type = nullptr)
{
    for (const labels::RecordEntry &entry : tmpl.records()) {
        if (entry.record()->fieldName() == name) {
            if (type)
                *type = entry.type();
            return entry.record();
        }
    }
    return {};
}

} // namespace

class TestDesignerHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void editAndAccept();
    void acceptUnchanged();
    void leaving_data();
    void leaving();
    void emptyTemplate();
    void resolutionReachesTheCanvas_data();
    void resolutionReachesTheCanvas();
    void unreadableTemplate_data();
    void unreadableTemplate();
    void noDisplay_data();
    void noDisplay();

private:
    // OpenDesigner as the host calls it; outXml holds the host's out value before and after.
    bool openDesigner(const QString &xml, const QString &dpi, QString *outXml);
    int lastError(QString *text);
    void attach();

    QTemporaryDir home;
    void *library = nullptr;
    DestroyObjectFunction destroyObject = nullptr;
    IComponentBase *component = nullptr;
    TestHost host;
};

void TestDesignerHost::initTestCase()
{
    // Settings go to a temporary home, before the component brings up the Qt application.
    QVERIFY(home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("ORVANTA_TEMPLATE_SERVICE", QByteArray());
    QVERIFY(!QCoreApplication::instance());
    library = dlopen(DRIVER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "GetClassObject"));
    destroyObject = reinterpret_cast<DestroyObjectFunction>(dlsym(library, "DestroyObject"));
    QVERIFY(getClassObject && destroyObject);
    QVERIFY(getClassObject(host.hostString(QStringLiteral("OrvantaLabelPrinterDriver")), &component) != 0);
    attach();
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestDesignerHost::attach()
{
    QVERIFY(host.attach(*component));
    component->SetLocale(host.hostString(QStringLiteral("en_US")));
}

void TestDesignerHost::cleanupTestCase()
{
    if (component) {
        component->Done();
        QCOMPARE(destroyObject(&component), 0L);
    }
}

// The designer is gone once the host's call returns, whichever way it ended.
void TestDesignerHost::cleanup()
{
    QStringList left;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("DesignerDialog") || window->inherits("LabelDesignerDialog"))
            left << QString::fromLatin1(window->metaObject()->className());
    }
    QCOMPARE(left, QStringList());
}

bool TestDesignerHost::openDesigner(const QString &xml, const QString &dpi, QString *outXml)
{
    QVector<tVariant> parameters = { host.wide(xml), host.wide(dpi), host.wide(*outXml) };
    tVariant result = TestHost::empty();
    const long number = component->FindMethod(host.hostString(QStringLiteral("ОткрытьДизайнер")));
    if (number < 0 || component->GetNParams(number) != 3
        || !component->CallAsFunc(number, &result, parameters.data(), parameters.size())) {
        qWarning("OpenDesigner could not be called");
        return false;
    }
    *outXml = TestHost::text(parameters.at(2));
    return result.type == HostType::Bool && result.boolValue;
}

int TestDesignerHost::lastError(QString *text)
{
    QVector<tVariant> parameters = { TestHost::empty() };
    tVariant code = TestHost::empty();
    const long number = component->FindMethod(host.hostString(QStringLiteral("GetLastError")));
    if (!component->CallAsFunc(number, &code, parameters.data(), parameters.size()))
        return -1;
    *text = TestHost::text(parameters.at(0));
    return code.type == HostType::Int32 ? code.int32Value : -1;
}

// A person widens nothing but the label, adds a text and a barcode field, drags the barcode,
// deletes one of the template's fields and presses OK: the host gets all of it back.
void TestDesignerHost::editAndAccept()
{
    const QString sample = Read::fileText(samplePath);
    const Read original = Read::of(sample);
    QVERIFY2(original.ok, qPrintable(original.error));
    QString deleted;
    QPoint moveBy(int(std::lround(12.5 * dotsPerMm)), int(std::lround(20.5 * dotsPerMm)));
    WindowScript script({ [&](QWidget *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A top-level window of its own with the icon and minimize, maximize and close buttons.
        QVERIFY(!dialog->parentWidget());
        QCOMPARE(dialog->windowType(), Qt::Window);
        for (const Qt::WindowType button : { Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                             Qt::WindowCloseButtonHint })
            QVERIFY(dialog->windowFlags().testFlag(button));
        QVERIFY(!dialog->windowIcon().availableSizes().isEmpty()); // found, not merely named
        dialog->resize(1500, 950);
        QTest::qWait(50);
        const QString shot = QStringLiteral(SCREENSHOT_DIR "/designer-window.png");
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(dialog->grab().save(shot));

        typeWidth(dialog, 70.5);
        click(dialog, "pushButton_AddText");
        click(dialog, "pushButton_AddBarcode");
        auto *view = child<QGraphicsView>(dialog, "graphicsView");
        QGraphicsItem *barcode = selectedField(view, "BarcodeView");
        QVERIFY(barcode);
        view->ensureVisible(barcode);
        drag(view, barcode->sceneBoundingRect().center(), moveBy);

        auto *list = child<QListView>(dialog, "listView");
        const QModelIndex first = list->model()->index(0, 0);
        deleted = first.data(Qt::EditRole).toString(); // the field's name
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(first).center());
        click(dialog, "pushButton_Delete");
        click(dialog, "pushButton");
    } });
    QString out;
    QVERIFY(openDesigner(sample, QStringLiteral("203"), &out));
    QVERIFY(script.finished());
    QCOMPARE(script.log(), QStringList({ designerEntry }));
    QString error;
    QCOMPARE(lastError(&error), 0);
    QCOMPARE(error, QString());

    QCOMPARE(Read::formattingAttribute(out, QStringLiteral("Width")), QStringLiteral("70"));
    const Read back = Read::of(out);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.width(), 70);
    QCOMPARE(back.tmpl.height(), original.tmpl.height());
    QCOMPARE(back.tmpl.columnCount(), original.tmpl.columnCount());
    QCOMPARE(back.labels.size(), original.labels.size());
    QVERIFY(!deleted.isEmpty());
    QVERIFY(field(original.tmpl, deleted));
    QVERIFY(!field(back.tmpl, deleted));
    QCOMPARE(back.tmpl.records().size(), original.tmpl.records().size() - 1 + 2);

    // The template's own names count as 0: the text is numbered 1, the barcode after it 2.
    int type = -1;
    const auto text = field(back.tmpl, QStringLiteral("New text field1"), &type).staticCast<labels::TextRecord>();
    QVERIFY(text);
    QCOMPARE(type, int(labels::RecordEntry::Text));
    QCOMPARE(text->left(), 0);
    QCOMPARE(text->top(), 0);
    QCOMPARE(text->width(), 50.0);
    QCOMPARE(text->height(), 15.0);
    QCOMPARE(text->fontSize(), 12);
    QCOMPARE(text->fontName(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(text->align(), labels::TextRecord::HAlign::Left);
    QCOMPARE(text->valign(), labels::TextRecord::VAlign::Top);
    QCOMPARE(text->border().style(), labels::BorderAttrs::Solid);
    QCOMPARE(text->border().width(), 1);
    QVERIFY(!text->isStatic());
    QVERIFY(text->isMultiline());
    QCOMPARE(text->multilineType(), labels::TextRecord::Any);
    QCOMPARE(text->orientation(), 0);
    QVERIFY(!text->isFormula());
    QCOMPARE(text->formulaString(), QString());

    const auto code = field(back.tmpl, QStringLiteral("New barcode field2"), &type).staticCast<labels::BarcodeRecord>();
    QVERIFY(code);
    QCOMPARE(type, int(labels::RecordEntry::Barcode));
    QCOMPARE(code->type(), int(labels::BarcodeRecord::Code128));
    QVERIFY(code->checkSymbol());
    QVERIFY(code->printHri());
    QCOMPARE(code->fontSize(), 8);
    QCOMPARE(code->height(), 10.0);
    QCOMPARE(code->width(), 23);
    QVERIFY(!code->isStatic());
    // Dragged 12.5 mm right and 20.5 mm down: whole millimetres.
    QCOMPARE(code->left(), 12);
    QCOMPARE(code->top(), 20);

    const QRegularExpression newId(QStringLiteral("^[a-f][0-9a-f]{31}$"));
    QVERIFY2(newId.match(text->id()).hasMatch(), qPrintable(text->id()));
    QVERIFY2(newId.match(code->id()).hasMatch(), qPrintable(code->id()));
    QVERIFY(text->id() != code->id());
}

// OK at once: the template as the designer writes it, which reads back as the one passed in:
// the same size, fields and sample labels, though not the same text.
void TestDesignerHost::acceptUnchanged()
{
    const QString sample = Read::fileText(samplePath);
    WindowScript script({ [](QWidget *dialog) { click(dialog, "pushButton"); } });
    QString out;
    QVERIFY(openDesigner(sample, QStringLiteral("203"), &out));
    QVERIFY(script.finished());
    QVERIFY(out != sample);
    QVERIFY(out.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    const Read original = Read::of(sample);
    const Read back = Read::of(out);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.width(), original.tmpl.width());
    QCOMPARE(back.tmpl.height(), original.tmpl.height());
    QCOMPARE(back.tmpl.columnCount(), original.tmpl.columnCount());
    const auto outline = [](const labels::Formatting &tmpl) {
        QStringList lines;
        for (const labels::RecordEntry &entry : tmpl.records()) {
            const auto &r = *entry.record();
            lines << QStringLiteral("%1 %2 %3 %4 static=%5 %6")
                         .arg(entry.type())
                         .arg(r.id(), r.fieldName())
                         .arg(r.value().size())
                         .arg(r.isStatic())
                         .arg(r.value().left(40));
        }
        return lines;
    };
    QCOMPARE(outline(back.tmpl), outline(original.tmpl));
    QCOMPARE(back.labels.size(), original.labels.size());
    const auto label = [](const labels::LabelData &data) {
        QStringList lines = { QString::number(data.quantity()) };
        for (const labels::FieldValue &value : data.values())
            lines << value.fieldName() + QLatin1Char('=') + value.value();
        return lines;
    };
    for (int i = 0; i < back.labels.size(); ++i)
        QCOMPARE(label(back.labels.at(i)), label(original.labels.at(i)));
    QString error;
    QCOMPARE(lastError(&error), 0);
}

void TestDesignerHost::leaving_data()
{
    QTest::addColumn<QString>("how");       // "cancel", "close" or "escape"
    QTest::addColumn<QString>("answer");    // the answer to the question
    QTest::addColumn<QString>("question");  // the log line of the question

    QTest::newRow("cancel-yes") << "cancel" << "Yes" << cancelQuestion;
    QTest::newRow("cancel-no-keeps-edits") << "cancel" << "No" << cancelQuestion;
    QTest::newRow("close-yes") << "close" << "Yes" << closeQuestion;
    QTest::newRow("close-no-keeps-edits") << "close" << "No" << closeQuestion;
    QTest::newRow("escape-yes") << "escape" << "Yes" << cancelQuestion;
    QTest::newRow("escape-no-keeps-edits") << "escape" << "No" << cancelQuestion;
}

// Cancel, the window's close button and Escape ask first; Yes gives the host "Canceled", No
// keeps the designer open with the edits, and OK then returns them.
void TestDesignerHost::leaving()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    const bool stays = answer == QLatin1String("No");

    QList<WindowScript::Step> steps;
    steps << [how](QWidget *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        typeWidth(dialog, 70.5);
        if (how == QLatin1String("cancel"))
            click(dialog, "pushButton_Cancel");
        else if (how == QLatin1String("close"))
            dialog->close();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    };
    steps << WindowScript::press(answer);
    if (stays) {
        steps << [](QWidget *dialog) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBox_Width")->value(), 70.5);
            click(dialog, "pushButton");
        };
    }
    WindowScript script(steps);
    QString out = QStringLiteral("unchanged");
    const bool accepted = openDesigner(Read::fileText(samplePath), QStringLiteral("203"), &out);
    QVERIFY(script.finished());
    QStringList expectedLog = { designerEntry, question };
    if (stays)
        expectedLog << designerEntry;
    QCOMPARE(script.log(), expectedLog);
    QString error;
    if (stays) {
        QVERIFY(accepted);
        QCOMPARE(Read::formattingAttribute(out, QStringLiteral("Width")), QStringLiteral("70"));
        QCOMPARE(lastError(&error), 0);
        return;
    }
    QVERIFY(!accepted);
    QCOMPARE(out, QStringLiteral("unchanged"));
    QCOMPARE(lastError(&error), 6);
    QCOMPARE(error, QStringLiteral("Canceled"));
    // Asked again, the host gets the same.
    QCOMPARE(lastError(&error), 6);
    QCOMPARE(error, QStringLiteral("Canceled"));
}

// An empty template is a new one: 60 x 80 mm, one column, no fields.
void TestDesignerHost::emptyTemplate()
{
    WindowScript script({ [](QWidget *dialog) {
        // The window comes back at the size a person gave it in an earlier call.
        QCOMPARE(dialog->size(), QSize(1500, 950));
        QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBox_Width")->value(), 60.0);
        QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBox_Height")->value(), 80.0);
        QCOMPARE(child<QSpinBox>(dialog, "spinBox_Column")->value(), 1);
        QCOMPARE(child<QListView>(dialog, "listView")->model()->rowCount(), 0);
        click(dialog, "pushButton");
    } });
    QString out;
    QVERIFY(openDesigner(QString(), QStringLiteral("300"), &out));
    QCOMPARE(script.log(), QStringList({ designerEntry }));
    QDomDocument document;
    QVERIFY(document.setContent(out));
    const QDomElement formatting = document.documentElement().firstChildElement(QStringLiteral("Formatting"));
    QCOMPARE(formatting.attribute(QStringLiteral("Width")), QStringLiteral("60"));
    QCOMPARE(formatting.attribute(QStringLiteral("Height")), QStringLiteral("80"));
    QCOMPARE(formatting.attribute(QStringLiteral("ColumnCount")), QStringLiteral("1"));
    QVERIFY(!formatting.hasChildNodes());
    const Read back = Read::of(out);
    QVERIFY2(back.ok, qPrintable(back.error));
    QVERIFY(back.tmpl.records().isEmpty());
}

void TestDesignerHost::resolutionReachesTheCanvas_data()
{
    QTest::addColumn<QString>("dpi");     // as the host passes it
    QTest::addColumn<int>("step");        // dots between two lattice lines, 10 mm apart
    QTest::addColumn<int>("labelHeight"); // the sample's 70 mm in dots
    // dpi / 25.4 dots per millimetre: 7.992126 at 203, 11.811024 at 300, 23.622047 at 600.
    QTest::newRow("203") << "203" << 79 << 559;
    QTest::newRow("300") << "300" << 118 << 826;
    QTest::newRow("600") << "600" << 236 << 1653;
    // Not a base-10 integer: 0, which the canvas refuses, keeping its 203 dpi.
    QTest::newRow("not-a-number") << "dpi" << 79 << 559;
    QTest::newRow("fraction") << "300.5" << 79 << 559;
    QTest::newRow("hexadecimal") << "0x12C" << 79 << 559;
    QTest::newRow("empty") << "" << 79 << 559;
}

// The host's resolution is the canvas's: the lattice and the label are drawn in its dots.
void TestDesignerHost::resolutionReachesTheCanvas()
{
    QFETCH(QString, dpi);
    QFETCH(int, step);
    QFETCH(int, labelHeight);
    QList<qreal> xs;
    qreal length = 0;
    WindowScript script({ [&](QWidget *dialog) {
        QCOMPARE(child<QDoubleSpinBox>(dialog, "doubleSpinBox_Height")->value(), 70.0);
        for (QGraphicsItem *item : child<QGraphicsView>(dialog, "graphicsView")->scene()->items()) {
            auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item);
            if (line && line->line().dx() == 0) {
                xs << line->line().x1();
                length = line->line().length();
            }
        }
        click(dialog, "pushButton");
    } });
    QString out;
    QVERIFY(openDesigner(Read::fileText(samplePath), dpi, &out));
    QVERIFY(script.finished());
    std::sort(xs.begin(), xs.end());
    QVERIFY(xs.size() >= 2);
    QCOMPARE(xs.at(1) - xs.at(0), qreal(step));
    // A vertical line runs 15 dots beyond the label at the top and at the bottom.
    QCOMPARE(length, qreal(labelHeight + 30));
    // The template's millimetres do not depend on the resolution.
    QCOMPARE(Read::formattingAttribute(out, QStringLiteral("Height")), QStringLiteral("70"));
}

void TestDesignerHost::unreadableTemplate_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("error");
    const QString broken = QStringLiteral("<Data><Formatting Width=\"60\" Height=\"40\"></Data>");
    // Qt's own parser says why; the reader puts that after its words.
    QDomDocument document;
    QString parserMessage;
    QVERIFY(!document.setContent(broken, &parserMessage));
    QTest::newRow("not-well-formed") << broken << QStringLiteral("XML parser error ") + parserMessage;
    QTest::newRow("field-without-height")
        << QStringLiteral("<Data><Formatting Width=\"60\" Height=\"40\"><text fieldname=\"Price\" left=\"1\" top=\"1\" "
                          "width=\"20\" fontsize=\"8\"/></Formatting><Labels/></Data>")
        << QStringLiteral("No height attribute in Price");
    QTest::newRow("no-labels") << QStringLiteral("<Data><Formatting Width=\"60\" Height=\"40\"/></Data>")
                               << QStringLiteral("Bad xml format. No \"Labels\" element as child of \"Data\" element");
}

// A template the reader refuses: its message with code 6, and no window is shown.
void TestDesignerHost::unreadableTemplate()
{
    QFETCH(QString, xml);
    QFETCH(QString, error);
    WindowWatcher windows;
    QString out = QStringLiteral("unchanged");
    QVERIFY(!openDesigner(xml, QStringLiteral("203"), &out));
    QCOMPARE(windows.shown, QStringList());
    QCOMPARE(out, QStringLiteral("unchanged"));
    QString text;
    QCOMPARE(lastError(&text), 6);
    QCOMPARE(text, error);
}

void TestDesignerHost::noDisplay_data()
{
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM as the host has it, null for none

    // A host without a display: the driver picks the off-screen platform itself.
    QTest::newRow("no display") << QByteArray();
    // A headless host that names the off-screen platform itself, as servers and CI do.
    QTest::newRow("offscreen named by the host") << QByteArray("offscreen");
    QTest::newRow("minimal named by the host") << QByteArray("minimal");
}

// On a platform that shows no window no one could ever close the designer: the call is refused
// at once instead of holding the host for ever, whoever chose the platform. A template that does
// not load is still reported as such. Only the tests' own hook lets the window open there.
void TestDesignerHost::noDisplay()
{
    QFETCH(QByteArray, platform);
    component->Done();
    QVERIFY(!QCoreApplication::instance());
    const QList<QPair<const char *, QByteArray>> saved = {
        { "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM") }, { "DISPLAY", qgetenv("DISPLAY") },
        { "WAYLAND_DISPLAY", qgetenv("WAYLAND_DISPLAY") }, { modalHook, qgetenv(modalHook) } };
    for (const auto &variable : saved)
        qunsetenv(variable.first);
    if (!platform.isNull())
        qputenv("QT_QPA_PLATFORM", platform);
    attach();
    QCOMPARE(QGuiApplication::platformName(), platform.isNull() ? QStringLiteral("offscreen") : QString::fromLatin1(platform));

    {
        WindowWatcher windows;
        // Closes a window that should not have opened, so that a wrong call fails, not hangs.
        WindowScript closer({});
        QElapsedTimer clock;
        clock.start();
        QString out = QStringLiteral("unchanged");
        QVERIFY(!openDesigner(Read::fileText(samplePath), QStringLiteral("203"), &out));
        // At once: building the designer and reading the sample, no waiting (5 s for a slow machine).
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QString text;
        QCOMPARE(lastError(&text), 6);
        QCOMPARE(text, QStringLiteral("The designer needs a desktop session: there is no display to show it on"));
        QVERIFY(!openDesigner(QStringLiteral("<Data>"), QStringLiteral("203"), &out));
        QCOMPARE(lastError(&text), 6);
        QVERIFY2(text.startsWith(QStringLiteral("XML parser error ")), qPrintable(text));
        QCOMPARE(windows.shown, QStringList());
        QCOMPARE(closer.log(), QStringList());
        QCOMPARE(out, QStringLiteral("unchanged"));
    }

    component->Done();
    QVERIFY(!QCoreApplication::instance());
    qunsetenv("QT_QPA_PLATFORM");
    for (const auto &variable : saved) {
        if (!variable.second.isEmpty())
            qputenv(variable.first, variable.second);
    }
    attach();
}

QTEST_APPLESS_MAIN(TestDesignerHost)
#include "tst_designer_host.moc"
