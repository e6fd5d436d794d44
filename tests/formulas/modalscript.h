#ifndef MODALSCRIPT_H
#define MODALSCRIPT_H

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal input dialogs and message boxes that a step opens, in the order they
// come, the way a person would: typing into them and pressing their buttons. Arm it before
// the click that opens them. Every box seen is logged as "title | label or text"; a box that
// comes when no answer is left is rejected and logged with the prefix "UNEXPECTED ", and one
// that an answer failed to close is rejected after two seconds and logged with "STUCK ".
class ModalScript : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *)>;

    ModalScript();

    ModalScript &then(const Answer &answer);
    bool done() const { return m_answers.isEmpty(); }
    QStringList log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    // Answers for QInputDialog: type a text or a number and press Enter; pick an item by its
    // text and press Enter; press Escape.
    static Answer typeText(const QString &text);
    static Answer typeNumber(const QString &number);
    static Answer chooseItem(const QString &item);
    static Answer cancel();
    // Answers for QMessageBox: click the button with this text.
    static Answer press(const QString &buttonText);

private:
    void poll();

    QTimer m_timer;
    QQueue<Answer> m_answers;
    QPointer<QWidget> m_last;
    QElapsedTimer m_sinceAnswer;
    QStringList m_log;
};

#endif
