#include "cupsserver.h"

#include "lasterror.h"

#include <sys/socket.h>

namespace {

const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

constexpr int connectTimeoutMs = 30000;

} // namespace

QString printServerName()
{
    return QString::fromUtf8(cupsServer());
}

http_t *connectToPrintServer()
{
    cupsSetPasswordCB2(noPassword, nullptr);
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                connectTimeoutMs, nullptr);
    if (http)
        return http;
    // libcups keeps no errno of the failed connect, only its own status and text.
    ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    const char *reason = cupsLastErrorString();
    setLastErrorText(DWORD(status), QStringLiteral("Cannot connect to the print server %1: %2")
                                        .arg(printServerName(),
                                             reason && *reason ? QString::fromUtf8(reason)
                                                               : QString::fromUtf8(ippErrorString(status))));
    return nullptr;
}

void setLastErrorFromCups()
{
    ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        status = IPP_STATUS_ERROR_INTERNAL;
    const char *text = cupsLastErrorString();
    setLastErrorText(DWORD(status), text && *text ? QString::fromUtf8(text)
                                                  : QString::fromUtf8(ippErrorString(status)));
}

void setLastErrorFromHttpStatus(http_status_t status)
{
    // The IPP status libcups records for the same HTTP answer, so that a refusal reads the
    // same whichever way it was noticed.
    ipp_status_t ipp = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    switch (status) {
    case HTTP_STATUS_BAD_REQUEST: ipp = IPP_STATUS_ERROR_BAD_REQUEST; break;
    case HTTP_STATUS_UNAUTHORIZED: ipp = IPP_STATUS_ERROR_NOT_AUTHENTICATED; break;
    case HTTP_STATUS_FORBIDDEN: ipp = IPP_STATUS_ERROR_FORBIDDEN; break;
    case HTTP_STATUS_NOT_FOUND: ipp = IPP_STATUS_ERROR_NOT_FOUND; break;
    case HTTP_STATUS_REQUEST_TOO_LARGE: ipp = IPP_STATUS_ERROR_REQUEST_VALUE; break;
    case HTTP_STATUS_NOT_IMPLEMENTED: ipp = IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED; break;
    case HTTP_STATUS_NOT_SUPPORTED: ipp = IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED; break;
    case HTTP_STATUS_UPGRADE_REQUIRED: ipp = IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED; break;
    default: break;
    }
    setLastErrorText(DWORD(ipp), QString::fromUtf8(httpStatus(status)));
}
