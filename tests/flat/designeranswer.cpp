#include "designeranswer.h"

#include "windowscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// One arming: the window script with the steps of the answer, what the steps found wrong, and
// the dialogs shown meanwhile. Nothing here may stop the host: a step that cannot do its work
// says so in the report and leaves the window to the script, which closes it.
class DesignerAnswerer : public QObject
{
public:
    explicit DesignerAnswerer(int answer)
    {
        qApp->installEventFilter(this);
        QList<WindowScript::Step> steps;
        // Cancel makes two steps, the designer and then its question; accept and edit make one.
        // DESIGNER_NO_WINDOW makes none, so the script counts as finished at once and closes any
        // modal window after unexpectedMs.
        if (answer != DESIGNER_NO_WINDOW)
            steps << [this, answer](QWidget *dialog) { answerDesigner(dialog, answer); };
        if (answer == DESIGNER_CANCEL)
            steps << [this](QWidget *box) { answerQuestion(box); };
        script = new WindowScript(steps, this);
        // A window that never turns modal is not seen by the script: the call would hold the
        // host until the test gives up on it.
        QTimer::singleShot(neverModalMs, this, [this] { closeWindowsLeft(); });
    }

    ~DesignerAnswerer() override { qApp->removeEventFilter(this); }

    QByteArray report() const
    {
        QStringList lines = script->log();
        lines += problems;
        if (!script->finished())
            lines << QStringLiteral("steps left");
        lines << QStringLiteral("dialogs shown: ") + shown.join(QLatin1Char(','));
        return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Embedded dialogs are not counted; a dialog shown twice is listed twice.
        if (event->type() == QEvent::Show && dialog && dialog->isWindow())
            shown << QString::fromLatin1(dialog->metaObject()->className());
        return false;
    }

private:
    static constexpr int neverModalMs = 20000;

    void problem(const QString &text) { problems << QStringLiteral("problem: ") + text; }

    void closeWindowsLeft()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            // Dialogs in the script's log were modal and are the script's to close. They are
            // matched by description, not by pointer.
            if (dialog && dialog->isVisible() && !script->log().contains(WindowScript::describe(dialog))) {
                problem(QStringLiteral("never modal, closed: ") + WindowScript::describe(dialog));
                dialog->done(QDialog::Rejected);
            }
        }
    }

    void answerDesigner(QWidget *dialog, int answer)
    {
        if (dialog->objectName() != QLatin1String("DesignerDialog"))
            problem(QStringLiteral("the modal window is named \"%1\"").arg(dialog->objectName()));
        if (!QTest::qWaitForWindowExposed(dialog))
            problem(QStringLiteral("the designer was never exposed"));
        if (answer == DESIGNER_EDIT_AND_ACCEPT)
            typeWidth(dialog);
        designer = dialog;
        // Cancel's picture is taken when its question shows, the moment the person answers.
        static const char *const names[] = { "", "flat-designer-accept.png", "flat-designer-edit.png" };
        if (answer != DESIGNER_CANCEL)
            save(dialog->grab(), QLatin1String(names[answer]));
        click(dialog, answer == DESIGNER_CANCEL ? "pushButton_Cancel" : "pushButton");
    }

    void answerQuestion(QWidget *box)
    {
        save(box->grab(), QStringLiteral("flat-designer-cancel-question.png"));
        if (designer)
            save(seenTogether(designer, box), QStringLiteral("flat-designer-cancel.png"));
        else
            problem(QStringLiteral("the question came without the designer"));
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QLatin1String("Yes")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        problem(QStringLiteral("the question has no button \"Yes\""));
    }

    // As a person does: click into the box, select all, type, Tab to the next box.
    void typeWidth(QWidget *dialog)
    {
        auto *spin = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_Width"));
        if (!spin) {
            problem(QStringLiteral("the designer has no width box"));
            return;
        }
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(8, spin->height() / 2));
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        // Written in the box's own locale, since it parses by that: 84 is typed as "84.0" or
        // "84,0".
        QTest::keyClicks(spin, spin->locale().toString(double(DESIGNER_TYPED_WIDTH), 'f', 1));
        // Leaving the box ends the editing, so the value read next is the one it settled on.
        QTest::keyClick(spin, Qt::Key_Tab);
        if (spin->value() != DESIGNER_TYPED_WIDTH)
            problem(QStringLiteral("the width box holds %1 after typing").arg(spin->value()));
    }

    void click(QWidget *dialog, const char *name)
    {
        auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
        if (!button || !button->isVisible() || !button->isEnabled()) {
            problem(QStringLiteral("the designer has no button %1 to press").arg(QLatin1String(name)));
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void save(const QPixmap &picture, const QString &name)
    {
        const QString folder = QStringLiteral(SCREENSHOT_DIR);
        if (!QDir().mkpath(folder) || !picture.save(folder + QLatin1Char('/') + name))
            problem(QStringLiteral("cannot save %1").arg(name));
    }

    // What the person sees: the window below with the one above it in its place, framed as a
    // window manager frames it. The offscreen platform keeps each window's picture apart.
    static QPixmap seenTogether(QWidget *below, QWidget *above)
    {
        QPixmap picture = below->grab();
        const QPixmap top = above->grab();
        const QPoint at = above->mapToGlobal(QPoint()) - below->mapToGlobal(QPoint());
        QPainter painter(&picture);
        painter.drawPixmap(at, top);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.drawRect(QRect(at - QPoint(1, 1), top.size() / top.devicePixelRatio() + QSize(1, 1)));
        return picture;
    }

    WindowScript *script = nullptr;
    QPointer<QWidget> designer;
    QStringList problems;
    QStringList shown;
};

DesignerAnswerer *armed = nullptr;
QByteArray lastReport;

} // namespace

int armDesignerAnswer(int answer)
{
    // Dropped before the checks: a refused arming, such as answer 5, also leaves nothing armed,
    // and the report then says "not armed".
    delete armed;
    armed = nullptr;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || answer < DESIGNER_ACCEPT
        || answer > DESIGNER_NO_WINDOW)
        return 0;
    armed = new DesignerAnswerer(answer);
    return 1;
}

const char *designerAnswerReport(void)
{
    // Kept in a global because the caller gets a bare pointer into these bytes; the next report
    // replaces them.
    lastReport = armed ? armed->report() : QByteArray("not armed\n");
    return lastReport.constData();
}
