#include "comserver.h"

#include "com.h"
#include "comclassfactory.h"
#include "widgetapplication.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaClassInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QtDebug>

#include <dlfcn.h>

#include <memory>

#include <vector>

namespace {

// Fixed identities of the type library and the application; the class and interface ids are
// Com's class information.
const char typeLibraryId[] = "{8A3069B3-3E80-4E92-92AB-36F807330CD3}";
const char applicationId[] = "{EFBCD12F-C94D-4C72-A376-B28038E68B7A}";
const char libraryName[] = "OrvantaLabelPrinterDriverLib";
// Used both as the version part of the registry keys and as the default version in the IDL, so the
// two change together.
const char libraryVersion[] = "3.2";
const char libraryHelp[] = "OrvantaLabelPrinterDriver 3.02 Type Library";
const char interfaceName[] = "ICom";
const char interfaceHelp[] = "Com Interface";
const char className[] = "Com";
const char classHelp[] = "Com Class";
const char moduleName[] = "OrvantaLabelPrinterDriver";

// Under HKEY_CLASSES_ROOT, which is this key of the machine's registry.
const QString classesRoot = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Classes/");

int liveObjects = 0;
int serverLocks = 0;
// QApplication keeps a reference to its argument count.
int applicationArgumentCount = 0;

// Reads an id from Com's Q_CLASSINFO entries through its meta-object. A missing or malformed entry
// is only warned about and the result still goes back to the caller, so the names passed here must
// match those in com.h.
GUID classInformation(const char *name)
{
    const QMetaObject &meta = Com::staticMetaObject;
    GUID guid = {};
    const int index = meta.indexOfClassInfo(name);
    if (index < 0 || !guidFromString(meta.classInfo(index).value(), &guid))
        qWarning() << Q_FUNC_INFO << "Com has no valid class information" << name;
    return guid;
}

QString guidText(REFGUID guid)
{
    // A braced GUID has 32 hex digits, 4 hyphens and 2 braces, 38 characters, plus the terminating
    // zero.
    char text[39];
    guidToString(guid, text);
    return QString::fromLatin1(text);
}

// Where this library lies, as the host loaded it.
QString libraryPath()
{
    // dladdr finds the module that contains a given address. Passing this function's own address
    // yields this library rather than the host's executable.
    Dl_info info = {};
    if (!dladdr(reinterpret_cast<void *>(&libraryPath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

struct RegistryValue
{
    QString key;    // under the classes root, '/'-separated
    QString name;   // "Default" is the key's default value
    QString value;
};

// The one list of what registration consists of. registerServer writes each entry and
// unregisterServer removes each by key and name, so an entry added here is handled by both.
std::vector<RegistryValue> registryValues(const QString &library)
{
    const QString clsid = guidText(ComServer::classId());
    const QString iid = guidText(ComServer::interfaceId());
    const QString typeLibrary = QString::fromLatin1(typeLibraryId);
    const QString appId = QString::fromLatin1(applicationId);
    const QString help = QString::fromLatin1(classHelp);
    // Gives "OrvantaLabelPrinterDriver.Com"; the versioned form below appends ".1". CurVer links
    // the first to the second, and both lead to the same class id.
    const QString progId = QStringLiteral("%1.%2").arg(QLatin1String(moduleName), QLatin1String(className));
    const QString versionedProgId = progId + QStringLiteral(".1");
    const QString version = QString::fromLatin1(libraryVersion);
    const QString classKey = QStringLiteral("CLSID/") + clsid;
    const QString typeLibraryKey = QStringLiteral("TypeLib/%1/%2").arg(typeLibrary, version);
    const QString defaultValue = QStringLiteral("Default");
    // The interface entry names the standard dispatch proxy, CLSID_PSDispatch, so no proxy of the
    // library's own is registered. Entries that share a key differ in their value name.
    return {
        { classKey, defaultValue, help },
        { classKey, QStringLiteral("AppID"), appId },
        { classKey + QStringLiteral("/InprocServer32"), defaultValue, library },
        { classKey + QStringLiteral("/InprocServer32"), QStringLiteral("ThreadingModel"),
          QStringLiteral("Apartment") },
        { classKey + QStringLiteral("/ProgID"), defaultValue, versionedProgId },
        { classKey + QStringLiteral("/VersionIndependentProgID"), defaultValue, progId },
        { classKey + QStringLiteral("/TypeLib"), defaultValue, typeLibrary },
        { progId, defaultValue, help },
        { progId + QStringLiteral("/CLSID"), defaultValue, clsid },
        { progId + QStringLiteral("/CurVer"), defaultValue, versionedProgId },
        { versionedProgId, defaultValue, help },
        { versionedProgId + QStringLiteral("/CLSID"), defaultValue, clsid },
        { QStringLiteral("Interface/") + iid, defaultValue, QString::fromLatin1(interfaceName) },
        { QStringLiteral("Interface/%1/ProxyStubClsid32").arg(iid), defaultValue,
          guidText(CLSID_PSDispatch) },
        { QStringLiteral("Interface/%1/TypeLib").arg(iid), defaultValue, typeLibrary },
        { QStringLiteral("Interface/%1/TypeLib").arg(iid), QStringLiteral("Version"), version },
        { typeLibraryKey, defaultValue, QString::fromLatin1(libraryHelp) },
        { typeLibraryKey + QStringLiteral("/0/win64"), defaultValue, library },
        { typeLibraryKey + QStringLiteral("/FLAGS"), defaultValue, QStringLiteral("0") },
        { typeLibraryKey + QStringLiteral("/HELPDIR"), defaultValue,
          QFileInfo(library).absolutePath() },
        { QStringLiteral("AppID/") + appId, defaultValue, QString::fromLatin1(moduleName) },
        { QStringLiteral("AppID/") + QFileInfo(library).fileName(), QStringLiteral("AppID"), appId },
    };
}

// The registry file, open for writing, or null with a warning saying why not.
std::unique_ptr<QSettings> registryFile(const char *what)
{
    // qgetenv gives an empty array for an unset variable, so unset and empty are treated alike.
    const QString path = QString::fromLocal8Bit(qgetenv("ORVANTA_REGISTRY"));
    if (path.isEmpty()) {
        qWarning() << what << "the COM class: ORVANTA_REGISTRY names no registry file";
        return nullptr;
    }
    // QSettings reads a file it cannot read as an empty one and would then write it over.
    if (QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << what << "the COM class: cannot read" << path << file.errorString();
            return nullptr;
        }
    }
    std::unique_ptr<QSettings> settings(new QSettings(path, QSettings::IniFormat));
    // A file that is not valid INI shows up in the status, and one that may not be written in
    // isWritable; either ends the attempt before a value changes.
    if (settings->status() != QSettings::NoError || !settings->isWritable()) {
        qWarning() << what << "the COM class: cannot write" << path;
        return nullptr;
    }
    return settings;
}

HRESULT finish(QSettings &settings, const char *what)
{
    // setValue and remove change the settings in memory first. sync forces the write now, so that
    // a failure shows in the status and can be returned instead of passing unnoticed when the
    // object is destroyed.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning() << what << "the COM class: cannot write" << settings.fileName();
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

} // namespace

const CLSID &ComServer::classId()
{
    // Looked up on the first call and kept, so the returned reference stays valid and a bad entry
    // is warned about once.
    static const CLSID id = classInformation("ClassID");
    return id;
}

const IID &ComServer::interfaceId()
{
    static const IID id = classInformation("InterfaceID");
    return id;
}

HRESULT ComServer::getClassObject(REFCLSID classId, REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (classId != ComServer::classId())
        return CLASS_E_CLASSNOTAVAILABLE;
    // The factory starts with one reference. A successful query adds the caller's and Release
    // drops the first, leaving one; after a failed query Release takes the count to zero and the
    // factory deletes itself.
    auto *factory = new ComClassFactory;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

HRESULT ComServer::canUnloadNow()
{
    return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

void ComServer::objectCreated()
{
    ++liveObjects;
}

void ComServer::objectDestroyed()
{
    --liveObjects;
}

void ComServer::lock(bool lock)
{
    // An unlock without a matching lock is ignored. If the count went to -1, the next lock would
    // bring it to 0 and canUnloadNow would allow unloading while that lock is held.
    if (lock)
        ++serverLocks;
    else if (serverLocks > 0)
        --serverLocks;
}

void ComServer::ensureApplication()
{
    // An application object of whatever kind is left in place, because Qt allows one per process.
    if (QCoreApplication::instance())
        return;
    createWidgetApplication(applicationArgumentCount);
}

HRESULT ComServer::registerServer()
{
    const char what[] = "Cannot register";
    const QString library = libraryPath();
    // Checked before the registry file is opened, since entries without a library path could not
    // lead a host to the server.
    if (library.isEmpty()) {
        qWarning() << what << "the COM class: the library's own path is unknown";
        return SELFREG_E_CLASS;
    }
    const std::unique_ptr<QSettings> settings = registryFile(what);
    if (!settings)
        return SELFREG_E_CLASS;
    // The value name becomes the last part of the settings key, for example
    // "CLSID/{...}/InprocServer32/ThreadingModel" under the classes root.
    for (const RegistryValue &value : registryValues(library))
        settings->setValue(classesRoot + value.key + QLatin1Char('/') + value.name, value.value);
    return finish(*settings, what);
}

HRESULT ComServer::unregisterServer()
{
    const char what[] = "Cannot unregister";
    const std::unique_ptr<QSettings> settings = registryFile(what);
    if (!settings)
        return SELFREG_E_CLASS;
    for (const RegistryValue &value : registryValues(libraryPath()))
        settings->remove(classesRoot + value.key + QLatin1Char('/') + value.name);
    // Registration also named the library's file under AppID, by the name it was loaded under
    // then: a link, or a file renamed since, is another name than today's. Every such entry
    // that points at this application id is this library's.
    const QString appIdKey = classesRoot + QStringLiteral("AppID");
    settings->beginGroup(appIdKey);
    const QStringList fileNames = settings->childGroups();
    settings->endGroup();
    for (const QString &fileName : fileNames) {
        const QString key = appIdKey + QLatin1Char('/') + fileName + QStringLiteral("/AppID");
        if (settings->value(key).toString() == QLatin1String(applicationId))
            settings->remove(key);
    }
    return finish(*settings, what);
}

HRESULT ComServer::dumpIdl(const QString &fileName, const QString &version)
{
    QString libraryVersionText = QString::fromLatin1(libraryVersion);
    if (!version.isEmpty()) {
        // A type library's version is two 16-bit numbers; an IDL compiler would wrap a larger
        // part into another version.
        static const QRegularExpression form(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})$"));
        const QRegularExpressionMatch parts = form.match(version);
        if (!parts.hasMatch() || parts.captured(1).toUInt() > 0xFFFF || parts.captured(2).toUInt() > 0xFFFF) {
            qWarning() << Q_FUNC_INFO << "Not a type library version:" << version;
            return E_INVALIDARG;
        }
        libraryVersionText = version;
    }
    if (fileName.isEmpty())
        return E_INVALIDARG;
    const auto uuid = [](const QString &braced) { return braced.mid(1, braced.size() - 2); };

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << Q_FUNC_INFO << "Cannot write" << fileName << file.errorString();
        return E_FAIL;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "// The type library of " << moduleName << "'s COM add-in.\n"
        << "import \"ocidl.idl\";\n\n"
        << "[\n"
        << "    uuid(" << uuid(QString::fromLatin1(typeLibraryId)) << "),\n"
        << "    version(" << libraryVersionText << "),\n"
        << "    helpstring(\"" << libraryHelp << "\")\n"
        << "]\n"
        << "library " << libraryName << "\n"
        << "{\n"
        << "    importlib(\"stdole32.tlb\");\n"
        << "    importlib(\"stdole2.tlb\");\n\n"
        << "    [\n"
        << "        uuid(" << uuid(guidText(interfaceId())) << "),\n"
        << "        helpstring(\"" << interfaceHelp << "\")\n"
        << "    ]\n"
        << "    dispinterface " << interfaceName << "\n"
        << "    {\n"
        << "    properties:\n"
        << "    methods:\n"
        << "    };\n\n"
        << "    [\n"
        << "        uuid(" << uuid(guidText(classId())) << "),\n"
        << "        helpstring(\"" << classHelp << "\")\n"
        << "    ]\n"
        << "    coclass " << className << "\n"
        << "    {\n"
        << "        [default] dispinterface " << interfaceName << ";\n"
        << "    };\n"
        << "};\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning() << Q_FUNC_INFO << "Cannot write" << fileName << file.errorString();
        return E_FAIL;
    }
    return S_OK;
}
