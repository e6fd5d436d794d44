// The designer widget and its window as a person uses them: the form, the tool bar (label size,
// columns, lattice, adding and deleting fields, an image field from a file), the ready-made
// templates of the library and the upload to the template service on loopback, the e-mail and
// name questions and every confirmation, answered through the real dialogs and message boxes.
#include "designerdialog.h"
#include "designertest.h"
#include "imagerecord.h"
#include "labeldesignerdialog.h"
#include "labelview.h"
#include "windowscript.h"
#include "rfidrecord.h"
#include "sticker.h"
#include "templatereadback.h"
#include "templateservice.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTranslator>

#include <cmath>

using namespace designertest;
using labels::RecordEntry;
using Read = TemplateReadBack;

namespace {

// Drives the label designer through simulated mouse and keyboard input and checks what comes of it
// in the widgets, on the canvas and in the template XML read back through TemplateReadBack. A
// typical test builds a Designer or a DesignerDialog on the stack, loads template text, acts on
// named widgets and compares the result. Modal windows block the call that opens them, so their
// answers are queued beforehand with WindowScript or answerModal. The tests share one loopback
// TemplateService, found through an environment variable, and the QSettings entries for the last
// address and the window geometry, which outlive a single test.
const QString samplePath = QStringLiteral(SAMPLES_DIR "/sample-request.xml");
// An input dialog is logged as kind, title, question and the text already in its field. The
// constant ends with the separator, so it stands for an empty field as it is, and a test that
// expects a prefilled one appends the text: emailQuestion + address.
const QString emailQuestion = QStringLiteral("input|Save template|Input your e-mail:|");
const QString nameQuestion = QStringLiteral("input|Save template|Input name for your template:|");
// A message box is logged as kind, title, text, icon and button texts. This is a whole entry with
// nothing to append, unlike the two questions above.
const QString emailRefused = QStringLiteral("box|Error|Input correct e-mail|critical|OK");

// A template document of the given size with the given record elements and sample labels.
QString document(int width, int height, const QString &records = QString(), int columns = 1,
                 const QString &labels = QStringLiteral("<Labels/>"))
{
    // The last call passes records and labels together, so both are put in at once and a percent
    // sign followed by a digit inside the records is not taken for a place marker. The default for
    // labels is an empty Labels element because the reader refuses a template that has none.
    return QStringLiteral("<Data><Formatting Width=\"%1\" Height=\"%2\" ColumnCount=\"%3\" TemplateVersion=\"1.1\">"
                          "%4</Formatting>%5</Data>")
        .arg(width).arg(height).arg(columns).arg(records, labels);
}

// The field has no id attribute, so the reader makes an id when it loads the template. Its name,
// Price, is what the adding and deleting tests use to tell the loaded field from the ones they
// add.
QString priceField()
{
    return QStringLiteral("<text fieldname=\"Price\" left=\"2\" top=\"3\" width=\"30\" height=\"8\" fontsize=\"10\" "
                          "fontname=\"DejaVu Sans\" static=\"false\" value=\"\"/>");
}

// The designer widget with what a test looks at.
struct Designer
{
    // Gives null unless a child matches both the object name and the type, so the names in the
    // tests must follow the object names in the form. T may be a base class: QAbstractSpinBox
    // finds the whole-number and the decimal spin boxes alike.
    template <typename T>
    T *child(const char *name) const { return widget.findChild<T *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // The button's slot runs inside this call. For a button that opens a modal dialog the call
    // returns only when that dialog has ended, so the script that answers it must exist before the
    // click.
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    LabelView &view() { return canvasOf(widget); }
    QGraphicsScene *scene() { return view().findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->scene(); }
    QListView *list() { return view().findChild<QListView *>(QStringLiteral("listView")); }
    // Counts top-level rows, one for each field. The properties of a field are child rows of it in
    // the same model, shown by the property table, and are not counted here.
    int rows() { return list()->model()->rowCount(); }
    QList<RecordEntry> records() { return view().label().records(); }

    // The item that stands for the label itself. Its width and height are in dots, so they are
    // compared with canvasDots() and not with the millimetres in the spin boxes.
    Sticker *sticker()
    {
        for (QGraphicsItem *item : scene()->items()) {
            if (auto *s = dynamic_cast<Sticker *>(item))
                return s;
        }
        return nullptr;
    }

    // Counts every plain line item in the scene, not just those of the lattice. The exact counts
    // in latticeSwitch() therefore hold for a label whose fields add no line items of their own;
    // that test loads one without fields.
    int latticeLines()
    {
        int count = 0;
        for (QGraphicsItem *item : scene()->items())
            count += item->type() == QGraphicsLineItem::Type;
        return count;
    }

    // Typed into a spin box as a person does: click, select all, type, Tab.
    void type(const char *spinBox, const QString &text)
    {
        auto *spin = child<QAbstractSpinBox>(spinBox);
        // The click goes near the left edge, into the text and away from the arrow buttons at the
        // other end, which would step the value. Ctrl+A then makes the typed text replace the old
        // value instead of being added to it, and Tab ends the editing.
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, spin->height() / 2));
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Tab);
    }

    LabelDesignerDialog widget;
};

// The floor of a millimetre size in the canvas's dots, as the label view computes it.
int canvasDots(double mm, int dpi = 203)
{
    // The division is done in float and only then widened to double, as the canvas does it; a
    // division in double could give another whole number near a boundary. At 203 dpi a millimetre
    // is about 7.992126 dots, so 60 mm is 479.53 and gives 479, and 80 mm is 639.37 and gives 639.
    return int(std::floor(double(float(dpi) / 25.4f) * mm));
}

// Encodes a white picture with one black diagonal. The row x * height / width stays below height
// because x stays below width: for 1039 x 399 the last column, 1038, lands in row 398. The buffer
// writes straight into the byte array, so it is complete once save() returns.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x * height / width, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs these slots in the order of their declaration. A slot whose name ends in _data is
// not a test: it fills the table of rows for the test of the same name, which then runs once for
// each row. A failed QCOMPARE or QVERIFY returns from the function it stands in, so inside a
// lambda it leaves just that step.
class TestDesignerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void widgetForm();
    // Compares the size of a dialog that has no remembered geometry, and init() does not clear the
    // settings. It is declared before geometryRemembered(), which leaves a stored size behind that
    // each later DesignerDialog starts with.
    void dialogForm();
    void newTemplate();
    void loadShowsSizeOnce_data();
    void loadShowsSizeOnce();
    void unreadableTemplateChangesNothing();
    void columns_data();
    void columns();
    void latticeSwitch();
    void addFields_data();
    void addFields();
    void addedFieldsGetNewIds();
    void deleteButton();
    void deleteButtonTwice();
    void imageField_data();
    void imageField();
    void imageFieldCancelled();
    void dialogEnds_data();
    void dialogEnds();
    void okKeepsTheValueBeingTyped();
    void confirmationsAndQuestionsInRussian();
    void geometryRemembered();
    void emailRules_data();
    void emailRules();
    void upload();
    void emptyNameAsksAgain();
    void lastEmailWrittenWhenEmpty();
    void replyShown_data();
    void replyShown();
    void readyMadeTemplate();
    void readyMadeTemplateThatDoesNotLoad_data();
    void readyMadeTemplateThatDoesNotLoad();
    void closedSignal();

private:
    // Holds the picture file that imageField() writes anew for each of its rows. The directory is
    // removed with the test object.
    QTemporaryDir dir;
    // One service for the whole run. Its port is known only after start(), so nothing may ask for
    // the endpoint before initTestCase() has started it.
    TemplateService service;
};

void TestDesignerWindow::initTestCase()
{
    Q_INIT_RESOURCE(resources); // the icon and the translations, as the library registers them
    QVERIFY(dir.isValid());
    QVERIFY(service.start());
    // The designer finds its service through this variable. It is set once here, after the start,
    // and replyShown() is the one test that changes it for a while.
    qputenv("ORVANTA_TEMPLATE_SERVICE", service.endpoint().toUtf8());
}

void TestDesignerWindow::init()
{
    // init() runs before each data row as well as before each plain test. Without these resets a
    // fixed answer, a stored template or a recorded request of one row would be seen by the next,
    // and checks such as "no request was sent" would fail for the wrong reason. The QSettings
    // entries are not reset here; tests that depend on them remove them on their own.
    cancelAnswers();
    service.setBehaviour(TemplateService::Behaviour::Answer);
    service.setFixedAnswer(QByteArray());
    service.clearTemplates();
    service.clearRequests();
}

void TestDesignerWindow::widgetForm()
{
    Designer d;
    QCOMPARE(d.widget.objectName(), QStringLiteral("LabelDesignerDialog"));
    QCOMPARE(d.widget.size(), QSize(1073, 640));
    QCOMPARE(d.widget.windowTitle(), QStringLiteral("Orvanta Label Designer"));
    QVERIFY(iconLoaded(d.widget.windowIcon()));
    auto *grid = qobject_cast<QGridLayout *>(d.widget.layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
    QCOMPARE(grid->itemAtPosition(0, 0)->widget()->objectName(), QStringLiteral("frame"));
    QCOMPARE(grid->itemAtPosition(1, 0)->widget(), &d.view());
    auto *frame = d.child<QFrame>("frame");
    QCOMPARE(frame->frameShape(), QFrame::Box);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QCOMPARE(frame->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(frame->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(frame->layout()->objectName(), QStringLiteral("horizontalLayout_2"));

    // The tool bar, left to right.
    auto *bar = d.widget.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    QVERIFY(bar);
    QStringList order;
    // A layout item without a widget has no object name, so it is written as "(spacer)". That puts
    // the gap between the saving button and Delete into the compared order as well.
    for (int i = 0; i < bar->count(); ++i)
        order << (bar->itemAt(i)->widget() ? bar->itemAt(i)->widget()->objectName() : QStringLiteral("(spacer)"));
    QCOMPARE(order, QStringList({ "label", "doubleSpinBox_Width", "label_2", "doubleSpinBox_Height", "label_3",
                                  "spinBox_Column", "checkBox", "pushButton_AddText", "pushButton_AddImage",
                                  "pushButton_AddBarcode", "rfidBtn", "getTemplates_btn", "saveTemplate_btn",
                                  "(spacer)", "pushButton_Delete" }));
    QCOMPARE(d.child<QLabel>("label")->text(), QStringLiteral("Width:"));
    QCOMPARE(d.child<QLabel>("label_2")->text(), QStringLiteral("Height:"));
    QCOMPARE(d.child<QLabel>("label_3")->text(), QStringLiteral("Columns:"));
    for (const char *name : { "doubleSpinBox_Width", "doubleSpinBox_Height" }) {
        auto *spin = d.child<QDoubleSpinBox>(name);
        QCOMPARE(spin->decimals(), 1);
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 600.0);
        QCOMPARE(spin->value(), 60.0);
        QCOMPARE(spin->focusPolicy(), Qt::WheelFocus);
    }
    auto *columns = d.child<QSpinBox>("spinBox_Column");
    QCOMPARE(columns->minimum(), 1);
    QCOMPARE(columns->maximum(), 10);
    QCOMPARE(columns->value(), 1);
    QCOMPARE(d.child<QCheckBox>("checkBox")->text(), QStringLiteral("View lattice"));
    QVERIFY(d.child<QCheckBox>("checkBox")->isChecked());
    const QList<QPair<const char *, QString>> buttons = {
        { "pushButton_AddText", "Add Text" }, { "pushButton_AddImage", "Add Image" },
        { "pushButton_AddBarcode", "Add Barcode" }, { "getTemplates_btn", "Get templates" },
        { "saveTemplate_btn", "Save template" }, { "pushButton_Delete", "Delete" } };
    for (const auto &b : buttons) {
        QCOMPARE(d.button(b.first)->text(), b.second);
        QCOMPARE(d.button(b.first)->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(d.button("rfidBtn")->text(), QStringLiteral("Add RFID"));
    QCOMPARE(d.view().focusPolicy(), Qt::NoFocus);

    // Shown, the RFID button stays hidden; the canvas shows a 60 x 60 mm label with the lattice.
    d.widget.show();
    // Children of a window that is not shown report that they are not visible, whatever their own
    // state. Only from here on does isVisible() tell the hidden RFID button from the others.
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    QVERIFY(!d.button("rfidBtn")->isVisible());
    QVERIFY(d.button("pushButton_AddText")->isVisible());
    // 60 mm at 203 dpi are 479 dots. The widget has loaded no template yet, so this is the size it
    // starts with, not the 60 x 80 mm of a new template.
    QCOMPARE(d.sticker()->width(), canvasDots(60));
    QCOMPARE(d.sticker()->height(), canvasDots(60));
    QVERIFY(d.latticeLines() > 0);
}

void TestDesignerWindow::dialogForm()
{
    DesignerDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DesignerDialog"));
    QCOMPARE(dialog.size(), QSize(764, 500));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvanta Label Designer"));
    QVERIFY(iconLoaded(dialog.windowIcon()));
    auto *outer = qobject_cast<QGridLayout *>(dialog.layout());
    QCOMPARE(outer->objectName(), QStringLiteral("gridLayout_2"));
    auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QCOMPARE(outer->itemAtPosition(0, 0)->layout(), grid);
    int row, column, rowSpan, columnSpan;
    // The expected span of three columns puts the designer over the whole first row, above the
    // spacer, OK and Cancel, which share the second row.
    grid->getItemPosition(grid->indexOf(dialog.findChild<LabelDesignerDialog *>(QStringLiteral("widget"))), &row,
                          &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({ row, column, rowSpan, columnSpan }), QList<int>({ 0, 0, 1, 3 }));
    QVERIFY(grid->itemAtPosition(1, 0)->spacerItem());
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Cancel"));
    QCOMPARE(grid->itemAtPosition(1, 1)->widget(), ok);
    QCOMPARE(grid->itemAtPosition(1, 2)->widget(), cancel);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    // More than looks: a button that took the focus would close an open cell editor in the
    // property table when pressed. okKeepsTheValueBeingTyped() presses OK with such an editor
    // open.
    QCOMPARE(ok->focusPolicy(), Qt::NoFocus);
    QCOMPARE(cancel->focusPolicy(), Qt::NoFocus);
}

void TestDesignerWindow::newTemplate()
{
    Designer d;
    // Each value loaded here differs from that of a new template: 100 x 150 mm, four columns and
    // one field. Whatever the second load fails to reset would show in the checks below.
    QVERIFY(d.widget.loadTemplate(document(100, 150, priceField(), 4)));
    // An empty text replaces whatever was loaded by a new template.
    QVERIFY(d.widget.loadTemplate(QString()));
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), 60.0);
    // A new template is 80 mm high, whereas a widget that has loaded nothing shows 60. So this
    // value can come only from loading the empty text.
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Height")->value(), 80.0);
    QCOMPARE(d.child<QSpinBox>("spinBox_Column")->value(), 1);
    QCOMPARE(d.rows(), 0);
    QCOMPARE(d.sticker()->width(), canvasDots(60));
    QCOMPARE(d.sticker()->height(), canvasDots(80));
    const QString xml = d.widget.saveTemplateXml();
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("Width")), QStringLiteral("60"));
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("Height")), QStringLiteral("80"));
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("ColumnCount")), QStringLiteral("1"));
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("TemplateVersion")), QStringLiteral("1.1"));
}

void TestDesignerWindow::loadShowsSizeOnce_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("shownWidth");
    QTest::addColumn<double>("shownHeight");
    // The plain case: both sizes lie within the 0 to 600 range of the spin boxes, so what is shown
    // equals what was loaded.
    QTest::newRow("100x150") << 100 << 150 << 100.0 << 150.0;
    // The spin boxes stop at 600; the canvas keeps the template's size all the same, which it
    // would not if the spin boxes had resized it on their way.
    QTest::newRow("wider-than-the-spin-boxes") << 700 << 650 << 600.0 << 600.0;
}

// Loading sizes the canvas once, through the label view; the spin boxes only show the size.
// Then a width typed into its spin box resizes the canvas to the fraction, and the written
// template keeps whole millimetres.
void TestDesignerWindow::loadShowsSizeOnce()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, shownWidth);
    QFETCH(double, shownHeight);
    Designer d;
    d.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    QVERIFY(d.widget.loadTemplate(document(width, height, priceField())));
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), shownWidth);
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Height")->value(), shownHeight);
    QCOMPARE(d.sticker()->width(), canvasDots(width));
    QCOMPARE(d.sticker()->height(), canvasDots(height));
    QCOMPARE(d.view().label().width(), width);
    QCOMPARE(d.view().label().height(), height);

    // The number is written with the user's decimal sign, because the spin box reads its text by
    // locale. A fixed "70.5" would not be accepted where the sign is a comma.
    d.type("doubleSpinBox_Width", QLocale().toString(70.5, 'f', 1));
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), 70.5);
    // 70.5 mm are 563.44 dots, so the canvas is 563 wide. Had the width been cut to 70 mm first,
    // it would be 559.
    QCOMPARE(d.sticker()->width(), canvasDots(70.5));
    // Only the width may change. In the second row the height box shows 600 while the label is 650
    // high; a resize that took both values from the boxes would shrink the canvas from 5194 dots
    // to 4795.
    QCOMPARE(d.sticker()->height(), canvasDots(height));
    const QString xml = d.widget.saveTemplateXml();
    // The written width drops the fraction, 70.5 to 70, although the canvas keeps it. The height
    // below is still the loaded one, 650 in the second row, not the 600 in its box.
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("Width")), QStringLiteral("70"));
    QCOMPARE(Read::formattingAttribute(xml, QStringLiteral("Height")), QString::number(height));
}

void TestDesignerWindow::unreadableTemplateChangesNothing()
{
    Designer d;
    QVERIFY(d.widget.loadTemplate(document(100, 150, priceField(), 3)));
    // The written text serves as a picture of the whole state. This works because writing the same
    // label twice gives the same text; the id made up for Price at loading stays with the field.
    const QString before = d.widget.saveTemplateXml();
    QString error = QStringLiteral("untouched");
    // The document has a width but no height, so it is refused after reading has begun. The width
    // of 5 must not have reached the spin box by then, which is checked below against 100. The
    // preset error text shows that the message is really replaced.
    QVERIFY(!d.widget.loadTemplate(QStringLiteral("<Data><Formatting Width=\"5\"/></Data>"), &error));
    QCOMPARE(error, QStringLiteral("Bad xml format. \"Formatting\" element hasn't \"Height\" attribute"));
    // The error pointer may be left out; the result alone then tells that the text was refused.
    QVERIFY(!d.widget.loadTemplate(QStringLiteral("not xml")));
    QCOMPARE(d.widget.saveTemplateXml(), before);
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), 100.0);
    QCOMPARE(d.child<QSpinBox>("spinBox_Column")->value(), 3);
}

void TestDesignerWindow::columns_data()
{
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("written");
    QTest::newRow("three-then-seven") << 3 << 3 << "7" << 7;
    // The spin box holds the column count to its maximum of 10, and the writer takes the count
    // from the box. A template loaded with 15 columns is therefore written with 10 even if nobody
    // touches the box.
    QTest::newRow("fifteen-shows-ten") << 15 << 10 << QString() << 10;
    // After select all, "1" is accepted and "2" is dropped, since 12 lies above the maximum and no
    // further digit could bring it back into range. The box keeps 1.
    QTest::newRow("typed-above-the-range") << 1 << 1 << "12" << 1;
}

// The column count is the spin box's when the template is written.
void TestDesignerWindow::columns()
{
    QFETCH(int, loaded);
    QFETCH(int, shown);
    QFETCH(QString, typed);
    QFETCH(int, written);
    Designer d;
    d.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    QVERIFY(d.widget.loadTemplate(document(50, 30, QString(), loaded)));
    QCOMPARE(d.child<QSpinBox>("spinBox_Column")->value(), shown);
    // An empty text means that the row types nothing, so the written count comes from loading
    // alone.
    if (!typed.isEmpty())
        d.type("spinBox_Column", typed);
    const Read back = Read::of(d.widget.saveTemplateXml());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.columnCount(), written);
}

void TestDesignerWindow::latticeSwitch()
{
    Designer d;
    d.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    // The label is 399 x 239 dots. Lines at 0, 79, up to 395 make six across the width, and lines
    // at 0, 79, 158 and 237 make four down the height.
    QVERIFY(d.widget.loadTemplate(document(50, 30)));
    // 50 x 30 mm at 203 dpi: lines every 79 dots, six across and four down.
    QCOMPARE(d.latticeLines(), 10);
    auto *box = d.child<QCheckBox>("checkBox");
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(d.latticeLines(), 0);
    // Resizing without the lattice keeps it hidden.
    d.type("doubleSpinBox_Height", QStringLiteral("45"));
    QCOMPARE(d.latticeLines(), 0);
    QTest::mouseClick(box, Qt::LeftButton);
    // The height was changed to 45 mm while the lattice was off, which is 359 dots: lines at 0,
    // 79, 158, 237 and 316 make five instead of four. The lattice that returns is therefore laid
    // out for the new size, not the one it was hidden with.
    QCOMPARE(d.latticeLines(), 6 + 5);
}

void TestDesignerWindow::addFields_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "pushButton_AddText" << int(RecordEntry::Text) << "New text field";
    QTest::newRow("barcode") << "pushButton_AddBarcode" << int(RecordEntry::Barcode) << "New barcode field";
    QTest::newRow("rfid") << "rfidBtn" << int(RecordEntry::Rfid) << "New rfid field";
}

// Each button adds its field with fixed defaults, numbered after the fields there are, selected;
// read back from the written template.
void TestDesignerWindow::addFields()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    QFETCH(QString, name);
    Designer d;
    QVERIFY(d.widget.loadTemplate(document(60, 40, priceField())));
    // The widget is not shown in this test, so isVisible() is false for each button and the name
    // decides: text and barcode are clicked, RFID goes through its slot. If the RFID button were
    // made visible in a shown window, it would be clicked as well.
    if (d.button(qPrintable(button))->isVisible() || button != QLatin1String("rfidBtn"))
        d.click(qPrintable(button));
    else // hidden: only its slot can be reached
        QVERIFY(QMetaObject::invokeMethod(&d.widget, "on_rfidBtn_clicked"));
    QCOMPARE(d.rows(), 2);
    QCOMPARE(d.list()->selectionModel()->selectedRows(), QModelIndexList({ d.list()->model()->index(1, 0) }));
    // The canvas selection is checked for text and barcode alone. For the RFID field the selected
    // row in the list is the whole check.
    if (kind != RecordEntry::Rfid)
        QCOMPARE(d.scene()->selectedItems().size(), 1);

    const Read back = Read::of(d.widget.saveTemplateXml());
    QVERIFY2(back.ok, qPrintable(back.error));
    // Starts with the first record because the variable needs a value; the loop then replaces it
    // with the one that is not Price. Looking it up by name keeps the test independent of the
    // order in which fields are written.
    RecordEntry added = back.tmpl.records().first();
    for (const RecordEntry &entry : back.tmpl.records()) {
        if (entry.record()->fieldName() != QLatin1String("Price"))
            added = entry;
    }
    QCOMPARE(added.type(), kind);
    // Price counts as 0.
    QCOMPARE(added.record()->fieldName(), name + QLatin1Char('1'));
    QVERIFY(!added.record()->isStatic());
    // The new field is a variable one with no value yet, so its name is all that ties it to data.
    QCOMPARE(added.record()->value(), QString());
    if (kind == RecordEntry::Text) {
        const auto text = added.record().staticCast<labels::TextRecord>();
        QCOMPARE(QList<int>({ text->left(), text->top(), text->fontSize(), text->orientation() }),
                 QList<int>({ 0, 0, 12, 0 }));
        QCOMPARE(text->width(), 50.0);
        QCOMPARE(text->height(), 15.0);
        QCOMPARE(text->fontName(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(text->align(), labels::TextRecord::HAlign::Left);
        QCOMPARE(text->valign(), labels::TextRecord::VAlign::Top);
        QCOMPARE(text->border().style(), labels::BorderAttrs::Solid);
        QCOMPARE(text->border().width(), 1);
        QVERIFY(text->isMultiline());
        QCOMPARE(text->multilineType(), labels::TextRecord::Any);
        QVERIFY(!text->isFormula());
        QCOMPARE(text->formulaString(), QString());
        QCOMPARE(text->jsonValue(), QString());
    } else if (kind == RecordEntry::Barcode) {
        const auto code = added.record().staticCast<labels::BarcodeRecord>();
        QCOMPARE(QList<int>({ code->left(), code->top(), code->fontSize(), code->orientation(), code->width() }),
                 QList<int>({ 0, 0, 8, 0, 23 }));
        QCOMPARE(code->height(), 10.0);
        QCOMPARE(code->type(), int(labels::BarcodeRecord::Code128));
        QVERIFY(code->checkSymbol());
        QVERIFY(code->printHri());
        QVERIFY(!code->isFormula());
        QCOMPARE(code->jsonValue(), QString());
    }
}

// Ids are made as the reader makes missing ones: 32 hex digits, never a digit first; each new.
void TestDesignerWindow::addedFieldsGetNewIds()
{
    Designer d;
    QVERIFY(d.widget.loadTemplate(QString()));
    // Even turns add a text and odd turns a barcode, ten of each, so ids are compared across both
    // kinds of field.
    for (int i = 0; i < 20; ++i)
        d.click(i % 2 ? "pushButton_AddBarcode" : "pushButton_AddText");
    QSet<QString> ids;
    const QRegularExpression form(QStringLiteral("^[a-f][0-9a-f]{31}$"));
    QStringList names;
    for (const RecordEntry &entry : d.records()) {
        QVERIFY2(form.match(entry.record()->id()).hasMatch(), qPrintable(entry.record()->id()));
        ids.insert(entry.record()->id());
        names << entry.record()->fieldName();
    }
    // A set drops duplicates, so 20 entries left from 20 fields means that no id came up twice.
    QCOMPARE(ids.size(), 20);
    // The number counts the fields already there, whatever their kind: the barcode added second
    // gets 1 and not 0, and the next text gets 2.
    QCOMPARE(names.mid(0, 3), QStringList({ "New text field0", "New barcode field1", "New text field2" }));
}

void TestDesignerWindow::deleteButton()
{
    Designer d;
    QVERIFY(d.widget.loadTemplate(document(60, 40, priceField())));
    // Adding a field also selects it, so the Delete below takes the new field and leaves Price,
    // without any click in the list.
    d.click("pushButton_AddText");
    QCOMPARE(d.rows(), 2);
    d.click("pushButton_Delete");
    QCOMPARE(d.rows(), 1);
    QCOMPARE(d.records().at(0).record()->fieldName(), QStringLiteral("Price"));
    // Nothing selected: nothing deleted.
    d.click("pushButton_Delete");
    QCOMPARE(d.rows(), 1);
}

// A field chosen in the field list: "Delete" removes it and leaves nothing chosen, so that a
// second press (or a double click of the button) removes nothing more.
void TestDesignerWindow::deleteButtonTwice()
{
    Designer d;
    // The window is enlarged and shown because this test clicks cells of the list by their place
    // on the screen. A hidden or cramped list might not have them laid out.
    d.widget.resize(1200, 700);
    d.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    const QString more = QStringLiteral(
        "<text fieldname=\"Name\" left=\"2\" top=\"14\" width=\"40\" height=\"8\" fontsize=\"10\" "
        "fontname=\"DejaVu Sans\" static=\"false\" value=\"\"/>"
        "<barcode fieldname=\"Code\" left=\"2\" top=\"25\" height=\"10\" orientation=\"0\" type=\"ean13\" "
        "printhri=\"true\" fontsize=\"8\" static=\"false\" "
        "value=\"\"/>");
    QVERIFY(d.widget.loadTemplate(document(60, 40, priceField() + more)));
    d.view().setLattice(true);
    QCOMPARE(d.rows(), 3);
    auto *table = d.view().findChild<QTableView *>(QStringLiteral("tableView"));
    clickCell(d.list(), d.list()->model()->index(0, 0));
    QCOMPARE(d.scene()->selectedItems().size(), 1);
    // List and property table work on the same model, the table with the chosen field as its root.
    // After a deletion the table must have no model at all, or it would go on showing rows of a
    // field that is gone.
    QCOMPARE(table->model(), d.list()->model());
    const auto names = [&] {
        QStringList result;
        for (const RecordEntry &entry : d.records())
            result << entry.record()->fieldName();
        return result;
    };
    d.click("pushButton_Delete");
    // Names are compared rather than counted, so that deleting the wrong field would show. The
    // first row, Price, was chosen, and the other two must remain in their order.
    QCOMPARE(names(), QStringList({ "Name", "Code" }));
    QVERIFY(d.scene()->selectedItems().isEmpty());
    QVERIFY(d.list()->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(table->model(), nullptr);
    QVERIFY(!saveScreenshot(&d.widget, QStringLiteral("designer-after-delete")).isEmpty());
    d.click("pushButton_Delete");
    QCOMPARE(names(), QStringList({ "Name", "Code" }));
    // A double click carries two presses, so the button can fire twice in quick succession. With
    // nothing chosen both must do nothing.
    QTest::mouseDClick(d.button("pushButton_Delete"), Qt::LeftButton);
    QCOMPARE(names(), QStringList({ "Name", "Code" }));
    // The last row chosen: the one before it is not taken instead.
    clickCell(d.list(), d.list()->model()->index(1, 0));
    // Code is the last of the two rows left. Removing it could make a list view move its current
    // row to Name, and the second press would then delete that too; Name must survive.
    d.click("pushButton_Delete");
    d.click("pushButton_Delete");
    QCOMPARE(names(), QStringList({ "Name" }));
    QVERIFY(d.scene()->selectedItems().isEmpty());
}

void TestDesignerWindow::imageField_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("mm");
    // The four rows with 400 x 200 pixels differ in resolution alone. 400 / 7.992126 is 50.05 and
    // 200 / 7.992126 is 25.02, so the result is 50 x 25 mm even at 600 or 3 dpi: the printer's
    // resolution must not enter into it.
    QTest::newRow("203") << 203 << QSize(400, 200) << QSize(50, 25);
    QTest::newRow("300") << 300 << QSize(400, 200) << QSize(50, 25);
    QTest::newRow("600") << 600 << QSize(400, 200) << QSize(50, 25);
    QTest::newRow("3") << 3 << QSize(400, 200) << QSize(50, 25);
    // 1039 / 7.992126 = 130.003 (1039 / 8 would give 129) and 399 / 7.992126 = 49.92 (not
    // rounded up to 50): 203 dpi as 7.992126 dots per millimetre, truncated.
    QTest::newRow("203-dpi-not-8-dots-truncated") << 203 << QSize(1039, 399) << QSize(130, 49);
    QTest::newRow("600-dpi-not-8-dots-truncated") << 600 << QSize(1039, 399) << QSize(130, 49);
}

// A picture's pixels count as 203-dpi dots: 400 x 200 pixels are 50 x 25 mm at every
// resolution. The field keeps the file's bytes.
void TestDesignerWindow::imageField()
{
    QFETCH(int, dpi);
    QFETCH(QSize, pixels);
    QFETCH(QSize, mm);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    const QByteArray bytes = pngOf(pixels.width(), pixels.height());
    {
        // The file object lives in a block of its own so that it is closed, and its content
        // written out, before the designer opens the same path. Opening it for writing also
        // empties what the row before left there.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Designer d;
    d.widget.setDpi(dpi);
    QVERIFY(d.widget.loadTemplate(QString()));
    // The file dialog is modal and keeps the click below from returning, so the answer is set up
    // first. The path is captured by value, as the answer runs later.
    answerModal([path](QWidget *w) { chooseFile(qobject_cast<QFileDialog *>(w), path); }, "QFileDialog");
    d.click("pushButton_AddImage");
    QCOMPARE(d.rows(), 1);
    const Read back = Read::of(d.widget.saveTemplateXml());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.records().size(), 1);
    QCOMPARE(back.tmpl.records().at(0).type(), int(RecordEntry::Image));
    const auto image = back.tmpl.records().at(0).record().staticCast<labels::ImageRecord>();
    QCOMPARE(image->width(), double(mm.width()));
    QCOMPARE(image->height(), double(mm.height()));
    QCOMPARE(QList<int>({ image->left(), image->top(), image->orientation() }), QList<int>({ 0, 0, 0 }));
    QCOMPARE(image->fieldName(), QStringLiteral("New image field0"));
    QVERIFY(image->isStatic());
    QCOMPARE(image->border().style(), labels::BorderAttrs::Solid);
    QCOMPARE(image->border().width(), 1);
    // Comparing with the bytes of the file, not with the decoded picture, shows that the designer
    // stores the file as it is and does not encode the image again. The value holds them as base64
    // text.
    QCOMPARE(QByteArray::fromBase64(image->value().toLatin1()), bytes);
}

void TestDesignerWindow::imageFieldCancelled()
{
    Designer d;
    QVERIFY(d.widget.loadTemplate(QString()));
    // Ending the file dialog without a choice must leave the label without a new row, not with an
    // empty image field.
    answerModal([](QWidget *w) { qobject_cast<QFileDialog *>(w)->reject(); }, "QFileDialog");
    d.click("pushButton_AddImage");
    QCOMPARE(d.rows(), 0);
}

void TestDesignerWindow::dialogEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("answers"); // to the questions, in order
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("result");
    const QString designer = QStringLiteral("DesignerDialog|Orvanta Label Designer");
    // The last part lists the texts of the buttons. Cancel and closing the window ask different
    // questions, so the log shows which way out was taken and not merely that something was asked.
    const QString cancelBox = QStringLiteral("box|ORVANTA Label Designer|Changes will not be saved, continue?|question|No,Yes");
    const QString closeBox = QStringLiteral("box|ORVANTA Label Designer|Are you sure?|question|No,Yes");
    QTest::newRow("ok") << "ok" << QStringList() << QStringList({ designer }) << int(QDialog::Accepted);
    QTest::newRow("cancel-yes") << "cancel" << QStringList({ "Yes" }) << QStringList({ designer, cancelBox })
                                << int(QDialog::Rejected);
    // After No the designer is the active window again and is logged a second time. That second
    // entry is also what tells dialogEnds() to add one more step, which presses OK.
    QTest::newRow("cancel-no-then-ok") << "cancel" << QStringList({ "No" })
                                       << QStringList({ designer, cancelBox, designer }) << int(QDialog::Accepted);
    QTest::newRow("close-yes") << "close" << QStringList({ "Yes" }) << QStringList({ designer, closeBox })
                               << int(QDialog::Rejected);
    QTest::newRow("close-no-then-ok") << "close" << QStringList({ "No" })
                                      << QStringList({ designer, closeBox, designer }) << int(QDialog::Accepted);
    // Enter after typing a size ends the typing, not the designer (nor zooms the canvas).
    QTest::newRow("enter-in-a-spin-box") << "enter" << QStringList() << QStringList({ designer })
                                         << int(QDialog::Accepted);
}

// OK ends the dialog accepted; the other ways out ask, and No keeps it open with its edits.
void TestDesignerWindow::dialogEnds()
{
    QFETCH(QString, how);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, log);
    QFETCH(int, result);
    DesignerDialog dialog;
    QVERIFY(dialog.loadTemplate(Read::fileText(samplePath), nullptr));
    const auto ok = [](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    };
    QList<WindowScript::Step> steps;
    // The first step types the width and then leaves the dialog in the way the row names. 75
    // differs from the sample's 100, so finding 75 later proves that the edit was kept. The way is
    // captured by value because the step runs inside exec().
    steps << [how, ok](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *width = w->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_Width"));
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("75"));
        if (how == QLatin1String("ok")) {
            ok(w);
        } else if (how == QLatin1String("cancel")) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_Cancel")), Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            w->close();
        } else {
            // The horizontal scale of the view is the zoom. It is taken before Enter is pressed
            // and compared afterwards, since a key that the spin box let through could reach the
            // canvas.
            const qreal scale = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->transform().m11();
            QTest::keyClick(width, Qt::Key_Return);
            // The Enter of the number pad is a key of its own with its own modifier, so it is
            // tried as well as Return. Neither may end the dialog, which is still visible below.
            QTest::keyClick(width, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->transform().m11(), scale);
            QVERIFY(w->isVisible());
            QCOMPARE(width->value(), 75.0);
            ok(w);
        }
    };
    // The question stands over the designer window.
    for (const QString &answer : answers) {
        // The answer is copied into the step, since the loop variable is gone when the step runs;
        // the dialog can be taken by reference because it outlives the script.
        // WindowScript::press() gives back a step, which is called at once with the box.
        steps << [answer, &dialog](QWidget *box) {
            QCOMPARE(box->parentWidget(), &dialog);
            WindowScript::press(answer)(box);
        };
    }
    // The log has one entry for the designer and one for each question. More than that means the
    // designer came back: with "cancel" and No there are 3 entries against 1 + 1, so a step is
    // added; with Yes there are 2 and the dialog has ended.
    if (log.size() > 1 + answers.size()) {
        steps << [ok](QWidget *w) {
            QCOMPARE(w->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_Width"))->value(), 75.0);
            ok(w);
        };
    }
    // The script must exist before exec(), which returns only when one of its steps has ended the
    // dialog.
    WindowScript script(steps);
    const int code = dialog.exec();
    QVERIFY(script.finished());
    QCOMPARE(script.log(), log);
    QCOMPARE(code, result);
    // The written template is compared only for an accepted dialog; after a rejection there is no
    // result to keep.
    if (result == QDialog::Accepted)
        QCOMPARE(Read::formattingAttribute(dialog.templateXml(), QStringLiteral("Width")), QStringLiteral("75"));
}

// A value typed into the property table and not yet confirmed with Enter or Tab is in the
// template when OK is pressed (OK takes no focus, so the cell's editor is still open then).
void TestDesignerWindow::okKeepsTheValueBeingTyped()
{
    DesignerDialog dialog;
    QVERIFY(dialog.loadTemplate(Read::fileText(samplePath), nullptr));
    WindowScript script({ [](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *list = w->findChild<QListView *>(QStringLiteral("listView"));
        auto *table = w->findChild<QTableView *>(QStringLiteral("tableView"));
        // The rows of the list begin with the field's name and go on in parentheses, so the search
        // is for the beginning "Name (". The bracket keeps a field whose name merely starts with
        // "Name" from matching. At most one hit is asked for.
        const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                          QStringLiteral("Name ("), 1, Qt::MatchStartsWith);
        QCOMPARE(rows.size(), 1);
        clickCell(list, rows.at(0));
        clickCell(table, table->model()->index(1, 1, table->rootIndex())); // the value of "Value"
        // The click on the cell opens its editor, which takes the focus. Checking that it lies
        // inside the table makes sure the text is typed into the cell and not into some other
        // widget.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && table->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Still typing"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    } });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(script.finished());
    const Read back = Read::of(dialog.templateXml());
    QVERIFY2(back.ok, qPrintable(back.error));
    QString value;
    for (const RecordEntry &entry : back.tmpl.records()) {
        if (entry.record()->fieldName() == QLatin1String("Name"))
            value = entry.record()->value();
    }
    QCOMPARE(value, QStringLiteral("Still typing"));
}

// With the compiled-in Russian catalogue a Russian user reads the window, its questions, the
// upload's questions and the names of new fields in Russian.
void TestDesignerWindow::confirmationsAndQuestionsInRussian()
{
    QTranslator russian;
    // The catalogue is one of the compiled-in resources that initTestCase() registers. It is
    // installed before the dialog is built, because the form takes its texts at construction. The
    // translator is declared first, so it outlives the dialog, and its destructor takes it out of
    // the application, which gives the later tests English again.
    QVERIFY(russian.load(QStringLiteral(":/translations/LabelDesigner_ru.qm")));
    QVERIFY(QCoreApplication::installTranslator(&russian));
    // An address left by an earlier upload would be offered in the question and change the
    // expected log, so the entry is removed before the dialog is built.
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("lastEmail"));
    const QString title = QStringLiteral("\u0414\u0438\u0437\u0430\u0439\u043d\u0435\u0440 \u044d\u0442\u0438\u043a\u0435\u0442\u043e\u043a");
    const QString yes = QStringLiteral("\u0414\u0430");
    const QString no = QStringLiteral("\u041d\u0435\u0442");
    DesignerDialog dialog;
    QVERIFY(dialog.loadTemplate(QString(), nullptr));
    QCOMPARE(dialog.windowTitle(), title + QStringLiteral(" Orvanta"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Cancel"))->text(),
             QStringLiteral("\u041e\u0442\u043c\u0435\u043d\u0430"));
    const QString saveTemplate = QStringLiteral("\u0421\u043e\u0445\u0440\u0430\u043d\u0438\u0442\u044c "
                                                "\u0448\u0430\u0431\u043b\u043e\u043d");
    QString fieldName;
    // Eight steps match the eight log entries below, one for each time a window comes up. The
    // designer has three of them: at first, after the upload has been given up, and after No to
    // the first confirmation.
    WindowScript script({
        [&](QWidget *w) {
            auto *designer = w->findChild<LabelDesignerDialog *>();
            QTest::mouseClick(designer->findChild<QPushButton *>(QStringLiteral("pushButton_AddText")), Qt::LeftButton);
            const QList<RecordEntry> records = canvasOf(*designer).label().records();
            QCOMPARE(records.size(), 1);
            fieldName = records.at(0).record()->fieldName();
            QCOMPARE(designer->findChild<QPushButton *>(QStringLiteral("saveTemplate_btn"))->text(), saveTemplate);
            // This click returns only after the three steps that follow have answered the upload's
            // windows. The field was added and its name taken before that, so the blocked step has
            // nothing left to do.
            QTest::mouseClick(designer->findChild<QPushButton *>(QStringLiteral("saveTemplate_btn")), Qt::LeftButton);
        },
        WindowScript::typeAndAccept(QStringLiteral("no address")),
        WindowScript::press(QStringLiteral("OK")),
        WindowScript::cancel(),
        [](QWidget *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_Cancel")), Qt::LeftButton);
        },
        WindowScript::press(no),
        [](QWidget *w) { w->close(); },
        WindowScript::press(yes),
    });
    const int result = dialog.exec();
    QVERIFY(script.finished());
    const QString designer = QStringLiteral("DesignerDialog|") + title + QStringLiteral(" Orvanta");
    // Hides the English constant of the same name for the rest of this test. The title is filled
    // in from the text of the saving button, as the dialog uses the same words.
    const QString emailQuestion = QStringLiteral("input|%1|\u0412\u0432\u0435\u0434\u0438\u0442\u0435 "
                                                 "\u0432\u0430\u0448 e-mail:|")
                                      .arg(saveTemplate);
    QCOMPARE(script.log(),
             QStringList({ designer, emailQuestion,
                           QStringLiteral("box|\u041e\u0448\u0438\u0431\u043a\u0430|\u0412\u0432\u0435\u0434\u0438"
                                          "\u0442\u0435 \u043a\u043e\u0440\u0440\u0435\u043a\u0442\u043d\u044b"
                                          "\u0439 e-mail|critical|OK"),
                           emailQuestion + QStringLiteral("no address"), designer,
                           QStringLiteral("box|%1 ORVANTA|\u0418\u0437\u043c\u0435\u043d\u0435\u043d\u0438\u044f "
                                          "\u043d\u0435 \u0431\u0443\u0434\u0443\u0442 \u0441\u043e\u0445\u0440"
                                          "\u0430\u043d\u0435\u043d\u044b. \u041f\u0440\u043e\u0434\u043e\u043b"
                                          "\u0436\u0438\u0442\u044c?|question|%2,%3")
                               .arg(title, yes, no),
                           designer,
                           QStringLiteral("box|%1 ORVANTA|\u0412\u044b \u0443\u0432\u0435\u0440\u0435\u043d"
                                          "\u044b?|question|%2,%3")
                               .arg(title, yes, no) }));
    QCOMPARE(result, int(QDialog::Rejected));
    // The template was new and empty, so the field's number is 0. The number follows the
    // translated name directly, just as it does in English.
    QCOMPARE(fieldName, QStringLiteral("\u041d\u043e\u0432\u043e\u0435 \u0442\u0435\u043a\u0441\u0442\u043e"
                                       "\u0432\u043e\u0435 \u043f\u043e\u043b\u0435") + QLatin1Char('0'));
}

void TestDesignerWindow::geometryRemembered()
{
    // Removes what earlier dialogs stored, so that the entry found below can come only from the
    // dialog in this test.
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("geoDesignerdialog"));
    {
        DesignerDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A size far from the form's own 764 x 500, with odd numbers, so that the second dialog
        // cannot arrive at it by its defaults. The short wait lets the resize settle before the
        // size is checked.
        dialog.resize(1401, 903);
        QTest::qWait(20);
        QCOMPARE(dialog.size(), QSize(1401, 903));
    }
    QVERIFY(QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo"))
                .contains(QStringLiteral("geoDesignerdialog")));
    // The first dialog is gone by now; leaving its block is what had to write the entry. This one
    // is not even shown, so the size must have been restored while it was being built.
    DesignerDialog again;
    QCOMPARE(again.size(), QSize(1401, 903));
}

void TestDesignerWindow::emailRules_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "user@example.com" << true;
    QTest::newRow("latin-upper") << "User.Name@Example.COM" << true;
    // Every sign here has to be allowed before or after the at sign. The tables below take one
    // sign outside this list at a time: a blank, a comma and a slash.
    QTest::newRow("every-sign") << "a!$&*-=^`|~#%'+?_{}@b.c" << true;
    QTest::newRow("cyrillic-lower") << "\u043f\u043e\u0447\u0442\u0430@\u0441\u0430\u0439\u0442.\u0440\u0444" << true;
    QTest::newRow("cyrillic-upper") << "\u041f\u041e\u0427\u0422\u0410@\u0421\u0410\u0419\u0422.\u0420\u0424" << true;
    // This letter needs a row of its own: in Unicode it lies outside the run of the other Russian
    // letters, in both cases, so a rule written as a plain range would miss it.
    QTest::newRow("cyrillic-yo-both-cases") << "\u0451\u0401@\u0451\u0436.ru" << true;
    QTest::newRow("begins-with-at") << "@example.com" << true;
    // With the row before it, this shows how loose the rule is: one at sign and a dot are wanted,
    // but either side of the at sign may be empty and the dot may stand in front of it.
    QTest::newRow("ends-with-at") << "user.name@" << true;
    QTest::newRow("no-dot") << "user@example" << false;
    QTest::newRow("two-at-signs") << "user@mail@example.com" << false;
    QTest::newRow("no-at-sign") << "user.example.com" << false;
    QTest::newRow("space") << "us er@example.com" << false;
    QTest::newRow("comma") << "user,x@example.com" << false;
    QTest::newRow("slash") << "a/b@example.com" << false;
    QTest::newRow("letter-outside-the-list") << "m\u00fcller@example.de" << false;
    QTest::newRow("ukrainian-letter") << "\u0457@example.ua" << false;
    QTest::newRow("empty") << "" << false;
}

// Through the input dialog and its error box: a valid address goes on to the name question, an
// invalid one is refused and asked again with the same text.
void TestDesignerWindow::emailRules()
{
    QFETCH(QString, email);
    QFETCH(bool, valid);
    // A row that gets as far as the name question leaves its address in the settings. Removing it
    // before the widget is built keeps the first question empty, as emailQuestion expects.
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("lastEmail"));
    Designer d;
    QVERIFY(d.widget.loadTemplate(QString()));
    QList<WindowScript::Step> steps = { [email](QWidget *w) {
        // The picture is taken for a single row. The text typed for it does no harm to the step
        // below, which enters the address in any case.
        if (QTest::currentDataTag() == QLatin1String("plain")) {
            // A picture of the question with the address typed in.
            w->resize(420, w->sizeHint().height());
            QVERIFY(QTest::qWaitForWindowExposed(w));
            WindowScript::typeText(w->findChild<QLineEdit *>(), email);
            QVERIFY(!saveScreenshot(w, QStringLiteral("designer-email-dialog")).isEmpty());
        }
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(iconLoaded(w->windowIcon()));
        // The question is a window of its own without a parent, whereas the error box checked
        // further down belongs to the designer widget.
        QVERIFY(!w->parentWidget());
        QVERIFY(w->findChild<QPushButton *>() != nullptr);
        WindowScript::typeAndAccept(email)(w);
    } };
    QStringList expected = { emailQuestion };
    // Both ways end with Cancel so that nothing is sent. A valid address leads to two windows, the
    // address and the name; an invalid one to three: the address, the error box and the address
    // again with the refused text still in it.
    if (valid) {
        steps << WindowScript::cancel();
        expected << nameQuestion;
    } else {
        steps << [&d](QWidget *box) {
            QCOMPARE(box->parentWidget(), &d.widget);
            WindowScript::press(QStringLiteral("OK"))(box);
        };
        steps << WindowScript::cancel();
        expected << emailRefused << emailQuestion + email;
    }
    WindowScript script(steps);
    d.click("saveTemplate_btn");
    QVERIFY(script.finished());
    QCOMPARE(script.log(), expected);
    // The name was not given in either case, so an accepted address alone must not reach the
    // service.
    QVERIFY(service.requests(TemplateService::addPath).isEmpty());
}

// The whole upload: address, name, the add request with its fields in order, the service's
// confirmation; the address is offered again, and outlives the widget.
void TestDesignerWindow::upload()
{
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("lastEmail"));
    // Cyrillic letters and a plus sign are both easily changed on the way, so the address shows
    // that the request's encoding and the settings give it back exactly.
    const QString address = QStringLiteral("\u043c\u0430\u0433\u0430\u0437\u0438\u043d+labels@example.com");
    QString written;
    {
        Designer d;
        QVERIFY(d.widget.loadTemplate(Read::fileText(samplePath)));
        // The sample is 100 x 70 mm. Changing the width means that the request must carry the
        // edited size, 88, and not the one that was loaded.
        d.type("doubleSpinBox_Width", QStringLiteral("88"));
        // Taken before the upload, so the same text can be looked for both in the request and in
        // what the service stored.
        written = d.widget.saveTemplateXml();
        WindowScript first({ WindowScript::typeAndAccept(address), WindowScript::typeAndAccept(QStringLiteral("Shelf 100x70")),
                            WindowScript::press(QStringLiteral("OK")) });
        d.click("saveTemplate_btn");
        QVERIFY(first.finished());
        QCOMPARE(first.log(), QStringList({ emailQuestion, nameQuestion,
                                            "box|ORVANTA label printer driver|Template \"Shelf 100x70\" is saved|"
                                            "information|OK" }));
        const QList<TemplateService::Request> adds = service.requests(TemplateService::addPath);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds.at(0).method, QByteArray("POST"));
        const QList<QPair<QString, QString>> fields = adds.at(0).fields();
        // Lists are compared in order, so the sequence of the fields is part of the check. The
        // sizes are sent as whole numbers without a unit.
        QCOMPARE(fields, (QList<QPair<QString, QString>>({ { "Email", address }, { "LabelName", "Shelf 100x70" },
                                                           { "LabelWidth", "88" }, { "LabelHeight", "70" },
                                                           { "LabelTemplate", written } })));
        // What the service keeps is the template the designer shows.
        QCOMPARE(service.templateXml(service.guids().value(0)), written);

        // A second upload from the same designer offers the first address.
        WindowScript second({ WindowScript::cancel() });
        // Cancelled at the first question, so it sends nothing; the count of requests at the end
        // of the test is still 1.
        d.click("saveTemplate_btn");
        QVERIFY(second.finished());
        QCOMPARE(second.log(), QStringList({ emailQuestion + address }));
    }
    // Read after the first designer has been destroyed, so the entry is there at the latest when
    // the widget goes away.
    QCOMPARE(QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo"))
                 .value(QStringLiteral("lastEmail")).toString(),
             address);
    // A new widget must take the address from the settings, as it shares nothing else with the
    // first one.
    Designer later;
    WindowScript third({ WindowScript::cancel() });
    later.click("saveTemplate_btn");
    QVERIFY(third.finished());
    QCOMPARE(third.log(), QStringList({ emailQuestion + address }));
    QCOMPARE(service.requests(TemplateService::addPath).size(), 1);
}

// An empty name is asked for again; cancelling it sends nothing, yet the address is kept.
void TestDesignerWindow::emptyNameAsksAgain()
{
    {
        Designer d;
        // The name is asked in a window of its own with only a close button, like the address.
        const WindowScript::Step emptyName = [](QWidget *w) {
            QVERIFY(!w->parentWidget());
            QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
            QVERIFY(!(w->windowFlags() & Qt::WindowMinMaxButtonsHint));
            WindowScript::typeAndAccept(QString())(w);
        };
        WindowScript script({ WindowScript::typeAndAccept(QStringLiteral("kept@example.com")), emptyName,
                              WindowScript::cancel() });
        d.click("saveTemplate_btn");
        QVERIFY(script.finished());
        // The first entry is left out because this test does not remove a stored address: an
        // earlier test may have left one, which would then stand at the end of the first question.
        // The two name questions are the same since the first was answered with nothing.
        QCOMPARE(script.log().mid(1), QStringList({ nameQuestion, nameQuestion }));
    }
    // No path is given, so this covers requests of every kind, not only the one that adds a
    // template.
    QVERIFY(service.requests().isEmpty());
    QCOMPARE(QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo"))
                 .value(QStringLiteral("lastEmail")).toString(),
             QStringLiteral("kept@example.com"));
}

void TestDesignerWindow::lastEmailWrittenWhenEmpty()
{
    QSettings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo")).remove(QStringLiteral("lastEmail"));
    {
        // Building and destroying the widget is the whole action. The entry must be written even
        // though no address was ever given.
        Designer d;
    }
    const QSettings settings(QStringLiteral("ORVANTA"), QStringLiteral("label printer driver geo"));
    // Reading a missing entry also gives an empty string, so its presence is checked apart from
    // its value.
    QVERIFY(settings.contains(QStringLiteral("lastEmail")));
    QCOMPARE(settings.value(QStringLiteral("lastEmail")).toString(), QString());
}

void TestDesignerWindow::replyShown_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: the service answers 404
    QTest::addColumn<QString>("shown");
    // The text is parted at the colons and the second part is shown; the word in front of the
    // first colon is dropped.
    QTest::newRow("ok-with-confirmation") << QByteArray("OK:Template is stored as number 12")
                                          << "Template is stored as number 12";
    // With no colon there is no second part, and the whole answer is shown instead.
    QTest::newRow("without-colon") << QByteArray("The service is closed today") << "The service is closed today";
    // Parts are "OK", "Stored" and " 3 fields", so a colon within the message cuts it short: the
    // third part is not shown.
    QTest::newRow("second-part-only") << QByteArray("OK:Stored: 3 fields") << "Stored";
    QTest::newRow("refusal") << QByteArray("ERROR:Quota exceeded:try tomorrow") << "Quota exceeded";
    // The client's own texts: their first part, the service's address whole (its colons part
    // nothing), without the kind of failure.
    QTest::newRow("not-found") << QByteArray() << QStringLiteral("Error communicating with the server ") + service.endpoint();
    // This answer is a mark for replyShown() and is not sent by the service. The place marker is
    // filled in there, because the port is chosen only when the row runs.
    QTest::newRow("refused") << QByteArray("refused") << "Error communicating with the server %1";
    // Of 50000 characters 2000 are shown, followed by one ellipsis character, so the box stays at
    // 2001 characters.
    QTest::newRow("huge") << QByteArray("OK:") + QByteArray(50000, 'x') << QString(2000, QLatin1Char('x')) + QChar(0x2026);
    // The service's words as they came, not markup: a person reads the tags and the entity.
    QTest::newRow("markup-as-it-came") << QByteArray("OK:Template \"<b>Shelf</b>\" &lt;A4&gt; is saved")
                                       << "Template \"<b>Shelf</b>\" &lt;A4&gt; is saved";
}

// The reply's second ":" part in an information box without a parent.
void TestDesignerWindow::replyShown()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    // "refused": an address on loopback where nothing listens any more.
    QString endpoint = service.endpoint();
    if (answer == "refused") {
        // Listening makes the system hand out a free port. The server is destroyed at the end of
        // this branch, so by the time the designer connects, nothing answers there and the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        endpoint = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        shown = shown.arg(endpoint);
    } else if (answer.isEmpty()) {
        service.setBehaviour(TemplateService::Behaviour::NotFound);
    } else {
        service.setFixedAnswer(answer);
    }
    qputenv("ORVANTA_TEMPLATE_SERVICE", endpoint.toUtf8());
    // The guard puts the service's address back even when a check below returns early. Without it,
    // each later test would go to the closed port.
    const auto restore = qScopeGuard([this] { qputenv("ORVANTA_TEMPLATE_SERVICE", service.endpoint().toUtf8()); });
    Designer d;
    QVERIFY(d.widget.loadTemplate(QString()));
    WindowScript script({ WindowScript::typeAndAccept(QStringLiteral("a@b.c")), WindowScript::typeAndAccept(QStringLiteral("N")),
                         [](QWidget *box) {
                             // The reply stands in a window without a parent, unlike the box for a
                             // wrong address, which belongs to the designer.
                             QVERIFY(!box->parentWidget());
                             auto *message = qobject_cast<QMessageBox *>(box);
                             // Plain text is set outright because a message box otherwise guesses
                             // from the text whether it is markup; the tags in the last row would
                             // then be turned into formatting.
                             QCOMPARE(message->textFormat(), Qt::PlainText);
                             QCOMPARE(message->defaultButton(), message->button(QMessageBox::Ok));
                             WindowScript::press(QStringLiteral("OK"))(box);
                         } });
    d.click("saveTemplate_btn");
    QVERIFY(script.finished());
    QCOMPARE(script.log().size(), 3);
    QCOMPARE(script.log().at(2), QStringLiteral("box|ORVANTA label printer driver|%1|information|OK").arg(shown));
}

// "Get templates" opens the template library on the service; the chosen template is loaded.
void TestDesignerWindow::readyMadeTemplate()
{
    // This template is smaller and is stored first, but the list puts the taller one, 150 mm
    // against 40, in front of it. It is therefore looked for in row 1, and a list in the order of
    // storing would fail.
    service.addTemplate(QStringLiteral("{6d1f0c7e-5a40-4d8e-9e55-4c1c1f2e0a01}"), QStringLiteral("Price tag"),
                        document(58, 40, priceField(), 2,
                                 QStringLiteral("<Labels><Label Quantity=\"3\"><Record FieldName=\"Price\" "
                                                "Value=\"9.99\"/></Label></Labels>")));
    service.addTemplate(QStringLiteral("{6d1f0c7e-5a40-4d8e-9e55-4c1c1f2e0a02}"), QStringLiteral("Big box"),
                        document(100, 150, priceField()));
    Designer d;
    QVERIFY(d.widget.loadTemplate(Read::fileText(samplePath)));
    WindowScript script({ [](QWidget *w) {
        QVERIFY(iconLoaded(w->windowIcon()));
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        auto *list = w->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // The list is filled by replies that come in while the dialog is open. The wait keeps the
        // event loop running and goes on until the dialog is enabled and both templates are there;
        // clicking sooner would find no item.
        QVERIFY(QTest::qWaitFor([&] { return w->isEnabled() && list->count() == 2; }, 10000));
        // The tallest first.
        QCOMPARE(list->item(1)->text(), QStringLiteral("Price tag (58x40)"));
        // An item view takes its mouse events through the viewport, and the rectangle of an item
        // is given in the viewport's coordinates, so the click goes there and not to the list
        // itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_Ok")), Qt::LeftButton);
    } });
    d.click("getTemplates_btn");
    QVERIFY(script.finished());
    QCOMPARE(script.log(), QStringList({ "TemplateDialog|Templates" }));
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), 58.0);
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Height")->value(), 40.0);
    QCOMPARE(d.child<QSpinBox>("spinBox_Column")->value(), 2);
    // The designer held the sample and now has the one field of the chosen template, so the
    // library's template replaces the old one and is not added to it.
    QCOMPARE(d.rows(), 1);
    const Read back = Read::of(d.widget.saveTemplateXml());
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.tmpl.records().at(0).record()->fieldName(), QStringLiteral("Price"));
    // The sample labels came with it.
    QCOMPARE(back.labels.size(), 1);
    // The quantity appears in no widget checked here, so the written text shows that the labels
    // survive loading and writing.
    QCOMPARE(back.labels.at(0).quantity(), 3);
}

void TestDesignerWindow::readyMadeTemplateThatDoesNotLoad_data()
{
    QTest::addColumn<QString>("library"); // "broken", "empty"
    QTest::addColumn<bool>("accept");
    // Previewed well (the library adds the missing Labels for its preview), refused by the reader.
    QTest::newRow("no-labels-element") << "broken" << true;
    QTest::newRow("cancelled") << "broken" << false;
    // OK with nothing to choose hands over no template: the label being designed stays.
    QTest::newRow("empty-library") << "empty" << true;
}

// A template that does not load, or none at all, leaves the designer as it was, without a box.
void TestDesignerWindow::readyMadeTemplateThatDoesNotLoad()
{
    QFETCH(QString, library);
    QFETCH(bool, accept);
    if (library == QLatin1String("broken")) {
        // Written out here because document() adds a Labels element by default. The template has a
        // name, a size and a field, so it can be listed and chosen like a good one.
        service.addTemplate(QStringLiteral("{0a6c3d2e-1b4f-4c5d-8e9f-aabbccddeeff}"), QStringLiteral("No labels"),
                            QStringLiteral("<Data><Formatting Width=\"40\" Height=\"20\" TemplateVersion=\"1.1\">%1"
                                           "</Formatting></Data>").arg(priceField()));
    }
    const int expectedRows = library == QLatin1String("broken") ? 1 : 0;
    Designer d;
    QVERIFY(d.widget.loadTemplate(Read::fileText(samplePath)));
    // An added field makes the label differ from the sample. If the designer fell back to the text
    // it last loaded, the comparison with the state before would fail.
    d.click("pushButton_AddText");
    const QString before = d.widget.saveTemplateXml();
    WindowScript script({ [accept, expectedRows](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // The broken template is still listed, so one row is expected; with the empty library
        // there is none and OK is pressed with nothing chosen.
        QVERIFY(QTest::qWaitFor([&] { return w->isEnabled() && list->count() == expectedRows; }, 10000));
        QTest::mouseClick(w->findChild<QPushButton *>(accept ? QStringLiteral("pushButton_Ok")
                                                              : QStringLiteral("pushButton_Cancel")),
                          Qt::LeftButton);
    } });
    d.click("getTemplates_btn");
    QVERIFY(script.finished());
    // Gives a message box that opens late the time to appear. The script's log is compared
    // afterwards, so such a box would show up as a second entry.
    QTest::qWait(50);
    QCOMPARE(script.log(), QStringList({ "TemplateDialog|Templates" }));
    QCOMPARE(d.widget.saveTemplateXml(), before);
    QCOMPARE(d.child<QDoubleSpinBox>("doubleSpinBox_Width")->value(), 100.0);
}

void TestDesignerWindow::closedSignal()
{
    LabelDesignerDialog widget;
    // The spy is connected before the window is shown, so a signal sent too early would be counted
    // too and make the number differ from 1.
    QSignalSpy closed(&widget, &LabelDesignerDialog::closed);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The widget lives on the stack and is used after closing, so close() may hide it but must not
    // delete it.
    QVERIFY(widget.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!widget.isVisible());
}

// The test class is declared in a source file, so the output of moc has to be included at the end;
// without it the functions that Q_OBJECT declares would have no definition and the program would
// not link.
DESIGNER_TEST_MAIN(TestDesignerWindow)
#include "tst_designer_window.moc"
