#ifndef ADDINIFACE_H
#define ADDINIFACE_H

#include "nativeapi.h"

class IErrorLog;

// The host connection the COM wrapper gives its driver: the driver's error messages become
// entries of the COM host's error log; everything else a 1C connection offers does nothing.
class AddInIface : public IAddInDefBase
{
public:
    // Fills an EXCEPINFO (wCode, bstrSource and bstrDescription; every other field 0, whatever
    // statusCode says) and enters it in errorLog with an empty property name. Dropped when the
    // host has no error log. Always true.
    bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                  long statusCode) override;
    bool Read(WCHAR_T *propertyName, tVariant *value, long *errorCode,
              WCHAR_T **errorDescription) override;
    bool Write(WCHAR_T *propertyName, tVariant *value) override;
    bool RegisterProfileAs(WCHAR_T *profileName) override;
    bool SetEventBufferDepth(long depth) override;
    long GetEventBufferDepth() override;
    bool ExternalEvent(WCHAR_T *source, WCHAR_T *message, WCHAR_T *data) override;
    void CleanEventBuffer() override;
    bool SetStatusLine(WCHAR_T *text) override;
    void ResetStatusLine() override;
    long reservedSlot11(long argument) override;
    bool reservedSlot12(long first, long second) override;
    bool reservedSlot13(long argument) override;
    long reservedSlot14() override;

    // The host's error log, or null; the wrapper holds one reference to it.
    IErrorLog *errorLog = nullptr;
};

#endif // ADDINIFACE_H
