// The readers of the template service's list and get replies on arbitrary payloads: the records
// they give must be usable as file names, the files they make must carry their signature.
#include "fuzzapplication.h"
#include "templateservicereply.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    if (!TemplateServiceReply::isSuccess(reply))
        return 0;
    const QString payload = TemplateServiceReply::payload(reply);

    QString listMessage;
    for (const TemplateInfo &info : TemplateServiceReply::readList(payload, &listMessage)) {
        if (!TemplateServiceReply::isUsableGuid(info.guid))
            __builtin_trap(); // a guid that could leave the templates folder
    }
    QString getMessage;
    const QList<TemplateServiceReply::Template> templates = TemplateServiceReply::readTemplates(payload, &getMessage);
    if (listMessage != getMessage)
        __builtin_trap(); // one payload, one verdict
    for (const TemplateServiceReply::Template &t : templates) {
        if (t.guid.isEmpty() || !TemplateServiceReply::isUsableGuid(t.guid) || !t.fileContent.startsWith("\xEF\xBB\xBF<?xml"))
            __builtin_trap();
    }
    return 0;
}
