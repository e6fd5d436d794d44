/*
 * Declares an object whose properties and invokable methods are found through Qt's meta-object
 * system, so the order and exact parameter types of the declarations matter. Property values live
 * in plain private fields behind inline accessors, which leave no trace in calls. Tests read calls
 * and receivedMoment and fill refused directly, as these are public fields.
 */
#ifndef TESTCOMPONENT_H
#define TESTCOMPONENT_H

#include "onecsupport.h"

#include <QDateTime>
#include <QMap>
#include <QPoint>
#include <QStringList>

// A component of the tests' own, published through the bridge as the driver is: invokable
// methods and properties of every shape the bridge handles, Russian aliases for most of them.
// Every method records its call with the arguments it received.
class TestComponent : public OneCSupport
{
    Q_OBJECT
    Q_PROPERTY(QString PrinterName READ printerName WRITE setPrinterName)
    Q_PROPERTY(int DPI READ dpi WRITE setDpi)
    Q_PROPERTY(QDateTime Stamp READ stamp WRITE setStamp)
    Q_PROPERTY(double Ratio READ ratio WRITE setRatio)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString Version READ version)
    Q_PROPERTY(QStringList Names READ names WRITE setNames)

public:
    explicit TestComponent(QObject *parent = nullptr);

    QString methodAlias(const QString &name, int aliasIndex, bool &found) override;
    QString propertyAlias(const QString &name, int aliasIndex, bool &found) override;

    // Published methods, numbered from 5 in this order.
    Q_INVOKABLE QString GetVersion();
    // The non-const references serve as input and output at once: the values passed in are logged,
    // then some are replaced.
    Q_INVOKABLE bool GetDescription(QString &name, QString &description, QString &equipmentType,
                                    qint32 &interfaceRevision, bool &integrationLibrary,
                                    bool &mainDriverInstalled, QString &getDownloadURL);
    Q_INVOKABLE QString Concatenate(QString text, qint32 number);
    Q_INVOKABLE double Scale(double value, int factor);
    Q_INVOKABLE QDateTime AddDays(QDateTime moment, int days);
    // The reference lets the method hand back changed text along with its return value.
    Q_INVOKABLE qint32 Count(QString &text);
    Q_INVOKABLE bool Negate(bool value);
    Q_INVOKABLE void Forget();
    // Returns the same list as the Names property, so setNames changes the result of both.
    Q_INVOKABLE QStringList Names();
    Q_INVOKABLE bool Move(QPoint point);
    Q_INVOKABLE bool TakePointer(QString *text);
    // One argument more than the ten that the QGenericArgument form of QMetaMethod::invoke can
    // take.
    Q_INVOKABLE bool Eleven(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j,
                            int k);
    // Counted from 5, this is number 17. A method inserted further up would shift the numbers of
    // those after it.
    Q_INVOKABLE qint32 Length(QString text);

    QString printerName() const { return printerNameValue; }
    void setPrinterName(const QString &value) { printerNameValue = value; }
    int dpi() const { return dpiValue; }
    void setDpi(int value) { dpiValue = value; }
    QDateTime stamp() const { return stampValue; }
    void setStamp(const QDateTime &value) { stampValue = value; }
    double ratio() const { return ratioValue; }
    void setRatio(double value) { ratioValue = value; }
    bool enabled() const { return enabledValue; }
    void setEnabled(bool value) { enabledValue = value; }
    // Has no setter, so the property is read-only; its value is separate from what GetVersion
    // returns.
    QString version() const { return QStringLiteral("1.0"); }
    QStringList names() const { return namesValue; }
    void setNames(const QStringList &value) { namesValue = value; }

    // Grows in call order and is never emptied by the class itself.
    QStringList calls;
    // Set by AddDays only, and invalid until its first call.
    QDateTime receivedMoment;
    // Methods whose host calls canInvoke refuses.
    QStringList refused;

protected:
    bool canInvoke(const QMetaMethod &method) override;

private:
    // Both maps are filled in the constructor and only read afterwards.
    QMap<QString, QString> methodAliases;
    QMap<QString, QString> propertyAliases;
    QString printerNameValue;
    // A fresh component thus reports DPI 203, Ratio 1.5 and Enabled false, with an empty
    // PrinterName and an invalid Stamp.
    int dpiValue = 203;
    QDateTime stampValue;
    double ratioValue = 1.5;
    bool enabledValue = false;
    QStringList namesValue;
};

#endif // TESTCOMPONENT_H
