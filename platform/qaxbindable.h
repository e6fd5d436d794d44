#ifndef QAXBINDABLE_H
#define QAXBINDABLE_H

class QAxAggregated;

// The second base of a Qt object that the in-process COM server serves: through it the object
// adds COM interfaces of its own to the COM object that carries it.
class QAxBindable
{
public:
    QAxBindable() = default;
    virtual ~QAxBindable();

    QAxBindable(const QAxBindable &) = delete;
    QAxBindable &operator=(const QAxBindable &) = delete;

    // A new aggregate for the COM object being made, which then owns it; null for none.
    virtual QAxAggregated *createAggregate();
};

#endif // QAXBINDABLE_H
