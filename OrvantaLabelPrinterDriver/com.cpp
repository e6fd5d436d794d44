/*
 * Gives ActiveQt a new OrvantaDriverWrapper as the aggregate that adds COM interfaces.
 */
#include "com.h"

#include "orvantadriverwrapper.h"

Com::Com(QObject *parent) : QObject(parent)
{
}

QAxAggregated *Com::createAggregate()
{
    return new OrvantaDriverWrapper;
}
