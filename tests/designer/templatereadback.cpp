/*
 * Runs a template text through the template reader and returns verdict, message and parsed data as
 * one value.
 */
#include "templatereadback.h"

#include "templatereader.h"

#include <QDomDocument>
#include <QFile>

TemplateReadBack TemplateReadBack::of(const QString &xml)
{
    TemplateReadBack r;
    TemplateReader reader;
    r.ok = reader.read(xml, r.tmpl, r.labels);
    r.error = reader.errorString();
    return r;
}

QString TemplateReadBack::fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TemplateReadBack::formattingAttribute(const QString &xml, const QString &name)
{
    QDomDocument document;
    document.setContent(xml);
    // A failed parse or a missing element ends in a null element, whose attribute reads as empty.
    return document.documentElement().firstChildElement(QStringLiteral("Formatting")).attribute(name);
}
