/*
 * Gives a component under test a host that accepts errors and refuses or ignores every other call,
 * so the test can read the collected messages afterwards.
 */
#ifndef FAKEHOST_H
#define FAKEHOST_H

#include "nativeapi.h"

#include <QList>
#include <QString>

// The host connection a component gets in Init: keeps every error message the component
// sends, and answers nothing else.
class FakeHost : public IAddInDefBase
{
public:
    struct Message
    {
        int code;
        QString source;
        QString description;
        long statusCode;
    };

    // In order of arrival, repeats included; nothing here clears it, so messages of an earlier
    // call stay in front of later ones.
    QList<Message> messages;

    bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                  long statusCode) override;
    // The out-parameters stay untouched, so after false there is no value, code or text to read.
    bool Read(WCHAR_T *, tVariant *, long *, WCHAR_T **) override { return false; }
    bool Write(WCHAR_T *, tVariant *) override { return false; }
    bool RegisterProfileAs(WCHAR_T *) override { return false; }
    bool SetEventBufferDepth(long) override { return false; }
    long GetEventBufferDepth() override { return 0; }
    bool ExternalEvent(WCHAR_T *, WCHAR_T *, WCHAR_T *) override { return false; }
    void CleanEventBuffer() override {}
    bool SetStatusLine(WCHAR_T *) override { return false; }
    void ResetStatusLine() override {}
    long reservedSlot11(long) override { return 0; }
    bool reservedSlot12(long, long) override { return false; }
    bool reservedSlot13(long) override { return false; }
    long reservedSlot14() override { return 0; }
};

#endif // FAKEHOST_H
