#ifndef DESIGNERANSWER_H
#define DESIGNERANSWER_H

/* A person answering the modal designer that OpenDesigner opens, for a host written in C: the
 * host has no Qt of its own, so it loads this module (dlopen) after Init and arms it before
 * OpenDesigner; a Qt timer in the process's one Qt, the one the library brought up, finds the
 * designer, saves its picture into the build's screenshots folder, and answers it with clicks
 * and typing. After the call the report says what was met. */

#ifdef __cplusplus
#define DESIGNER_ANSWER_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define DESIGNER_ANSWER_EXPORT __attribute__((visibility("default")))
#endif

enum DesignerAnswer {
    /* OK pressed as soon as the designer shows. */
    DESIGNER_ACCEPT = 1,
    /* The label width typed into its box (DESIGNER_TYPED_WIDTH millimetres), then OK. */
    DESIGNER_EDIT_AND_ACCEPT = 2,
    /* Cancel pressed, and the question it asks answered Yes. */
    DESIGNER_CANCEL = 3,
    /* No window is expected: any modal window is closed after a short while and reported. */
    DESIGNER_NO_WINDOW = 4
};

#define DESIGNER_TYPED_WIDTH 84

/* 1 when armed; 0 without a widget application object (before Init) or for an unknown answer.
 * Arming again drops what the previous arming met. */
DESIGNER_ANSWER_EXPORT int armDesignerAnswer(int answer);

/* What the armed answer met, UTF-8, one line each, ending in a newline: every modal window the
 * script met as "class|title" ("box|title|text|icon|buttons" for a message box), then a
 * "problem: ..." line for everything a step could not do or found wrong, "steps left: N" when
 * not every step ran, and last "dialogs shown: " with the classes of every dialog shown since
 * arming, in order, joined by ",". Valid until the next call of either function. */
DESIGNER_ANSWER_EXPORT const char *designerAnswerReport(void);

#endif /* DESIGNERANSWER_H */
