// The Native API bridge of the driver: CallAsFunc, CallAsProc, SetPropVal and GetPropVal with
// arbitrary method and property numbers, parameter counts, value tags, lengths and string
// contents, as a host that does not keep to the rules would call them. Printing goes to a
// file: port. Each input is one session of a fresh driver: Init, the calls, Done.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "nativeapi.h"
#include "testconnection.h"
#include "testmemorymanager.h"
#include "orvantalabelprinterdriver.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString outputPath;
// FUZZ_VERBOSE=1: each call, its texts and the last error are logged, to see what an input does.
bool verbose = false;
// The last device id the driver handed out: ids are fresh UUIDs, which no input could know.
QString lastDeviceId;
// Methods a fuzzer must not reach: a modal dialog would wait for a user for ever, and the
// template service would talk to the network.
QSet<long> excludedMethods;

const HostType tags[] = {
    HostType::Empty, HostType::Int16, HostType::Int32, HostType::Float, HostType::Double,
    HostType::Calendar, HostType::NarrowString, HostType::ErrorCode, HostType::Bool,
    HostType::UInt8, HostType::WideString, HostType::WideString, HostType::WideString,
};

// The host's allocator, refusing on request and refusing what no host would give.
class FuzzMemoryManager : public TestMemoryManager
{
public:
    bool AllocMemory(void **memory, unsigned long byteCount) override
    {
        if (byteCount > (64ul << 20))
            return false;
        return TestMemoryManager::AllocMemory(memory, byteCount);
    }
};

// The values of one call and the strings they point into, alive until the call returns.
struct CallValues
{
    std::vector<tVariant> values;
    std::vector<std::unique_ptr<char16_t[]>> wide;
    std::vector<std::unique_ptr<char[]>> narrow;
};

// Texts the fuzzer would hardly invent, so that it reaches the print road: the printer of
// the registry file, a property value, a small print request.
QString dictionaryText(unsigned char which)
{
    static const QStringList texts = {
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\Fuzz"),
        QStringLiteral("PrinterName"), QStringLiteral("DPI"), QStringLiteral("203"),
        QStringLiteral("PrinterLanguage"), QStringLiteral("ZPL"), QStringLiteral("AUTO"),
        QStringLiteral("<Data><Formatting Width=\"20\" Height=\"10\" ColumnCount=\"2\"><text fieldname=\"N\" left=\"0\" "
                       "top=\"0\" width=\"10\" height=\"5\" fontsize=\"8\"/><barcode fieldname=\"C\" type=\"code128\" left=\"0\" top=\"5\" fontsize=\"6\" printhri=\"false\" "
                       "height=\"4\"/></Formatting><Labels><Label Quantity=\"2\"><Record FieldName=\"N\" "
                       "Value=\"x\"/><Record FieldName=\"C\" Value=\"12\"/></Label></Labels></Data>"),
        QStringLiteral("UseThermalTransferPrinting"), QStringLiteral("true"), QStringLiteral("300"),
        QStringLiteral("TSPL"), QStringLiteral("DPL"), QStringLiteral("EPL"), QStringLiteral("SBPL"),
        QStringLiteral("TPCL"), QStringLiteral("JScript"), QStringLiteral("DP"), QStringLiteral("EZPL"),
        QStringLiteral("600"), QStringLiteral("PrintSpeed"), QStringLiteral("Density"),
        QStringLiteral("XOffset"), QStringLiteral("YOffset"),
    };
    return texts.at(which % texts.size());
}

void fillValue(FuzzInput &in, CallValues &call, tVariant &value)
{
    std::memset(&value, 0, sizeof value);
    const unsigned char tag = in.byte();
    // Mostly the tags the host uses; now and then any 16-bit tag at all.
    value.type = tag < 0xF0 ? tags[tag % (sizeof tags / sizeof tags[0])] : HostType(in.word());
    switch (value.type) {
    case HostType::WideString: {
        const unsigned char source = in.byte();
        QString text;
        if (source == 0x3E || source == 0x3F) {
            text = lastDeviceId;
        } else if (source < 0x40) {
            text = dictionaryText(source >> 1);
        } else {
            const QByteArray raw = in.take(in.byte());
            text = QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2);
        }
        // The length the host claims, and whether the text ends in a zero unit: the bridge
        // must go by the length alone.
        const quint32 units = quint32(text.size());
        const bool terminated = source & 1;
        auto storage = std::make_unique<char16_t[]>(units + (terminated ? 1 : 0) + (units ? 0 : 1));
        std::memcpy(storage.get(), text.utf16(), units * sizeof(char16_t));
        value.wideString.data = (source & 0x80) && !units ? nullptr : storage.get();
        value.wideString.length = units;
        call.wide.push_back(std::move(storage));
        break;
    }
    case HostType::NarrowString: {
        const QByteArray raw = in.take(in.byte());
        auto storage = std::make_unique<char[]>(size_t(raw.size()) + 1);
        std::memcpy(storage.get(), raw.constData(), size_t(raw.size()));
        value.narrowString.data = storage.get();
        value.narrowString.length = quint32(raw.size());
        call.narrow.push_back(std::move(storage));
        break;
    }
    default: {
        // Any bytes in the value area, the count included.
        const QByteArray raw = in.take(in.byte() % 41);
        std::memcpy(value.bytes, raw.constData(), size_t(raw.size()));
        value.elementCount = in.byte();
        break;
    }
    }
}

// A method or property number: near the published range mostly, anything now and then.
long number(FuzzInput &in, long published)
{
    const unsigned char kind = in.byte();
    if (kind < 0xF8)
        return long(kind % (published + 3)) - 1;
    return long(qint32(in.dword()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    verbose = getenv("FUZZ_VERBOSE") != nullptr;
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvanta-fuzz-napi-XXXXXX"));
    outputPath = dir.filePath(QStringLiteral("printer.prn"));
    const QString registry = dir.filePath(QStringLiteral("registry.ini"));
    QFile ini(registry);
    if (!ini.open(QIODevice::WriteOnly))
        __builtin_trap();
    const QByteArray key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\Fuzz";
    ini.write(key + "]\nPrinter Driver=Zebra ZD420\nAttributes=0\nPort=file:" + QFile::encodeName(outputPath)
              + "\n" + key + "\\DsSpooler]\nprinterName=Fuzz\nuNCName=Fuzz\nportName=FILE\n");
    ini.close();
    setenv("ORVANTA_REGISTRY", QFile::encodeName(registry).constData(), 1);
    // No print server and no Remote Desktop session: every printer is the file port.
    setenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd"))).constData(), 1);
    unsetenv("ORVANTA_RDP_CHANNEL_DIR");

    OrvantaLabelPrinterDriver driver;
    const QMetaObject *meta = driver.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        if (name == "OpenDesigner" || name == "GetTemplatesList" || name == "GetTemplates"
            || name == "SaveTemplate")
            excludedMethods.insert(i);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    lastDeviceId.clear();
    FuzzMemoryManager memory;
    TestConnection connection;
    auto driver = std::make_unique<OrvantaLabelPrinterDriver>();
    driver->Init(&connection);
    driver->setMemManager(&memory);
    const long methods = driver->GetNMethods();
    const long properties = driver->GetNProps();

    for (int step = 0; step < 16 && !in.atEnd(); ++step) {
        const unsigned char operation = in.byte();
        memory.refusing = operation & 0x80;
        CallValues call;
        switch (operation % 4) {
        case 0:
        case 1: {
            const long method = number(in, methods);
            if (excludedMethods.contains(method))
                break;
            // The count the host claims, and the values it really passes.
            const unsigned char counts = in.byte();
            const long claimed = (counts & 0x80) ? long(qint8(counts)) : long(counts % 12);
            const long passed = (counts & 0x40) ? long(counts % 12) : qMax(claimed, 0L);
            call.values.resize(size_t(qMax(passed, claimed) > 0 ? qMax(passed, claimed) : 0));
            for (long i = 0; i < passed; ++i)
                fillValue(in, call, call.values[size_t(i)]);
            tVariant *parameters = call.values.empty() ? nullptr : call.values.data();
            bool called = false;
            if (operation % 4 == 0) {
                tVariant result;
                std::memset(&result, 0, sizeof result);
                called = driver->CallAsFunc(method, &result, parameters, claimed);
                if (verbose)
                    qDebug("CallAsFunc(%ld, %ld values) -> %d, result tag %d, first byte %d", method,
                           claimed, called, int(result.type), int(result.bytes[0]));
            } else {
                called = driver->CallAsProc(method, parameters, claimed);
                if (verbose)
                    qDebug("CallAsProc(%ld, %ld values) -> %d", method, claimed, called);
            }
            for (long i = 0; i < passed; ++i) {
                const tVariant &v = call.values[size_t(i)];
                if (verbose && v.type == HostType::WideString && v.wideString.data)
                    qDebug("  parameter %ld: %s", i,
                           qPrintable(QString::fromUtf16(v.wideString.data, int(v.wideString.length))));
                if (v.type == HostType::WideString && v.wideString.data && v.wideString.length == 38
                    && v.wideString.data[0] == u'{')
                    lastDeviceId = QString::fromUtf16(v.wideString.data, 38);
            }
            break;
        }
        case 2: {
            const long property = number(in, properties);
            tVariant value;
            fillValue(in, call, value);
            driver->SetPropVal(property, &value);
            break;
        }
        default: {
            tVariant value;
            std::memset(&value, 0, sizeof value);
            driver->GetPropVal(number(in, properties), &value);
            break;
        }
        }
    }
    if (verbose) {
        QString message;
        const int code = driver->GetLastError(message);
        qDebug("last error %d: %s", code, qPrintable(message));
    }
    memory.refusing = false;
    driver->Done();
    driver.reset();
    QFile::resize(outputPath, 0);
    return 0;
}
