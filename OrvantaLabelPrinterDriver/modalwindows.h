#ifndef MODALWINDOWS_H
#define MODALWINDOWS_H

// Whether a person can answer a modal window that the driver opens (the designer, a message
// box). The host's call waits until the window is closed, so a window that no one can see would
// hold it for ever: a host without widgets, and Qt's offscreen and minimal platforms, which draw
// windows into memory only, get none. That holds however the platform was chosen, by the host's
// own QT_QPA_PLATFORM (headless hosts set it) or by the driver for a host without a display.
class ModalWindows
{
public:
    // The test hook: set to "1", it lets the windows open on those platforms, for tests that
    // answer them with synthetic events. A name that no host sets by accident.
    static const char testHookVariable[];

    static bool canBeAnswered();
};

#endif // MODALWINDOWS_H
