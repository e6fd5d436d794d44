// The COM add-in's 1C interfaces as a COM host that does not keep to the rules would call them:
// CallAsFunc and CallAsProc with SAFEARRAYs of any size, lower bound, element type and
// dimension count holding VARIANTs of any type (BSTRs with any units, zero units included),
// SetPropVal and GetPropVal, the name lookups and GetInfo, with any numbers. Printing goes to a
// file: port. Each input is one COM object from the class object: Init, the calls, Done and the
// release of every reference.
#include "com/testcomconnection.h"
#include "comexports.h"
#include "fuzzapplication.h"
#include "fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

// Turns each input into a short script of calls on one freshly created object. The one-time setup
// writes a file-backed registry with a single printer and collects the method numbers to skip.
// After that, every step reads an operation byte and builds its arguments with helpers that
// consume the same stream, so the order of reads defines the input format. Device ids found in
// argument arrays are kept in lastDeviceId and fed back by fuzzString, which lets later calls
// reach an opened device. A run ends in a trap if references are still held.
const GUID comClassId = { 0x86300837, 0x844D, 0x4C56, { 0x85, 0x5D, 0x04, 0x79, 0x98, 0x4B, 0x0C, 0x2D } };
QString outputPath;
// The last device id the add-in handed out, which no input could know.
QString lastDeviceId;
// Methods that would wait for a user (the designer) or talk to the network (the template service).
QSet<LONG> excludedMethods;

// VT_BSTR fills four of the fifteen slots so that strings turn up more often than other types.
const VARTYPE types[] = {
    VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_ERROR, VT_BOOL, VT_UI1,
    VT_I8, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR,
};

// The index wraps around the list, so any byte gives a text. The registry path and the printer
// name match what LLVMFuzzerInitialize writes, which lets random calls name a printer that exists.
QString dictionaryText(unsigned char which)
{
    static const QStringList texts = {
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\Fuzz"),
        QStringLiteral("PrinterName"), QStringLiteral("DPI"), QStringLiteral("300"),
        QStringLiteral("PrinterLanguage"), QStringLiteral("ZPL"), QStringLiteral("TSPL"),
        QStringLiteral("<Data><Formatting Width=\"20\" Height=\"10\"><barcode fieldname=\"C\" type=\"code128\" "
                       "left=\"0\" top=\"1\" fontsize=\"6\" printhri=\"true\" height=\"4\"/></Formatting><Labels>"
                       "<Label Quantity=\"1\"><Record FieldName=\"C\" Value=\"12\"/></Label></Labels></Data>"),
        QStringLiteral("UseThermalTransferPrinting"), QStringLiteral("Yes"), QStringLiteral("rus"),
        QStringLiteral("GetVersion"), QStringLiteral("SetParameter"), QStringLiteral("Open"),
        QStringLiteral("PrintLabels"), QStringLiteral("Close"), QStringLiteral("GetLastError"),
        QStringLiteral("Принтер"),
    };
    return texts.at(which % texts.size());
}

// The first byte chooses the source: below 0x80 the dictionary, up to 0xEF raw units, from 0xF0
// the last device id, and 0xFF a null BSTR, which has to be tested before the 0xF0 range. The
// caller frees the result.
BSTR fuzzString(FuzzInput &in)
{
    const unsigned char source = in.byte();
    QString text;
    if (source == 0xFF)
        return nullptr;
    if (source >= 0xF0)
        text = lastDeviceId;
    else if (source < 0x80)
        text = dictionaryText(source);
    else {
        // Two bytes make one UTF-16 unit and an odd last byte is ignored, so 7 bytes give 3 units.
        const QByteArray raw = in.take(in.byte());
        text = QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2);
    }
    // The explicit length keeps zero units inside the string, where a terminated copy would stop
    // at the first.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
}

void fillVariant(FuzzInput &in, VARIANT &value)
{
    VariantInit(&value);
    const unsigned char type = in.byte();
    // Most bytes pick from the table: 26 % 15 is 11, a BSTR. From 0xF8 the type is an arbitrary
    // word, with the by-reference and array bits removed because they would make the random bytes
    // below a pointer to follow.
    value.vt = type < 0xF8 ? types[type % (sizeof types / sizeof types[0])] : VARTYPE(in.word() & ~VT_BYREF & ~VT_ARRAY);
    if (value.vt == VT_BSTR) {
        value.bstrVal = fuzzString(in);
        return;
    }
    if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) {
        value.vt = VT_EMPTY; // an interface pointer cannot be made up
        return;
    }
    // Takes 0 to 16 bytes and lays them over the value as they are, whatever the type says.
    const QByteArray raw = in.take(in.byte() % 17);
    std::memcpy(&value.llVal, raw.constData(), size_t(qMin(raw.size(), 16)));
}

// Favours numbers around the valid range. With 20 published the result runs from -1 to 21, so both
// edges are crossed. Adding 3 also keeps the divisor above zero when nothing is published. Bytes
// from 0xF8 give any 32-bit number.
LONG number(FuzzInput &in, LONG published)
{
    const unsigned char kind = in.byte();
    if (kind < 0xF8)
        return LONG(kind % (published + 3)) - 1;
    return LONG(in.dword());
}

// The parameter array of one call, as a host may build it.
SAFEARRAY *fuzzArray(FuzzInput &in)
{
    // One byte sets the whole shape: modulo 13 gives 0 to 12 elements, the top bit asks for a
    // lower bound from -128 to 127, and the three bits below it select a two-dimensional array, an
    // array of BSTRs or the usual VARIANT vector.
    const unsigned char shape = in.byte();
    const ULONG count = shape % 13;
    const LONG lower = (shape & 0x80) ? LONG(qint8(in.byte())) : 0;
    if ((shape & 0x70) == 0x70) {
        const SAFEARRAYBOUND bounds[2] = { { count % 4, lower }, { 2, 0 } };
        return SafeArrayCreate(VT_VARIANT, 2, bounds);
    }
    if ((shape & 0x70) == 0x60)
        return SafeArrayCreateVector(VT_BSTR, lower, count);
    SAFEARRAY *array = SafeArrayCreateVector(VT_VARIANT, lower, count);
    for (ULONG i = 0; i < count; ++i) {
        VARIANT value;
        fillVariant(in, value);
        const LONG index = lower + LONG(i);
        // The array stores its own copy of the element, so the local VARIANT has to be cleared on
        // each pass.
        SafeArrayPutElement(array, &index, &value);
        VariantClear(&value);
    }
    return array;
}

void rememberDeviceId(SAFEARRAY *array)
{
    // The loop below passes a single index, which fits one dimension only.
    if (!array || SafeArrayGetDim(array) != 1)
        return;
    VARTYPE type = VT_EMPTY;
    LONG lower = 0, upper = -1;
    // Elements are read into a VARIANT, so an array with another element type must not get that
    // far.
    if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_VARIANT)
        return;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        VARIANT value;
        if (FAILED(SafeArrayGetElement(array, &i, &value)))
            continue;
        // A string of 38 units that opens with a brace is taken as a device id. If several match,
        // the last one wins.
        if (value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 38 && value.bstrVal[0] == u'{')
            lastDeviceId = QString::fromUtf16(value.bstrVal, 38);
        VariantClear(&value);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    // Static, so that the directory outlives this function and is removed when the process exits
    // normally.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvanta-fuzz-com-XXXXXX"));
    outputPath = dir.filePath(QStringLiteral("printer.prn"));
    const QString registry = dir.filePath(QStringLiteral("registry.ini"));
    {
        // The inner scope destroys the settings object, which writes the file out before anything
        // reads it.
        QSettings ini(registry, QSettings::IniFormat);
        const QString key = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows NT/CurrentVersion/Print/Printers/Fuzz/");
        ini.setValue(key + QStringLiteral("Printer Driver"), QStringLiteral("Zebra ZD420"));
        ini.setValue(key + QStringLiteral("Port"), QStringLiteral("file:") + outputPath);
        ini.setValue(key + QStringLiteral("DsSpooler/printerName"), QStringLiteral("Fuzz"));
        ini.setValue(key + QStringLiteral("DsSpooler/uNCName"), QStringLiteral("Fuzz"));
    }
    // The environment has to be in place before the first call into the add-in below.
    setenv("ORVANTA_REGISTRY", QFile::encodeName(registry).constData(), 1);
    // Points CUPS at a path inside the temporary directory where nothing listens, so no real print
    // server is contacted.
    setenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd"))).constData(), 1);
    unsetenv("ORVANTA_RDP_CHANNEL_DIR");

    // The method numbers to leave alone, found through the add-in itself.
    void *pointer = nullptr;
    IClassFactory *factory = nullptr;
    if (FAILED(DllGetClassObject(comClassId, IID_IClassFactory, &pointer)))
        __builtin_trap();
    factory = static_cast<IClassFactory *>(pointer);
    factory->CreateInstance(nullptr, IID_ILanguageExtender, &pointer);
    factory->Release();
    auto *extender = static_cast<ILanguageExtender *>(pointer);
    for (const OLECHAR *name : { u"OpenDesigner", u"GetTemplatesList", u"GetTemplates", u"SaveTemplate" }) {
        BSTR text = SysAllocString(name);
        LONG method = -1;
        extender->FindMethod(text, &method);
        SysFreeString(text);
        excludedMethods.insert(method);
    }
    extender->Release();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    // Cleared so that an input behaves the same whichever inputs ran before it.
    lastDeviceId.clear();
    void *pointer = nullptr;
    if (FAILED(DllGetClassObject(comClassId, IID_IClassFactory, &pointer)))
        __builtin_trap();
    auto *factory = static_cast<IClassFactory *>(pointer);
    // The object is created through one interface and asked for the other, which gives two
    // references, both released at the end.
    factory->CreateInstance(nullptr, IID_IInitDone, &pointer);
    factory->Release();
    auto *initDone = static_cast<IInitDone *>(pointer);
    initDone->QueryInterface(IID_ILanguageExtender, &pointer);
    auto *extender = static_cast<ILanguageExtender *>(pointer);
    // Declared on the stack, so the add-in must have let go of it before the function returns.
    TestComConnection connection(in.byte() & 1);
    initDone->Init(static_cast<IDispatch *>(&connection));
    LONG methods = 0, properties = 0;
    extender->GetNMethods(&methods);
    extender->GetNProps(&properties);

    // The step limit bounds the time one input can take.
    for (int step = 0; step < 16 && !in.atEnd(); ++step) {
        const unsigned char operation = in.byte();
        // The low three bits select the call. Higher bits vary it: 0x40 passes a null array, and
        // 0x10 switches from properties to methods.
        switch (operation % 8) {
        case 0:
        case 1:
        case 2: {
            const LONG method = number(in, methods);
            if (excludedMethods.contains(method))
                break;
            SAFEARRAY *array = (operation & 0x40) ? nullptr : fuzzArray(in);
            if (operation % 8 == 2) {
                extender->CallAsProc(method, &array);
            } else {
                VARIANT result;
                extender->CallAsFunc(method, &result, &array);
                VariantClear(&result);
            }
            // Has to come before the array is destroyed, since the ids are read from its elements.
            rememberDeviceId(array);
            SafeArrayDestroy(array);
            break;
        }
        case 3: {
            VARIANT value;
            fillVariant(in, value);
            extender->SetPropVal(number(in, properties), &value);
            VariantClear(&value);
            break;
        }
        case 4: {
            VARIANT value;
            extender->GetPropVal(number(in, properties), &value);
            VariantClear(&value);
            break;
        }
        case 5: {
            BSTR name = fuzzString(in);
            LONG found = 0;
            if (operation & 0x10)
                extender->FindMethod(name, &found);
            else
                extender->FindProp(name, &found);
            SysFreeString(name);
            break;
        }
        case 6: {
            BSTR name = nullptr;
            const LONG which = number(in, (operation & 0x10) ? methods : properties);
            // Runs from -1 to 2, so the language alias also takes a negative value.
            const LONG alias = LONG(in.byte() % 4) - 1;
            if (operation & 0x10)
                extender->GetMethodName(which, alias, &name);
            else
                extender->GetPropName(which, alias, &name);
            SysFreeString(name);
            break;
        }
        default: {
            SAFEARRAY *info = fuzzArray(in);
            // The array is passed by address, so the one destroyed afterwards is whatever the
            // pointer holds after the call.
            initDone->GetInfo(&info);
            SafeArrayDestroy(info);
            break;
        }
        }
    }
    initDone->Done();
    extender->Release();
    initDone->Release();
    // With both interfaces released, the connection must have no references left and the module
    // must report that it can unload. Anything else is a leaked reference and stops the run.
    if (connection.heldByAddIn() != 0 || DllCanUnloadNow() != S_OK)
        __builtin_trap();
    // Empties the print output so that it does not grow over many inputs or carry over into the
    // next one.
    QFile::resize(outputPath, 0);
    return 0;
}
