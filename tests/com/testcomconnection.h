#ifndef TESTCOMCONNECTION_H
#define TESTCOMCONNECTION_H

#include "platform/com.h"

#include <QList>
#include <QString>

// The connection object a COM host gives IInitDone::Init: a dispatch interface that, when made
// with an error log, also answers IErrorLog and records every entry. It counts the references
// the add-in holds on it; the test owns the first one and never lets it go.
class TestComConnection final : public IDispatch, public IErrorLog
{
public:
    struct Entry {
        QString propertyName;
        int code;
        int reserved;
        QString source;
        QString description;
        bool helpFileNull;
        quint32 helpContext;
        bool reservedNull;
        bool deferredFillInNull;
        qint32 scode;
    };

    explicit TestComConnection(bool withErrorLog) : withErrorLog(withErrorLog) {}

    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT GetTypeInfoCount(UINT *count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

    HRESULT AddError(LPCOLESTR propertyName, EXCEPINFO *exception) override;

    // References held on the object besides the test's own.
    int heldByAddIn() const { return int(references) - 1; }

    QList<Entry> entries;

private:
    const bool withErrorLog;
    ULONG references = 1;
};

#endif // TESTCOMCONNECTION_H
