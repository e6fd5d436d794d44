#ifndef COM_H
#define COM_H

#include "qaxbindable.h"

#include <QObject>

// The COM add-in class. It has no members of its own: the COM server carries it in a COM object
// and aggregates the wrapper that answers the 1C add-in interfaces.
class Com : public QObject, public QAxBindable
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{86300837-844D-4C56-855D-0479984B0C2D}")
    Q_CLASSINFO("InterfaceID", "{97AD40F8-96F1-4909-891B-8C1EDDFE478A}")

public:
    explicit Com(QObject *parent = nullptr);

    // A new OrvantaDriverWrapper; the COM object owns it.
    QAxAggregated *createAggregate() override;
};

#endif // COM_H
