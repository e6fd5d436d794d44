/*
 * Passes error messages on to the COM host's error log through errorLog, the only state used here.
 * The remaining calls do nothing, and those with a return value give a fixed true or 0.
 */
#include "addiniface.h"

#include "platform/com.h"

// The status code is not entered: the error log's record has scode 0.
bool AddInIface::AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                          long)
{
    if (!errorLog)
        return true;
    EXCEPINFO exception = {};
    exception.wCode = code;
    exception.bstrSource = SysAllocString(source);
    exception.bstrDescription = SysAllocString(description);
    errorLog->AddError(u"", &exception);
    // The log receives the structure as input only, so both strings still belong to this method
    // and would leak without these calls.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    return true;
}

bool AddInIface::Read(WCHAR_T *, tVariant *, long *, WCHAR_T **)
{
    // The variant and error outputs stay untouched, so true does not mean a value was read.
    return true;
}

bool AddInIface::Write(WCHAR_T *, tVariant *)
{
    return true;
}

bool AddInIface::RegisterProfileAs(WCHAR_T *)
{
    return true;
}

bool AddInIface::SetEventBufferDepth(long)
{
    return true;
}

long AddInIface::GetEventBufferDepth()
{
    return 0;
}

bool AddInIface::ExternalEvent(WCHAR_T *, WCHAR_T *, WCHAR_T *)
{
    return true;
}

void AddInIface::CleanEventBuffer()
{
}

bool AddInIface::SetStatusLine(WCHAR_T *)
{
    return true;
}

void AddInIface::ResetStatusLine()
{
}

long AddInIface::reservedSlot11(long)
{
    return 0;
}

bool AddInIface::reservedSlot12(long, long)
{
    return true;
}

bool AddInIface::reservedSlot13(long)
{
    return true;
}

long AddInIface::reservedSlot14()
{
    return 0;
}
