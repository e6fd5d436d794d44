#ifndef APPLICATIONHOLDER_H
#define APPLICATIONHOLDER_H

#include <QString>

class QApplication;

// Makes sure a Qt application object exists while components live: uses the host's when it
// has one, otherwise creates one and deletes it again with the holder.
class ApplicationHolder
{
public:
    explicit ApplicationHolder(const QString &componentName);
    ~ApplicationHolder();

    ApplicationHolder(const ApplicationHolder &) = delete;
    ApplicationHolder &operator=(const ApplicationHolder &) = delete;

    // The application object a holder created, or null when the host supplied its own.
    static QApplication *createdApplication();

private:
    // QApplication keeps a reference to its argument count, so it must outlive the object.
    int argumentCount = 0;
};

#endif // APPLICATIONHOLDER_H
