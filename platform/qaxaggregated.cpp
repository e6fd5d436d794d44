/*
 * Stores the two back pointers an aggregate works with, taking no reference on either.
 */
#include "qaxaggregated.h"

QAxAggregated::~QAxAggregated() = default;

void QAxAggregated::attach(IUnknown *controllingUnknown, QObject *object)
{
    outer = controllingUnknown;
    served = object;
}
