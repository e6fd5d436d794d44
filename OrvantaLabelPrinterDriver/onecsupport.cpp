#include "onecsupport.h"

#include "applicationholder.h"
#include "hosttext.h"
#include "installtranslations.h"

#include <QDateTime>
#include <QMetaProperty>

#include <climits>
#include <cstring>

namespace {

// Process-wide: every component of the process shares one application object.
int initCount = 0;
ApplicationHolder *applicationHolder = nullptr;
InstalledTranslators installedTranslators;

constexpr unsigned short messageCode = 1002;

void setEmpty(tVariant *value)
{
    std::memset(value, 0, sizeof(tVariant));
}

// The value types a published method can take and return, with the argument type name it is
// invoked with; a method with any other type cannot be served.
struct ValueType
{
    int typeId;
    const char *argumentTypeName;
};

const ValueType valueTypes[] = {
    { QMetaType::Bool, "bool" },
    { QMetaType::Int, "qint32" },
    { QMetaType::Double, "double" },
    { QMetaType::QString, "QString" },
    { QMetaType::QDateTime, "QDateTime" },
};

const ValueType *valueType(int typeId)
{
    for (const ValueType &type : valueTypes) {
        if (type.typeId == typeId)
            return &type;
    }
    return nullptr;
}

// A new copy of a value of one of the value types, and its argument type name; null (and an
// empty name) for any other value.
void *toArgument(const QVariant &value, QByteArray &argumentTypeName)
{
    const ValueType *type = valueType(value.userType());
    argumentTypeName = type ? QByteArray(type->argumentTypeName) : QByteArray();
    return type ? QMetaType::create(type->typeId, value.constData()) : nullptr;
}

void destroyArgument(void *storage, int typeId)
{
    if (storage && valueType(typeId))
        QMetaType::destroy(typeId, storage);
}

// The storage of one invocation: the result in slot 0, the parameters in slots 1 to 10;
// released on every way out.
class ArgumentStorage
{
public:
    static constexpr int slotCount = OneCSupport::maximumParameterCount + 1;

    ArgumentStorage() = default;
    ArgumentStorage(const ArgumentStorage &) = delete;
    ArgumentStorage &operator=(const ArgumentStorage &) = delete;
    ~ArgumentStorage()
    {
        for (int i = 0; i < slotCount; ++i)
            destroyArgument(data[i], typeIds[i]);
    }

    // A copy of the value in the slot; false when the value is none of the value types.
    bool set(int slot, const QVariant &value)
    {
        data[slot] = toArgument(value, typeNames[slot]);
        typeIds[slot] = QMetaType::type(typeNames[slot]);
        return data[slot] != nullptr;
    }

    // The value the slot holds now.
    QVariant value(int slot) const { return QVariant(typeIds[slot], data[slot]); }

    void *data[slotCount] = {};
    int typeIds[slotCount] = {};
    QByteArray typeNames[slotCount];
};

QByteArray withoutReferenceMarks(QByteArray typeName)
{
    typeName.replace('&', QByteArray());
    typeName.replace('*', QByteArray());
    return typeName;
}

// The method reads an argument as its declared type, so the two must be the same type; a
// pointer parameter can never be served from a value.
bool servesDeclaredType(int argumentTypeId, const QByteArray &declared)
{
    return !declared.contains('*')
           && QMetaType::type(withoutReferenceMarks(declared)) == argumentTypeId;
}

// The result of a call that was answered without running the method: false for a method
// with a bool result, empty otherwise.
void setNotRun(const QMetaMethod &method, tVariant *returnValue)
{
    setEmpty(returnValue);
    if (method.returnType() == QMetaType::Bool) {
        returnValue->type = HostType::Bool;
        returnValue->boolValue = false;
    }
}

QVariant sourceValue(const tVariant &value)
{
    switch (value.type) {
    case HostType::Int16:
        return int(value.int16Value);
    case HostType::Int32:
        return int(value.int32Value);
    case HostType::Float:
        return double(value.floatValue);
    case HostType::Double:
        return value.doubleValue;
    case HostType::Calendar: {
        const HostCalendar &tm = value.calendarValue;
        // Widened first: a hostile year near INT_MAX must not overflow.
        const qint64 year = qint64(tm.tm_year) + 1900;
        const qint64 month = qint64(tm.tm_mon) + 1;
        const QDate date = (year >= INT_MIN && year <= INT_MAX && month <= INT_MAX)
                               ? QDate(int(year), int(month), tm.tm_mday)
                               : QDate();
        return QDateTime(date, QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::LocalTime);
    }
    case HostType::NarrowString:
        if (value.narrowString.length == 0 || !value.narrowString.data)
            return QString();
        if (value.narrowString.length > uint(INT_MAX))
            return QVariant();
        return QString::fromLocal8Bit(value.narrowString.data, int(value.narrowString.length));
    case HostType::ErrorCode:
        return int(value.errorCode);
    case HostType::Bool:
        // Read as a byte: a host byte other than 0 or 1 is no valid C++ bool.
        return value.bytes[0] != 0;
    case HostType::UInt8:
        return int(value.uint8Value);
    case HostType::WideString:
        if (value.wideString.length == 0 || !value.wideString.data)
            return QString();
        if (value.wideString.length > uint(INT_MAX))
            return QVariant();
        return hostText(value.wideString.data, value.wideString.length);
    default:
        return QVariant();
    }
}

// A text parameter the method may read in place: a host string for a parameter taken by value
// or by const reference (moc's "QString"), never an out-parameter.
bool canBorrow(const tVariant &value, const QByteArray &typeName)
{
    return typeName == "QString" && value.type == HostType::WideString && value.wideString.data
           && value.wideString.length > 0 && value.wideString.length <= uint(INT_MAX);
}

QString borrowedText(const tVariant &value)
{
    static_assert(sizeof(WCHAR_T) == sizeof(QChar), "host strings are UTF-16");
    return QString::fromRawData(reinterpret_cast<const QChar *>(value.wideString.data),
                                int(value.wideString.length));
}

QVariant convertedOrNothing(QVariant source, int typeId)
{
    if (!source.convert(typeId))
        return QVariant();
    return source;
}

} // namespace

OneCSupport::OneCSupport(const QString &componentName, QObject *parent)
    : QObject(parent), componentName(componentName)
{
}

OneCSupport::~OneCSupport() = default;

QString OneCSupport::methodAlias(const QString &name, int aliasIndex, bool &found)
{
    Q_UNUSED(name)
    Q_UNUSED(aliasIndex)
    Q_UNUSED(found)
    return QString();
}

QString OneCSupport::propertyAlias(const QString &name, int aliasIndex, bool &found)
{
    Q_UNUSED(name)
    Q_UNUSED(aliasIndex)
    Q_UNUSED(found)
    return QString();
}

bool OneCSupport::Init(IAddInDefBase *connection)
{
    if (!applicationHolder) {
        applicationHolder = new ApplicationHolder(componentName);
        // Translators of an application object that an earlier holder made went with it. In
        // the host's own application they are still installed: they stay tracked, so that the
        // next locale replaces them instead of adding a second set.
        if (ApplicationHolder::createdApplication())
            installedTranslators = InstalledTranslators();
    }
    ++initCount;
    ++pendingInits;
    this->connection = connection;

    const QMetaObject *meta = metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QString name = methodName(meta->method(i));
        methodNumbers[name] = i;
        bool found = false;
        const QString alias = methodAlias(name, 1, found);
        if (found)
            methodNumbers[alias] = i;
    }
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        propertyNumbers[name] = i;
        bool found = false;
        const QString alias = propertyAlias(name, 1, found);
        if (found)
            propertyNumbers[alias] = i;
    }
    return true;
}

bool OneCSupport::setMemManager(IMemoryManager *memoryManager)
{
    this->memoryManager = memoryManager;
    return memoryManager != nullptr;
}

long OneCSupport::GetInfo()
{
    return 3560;
}

void OneCSupport::Done()
{
    if (pendingInits == 0)
        return;
    --pendingInits;
    if (--initCount == 0) {
        delete applicationHolder;
        applicationHolder = nullptr;
    }
}

bool OneCSupport::RegisterExtensionAs(WCHAR_T **extensionName)
{
    if (!extensionName)
        return false;
    WCHAR_T *name = toHostString(QString::fromLatin1(metaObject()->className()));
    if (!name)
        return false;
    *extensionName = name;
    return true;
}

long OneCSupport::GetNProps()
{
    return metaObject()->propertyCount();
}

long OneCSupport::FindProp(const WCHAR_T *name)
{
    if (!name)
        return -1;
    return propertyNumbers.value(fromHostString(name), -1);
}

WCHAR_T *OneCSupport::GetPropName(long number, long aliasIndex)
{
    if (!isProperty(number))
        return nullptr;
    bool found = false;
    const QString name = QString::fromLatin1(metaObject()->property(int(number)).name());
    return toHostString(propertyAlias(name, int(aliasIndex), found));
}

bool OneCSupport::GetPropVal(long number, tVariant *value)
{
    if (!value || !isProperty(number))
        return false;
    return toTVariant(metaObject()->property(int(number)).read(this), value);
}

bool OneCSupport::SetPropVal(long number, tVariant *value)
{
    if (!value || !isProperty(number))
        return false;
    const QMetaProperty property = metaObject()->property(int(number));
    QVariant v = toQVariant(*value, QByteArray(property.typeName()));
    if (!v.isValid()) {
        if (property.userType() == QMetaType::QString)
            v = QString();
        else if (property.userType() == QMetaType::QDateTime)
            v = QDateTime();
        // Any other type: writing no value stores the type's default.
    }
    return property.write(this, v);
}

bool OneCSupport::IsPropReadable(long number)
{
    if (!isProperty(number))
        return false;
    return metaObject()->property(int(number)).isReadable();
}

bool OneCSupport::IsPropWritable(long number)
{
    if (!isProperty(number))
        return false;
    return metaObject()->property(int(number)).isWritable();
}

long OneCSupport::GetNMethods()
{
    return metaObject()->methodCount();
}

long OneCSupport::FindMethod(const WCHAR_T *name)
{
    if (!name)
        return -1;
    return methodNumbers.value(fromHostString(name), -1);
}

WCHAR_T *OneCSupport::GetMethodName(long number, long aliasIndex)
{
    if (!isMethod(number))
        return nullptr;
    bool found = false;
    return toHostString(methodAlias(methodName(metaObject()->method(int(number))),
                                    int(aliasIndex), found));
}

long OneCSupport::GetNParams(long methodNumber)
{
    if (!isMethod(methodNumber))
        return 0;
    return metaObject()->method(int(methodNumber)).parameterCount();
}

bool OneCSupport::GetParamDefValue(long methodNumber, long parameterNumber, tVariant *value)
{
    Q_UNUSED(methodNumber)
    Q_UNUSED(parameterNumber)
    if (value)
        value->type = HostType::Empty;
    return false;
}

bool OneCSupport::HasRetVal(long methodNumber)
{
    if (!isMethod(methodNumber))
        return false;
    return std::strlen(metaObject()->method(int(methodNumber)).typeName()) != 0;
}

bool OneCSupport::CallAsProc(long methodNumber, tVariant *parameters, long count)
{
    tVariant discarded;
    setEmpty(&discarded);
    const bool called = CallAsFunc(methodNumber, &discarded, parameters, count);
    // The host never sees this result, so a text allocated for it would be lost to the host.
    if (discarded.type == HostType::WideString && discarded.wideString.data && memoryManager) {
        void *memory = discarded.wideString.data;
        memoryManager->FreeMemory(&memory);
    }
    return called;
}

bool OneCSupport::CallAsFunc(long methodNumber, tVariant *returnValue, tVariant *parameters,
                             long count)
{
    if (!returnValue)
        return false;
    if (!isMethod(methodNumber)) {
        setEmpty(returnValue);
        return false;
    }
    const QMetaMethod method = metaObject()->method(int(methodNumber));
    const QList<QByteArray> typeNames = method.parameterTypes();
    // The host passes GetNParams as the count; anything else cannot be invoked soundly.
    if (count != typeNames.size() || count > maximumParameterCount
        || (count > 0 && !parameters)) {
        setEmpty(returnValue);
        return false;
    }

    ArgumentStorage storage;
    const bool borrowing = borrowsHostStrings(method);
    bool borrowed[maximumParameterCount] = {};
    for (int i = 0; i < count; ++i) {
        const int slot = i + 1;
        borrowed[i] = borrowing && canBorrow(parameters[i], typeNames.at(i));
        const QVariant value = borrowed[i] ? QVariant(borrowedText(parameters[i]))
                                           : toQVariant(parameters[i], typeNames.at(i));
        if (!value.isValid() || !storage.set(slot, value)
            || !servesDeclaredType(storage.typeIds[slot], typeNames.at(i))) {
            reportTypeMismatch(method, i);
            setNotRun(method, returnValue);
            return true;
        }
    }
    if (!storage.set(0, QVariant(method.returnType(), nullptr))) {
        addError(messageCode, QString::fromLatin1(metaObject()->className()),
                 OneCSupport::tr("Cannot convert return argument type %1").arg(method.returnType()),
                 0);
        return false;
    }
    if (!canInvoke(method)) {
        setNotRun(method, returnValue);
        return true;
    }

    QGenericArgument arguments[maximumParameterCount];
    for (int i = 0; i < count; ++i)
        arguments[i] = QGenericArgument(typeNames.at(i).constData(), storage.data[i + 1]);
    method.invoke(this, Qt::DirectConnection,
                  QGenericReturnArgument(method.typeName(), storage.data[0]), arguments[0],
                  arguments[1], arguments[2], arguments[3], arguments[4], arguments[5],
                  arguments[6], arguments[7], arguments[8], arguments[9]);

    bool delivered = true;
    for (int i = 0; i < count; ++i) {
        const QVariant value = storage.value(i + 1);
        if (typeNames.at(i).endsWith('&')) {
            delivered = toTVariant(value, &parameters[i]) && delivered;
            continue;
        }
        // A borrowed text still on the host's memory is the host's own value already.
        if (borrowed[i]
            && static_cast<const QString *>(storage.data[i + 1])->constData()
                   == reinterpret_cast<const QChar *>(parameters[i].wideString.data))
            continue;
        // A value the method only read is still handed back, but when the host refuses the
        // memory for it the host keeps its own value and the call still counts: the method
        // has run (a print has been made), and reporting failure would invite a second one.
        tVariant copy;
        setEmpty(&copy);
        if (toTVariant(value, &copy))
            parameters[i] = copy;
    }
    return toTVariant(storage.value(0), returnValue) && delivered;
}

bool OneCSupport::canInvoke(const QMetaMethod &method)
{
    Q_UNUSED(method)
    return true;
}

bool OneCSupport::borrowsHostStrings(const QMetaMethod &method) const
{
    Q_UNUSED(method)
    return false;
}

bool OneCSupport::isProperty(long number) const
{
    return number >= 0 && number < metaObject()->propertyCount();
}

bool OneCSupport::isMethod(long number) const
{
    return number >= 0 && number < metaObject()->methodCount();
}

void OneCSupport::SetLocale(const WCHAR_T *locale)
{
    if (!locale)
        return;
    installTranslations(fromHostString(locale), installedTranslators);
}

void OneCSupport::addError(unsigned short code, const QString &source, const QString &description,
                           long statusCode)
{
    if (!connection)
        return;
    // QString's UTF-16 is zero-terminated, as host strings are.
    connection->AddError(code, reinterpret_cast<const WCHAR_T *>(source.utf16()),
                         reinterpret_cast<const WCHAR_T *>(description.utf16()), statusCode);
}

QString OneCSupport::methodName(const QMetaMethod &method)
{
    const QByteArray signature = method.methodSignature();
    const int parenthesis = signature.indexOf('(');
    return QString::fromLatin1(parenthesis < 0 ? signature : signature.left(parenthesis));
}

QVariant OneCSupport::toQVariant(const tVariant &value, const QByteArray &typeName)
{
    const QVariant source = sourceValue(value);
    // The host sends out-parameters empty: they read as the number type's zero.
    const bool empty = value.type == HostType::Empty;
    if (typeName.contains("bool"))
        return source.toBool();
    if (typeName.contains("double"))
        return empty ? QVariant(0.0) : convertedOrNothing(source, QMetaType::Double);
    if (typeName.contains("qint32") || typeName.contains("int"))
        return empty ? QVariant(0) : convertedOrNothing(source, QMetaType::Int);
    if (typeName.contains("QString"))
        return source.toString();
    if (typeName.contains("QDateTime"))
        return source.toDateTime();
    return QVariant();
}

bool OneCSupport::toTVariant(const QVariant &value, tVariant *hostValue)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        setEmpty(hostValue);
        hostValue->type = HostType::Bool;
        hostValue->boolValue = value.toBool();
        return true;
    case QMetaType::Int:
        setEmpty(hostValue);
        hostValue->type = HostType::Int32;
        hostValue->int32Value = value.toInt();
        return true;
    case QMetaType::Double:
        setEmpty(hostValue);
        hostValue->type = HostType::Double;
        hostValue->doubleValue = value.toDouble();
        return true;
    case QMetaType::QString: {
        const QString text = value.toString();
        WCHAR_T *data = toHostString(text);
        setEmpty(hostValue);
        if (!data)
            return false;
        hostValue->type = HostType::WideString;
        hostValue->wideString.data = data;
        hostValue->wideString.length = uint(text.size());
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QDate date = dateTime.date();
        const QTime time = dateTime.time();
        setEmpty(hostValue);
        hostValue->type = HostType::Calendar;
        HostCalendar &tm = hostValue->calendarValue;
        tm.tm_sec = time.second();
        tm.tm_min = time.minute();
        tm.tm_hour = time.hour();
        tm.tm_mday = date.day();
        tm.tm_mon = date.month() - 1;
        tm.tm_year = date.year() - 1900;
        tm.tm_wday = date.dayOfWeek() % 7;
        tm.tm_yday = date.dayOfYear() - 1;
        tm.tm_isdst = QDateTime::currentDateTime().isDaylightTime() ? 1 : 0;
        return true;
    }
    default:
        return true;
    }
}

QString OneCSupport::fromHostString(const WCHAR_T *text)
{
    return hostText(text, hostStringLength(text));
}

WCHAR_T *OneCSupport::toHostString(const QString &text)
{
    if (!memoryManager)
        return nullptr;
    void *memory = nullptr;
    const size_t units = size_t(text.size()) + 1;
    if (!memoryManager->AllocMemory(&memory, static_cast<unsigned long>(units * sizeof(WCHAR_T)))
        || !memory)
        return nullptr;
    std::memcpy(memory, text.utf16(), units * sizeof(WCHAR_T));
    return static_cast<WCHAR_T *>(memory);
}

void OneCSupport::reportTypeMismatch(const QMetaMethod &method, int parameterIndex)
{
    addError(messageCode, QString::fromLatin1(metaObject()->className()),
             OneCSupport::tr("Type mismatch. Method \"%1\" parameter %2")
                 .arg(methodName(method))
                 .arg(parameterIndex + 1),
             0);
}
