#ifndef DESIGNERHOLDER_H
#define DESIGNERHOLDER_H

#include "formatting.h"
#include "labeldata.h"
#include "labelview.h"

#include <QList>
#include <QString>

// What the designer widget gives the whole-template writer, until that widget exists: the
// label view, the column count of its spin box (1 to 10), the template as last loaded and the
// sample labels read with it. Loads a template as the widget does.
class DesignerHolder
{
public:
    // An empty text is a new template: 60 x 80 mm, one column, version "1.1", no fields.
    bool loadTemplate(const QString &xml, QString *error = nullptr);
    QString saveTemplateXml() const;

    LabelView view;
    int columns = 1;
    labels::Formatting formatting;
    QList<labels::LabelData> labels;
};

#endif // DESIGNERHOLDER_H
