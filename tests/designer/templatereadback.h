#ifndef TEMPLATEREADBACK_H
#define TEMPLATEREADBACK_H

#include "formatting.h"
#include "labeldata.h"

#include <QList>
#include <QString>

// A template text read back with the template reader, the judge of what the designer writes:
// whether it read, the reader's message, the template and its sample labels. Needs only the
// template library, so that a test of the built library can use it too.
struct TemplateReadBack
{
    bool ok = false;
    QString error;
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;

    static TemplateReadBack of(const QString &xml);
    // A file's text (UTF-8), empty when it cannot be read.
    static QString fileText(const QString &path);
    // An attribute of the document's "Formatting" element as written, without the reader.
    static QString formattingAttribute(const QString &xml, const QString &name);
};

#endif // TEMPLATEREADBACK_H
