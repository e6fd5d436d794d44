#ifndef MESSAGEBOXWATCHER_H
#define MESSAGEBOXWATCHER_H

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Answers the modal message boxes that the code under test opens, as a person would: every few
// milliseconds the active modal widget is looked at; a QMessageBox is recorded (title, text,
// icon) and its OK button (else its default or first button) is clicked. Other modal widgets
// are handed to the dialog handler, when one is set. Watches from construction to destruction.
class MessageBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit MessageBoxWatcher(QObject *parent = nullptr);

    // Called with a modal widget that is not a message box (it may be the dialog under test).
    void setDialogHandler(std::function<void(QWidget *)> handler) { dialogHandler = std::move(handler); }
    QList<Box> boxes() const { return seen; }
    void clear() { seen.clear(); }

private:
    void look();

    QTimer timer;
    QList<Box> seen;
    std::function<void(QWidget *)> dialogHandler;
};

#endif // MESSAGEBOXWATCHER_H
