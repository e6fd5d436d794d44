#ifndef READINGDESCRIPTION_H
#define READINGDESCRIPTION_H

#include "formatting.h"
#include "labeldata.h"

#include <QList>
#include <QString>

// A reading of a "Data" document written out whole (outcome, message, template, records, and
// every label value with its null-ness), so that two readers can be compared with one QCOMPARE
// that shows where they part.
class ReadingDescription
{
public:
    // TemplateReader and the DOM reader kept as its oracle, each on a fresh template and list.
    static QString ofReader(const QString &xml);
    static QString ofOracle(const QString &xml);

    // The document read is needed only to tell its record ids from those made up on reading.
    static QString describe(const QString &xml, bool ok, const QString &error, const labels::Formatting &tmpl,
                            const QList<labels::LabelData> &labels);
};

#endif
