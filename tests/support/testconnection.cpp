/*
 * Copies each reported error into messages as QStrings, so records outlive the caller's buffers.
 */
#include "testconnection.h"

bool TestConnection::AddError(unsigned short code, const WCHAR_T *source,
                              const WCHAR_T *description, long statusCode)
{
    messages.append({code, QString::fromUtf16(source), QString::fromUtf16(description), statusCode});
    return true;
}
