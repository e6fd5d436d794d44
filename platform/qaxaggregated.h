#ifndef QAXAGGREGATED_H
#define QAXAGGREGATED_H

#include "com.h"

class QObject;

// The interfaces a served Qt object adds to its COM object. The COM object aggregates it: every
// interface it hands out through queryInterface answers IUnknown through the controlling
// unknown, the COM object itself, which owns the aggregate and deletes it when it goes.
class QAxAggregated
{
public:
    QAxAggregated() = default;
    virtual ~QAxAggregated();

    QAxAggregated(const QAxAggregated &) = delete;
    QAxAggregated &operator=(const QAxAggregated &) = delete;

    // Clears *iface; for an interface of the aggregate, fills it, adds one reference and
    // returns S_OK; otherwise E_NOINTERFACE.
    virtual HRESULT queryInterface(REFIID iid, void **iface) = 0;

    // Called once by the COM object that aggregates this one, before any queryInterface.
    void attach(IUnknown *controllingUnknown, QObject *object);

protected:
    // The COM object: the IUnknown of every interface of the aggregate.
    IUnknown *controllingUnknown() const { return outer; }
    // The served Qt object that made this aggregate.
    QObject *object() const { return served; }

private:
    IUnknown *outer = nullptr;
    QObject *served = nullptr;
};

#endif // QAXAGGREGATED_H
