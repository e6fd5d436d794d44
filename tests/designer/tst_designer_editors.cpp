// The property editors: the factory's choice by value type, the four editors and their
// "value" property, the image file dialog answered as a person would, and the delegate that
// keeps a file editor alive while its dialog is open.
#include "designertest.h"
#include "enumeditor.h"
#include "enumeditorcreator.h"
#include "enumtexts.h"
#include "fileselectoreditor.h"
#include "fontname.h"
#include "fontnameselectorcreator.h"
#include "fontnameselectoreditor.h"
#include "itemdelegate.h"
#include "itemeditorfactory.h"
#include "orientation.h"
#include "orientationselectorcreator.h"
#include "orientationselectoreditor.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

using namespace designertest;

namespace {

// Collects the entries in index order, so comparing the result checks count and order as well as
// the texts. The const reference lets a test pass a temporary editor.
QStringList items(const QComboBox &box)
{
    QStringList result;
    for (int i = 0; i < box.count(); ++i)
        result << box.itemText(i);
    return result;
}

// The factory as the label view builds it.
ItemEditorFactory *viewFactory()
{
    // The caller owns the result; the tests hold it in a unique_ptr.
    auto *factory = new ItemEditorFactory();
    factory->registerEditor(qMetaTypeId<Orientation>(), new OrientationSelectorCreator());
    factory->registerEditor(qMetaTypeId<FontName>(), new FontNameSelectorCreator());
    factory->registerEditor(qMetaTypeId<labels::BorderAttrs::BorderStyle>(), new EnumEditorCreator(EnumTexts::borderStyle()));
    factory->registerEditor(qMetaTypeId<labels::TextRecord::MType>(), new EnumEditorCreator(EnumTexts::multilineType()));
    factory->registerEditor(qMetaTypeId<labels::BarcodeRecord::BarcodeType>(),
                            new EnumEditorCreator(EnumTexts::barcodeType()));
    // Types without a creator above, such as int, double and QString, reach Qt's default factory,
    // which supplies the spin boxes and the line edit that factoryChoosesByType expects.
    factory->setFallbackFactory(QItemEditorFactory::defaultFactory());
    return factory;
}

// The filter the dialog must offer: every readable format, in the reader's order.
QString imageFilter()
{
    // With the formats jpg and png this gives "Images (*.jpg *.png)". The test compares the whole
    // string, so a different order would fail.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Filled in by the callbacks of answerFileDialog while the call under test blocks. The box text
// stays empty when no message box came up.
struct DialogSeen
{
    QString title;
    QStringList filters;
    QString box;
};

// Answers the file dialog with a path (or cancels it for an empty one) and, when a warning
// follows, records it and presses its button.
void answerFileDialog(const QString &path, DialogSeen *seen)
{
    // Must be called before the dialog opens, because the call that opens it does not return until
    // it is answered. The path is copied since the callback runs after this function has returned;
    // the DialogSeen is used through its pointer and has to outlive the dialog.
    answerModal([path, seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // Leaves a title that cannot match the expected one, and closes the unexpected window
            // so that the blocked call can return.
            seen->title = QStringLiteral("not a file dialog");
            modal->close();
            return;
        }
        seen->title = dialog->windowTitle();
        seen->filters = dialog->nameFilters();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Armed before the file is chosen, as a warning would block in turn. For a readable
        // picture no warning comes and this answer stays unused.
        answerModal(
            [seen](QWidget *box) {
                seen->box = describeMessageBox(box);
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
            },
            "QMessageBox");
        chooseFile(dialog, path);
    });
}

} // namespace

// The dialog tests share one temporary directory with a real picture and a file that merely has a
// picture's name. Qt Test runs a slot once for every row its _data slot adds.
class TestDesignerEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and data row, so that an answer one run left
    // unused does not meet the next run's dialog.
    void init() { cancelAnswers(); }
    void factoryChoosesByType_data();
    void factoryChoosesByType();
    void enumEditor();
    void orientationEditor_data();
    void orientationEditor();
    void fontNameEditor();
    void getImage_data();
    void getImage();
    void fileEditorClick();
    void delegateKeepsClickedFileEditor();
    void delegateReleasesCancelledFileEditor();
    void delegateRoundTrip();

private:
    QTemporaryDir dir;
    QString pngPath;
    QString textPath;
};

void TestDesignerEditors::initTestCase()
{
    QVERIFY(dir.isValid());
    pngPath = dir.filePath(QStringLiteral("logo.png"));
    QFile png(pngPath);
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(pngFile());
    png.close();
    // Plain text under a .png name: the name fits the picture filter, so it is the content that
    // has to be refused.
    textPath = dir.filePath(QStringLiteral("notes.png"));
    QFile text(textPath);
    QVERIFY(text.open(QIODevice::WriteOnly));
    // There is no close call here: the QFile closes, and so flushes, when it goes out of scope at
    // the end of the function.
    text.write("not a picture at all");
}

// The multiline type has no row here; delegateRoundTrip creates its editor.
void TestDesignerEditors::factoryChoosesByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("orientation") << qMetaTypeId<Orientation>() << "OrientationSelectorEditor" << QByteArray("value");
    QTest::newRow("font-name") << qMetaTypeId<FontName>() << "FontNameSelectorEditor" << QByteArray("value");
    QTest::newRow("border-style") << qMetaTypeId<labels::BorderAttrs::BorderStyle>() << "EnumEditor"
                                  << QByteArray("value");
    QTest::newRow("barcode-type") << qMetaTypeId<labels::BarcodeRecord::BarcodeType>() << "EnumEditor"
                                  << QByteArray("value");
    QTest::newRow("int") << int(QMetaType::Int) << "QSpinBox" << QByteArray("value");
    QTest::newRow("double") << int(QMetaType::Double) << "QDoubleSpinBox" << QByteArray("value");
    // Qt's line edit for strings is a private class, which a test can name but not cast to, hence
    // the comparison by class name. Its user property is "text", where the other rows have
    // "value".
    QTest::newRow("string") << int(QMetaType::QString) << "QExpandingLineEdit" << QByteArray("text");
}

void TestDesignerEditors::factoryChoosesByType()
{
    QFETCH(int, type);
    QFETCH(QString, editor);
    QFETCH(QByteArray, property);
    // Declared before the parent widget, so the parent and the editor it owns are destroyed before
    // the factory.
    std::unique_ptr<ItemEditorFactory> factory(viewFactory());
    QWidget parent;
    QWidget *created = factory->createEditor(type, &parent);
    QVERIFY(created);
    QCOMPARE(QString::fromLatin1(created->metaObject()->className()), editor);
    QCOMPARE(factory->valuePropertyName(type), property);
    // The own editors carry "value" as their user property, which the delegate uses.
    QCOMPARE(QByteArray(created->metaObject()->userProperty().name()), property);
}

void TestDesignerEditors::enumEditor()
{
    EnumEditor types(EnumTexts::barcodeType());
    QCOMPARE(types.count(), 16);
    QCOMPARE(types.itemText(0), QStringLiteral("EAN 8"));
    QCOMPARE(types.itemText(15), QStringLiteral("ITF 14"));
    QCOMPARE(items(EnumEditor(EnumTexts::multilineType())), QStringList({ "Words", "Any" }));
    QCOMPARE(items(EnumEditor(EnumTexts::borderStyle())), QStringList({ "Solid", "Dotted", "Dashed", "Double" }));

    // Created after the editor is filled, so signals from the filling are not counted.
    QSignalSpy changed(&types, &EnumEditor::valueChanged);
    types.setValue(14);
    QCOMPARE(types.currentText(), QStringLiteral("QR Code"));
    QCOMPARE(types.value(), 14);
    // Setting a value from code does notify here, unlike in the orientation and font name editors,
    // whose spies stay at 0 after setValue.
    QCOMPARE(changed.count(), 1);
    types.setValue(99); // not in the map: nothing changes
    QCOMPARE(types.value(), 14);
    QCOMPARE(changed.count(), 1);
    // The delegate reads and writes the user property; an enumeration value arrives as itself.
    QVERIFY(types.setProperty("value", QVariant::fromValue(labels::BarcodeRecord::Code39)));
    // Code39 arrived as the number 8. setProperty returns true only for a declared property that
    // accepted the value, so the check above also covers the conversion.
    QCOMPARE(types.value(), 8);
    types.setCurrentIndex(-1);
    // With nothing selected the value reads as 0, not as the last one set.
    QCOMPARE(types.value(), 0);
}

void TestDesignerEditors::orientationEditor_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QString>("shown");
    QTest::newRow("270") << 270 << "270";
    QTest::newRow("180") << 180 << "180";
    QTest::newRow("90") << 90 << "90";
    // Degrees without an entry fall back to 0; they are neither rounded nor wrapped, so -90 does
    // not become 270.
    QTest::newRow("45-shows-0") << 45 << "0";
    QTest::newRow("minus-90-shows-0") << -90 << "0";
}

void TestDesignerEditors::orientationEditor()
{
    QFETCH(int, degrees);
    QFETCH(QString, shown);
    OrientationSelectorEditor editor;
    QCOMPARE(items(editor), QStringList({ "0", "90", "180", "270" }));
    // Starts at 270, so a row that must show 0 proves that setValue moved the editor rather than
    // left it as built.
    editor.setCurrentIndex(3);
    QSignalSpy changed(&editor, &OrientationSelectorEditor::valueChanged);
    editor.setValue(Orientation(degrees));
    QCOMPARE(editor.currentText(), shown);
    QCOMPARE(editor.value().degrees, shown.toInt());
    QCOMPARE(changed.count(), 0); // set by the delegate: no notification
    // Selecting the index already shown would emit nothing, so the target always differs: from 180
    // (index 2) it goes to 1, from any other entry to 2. The one signal also shows that the
    // silence of setValue does not last.
    editor.setCurrentIndex(editor.currentIndex() == 2 ? 1 : 2);
    QCOMPARE(changed.count(), 1);
}

void TestDesignerEditors::fontNameEditor()
{
    FontNameSelectorEditor editor;
    QCOMPARE(items(editor), QFontDatabase().families());
    QVERIFY(editor.count() > 0);
    QSignalSpy changed(&editor, &FontNameSelectorEditor::valueChanged);
    // Needs DejaVu Sans among the installed families; an unknown name selects nothing, as the next
    // step shows.
    editor.setValue(FontName(QStringLiteral("DejaVu Sans")));
    QCOMPARE(editor.currentText(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(editor.value().family, QStringLiteral("DejaVu Sans"));
    editor.setValue(FontName(QStringLiteral("No Such Font 12")));
    // An unknown family clears the selection, where the orientation editor falls back to its first
    // entry.
    QCOMPARE(editor.currentIndex(), -1);
    QCOMPARE(editor.value(), FontName());
    QCOMPARE(changed.count(), 0);
    // Coming from -1, index 0 is a real change even when a single family is installed.
    editor.setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
}

// The first column holds a key that getImage turns into a path; the empty key becomes an empty
// path, which answerFileDialog takes as cancel.
void TestDesignerEditors::getImage_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    QTest::newRow("image") << "png" << true << "";
    QTest::newRow("cancelled") << "" << false << "";
    QTest::newRow("not-an-image") << "text" << false << "Error|Can't read image.|OK";
}

void TestDesignerEditors::getImage()
{
    QFETCH(QString, chosen);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    const QString path = chosen == QLatin1String("png") ? pngPath : chosen == QLatin1String("text") ? textPath : QString();
    DialogSeen seen;
    answerFileDialog(path, &seen);
    // Returns once the armed answer has dealt with the dialog and any warning, so the record is
    // complete from here on.
    const QString result = FileSelectorEditor::getImage(nullptr);
    QCOMPARE(seen.title, QStringLiteral("Select image file"));
    QCOMPARE(seen.filters, QStringList{ imageFilter() });
    QCOMPARE(seen.box, box);
    QCOMPARE(result, accepted ? path : QString());
    // A null and an empty QString compare equal, so the comparison above cannot tell them apart;
    // this line demands an empty but non-null result on refusal or cancel.
    QVERIFY(!result.isNull());
}

void TestDesignerEditors::fileEditorClick()
{
    FileSelectorEditor editor;
    QCOMPARE(editor.text(), QStringLiteral("Browse"));
    QVERIFY(!editor.wasClicked());
    // Set before the connections, so the recorded order holds nothing from this call.
    editor.setValue("old");
    QStringList signalOrder;
    connect(&editor, &FileSelectorEditor::valueChanged, this, [&] { signalOrder << "valueChanged"; });
    connect(&editor, &FileSelectorEditor::closed, this, [&] { signalOrder << "closed"; });

    DialogSeen seen;
    answerFileDialog(QString(), &seen);
    // The click opens the modal dialog and returns after it is answered.
    QTest::mouseClick(&editor, Qt::LeftButton);
    // The clicked mark survives a cancelled dialog, while the value stays and neither signal is
    // sent.
    QVERIFY(editor.wasClicked());
    QCOMPARE(editor.value(), QByteArray("old"));
    QCOMPARE(signalOrder, QStringList());

    answerFileDialog(pngPath, &seen);
    QTest::mouseClick(&editor, Qt::LeftButton);
    // The value is the file's content, not its path.
    QCOMPARE(editor.value(), pngFile());
    // The new value has to be announced before the editor reports itself closed, so that a
    // listener can take it before letting the editor go.
    QCOMPARE(signalOrder, QStringList({ "valueChanged", "closed" }));
    QVERIFY(editor.wasClicked());
}

// While its dialog is open the table's close request does not destroy the editor; the chosen
// file goes into the model in one step, and the editor goes afterwards.
void TestDesignerEditors::delegateKeepsClickedFileEditor()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QByteArray("old bytes"), Qt::EditRole);
    std::unique_ptr<ItemEditorFactory> factory(viewFactory());
    ItemDelegate delegate;
    // The delegate borrows the factory without owning it; the factory is declared first and so
    // outlives it.
    delegate.setItemEditorFactory(factory.get());
    QWidget parent;
    // The QPointer turns null when the editor is deleted, which makes its lifetime visible to the
    // checks below.
    QPointer<QWidget> editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto *file = qobject_cast<FileSelectorEditor *>(editor.data());
    QVERIFY(file);
    // No setEditorData call came before: createEditor itself loads the cell's bytes into a file
    // editor.
    QCOMPARE(file->value(), QByteArray("old bytes"));

    bool keptDuringDialog = false;
    answerModal([&](QWidget *modal) {
        // What the table does when focus leaves the editor for the dialog.
        delegate.destroyEditor(file, model.index(0, 0));
        // Qt's usual destroyEditor queues the deletion with deleteLater. Delivering the queued
        // deletions now matters, since otherwise the editor would seem kept merely because its
        // deletion was still waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptDuringDialog = !editor.isNull();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        chooseFile(dialog, pngPath);
    });
    QTest::mouseClick(file, Qt::LeftButton);
    // Also fails when the callback never ran, as the flag starts out false.
    QVERIFY(keptDuringDialog);
    // The test makes no setModelData call; the delegate has written the bytes to the cell itself.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toByteArray(), pngFile());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor.isNull());
}

// A cancelled dialog leaves the value alone, and the editor the table let go is not kept.
void TestDesignerEditors::delegateReleasesCancelledFileEditor()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QByteArray("old bytes"), Qt::EditRole);
    // No factory is set, yet the byte array cell still gets a file editor: that choice does not
    // depend on viewFactory.
    ItemDelegate delegate;
    QWidget parent;
    QPointer<QWidget> editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    auto *file = qobject_cast<FileSelectorEditor *>(editor.data());
    QVERIFY(file);
    answerModal([&](QWidget *modal) {
        delegate.destroyEditor(file, model.index(0, 0));
        modal->close();
    });
    QTest::mouseClick(file, Qt::LeftButton);
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toByteArray(), QByteArray("old bytes"));
    // A deletion put off during the dialog may still be queued after the click returns, so it is
    // delivered before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor.isNull());

    // An editor never clicked is destroyed the usual way.
    QPointer<QWidget> plain = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    delegate.destroyEditor(plain, model.index(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(plain.isNull());
}

// The delegate moves values between model and editor through the user property.
void TestDesignerEditors::delegateRoundTrip()
{
    // Three cells take three routes: a type with its own editor, an enumeration shown through a
    // text map, and an int left to Qt's default factory.
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 0), QVariant::fromValue(Orientation(180)), Qt::EditRole);
    model.setData(model.index(0, 1), QVariant::fromValue(labels::TextRecord::MType::Any), Qt::EditRole);
    model.setData(model.index(0, 2), 42, Qt::EditRole);
    std::unique_ptr<ItemEditorFactory> factory(viewFactory());
    ItemDelegate delegate;
    delegate.setItemEditorFactory(factory.get());
    QWidget parent;

    QWidget *orientation = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    QVERIFY(qobject_cast<OrientationSelectorEditor *>(orientation));
    // The string form finds the signal by name at run time, because the pointer is a plain
    // QWidget, which has no such signal.
    QSignalSpy silent(orientation, SIGNAL(valueChanged()));
    delegate.setEditorData(orientation, model.index(0, 0));
    QCOMPARE(qobject_cast<QComboBox *>(orientation)->currentText(), QStringLiteral("180"));
    QCOMPARE(silent.count(), 0);
    // Index 1 is "90", so the model must go from 180 to 90.
    qobject_cast<QComboBox *>(orientation)->setCurrentIndex(1);
    delegate.setModelData(orientation, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).value<Orientation>().degrees, 90);

    QWidget *wrapping = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 1));
    QVERIFY(qobject_cast<EnumEditor *>(wrapping));
    delegate.setEditorData(wrapping, model.index(0, 1));
    QCOMPARE(qobject_cast<QComboBox *>(wrapping)->currentText(), QStringLiteral("Any"));
    qobject_cast<QComboBox *>(wrapping)->setCurrentIndex(0);
    delegate.setModelData(wrapping, &model, model.index(0, 1));
    // The cell held an MType, but the editor hands back a number: choosing "Words" at index 0
    // stores 0.
    QCOMPARE(model.data(model.index(0, 1), Qt::EditRole), QVariant(0));

    QWidget *number = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 2));
    QVERIFY(qobject_cast<QSpinBox *>(number));
    delegate.setEditorData(number, model.index(0, 2));
    QCOMPARE(qobject_cast<QSpinBox *>(number)->value(), 42);
}

DESIGNER_TEST_MAIN(TestDesignerEditors)
#include "tst_designer_editors.moc"
