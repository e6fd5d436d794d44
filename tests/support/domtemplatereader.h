#ifndef DOMTEMPLATEREADER_H
#define DOMTEMPLATEREADER_H

#include "formatting.h"
#include "labeldata.h"

#include <QList>
#include <QString>

// The whole-document DOM reader of "Data" documents, the oracle of TemplateReader.
class DomTemplateReader
{
public:
    bool read(const QString &xml, labels::Formatting &tmpl, QList<labels::LabelData> &labels);
    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString &message);
    bool failFormat(const QString &message);

    QString m_errorString;
};

#endif
