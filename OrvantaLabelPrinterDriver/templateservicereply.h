#ifndef TEMPLATESERVICEREPLY_H
#define TEMPLATESERVICEREPLY_H

#include "templateinfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Readers of the template service's replies. A reply is the service's answer or a client text
// beginning "ERROR:"; it is a success exactly when its first three characters, upper-cased,
// are "OK:", and its payload is what follows them. Payloads are outside input: they are
// checked before the DOM sees them and nothing in them can name a path.
class TemplateServiceReply
{
public:
    // One template of a get reply: its id and the bytes of its local file.
    struct Template
    {
        QString guid;
        QByteArray fileContent;
    };

    static bool isSuccess(const QString &reply);
    static QString payload(const QString &reply);
    // Whether a guid can name a local file: letters, digits, "-", "{" and "}" only.
    static bool isUsableGuid(const QString &guid);

    // The "Record" elements of a list payload (anywhere below its root), in document order, with
    // guid and name; records whose guid cannot name a file are left out. When the payload does
    // not parse, parserMessage says why and the list is empty.
    static QList<TemplateInfo> readList(const QString &payload, QString *parserMessage);
    // The templates of a get payload: each "Record" with a usable, non-empty "Guid" and a first
    // child element gives the file of that element: UTF-8 with a byte-order signature, the XML
    // declaration and the element indented by one space per level. Other records are skipped.
    static QList<Template> readTemplates(const QString &payload, QString *parserMessage);
};

#endif // TEMPLATESERVICEREPLY_H
