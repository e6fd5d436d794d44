/*
 * Stores what the component reports as errors, copying both texts so that they outlive the
 * caller's buffers.
 */
#include "fakehost.h"

namespace {

QString text(const WCHAR_T *units)
{
    return QString::fromUtf16(units, int(hostStringLength(units)));
}

} // namespace

bool FakeHost::AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                        long statusCode)
{
    messages.append({ code, text(source), text(description), statusCode });
    return true;
}
