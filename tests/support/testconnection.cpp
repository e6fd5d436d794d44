#include "testconnection.h"

bool TestConnection::AddError(unsigned short code, const WCHAR_T *source,
                              const WCHAR_T *description, long statusCode)
{
    // Unit for unit, as the component wrote them (fromUtf16 would take a first U+FEFF for a mark).
    const auto text = [](const WCHAR_T *units) {
        return QString(reinterpret_cast<const QChar *>(units), int(hostStringLength(units)));
    };
    messages.append({code, text(source), text(description), statusCode});
    return true;
}
