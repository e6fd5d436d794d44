#ifndef WIDGETAPPLICATION_H
#define WIDGETAPPLICATION_H

class QApplication;

// A widget application object for a process that has no Qt application yet (the COM server and
// the flat road make one and keep it for the life of the process). QApplication keeps a
// reference to its argument count, so the count must outlive the object. Without a display the
// object draws off screen instead of aborting the host.
QApplication *createWidgetApplication(int &argumentCount);

#endif // WIDGETAPPLICATION_H
