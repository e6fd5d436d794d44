#ifndef PARSETIMING_H
#define PARSETIMING_H

#include <QDomDocument>
#include <QElapsedTimer>
#include <QString>

#include <climits>

// How long some work on a text takes, against the DOM parse of the same text, each the fastest
// of three runs, in nanoseconds. The parse is the floor of any reading of the text, in a
// sanitizer build and a plain one alike, and a busy moment of the machine slows one run, not
// all: a bound relative to it holds where a fixed time would not.
struct ParseTiming
{
    qint64 parse = LLONG_MAX;
    qint64 work = LLONG_MAX;

    qint64 parseMs() const { return parse / 1000000; }
    qint64 workMs() const { return work / 1000000; }
};

// Work is called with the parsed document of each run.
template <typename Work>
ParseTiming timeAgainstParse(const QString &xml, Work work)
{
    ParseTiming timing;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        QDomDocument document;
        document.setContent(xml);
        timing.parse = qMin(timing.parse, timer.nsecsElapsed());
        timer.restart();
        work(document);
        timing.work = qMin(timing.work, timer.nsecsElapsed());
    }
    return timing;
}

#endif
