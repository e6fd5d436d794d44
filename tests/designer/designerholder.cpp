/*
 * Moves a template between its XML text and the label view: loading fills the view and the
 * remembered settings, and saving writes the view's present state with them.
 */
#include "designerholder.h"

#include "templatereader.h"
#include "templatexmlwriter.h"

bool DesignerHolder::loadTemplate(const QString &xml, QString *error)
{
    // Read into locals first, so a failed read leaves the holder and its view unchanged.
    labels::Formatting tmpl;
    QList<labels::LabelData> samples;
    if (xml.isEmpty()) {
        tmpl.setWidth(60);
        tmpl.setHeight(80);
        tmpl.setColumnCount(1);
        tmpl.setTemplateVersion(QStringLiteral("1.1"));
    } else {
        TemplateReader reader;
        if (!reader.read(xml, tmpl, samples)) {
            if (error)
                *error = reader.errorString();
            return false;
        }
    }
    formatting = tmpl;
    labels = samples;
    view.loadTemplate(tmpl);
    // A count of 0 becomes 1, and 12 becomes 10.
    columns = qBound(1, tmpl.columnCount(), 10); // what the spin box can hold
    view.appId = tmpl.appId;
    view.formatting = tmpl;
    return true;
}

QString DesignerHolder::saveTemplateXml() const
{
    return TemplateXmlWriter::write(view, columns, formatting.templateVersion(), labels);
}
