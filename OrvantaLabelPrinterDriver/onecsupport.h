#ifndef ONECSUPPORT_H
#define ONECSUPPORT_H

#include "nativeapi.h"

#include <QByteArray>
#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariant>

// Publishes a Qt object to 1C:Enterprise as a Native API component. Methods and properties are
// those of the object's meta-object, numbered by their meta-object indices (QObject's own come
// first); a derived class gives them Russian aliases through methodAlias and propertyAlias.
// Every host call converts the host's values to Qt values, invokes the meta-method directly and
// converts results and parameters back.
class OneCSupport : public QObject, public IComponentBase
{
    Q_OBJECT

public:
    explicit OneCSupport(const QString &componentName, QObject *parent = nullptr);
    ~OneCSupport() override;

    // The name to publish for a method or property under an alias index. Contract for derived
    // classes: index 0, or a name without alias, gives the name unchanged and leaves found
    // false; index 1 and a name with an alias gives the alias and sets found.
    virtual QString methodAlias(const QString &name, int aliasIndex, bool &found);
    virtual QString propertyAlias(const QString &name, int aliasIndex, bool &found);

    // IInitDoneBase
    bool Init(IAddInDefBase *connection) override;
    bool setMemManager(IMemoryManager *memoryManager) override;
    long GetInfo() override;
    void Done() override;

    // ILanguageExtenderBase
    bool RegisterExtensionAs(WCHAR_T **extensionName) override;
    long GetNProps() override;
    long FindProp(const WCHAR_T *name) override;
    WCHAR_T *GetPropName(long number, long aliasIndex) override;
    bool GetPropVal(long number, tVariant *value) override;
    bool SetPropVal(long number, tVariant *value) override;
    bool IsPropReadable(long number) override;
    bool IsPropWritable(long number) override;
    long GetNMethods() override;
    long FindMethod(const WCHAR_T *name) override;
    WCHAR_T *GetMethodName(long number, long aliasIndex) override;
    long GetNParams(long methodNumber) override;
    bool GetParamDefValue(long methodNumber, long parameterNumber, tVariant *value) override;
    bool HasRetVal(long methodNumber) override;
    bool CallAsProc(long methodNumber, tVariant *parameters, long count) override;
    bool CallAsFunc(long methodNumber, tVariant *returnValue, tVariant *parameters,
                    long count) override;

    // LocaleBase
    void SetLocale(const WCHAR_T *locale) override;

    // The most parameters a published method can take.
    static constexpr int maximumParameterCount = 10;

protected:
    // Sends a message to the host's error list; dropped without a connection. A road without a
    // host connection may keep the messages for its caller instead.
    virtual void addError(unsigned short code, const QString &source, const QString &description,
                          long statusCode);

    // Whether a host call may invoke the method now. A derived class refuses a call that cannot
    // run in the present state of the process (the method records why for the host); the
    // method is then not invoked and the host gets a false or empty result.
    virtual bool canInvoke(const QMetaMethod &method);
    // Whether the method reads its text parameters only while it runs and keeps no copy of
    // them (nor of any part that shares their memory). Its texts are then handed to it as
    // views of the host's own strings rather than copies, and handed back unchanged: a print
    // request is tens of megabytes. No method does by default.
    virtual bool borrowsHostStrings(const QMetaMethod &method) const;

    static QString methodName(const QMetaMethod &method);
    // The host value as a Qt value for a parameter or property of the given type name;
    // an invalid QVariant when it does not convert.
    static QVariant toQVariant(const tVariant &value, const QByteArray &typeName);
    // Writes a bool, int, double, text or date-time into a host value (other types leave it
    // untouched). False when the host's allocator refuses the memory of a text; the host value
    // is then empty.
    bool toTVariant(const QVariant &value, tVariant *hostValue);

private:
    // Whether the number is one of the meta-object's properties, methods.
    bool isProperty(long number) const;
    bool isMethod(long number) const;
    static QString fromHostString(const WCHAR_T *text);
    WCHAR_T *toHostString(const QString &text);
    void reportTypeMismatch(const QMetaMethod &method, int parameterIndex);

    QMap<QString, int> methodNumbers;
    QMap<QString, int> propertyNumbers;
    QString componentName;
    IAddInDefBase *connection = nullptr;
    IMemoryManager *memoryManager = nullptr;
    // This component's Init calls not yet matched by Done, so that a surplus Done cannot end
    // the application object under the other components.
    int pendingInits = 0;
};

#endif // ONECSUPPORT_H
