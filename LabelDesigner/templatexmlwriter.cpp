/*
 * Builds the template as a DOM tree and returns it as indented text. Data holds two children:
 * Formatting, with the canvas attributes and one element per field, and Labels, with one Label
 * element per sample.
 */
#include "templatexmlwriter.h"

#include "labelview.h"

#include <QDomDocument>

QString TemplateXmlWriter::write(const LabelView &view, int columnCount, const QString &templateVersion,
                                 const QList<labels::LabelData> &labels)
{
    QDomDocument document;
    // Qt's DOM has no separate call for the XML declaration, so it is added as a processing
    // instruction and must come first. The returned text is a QString, so storing it as bytes has
    // to use UTF-8 to match.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));

    const labels::Formatting canvas = view.label();
    QDomElement data = document.createElement(QStringLiteral("Data"));
    QDomElement formatting = document.createElement(QStringLiteral("Formatting"));
    formatting.setAttribute(QStringLiteral("Width"), canvas.width());
    formatting.setAttribute(QStringLiteral("Height"), canvas.height());
    formatting.setAttribute(QStringLiteral("ColumnCount"), columnCount);
    formatting.setAttribute(QStringLiteral("TemplateVersion"), templateVersion);

    for (const labels::RecordEntry &entry : canvas.records()) {
        const QString name = labels::RecordEntry::elementName(entry.type());
        // An entry without an element name or a record is left out, and the rest are still
        // written.
        if (name.isEmpty() || !entry.record())
            continue;
        QDomElement element = document.createElement(name);
        entry.record()->toElement(element);
        formatting.appendChild(element);
    }

    QDomElement labelList = document.createElement(QStringLiteral("Labels"));
    for (const labels::LabelData &label : labels) {
        QDomElement element = document.createElement(QStringLiteral("Label"));
        label.writeXml(element, document);
        labelList.appendChild(element);
    }

    data.appendChild(formatting);
    data.appendChild(labelList);
    document.appendChild(data);
    return document.toString(4);
}
