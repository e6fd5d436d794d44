/*
 * Takes the service's answers apart: isSuccess checks the "OK:" mark, payload cuts it off, and
 * readList or readTemplates turns the remaining XML into values. Both readers go through records
 * and drop entries whose guid could not serve as a file name. Callers must test isSuccess first,
 * as payload removes three characters whatever they are.
 */
#include "templateservicereply.h"

#include "templatexmlcheck.h"

#include <QDomDocument>
#include <QDomNodeList>

namespace {

// The "Record" elements below the root of a parsed payload, or none.
QDomNodeList records(const QString &payload, QDomDocument &document, QString *parserMessage)
{
    // The result is not tested: a failure reaches the caller through parserMessage.
    TemplateXmlCheck::parse(payload, document, parserMessage);
    return document.documentElement().elementsByTagName(QStringLiteral("Record"));
}

} // namespace

bool TemplateServiceReply::isSuccess(const QString &reply)
{
    // "ok:" and "Ok:" count as well.
    return reply.left(3).toUpper() == QLatin1String("OK:");
}

QString TemplateServiceReply::payload(const QString &reply)
{
    return reply.mid(3);
}

bool TemplateServiceReply::isUsableGuid(const QString &guid)
{
    // An empty guid passes this loop, so readTemplates tests for it separately.
    for (const QChar c : guid) {
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('{')
            && c != QLatin1Char('}'))
            return false;
    }
    return true;
}

QList<TemplateInfo> TemplateServiceReply::readList(const QString &payload, QString *parserMessage)
{
    QDomDocument document;
    const QDomNodeList found = records(payload, document, parserMessage);
    QList<TemplateInfo> list;
    for (int i = 0; i < found.count(); ++i) {
        const QDomElement record = found.item(i).toElement();
        TemplateInfo info;
        info.guid = record.attribute(QStringLiteral("Guid"));
        info.name = record.attribute(QStringLiteral("Name"));
        // The guid becomes a file name: "../x" or "a/b" must not reach the file system.
        if (isUsableGuid(info.guid))
            list.append(info);
    }
    return list;
}

QList<TemplateServiceReply::Template> TemplateServiceReply::readTemplates(const QString &payload,
                                                                          QString *parserMessage)
{
    QDomDocument document;
    const QDomNodeList found = records(payload, document, parserMessage);
    QList<Template> templates;
    for (int i = 0; i < found.count(); ++i) {
        const QDomElement record = found.item(i).toElement();
        const QString guid = record.attribute(QStringLiteral("Guid"));
        // The template is the first child element of its Record; a Record without one is skipped.
        const QDomElement root = record.firstChildElement();
        if (guid.isEmpty() || !isUsableGuid(guid) || root.isNull())
            continue;
        QDomDocument file;
        file.appendChild(file.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        file.appendChild(file.importNode(root, true));
        // The three bytes are the UTF-8 byte order mark, put before the XML declaration.
        templates.append({ guid, QByteArray("\xEF\xBB\xBF") + file.toByteArray(1) });
    }
    return templates;
}
