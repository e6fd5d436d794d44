/*
 * Turns the outcome of reading a request into lines of text, so that two readers can be compared
 * as plain strings. ofReader and ofOracle pass the same XML through readWith, which differs only
 * in the reader class, and describe writes out everything that was read. Details that may vary
 * between equal readings, such as attribute order and random ids, are evened out on the way.
 */
#include "readingdescription.h"

#include "domtemplatereader.h"
#include "templatereader.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QSet>
#include <QStringList>

namespace {

// Keeps a null string apart from an empty one, which is shown as a pair of quotes, so a reader
// that confuses the two is noticed.
QString quoted(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : QLatin1Char('"') + text + QLatin1Char('"');
}

// The texts between quotes in a document: its attribute values as written.
QSet<QString> quotedTexts(const QString &xml)
{
    QSet<QString> texts;
    for (int at = 0; at < xml.size(); ++at) {
        const QChar quote = xml.at(at);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            continue;
        // The closing quote must be of the same kind, so an apostrophe inside double quotes stays
        // part of the value. An unclosed quote ends the scan.
        const int end = xml.indexOf(quote, at + 1);
        if (end < 0)
            break;
        texts.insert(xml.mid(at + 1, end - at - 1));
        // Moving to the closing quote keeps it from being taken as the next opening one.
        at = end;
    }
    return texts;
}

// An element's attributes sorted by name (the DOM's own order is a hash order) and its children.
// A record the document gives no id gets a new random one: an id that is no quoted text of the
// document is shown as "(new)".
QString elementText(const QDomElement &element, const QSet<QString> &documentTexts)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QString name = map.item(i).nodeName();
        const QString value = map.item(i).nodeValue();
        const bool newId = name == QLatin1String("id") && !documentTexts.contains(value);
        // The marker is written without quotes, so it differs from an id whose real value is
        // "(new)".
        attributes.append(name + QLatin1Char('=') + (newId ? QStringLiteral("(new)") : quoted(value)));
    }
    attributes.sort();
    QString text = element.tagName() + QLatin1Char('[') + attributes.join(QLatin1Char(' ')) + QLatin1Char(']');
    // Only child elements are followed, in document order. An element r with attributes b=2, a=1
    // and an empty child c reads r[a="1" b="2"]{c[]}.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += QLatin1Char('{') + elementText(child, documentTexts) + QLatin1Char('}');
    return text;
}

template <typename Reader>
QString readWith(const QString &xml)
{
    Reader reader;
    labels::Formatting tmpl;
    QList<labels::LabelData> labels;
    // Both results start out fresh for each call, and they are described even when reading failed,
    // so what a reader leaves behind after an error is compared too.
    const bool ok = reader.read(xml, tmpl, labels);
    return ReadingDescription::describe(xml, ok, reader.errorString(), tmpl, labels);
}

} // namespace

QString ReadingDescription::ofReader(const QString &xml)
{
    return readWith<TemplateReader>(xml);
}

QString ReadingDescription::ofOracle(const QString &xml)
{
    return readWith<DomTemplateReader>(xml);
}

QString ReadingDescription::describe(const QString &xml, bool ok, const QString &error, const labels::Formatting &tmpl,
                                     const QList<labels::LabelData> &labels)
{
    QStringList lines;
    // The flag goes through arg as a number, so success reads "ok 1" and failure "ok 0".
    lines << QStringLiteral("ok %1 error %2").arg(ok).arg(quoted(error));
    lines << QStringLiteral("size %1 x %2, orientation %3, columns %4, version %5, appId %6")
                 .arg(tmpl.width()).arg(tmpl.height()).arg(tmpl.orientation).arg(tmpl.columnCount())
                 .arg(quoted(tmpl.templateVersion()), quoted(tmpl.appId));
    for (auto it = tmpl.userFields.constBegin(); it != tmpl.userFields.constEnd(); ++it)
        lines << QStringLiteral("user field %1: %2 %3").arg(int(it.key())).arg(it.value().number).arg(quoted(it.value().name));
    for (const labels::Formatting::ExpressionTable &table : tmpl.tables) {
        lines << QStringLiteral("table %1 %2 saving %3")
                     .arg(quoted(table.visibleName), quoted(table.serviceName)).arg(table.availableForSaving);
        for (const labels::Formatting::ExpressionField &field : table.fields) {
            lines << QStringLiteral("  field %1 %2 %3 %4")
                         .arg(quoted(field.visibleName), quoted(field.serviceName),
                              quoted(field.value.toString()), quoted(field.type));
        }
    }
    QDomDocument document;
    // The document is scanned for quoted texts only when there are records, since ids are checked
    // nowhere else.
    const QSet<QString> documentTexts = tmpl.records().isEmpty() ? QSet<QString>() : quotedTexts(xml);
    for (const labels::RecordEntry &entry : tmpl.records()) {
        // The document only serves to create elements; each record writes itself into a loose one,
        // so its description covers whatever writeXml puts out.
        QDomElement element = document.createElement(labels::RecordEntry::elementName(entry.type()));
        entry.record()->writeXml(element);
        lines << QStringLiteral("record ") + elementText(element, documentTexts);
    }
    for (const labels::LabelData &label : labels) {
        // Values keep the order the label holds them in, so a reader that reorders fields gives a
        // different line, such as label x2: "Name"="A", "Code"="1".
        QStringList values;
        for (const labels::FieldValue &value : label.values())
            values << quoted(value.fieldName()) + QLatin1Char('=') + quoted(value.value());
        lines << QStringLiteral("label x%1: ").arg(label.quantity()) + values.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}
