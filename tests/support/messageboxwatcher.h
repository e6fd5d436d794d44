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
// icon, and how its label draws the text) and its OK button (else its default or first button)
// is clicked. Other modal widgets are handed to the dialog handler, when one is set. Watches
// from construction to destruction.
class MessageBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        // The format of the label that shows the text, and whether that label draws it as
        // markup (rich text, or automatic and the text looks like markup: QLabel's own rule).
        // A box without its label counts as rich, so that a missing label is not taken as plain.
        Qt::TextFormat labelFormat = Qt::AutoText;
        bool rendersRichText = true;
    };

    explicit MessageBoxWatcher(QObject *parent = nullptr);

    // Called with a modal widget that is not a message box (it may be the dialog under test).
    void setDialogHandler(std::function<void(QWidget *)> handler) { dialogHandler = std::move(handler); }
    QList<Box> boxes() const { return seen; }
    void clear() { seen.clear(); }
    // The next box met is saved as a PNG at this path before it is answered (the folder is made).
    void saveNextBoxTo(const QString &path) { screenshotPath = path; }

private:
    void look();

    QTimer timer;
    QList<Box> seen;
    std::function<void(QWidget *)> dialogHandler;
    QString screenshotPath;
};

#endif // MESSAGEBOXWATCHER_H
