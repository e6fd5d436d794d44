#ifndef WINDOWSCRIPT_H
#define WINDOWSCRIPT_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Plays a person answering the modal windows that the code under test opens, one step per
// window, in order: any modal window (the designer, the template library, input dialogs,
// message boxes). Every few milliseconds the active modal widget is looked at; a new one is
// described into the log and handed to the next step. A step runs from a timer of its own, so
// that the windows it opens in turn (a question from the designer's Cancel) are answered by the
// steps after it. A window left open by its step for stuckMs, or met when no step is left for
// unexpectedMs, is closed and logged, so that a test that goes wrong fails instead of hanging.
// Needs only Qt: it serves tests that load the built library as well as those linking the
// designer.
class WindowScript : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void(QWidget *)>;

    explicit WindowScript(const QList<Step> &steps, QObject *parent = nullptr);

    // One line per window met, as describe() gives it.
    QStringList log() const { return entries; }
    bool finished() const { return next >= steps.size(); }
    // Waits until every step ran (processing events); false on time-out.
    bool waitFinished(int timeoutMs = 20000) const;

    // "box|title|text|icon|buttons" for a message box (the button texts sorted, joined by ","),
    // "input|title|label|text" for an input dialog, otherwise "class|title".
    static QString describe(QWidget *widget);

    // Typed key by key, as a person types it.
    static void typeText(QWidget *widget, const QString &text);

    // Steps a person takes.
    // An input dialog: its text replaced by text, then OK clicked.
    static Step typeAndAccept(const QString &text);
    // An input dialog's Cancel, a message box's Escape, any other dialog rejected.
    static Step cancel();
    // The message box button with this text clicked.
    static Step press(const QString &buttonText);
    // Does nothing to the window (its own work ends it).
    static Step leave();

    static constexpr int stuckMs = 3000;
    static constexpr int unexpectedMs = 500;

private:
    void look();

    QTimer timer;
    QList<Step> steps;
    int next = 0;
    QSet<QWidget *> busy; // windows whose step has not returned (it may wait in a window of its own)
    QStringList entries;
    QPointer<QWidget> handled;
    QElapsedTimer idle; // since the active window was last left alone
};

#endif // WINDOWSCRIPT_H
