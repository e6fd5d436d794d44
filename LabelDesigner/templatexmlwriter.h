#ifndef TEMPLATEXMLWRITER_H
#define TEMPLATEXMLWRITER_H

#include "labeldata.h"

#include <QList>
#include <QString>

class LabelView;

// The whole template being edited as one template XML text: the canvas's size and fields,
// the column count and template version the designer holds, and the sample labels that came
// with the template. The expression data is not written; the host supplies it again.
// LabelDesignerDialog::saveTemplateXml hands it its spin box, formatting and labels.
class TemplateXmlWriter
{
public:
    static QString write(const LabelView &view, int columnCount, const QString &templateVersion,
                         const QList<labels::LabelData> &labels);
};

#endif // TEMPLATEXMLWRITER_H
