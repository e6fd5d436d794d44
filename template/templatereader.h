#ifndef TEMPLATEREADER_H
#define TEMPLATEREADER_H

#include "formatting.h"
#include "labeldata.h"

#include <QList>
#include <QSet>
#include <QString>

class QDomDocument;
class RequestLabels;

// Reads a "Data" document: a template and the data of its labels. One reader per read.
class TemplateReader
{
public:
    TemplateReader() = default;

    // Appends to the given template and list; false with errorString() set on failure.
    bool read(const QString &xml, labels::Formatting &tmpl, QList<labels::LabelData> &labels);
    QString errorString() const { return m_errorString; }
    // Why a text is too deep, has too many attributes on one element or too many declarations
    // for the DOM parser to be safe on it; empty when it is within the limits. For other readers
    // of outside XML, which must refuse such documents before they reach the DOM.
    static QString checkLimits(const QString &xml);

private:
    // The reading after the parser: the template from the document, then the labels read.
    bool readDocument(QDomDocument &document, bool hasLabels, RequestLabels &requestLabels,
                      labels::Formatting &tmpl, QList<labels::LabelData> &labels);
    bool takeLabels(RequestLabels &requestLabels, const QSet<QString> &needingValue,
                    QList<labels::LabelData> &labels);
    bool fail(const QString &message);
    bool failFormat(const QString &message);

    QString m_errorString;
};

#endif
