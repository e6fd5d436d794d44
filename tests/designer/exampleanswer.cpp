// The person at the window of the example designer program, which has no test hooks of its own:
// this module is preloaded into it (LD_PRELOAD). When the driver brings up its Qt application,
// the answer named by ORVANTA_EXAMPLE_DESIGNER_ANSWER ("accept", "edit" or "cancel") is armed
// on the application's first turn of events, which is the designer's own modal loop. What the
// answer met is written to standard error when the application goes.
#include "designeranswer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <cstdio>

namespace {

int answerNamed(const QByteArray &name)
{
    if (name == "accept")
        return DESIGNER_ACCEPT;
    if (name == "edit")
        return DESIGNER_EDIT_AND_ACCEPT;
    if (name == "cancel")
        return DESIGNER_CANCEL;
    return 0;
}

void armFromEnvironment()
{
    const int answer = answerNamed(qgetenv("ORVANTA_EXAMPLE_DESIGNER_ANSWER"));
    QCoreApplication *application = QCoreApplication::instance();
    if (!answer || !application)
        return;
    QMetaObject::invokeMethod(
        application,
        [answer] {
            if (!armDesignerAnswer(answer)) {
                std::fputs("designer answer: not armed\n", stderr);
                return;
            }
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
                std::fputs("designer answer:\n", stderr);
                std::fputs(designerAnswerReport(), stderr);
            });
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armFromEnvironment)
