/*
 * Gives the default for objects that add no interfaces: a null aggregate.
 */
#include "qaxbindable.h"

QAxBindable::~QAxBindable() = default;

QAxAggregated *QAxBindable::createAggregate()
{
    return nullptr;
}
