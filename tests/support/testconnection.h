/*
 * Implements the host's connection interface without a host behind it. AddError is the one call
 * with an effect: it adds a record to the public messages list, which a test reads afterwards; the
 * rest return fixed answers.
 */
#ifndef TESTCONNECTION_H
#define TESTCONNECTION_H

#include "nativeapi.h"

#include <QList>
#include <QString>

// The host connection as the tests play it: records every error message a component sends.
class TestConnection : public IAddInDefBase
{
public:
    struct Message {
        unsigned short code;
        QString source;
        QString description;
        long statusCode;
    };

    bool AddError(unsigned short code, const WCHAR_T *source, const WCHAR_T *description,
                  long statusCode) override;
    // Leaves its output arguments untouched although it reports success.
    bool Read(WCHAR_T *, tVariant *, long *, WCHAR_T **) override { return true; }
    bool Write(WCHAR_T *, tVariant *) override { return true; }
    bool RegisterProfileAs(WCHAR_T *) override { return true; }
    bool SetEventBufferDepth(long) override { return true; }
    long GetEventBufferDepth() override { return 0; }
    bool ExternalEvent(WCHAR_T *, WCHAR_T *, WCHAR_T *) override { return true; }
    void CleanEventBuffer() override {}
    bool SetStatusLine(WCHAR_T *) override { return true; }
    void ResetStatusLine() override {}
    long reservedSlot11(long) override { return 0; }
    bool reservedSlot12(long, long) override { return true; }
    bool reservedSlot13(long) override { return true; }
    long reservedSlot14() override { return 0; }

    // Records stand in call order and pile up over the connection's life, as no method here clears
    // them.
    QList<Message> messages;
};

#endif // TESTCONNECTION_H
