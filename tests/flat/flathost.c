/* A plain C program driving the library through its flat exported functions, loaded with
 * dlopen, with char16_t buffers and explicit lengths. One scenario per run (a fresh process for
 * each, as the locale rules need):
 *
 *   flathost LIBRARY uninitialised | version | parameters | devices | locale
 *   flathost LIBRARY print PRINTER-ID REQUEST-FILE (UTF-16LE, no byte order mark)
 *   flathost LIBRARY templates OUTPUT-FOLDER GUID TEMPLATE-FILE (UTF-16LE)
 *   flathost LIBRARY templatesdown TEMPLATE-FILE
 *   flathost LIBRARY designer ANSWER-MODULE accept|edit|cancel|none TEMPLATE-FILE OUTPUT-FOLDER
 *   flathost LIBRARY savebroken ANSWER-MODULE OUTPUT-FOLDER
 *
 * The template scenarios talk to the service that ORVANTA_TEMPLATE_SERVICE names; "templates"
 * writes the results it got into OUTPUT-FOLDER (list, templates, saved: UTF-16LE) for the caller,
 * who knows what the service holds, to judge.
 *
 * The designer scenario loads ANSWER-MODULE (designeranswer.h), which answers the modal designer
 * as a person would while OpenDesigner waits; the template the designer gave back goes into
 * OUTPUT-FOLDER/template, and with "none" (a call that must fail before any window shows) the
 * error text into OUTPUT-FOLDER/error, both UTF-16LE, for the caller to read back.
 *
 * The savebroken scenario saves a template that does not parse where no window may open (the
 * module closes any that does, and reports it): the call must fail at once, and the error text
 * goes into OUTPUT-FOLDER/error for the caller, who knows the parser's words.
 *
 * It prints what it checks and "passed" at the end, or "FAIL" lines and exits with 1.
 *
 * The program defines functions of its own named Init, Done, Open, Close and SetStringParameter
 * and exports them (it is linked with -rdynamic): the library's own calls of its exports must
 * still reach the library's definitions, so these are never called. */
#define _GNU_SOURCE /* RTLD_DEFAULT */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <uchar.h>

#include "designeranswer.h"

#define SENTINEL ((char16_t)0xFFFF)
#define BUFFER_UNITS (1 << 20)

static int failures = 0;
static int ownCalls = 0;

/* The host program's own functions of the same names as the library's exports. */
int Init(const char16_t *locale, int length)
{
    (void)locale;
    (void)length;
    ++ownCalls;
    return 42;
}

int Done(void)
{
    ++ownCalls;
    return 42;
}

int Open(char16_t *deviceId, int *length)
{
    (void)deviceId;
    (void)length;
    ++ownCalls;
    return 42;
}

int Close(const char16_t *deviceId, int length)
{
    (void)deviceId;
    (void)length;
    ++ownCalls;
    return 42;
}

int SetStringParameter(const char16_t *name, int nameLength, const char16_t *value, int valueLength)
{
    (void)name;
    (void)nameLength;
    (void)value;
    (void)valueLength;
    ++ownCalls;
    return 42;
}

/* The library's exports. */
static struct {
    int (*Init)(const char16_t *, int);
    int (*Done)(void);
    int (*Get_Last_Error)(char16_t *, int *);
    int (*Get_Version)(char16_t *, int *);
    int (*GetParametrs)(char16_t *, int *);
    int (*SetStringParameter)(const char16_t *, int, const char16_t *, int);
    int (*SetIntParameter)(const char16_t *, int, int);
    int (*Open)(char16_t *, int *);
    int (*Close)(const char16_t *, int);
    int (*DeviceTest)(char16_t *, int *, char16_t *, int *);
    int (*GetAdditionalActions)(char16_t *, int *);
    int (*DoAdditionalAction)(const char16_t *, int);
    int (*InitializePrinter)(const char16_t *, int);
    int (*PrintLabels)(const char16_t *, int, const char16_t *, int);
    int (*OpenDesigner)(const char16_t *, int, const char16_t *, int, char16_t *, int *);
    int (*GetTemplatesList)(char16_t *, int *);
    int (*GetTemplates)(const char16_t *, int, char16_t *, int *);
    int (*SaveTemplate)(const char16_t *, int, const char16_t *, int, const char16_t *, int, char16_t *, int *);
} lib;

static char16_t *buffer;

static int unitsOf(const char16_t *text)
{
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

/* UTF-16 as UTF-8 on stdout, for the messages. */
static void printUnits(const char16_t *units, int length)
{
    for (int i = 0; i < length; ++i) {
        unsigned long c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xF0 | (c >> 18)));
            putchar((int)(0x80 | ((c >> 12) & 0x3F)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

#define CHECK(condition)                                                                       \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition);                        \
            ++failures;                                                                        \
        }                                                                                      \
    } while (0)

#define CHECK_INT(actual, expected)                                                            \
    do {                                                                                       \
        const int a_ = (actual), e_ = (expected);                                              \
        if (a_ != e_) {                                                                        \
            printf("FAIL %s:%d: %s is %d, not %d\n", __FILE__, __LINE__, #actual, a_, e_);     \
            ++failures;                                                                        \
        }                                                                                      \
    } while (0)

/* The result text is exactly expected: its units, its length, and no unit written after it. */
static void checkText(int line, const char *what, const char16_t *units, int length,
                      const char16_t *expected)
{
    const int expectedLength = unitsOf(expected);
    if (length != expectedLength || memcmp(units, expected, (size_t)length * sizeof(char16_t)) != 0) {
        printf("FAIL line %d: %s is \"", line, what);
        printUnits(units, length > 0 && length < 4096 ? length : 0);
        printf("\" (%d units), not \"", length);
        printUnits(expected, expectedLength);
        printf("\"\n");
        ++failures;
    } else if (length >= 0 && length < BUFFER_UNITS && units[length] != SENTINEL) {
        printf("FAIL line %d: %s has a unit written after its end\n", line, what);
        ++failures;
    }
}
#define CHECK_TEXT(what, units, length, expected) checkText(__LINE__, what, units, length, expected)

static void fill(char16_t *units, int count)
{
    for (int i = 0; i < count; ++i)
        units[i] = SENTINEL;
}

/* Get_Last_Error's code and text. */
static void checkLastError(int line, int code, const char16_t *text)
{
    int length = -5;
    fill(buffer, 4096);
    const int got = lib.Get_Last_Error(buffer, &length);
    if (got != code) {
        printf("FAIL line %d: Get_Last_Error is %d, not %d\n", line, got, code);
        ++failures;
    }
    checkText(line, "the error text", buffer, length, text);
}
#define CHECK_LAST_ERROR(code, text) checkLastError(__LINE__, code, text)

static int load(const char *path)
{
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("FAIL cannot load %s: %s\n", path, dlerror());
        return 0;
    }
#define FIND(name)                                                                             \
    do {                                                                                       \
        *(void **)(&lib.name) = dlsym(library, #name);                                         \
        if (!lib.name) {                                                                       \
            printf("FAIL the library exports no %s\n", #name);                                 \
            return 0;                                                                          \
        }                                                                                      \
    } while (0)
    FIND(Init);
    FIND(Done);
    FIND(Get_Last_Error);
    FIND(Get_Version);
    FIND(GetParametrs);
    FIND(SetStringParameter);
    FIND(SetIntParameter);
    FIND(Open);
    FIND(Close);
    FIND(DeviceTest);
    FIND(GetAdditionalActions);
    FIND(DoAdditionalAction);
    FIND(InitializePrinter);
    FIND(PrintLabels);
    FIND(OpenDesigner);
    FIND(GetTemplatesList);
    FIND(GetTemplates);
    FIND(SaveTemplate);
#undef FIND
    /* The program's own Init is the one the process sees first; the library's is another. */
    CHECK(dlsym(RTLD_DEFAULT, "Init") == (void *)&Init);
    CHECK((void *)lib.Init != (void *)&Init);
    return 1;
}

/* Without a driver every function but Init and Done fails, writes no text and stores length 0. */
static void checkNoDriver(const char16_t *explanation)
{
    int length = -5, second = -5;
    fill(buffer, 16);
    CHECK_INT(lib.Get_Version(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    length = -5;
    CHECK_INT(lib.GetParametrs(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK_INT(lib.SetStringParameter(u"DPI", -1, u"300", -1), 0);
    CHECK_INT(lib.SetIntParameter(u"DPI", -1, 300), 0);
    length = -5;
    CHECK_INT(lib.Open(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK_INT(lib.Close(u"{00000000-0000-0000-0000-000000000000}", -1), 0);
    length = -5;
    CHECK_INT(lib.DeviceTest(buffer, &length, buffer + 8, &second), 0);
    CHECK_INT(length, 0);
    CHECK_INT(second, 0);
    length = -5;
    CHECK_INT(lib.GetAdditionalActions(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK_INT(lib.DoAdditionalAction(u"Cleaning", -1), 0);
    CHECK_INT(lib.InitializePrinter(u"any", -1), 0);
    CHECK_INT(lib.PrintLabels(u"any", -1, u"<Data/>", -1), 0);
    length = -5;
    CHECK_INT(lib.OpenDesigner(u"", 0, u"203", -1, buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    CHECK_LAST_ERROR(-1, explanation);
    /* Null pointers are refused quietly, not followed. */
    CHECK_INT(lib.Get_Version(NULL, NULL), 0);
}

static void uninitialised(void)
{
    checkNoDriver(u"The driver is not initialised: call Init first");
    CHECK_INT(lib.Done(), 1);
    CHECK_INT(lib.Init(u"en_US", -1), 0);
    CHECK_INT(lib.InitializePrinter(u"any", 3), 1);
    CHECK_INT(lib.Done(), 1);
    checkNoDriver(u"The driver is not initialised: call Init first");
    CHECK_INT(lib.Done(), 1);
}

static void version(void)
{
    int length = -5;
    lib.Init(u"en_US", 5);
    fill(buffer, 16);
    CHECK_INT(lib.Get_Version(buffer, &length), 1);
    CHECK_TEXT("the version", buffer, length, u"3.0.2");
    CHECK_INT(length, 5);
    /* A null buffer receives nothing; the length is still stored. */
    length = -5;
    CHECK_INT(lib.Get_Version(NULL, &length), 1);
    CHECK_INT(length, 5);
    CHECK_INT(lib.Done(), 1);
}

static void parameters(void)
{
    lib.Init(u"en_US", -1);
    CHECK_INT(lib.SetIntParameter(u"DPI", -1, 300), 1);
    CHECK_LAST_ERROR(0, u"");
    /* SetIntParameter is SetParameter with the number in decimal. */
    CHECK_INT(lib.SetIntParameter(u"DPI", 3, 250), 0);
    CHECK_LAST_ERROR(3, u"paramValue \"250\" is not acceptable for \"DPI\" property");
    CHECK_INT(lib.SetStringParameter(u"DPI", 3, u"250", 3), 0);
    CHECK_LAST_ERROR(3, u"paramValue \"250\" is not acceptable for \"DPI\" property");
    CHECK_INT(lib.SetIntParameter(u"XOffset", -1, -40), 1);
    /* Exactly length units are read: "DPI" of "DPIX", "300" of "3001". */
    CHECK_INT(lib.SetStringParameter(u"DPIX", 3, u"3001", 3), 1);
    CHECK_INT(lib.SetStringParameter(u"DPIX", 4, u"300", 3), 0);
    CHECK_LAST_ERROR(4, u"No such paramter DPIX");
    /* Length -1 reads up to the zero unit, no further. */
    static const char16_t twoNames[] = u"Colour\0DPI";
    CHECK_INT(lib.SetStringParameter(twoNames, -1, u"300", -1), 0);
    CHECK_LAST_ERROR(4, u"No such paramter Colour");
    CHECK_INT(lib.SetStringParameter(u"printerlanguage", -1, u"jscript", -1), 1);
    CHECK_INT(lib.SetStringParameter(u"PrinterLanguage", -1, u"XYZ", -1), 0);
    CHECK_LAST_ERROR(3, u"paramValue \"XYZ\" is not acceptable for \"PrinterLanguage\" property");
    /* The settings description lists the parameters; nothing but its units is written. */
    int length = -5;
    fill(buffer, BUFFER_UNITS);
    CHECK_INT(lib.GetParametrs(buffer, &length), 1);
    CHECK(length > 500 && length < BUFFER_UNITS);
    if (length > 0 && length < BUFFER_UNITS) {
        CHECK(buffer[length] == SENTINEL);
        CHECK(memcmp(buffer, u"<?xml", 5 * sizeof(char16_t)) == 0);
    }
    printf("settings description: %d units\n", length);
    CHECK_INT(lib.Done(), 1);
}

static void devices(void)
{
    int length = -5, second = -5;
    lib.Init(u"en_US", -1);
    /* No printer set: Open fails, writes nothing, sets the length to 0. */
    fill(buffer, 64);
    CHECK_INT(lib.Open(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    CHECK_LAST_ERROR(4, u"Parameter \"Printer\" is not valid");
    /* No printer of the INI store, and the print server that might have it does not answer. */
    CHECK_INT(lib.SetStringParameter(u"PrinterName", -1, u"no such printer", -1), 0);
    {
        char expected[1024];
        char16_t units[1024];
        snprintf(expected, sizeof expected, "Win32 error (code 1282): Cannot connect to the print server %s: "
                 "the print server is not running (No such file or directory)", getenv("CUPS_SERVER"));
        int n = 0;
        for (; expected[n] && n < 1023; ++n)
            units[n] = (unsigned char)expected[n];
        units[n] = 0;
        CHECK_LAST_ERROR(1, units);
    }
    fill(buffer, 64);
    CHECK_INT(lib.DeviceTest(buffer, &length, buffer + 32, &second), 0);
    CHECK_INT(length, 0);
    CHECK_INT(second, 0);
    CHECK_LAST_ERROR(4, u"Parameter \"Printer\" is not valid");
    CHECK_INT(lib.Close(u"{00000000-0000-0000-0000-000000000000}", 38), 0);
    CHECK_LAST_ERROR(1, u"Device not open");
    /* InitializePrinter opens nothing, whatever the id. */
    CHECK_INT(lib.InitializePrinter(u"anything", -1), 1);
    CHECK_LAST_ERROR(0, u"");
    CHECK_INT(lib.DoAdditionalAction(u"Cleaning", -1), 0);
    CHECK_LAST_ERROR(1, u"Not supported");
    fill(buffer, 4096);
    CHECK_INT(lib.GetAdditionalActions(buffer, &length), 1);
    CHECK(length > 0 && length < 4096 && buffer[length] == SENTINEL);
    if (length > 0 && length < 4096) {
        CHECK(memcmp(buffer, u"<?xml", 5 * sizeof(char16_t)) == 0);
        printf("actions: ");
        printUnits(buffer, length);
        printf("\n");
    }
    CHECK_INT(lib.Done(), 1);
}

/* Translations: installed by the first Init of "rus", kept by a second one; after Done the
 * explanation is Russian too; English again with "en_US". */
static void locale(void)
{
    CHECK_INT(lib.Init(u"rus", -1), 1);
    CHECK_INT(lib.DoAdditionalAction(u"Cleaning", -1), 0);
    CHECK_LAST_ERROR(1, u"Не поддерживается");
    CHECK_INT(lib.Init(u"rusXXX", 3), 0);
    CHECK_INT(lib.DoAdditionalAction(u"Cleaning", -1), 0);
    CHECK_LAST_ERROR(1, u"Не поддерживается");
    CHECK_INT(lib.Done(), 1);
    CHECK_LAST_ERROR(-1, u"Драйвер не инициализирован: сначала вызовите Init");
    CHECK_INT(lib.Init(u"en_US", -1), 0);
    CHECK_INT(lib.DoAdditionalAction(u"Cleaning", -1), 0);
    CHECK_LAST_ERROR(1, u"Not supported");
    CHECK_INT(lib.Done(), 1);
}

/* A whole file of UTF-16LE units, in a new buffer; its length in units into *length. */
static char16_t *readUnits(const char *path, int *length)
{
    FILE *file = fopen(path, "rb");
    *length = 0;
    if (!file) {
        printf("FAIL cannot read %s\n", path);
        ++failures;
        return NULL;
    }
    char16_t *units = malloc((size_t)BUFFER_UNITS * sizeof(char16_t));
    *length = (int)fread(units, sizeof(char16_t), BUFFER_UNITS, file);
    fclose(file);
    return units;
}

/* A whole print at 300 dpi in ZPL to the printer given; the caller decodes the print file. */
static void print(const char *printerId, const char *requestFile)
{
    int requestLength = 0;
    char16_t *request = readUnits(requestFile, &requestLength);
    if (!request)
        return;
    char16_t id[256];
    int idLength = 0;
    for (; printerId[idLength] && idLength < 255; ++idLength)
        id[idLength] = (char16_t)(unsigned char)printerId[idLength];

    CHECK_INT(lib.Init(u"en_US", -1), 0);
    /* No terminator anywhere: every string goes with its length. */
    CHECK_INT(lib.SetStringParameter(u"PrinterName", 11, id, idLength), 1);
    CHECK_LAST_ERROR(0, u"");
    CHECK_INT(lib.SetStringParameter(u"PrinterLanguage", -1, u"ZPL", -1), 1);
    CHECK_INT(lib.SetIntParameter(u"DPI", -1, 300), 1);
    char16_t device[64];
    int deviceLength = -5;
    fill(device, 64);
    CHECK_INT(lib.Open(device, &deviceLength), 1);
    CHECK_INT(deviceLength, 38);
    CHECK(device[0] == u'{' && device[37] == u'}' && device[38] == SENTINEL);
    int length = -5, second = -5;
    fill(buffer, 4096);
    CHECK_INT(lib.DeviceTest(buffer, &length, buffer + 2048, &second), 1);
    CHECK(length > 0);
    CHECK_INT(second, 0);
    CHECK_INT(lib.PrintLabels(device, deviceLength, request, requestLength), 1);
    CHECK_LAST_ERROR(0, u"");
    CHECK_INT(lib.Close(device, deviceLength), 1);
    CHECK_INT(lib.Close(device, deviceLength), 0);
    CHECK_LAST_ERROR(1, u"Device not open");
    /* A second Init starts over with a fresh driver: the device it opened is gone with it. */
    deviceLength = -5;
    CHECK_INT(lib.Open(device, &deviceLength), 1);
    CHECK_INT(lib.Init(u"en_US", -1), 0);
    CHECK_INT(lib.Close(device, deviceLength), 0);
    CHECK_LAST_ERROR(1, u"Device not open");
    CHECK_INT(lib.Done(), 1);
    free(request);
}

static void writeUnits(const char *folder, const char *name, const char16_t *units, int length)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    FILE *file = fopen(path, "wb");
    if (!file || (length > 0 && fwrite(units, sizeof(char16_t), (size_t)length, file) != (size_t)length)) {
        printf("FAIL cannot write %s\n", path);
        ++failures;
    }
    if (file)
        fclose(file);
}

/* ASCII text appended to UTF-16 units at *length. */
static void appendAscii(char16_t *units, int *length, const char *text)
{
    while (*text)
        units[(*length)++] = (char16_t)(unsigned char)*text++;
}

/* The service's list, one template fetched by its guid, a template saved, and two templates
 * refused before anything is sent; every result has exactly its units, and nothing after them. */
static void templates(const char *folder, const char *guid, const char *templateFile)
{
    int templateLength = 0;
    char16_t *templateText = readUnits(templateFile, &templateLength);
    if (!templateText)
        return;
    CHECK_INT(lib.Init(u"en_US", -1), 0);

    int length = -5;
    fill(buffer, BUFFER_UNITS);
    CHECK_INT(lib.GetTemplatesList(buffer, &length), 1);
    CHECK(length > 0 && length < BUFFER_UNITS && buffer[length] == SENTINEL);
    writeUnits(folder, "list", buffer, length);
    CHECK_LAST_ERROR(0, u"");

    /* The list document of the get request, without a terminator. */
    char16_t list[512];
    int listLength = 0;
    appendAscii(list, &listLength, "<!DOCTYPE Table>\n<Table>\n <Record Guid=\"");
    appendAscii(list, &listLength, guid);
    appendAscii(list, &listLength, "\"/>\n</Table>\n");
    length = -5;
    fill(buffer, BUFFER_UNITS);
    CHECK_INT(lib.GetTemplates(list, listLength, buffer, &length), 1);
    CHECK(length > 0 && length < BUFFER_UNITS && buffer[length] == SENTINEL);
    writeUnits(folder, "templates", buffer, length);

    /* A plus sign and Cyrillic in the fields; the service's confirmation comes back as it is. */
    length = -5;
    fill(buffer, 4096);
    CHECK_INT(lib.SaveTemplate(templateText, templateLength, u"Коробка+1", -1, u"shop+labels@example.com", 23,
                               buffer, &length),
              1);
    CHECK_TEXT("the confirmation", buffer, length, u"Template \"Коробка+1\" is saved");
    writeUnits(folder, "saved", buffer, length);

    /* Templates without a usable Formatting element: the reason in the out text, nothing sent. */
    length = -5;
    fill(buffer, 4096);
    CHECK_INT(lib.SaveTemplate(u"<Data><Labels/></Data>", -1, u"none", -1, u"a@example.com", -1, buffer, &length), 0);
    CHECK_TEXT("the refusal", buffer, length, u"No \"Formatting\" element as child of \"Data\" element");
    CHECK_LAST_ERROR(0, u"No \"Formatting\" element as child of \"Data\" element");
    length = -5;
    fill(buffer, 4096);
    CHECK_INT(lib.SaveTemplate(u"<Data><Formatting Width=\"60\"/></Data>", -1, u"none", -1, u"a@example.com", -1,
                               buffer, &length),
              0);
    CHECK_TEXT("the refusal", buffer, length, u"\"Formatting\" element hasn't \"Height\" attribute");
    CHECK_INT(lib.Done(), 1);
    free(templateText);
}

/* A service that answers every request with HTTP 404: each call fails, writes no text, and
 * Get_Last_Error gives code 0 and the client's text with the service's address. */
static void templatesDown(const char *templateFile)
{
    int templateLength = 0;
    char16_t *templateText = readUnits(templateFile, &templateLength);
    const char *endpoint = getenv("ORVANTA_TEMPLATE_SERVICE");
    if (!templateText || !endpoint) {
        printf("FAIL no template or no ORVANTA_TEMPLATE_SERVICE\n");
        ++failures;
        free(templateText);
        return;
    }
    char16_t expected[512];
    int expectedLength = 0;
    appendAscii(expected, &expectedLength, "ERROR:Error communicating with the server ");
    appendAscii(expected, &expectedLength, endpoint);
    appendAscii(expected, &expectedLength, ":Content errors");
    expected[expectedLength] = 0;

    CHECK_INT(lib.Init(u"en_US", -1), 0);
    int length = -5;
    fill(buffer, 64);
    CHECK_INT(lib.GetTemplatesList(buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    CHECK_LAST_ERROR(0, expected);
    length = -5;
    fill(buffer, 64);
    CHECK_INT(lib.GetTemplates(u"<!DOCTYPE Table>\n<Table/>\n", -1, buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    CHECK_LAST_ERROR(0, expected);
    length = -5;
    fill(buffer, 64);
    CHECK_INT(lib.SaveTemplate(templateText, templateLength, u"name", -1, u"a@example.com", -1, buffer, &length), 0);
    CHECK_INT(length, 0);
    CHECK(buffer[0] == SENTINEL);
    CHECK_LAST_ERROR(0, expected);
    CHECK_INT(lib.Done(), 1);
    free(templateText);
}

/* What the answer module met, exactly. */
static void checkReport(const char *report, const char *expected)
{
    if (strcmp(report, expected) != 0) {
        printf("FAIL the designer's answer met:\n%sand not:\n%s", report, expected);
        ++failures;
    }
}

/* The answer module's two functions; 0 when it cannot be loaded. */
static int loadAnswerModule(const char *path, int (**arm)(int), const char *(**report)(void))
{
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        printf("FAIL cannot load the answer module: %s\n", dlerror());
        ++failures;
        return 0;
    }
    *(void **)arm = dlsym(module, "armDesignerAnswer");
    *(void **)report = dlsym(module, "designerAnswerReport");
    return *arm && *report;
}

static double millisecondsSince(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start->tv_sec) * 1000.0 + (double)(now.tv_nsec - start->tv_nsec) / 1e6;
}

/* A call that may open no window returns at once: well within the time the module leaves an
 * unexpected window open before it closes it. */
#define PROMPT_MS 2000.0

/* SaveTemplate with a template that does not parse, where no window may open: 0 at once, the
 * reason in the out text, no window met; the error text is written for the caller. */
static void saveBroken(const char *modulePath, const char *folder)
{
    int (*arm)(int) = NULL;
    const char *(*report)(void) = NULL;
    if (!loadAnswerModule(modulePath, &arm, &report))
        return;
    CHECK_INT(lib.Init(u"en_US", -1), 0);
    CHECK_INT(arm(DESIGNER_NO_WINDOW), 1);
    int length = -5;
    fill(buffer, 4096);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    CHECK_INT(lib.SaveTemplate(u"<Data><Formatting Width=\"60\"", -1, u"n", -1, u"a@example.com", -1, buffer,
                               &length),
              0);
    const double took = millisecondsSince(&start);
    printf("SaveTemplate returned after %.0f ms\n", took);
    CHECK(took < PROMPT_MS);
    CHECK_TEXT("the refusal", buffer, length, u"No \"Formatting\" element as child of \"Data\" element");
    const char *met = report();
    printf("the answer module met:\n%s", met);
    checkReport(met, "dialogs shown: \n");
    fill(buffer, 4096);
    length = -5;
    CHECK_INT(lib.Get_Last_Error(buffer, &length), 0);
    if (length >= 0 && length < 4096)
        writeUnits(folder, "error", buffer, length);
    CHECK_INT(lib.Done(), 1);
}

/* OpenDesigner answered by the module's timer: OK gives 1 and the written template (with the
 * typed width for "edit"), Cancel then Yes gives 0 with code 6 "Canceled"; "none" expects a
 * refusal with code 6 before any window shows. Nothing is written into the out buffer on
 * failure. */
static void designer(const char *modulePath, const char *answerName, const char *templateFile, const char *folder)
{
    static const char *const names[] = { "accept", "edit", "cancel", "none" };
    static const int answers[] = { DESIGNER_ACCEPT, DESIGNER_EDIT_AND_ACCEPT, DESIGNER_CANCEL, DESIGNER_NO_WINDOW };
    int answer = 0;
    for (size_t i = 0; i < sizeof answers / sizeof answers[0]; ++i) {
        if (strcmp(answerName, names[i]) == 0)
            answer = answers[i];
    }
    int (*arm)(int) = NULL;
    const char *(*report)(void) = NULL;
    const int loaded = loadAnswerModule(modulePath, &arm, &report);
    int templateLength = 0;
    char16_t *templateText = readUnits(templateFile, &templateLength);
    if (!answer || !loaded || !templateText) {
        printf("FAIL no answer \"%s\", answer module or template\n", answerName);
        ++failures;
        free(templateText);
        return;
    }

    /* The module needs the application object that Init makes. */
    CHECK_INT(arm(answer), 0);
    CHECK_INT(lib.Init(u"en_US", -1), 0);
    CHECK_INT(arm(answer), 1);
    int length = -5;
    fill(buffer, BUFFER_UNITS);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int opened = lib.OpenDesigner(templateText, templateLength, u"203", 3, buffer, &length);
    const double took = millisecondsSince(&start);
    const char *met = report();
    printf("the designer's answer met:\n%s", met);
    if (answer == DESIGNER_ACCEPT || answer == DESIGNER_EDIT_AND_ACCEPT) {
        CHECK_INT(opened, 1);
        CHECK(length > 0 && length < BUFFER_UNITS && buffer[length] == SENTINEL);
        /* Saved before Get_Last_Error writes into the same buffer. */
        if (length > 0 && length < BUFFER_UNITS)
            writeUnits(folder, "template", buffer, length);
        CHECK_LAST_ERROR(0, u"");
        checkReport(met, "DesignerDialog|Orvanta Label Designer\ndialogs shown: DesignerDialog\n");
    } else {
        CHECK_INT(opened, 0);
        CHECK_INT(length, 0);
        CHECK(buffer[0] == SENTINEL);
    }
    if (answer == DESIGNER_CANCEL) {
        CHECK_LAST_ERROR(6, u"Canceled");
        /* Asked again, the same. */
        CHECK_LAST_ERROR(6, u"Canceled");
        checkReport(met, "DesignerDialog|Orvanta Label Designer\n"
                         "box|ORVANTA Label Designer|Changes will not be saved, continue?|question|No,Yes\n"
                         "dialogs shown: DesignerDialog,QMessageBox\n");
    }
    if (answer == DESIGNER_NO_WINDOW) {
        printf("OpenDesigner returned after %.0f ms\n", took);
        CHECK(took < PROMPT_MS);
        fill(buffer, 4096);
        length = -5;
        CHECK_INT(lib.Get_Last_Error(buffer, &length), 6);
        if (length >= 0 && length < 4096)
            writeUnits(folder, "error", buffer, length);
        checkReport(met, "dialogs shown: \n");
    }
    CHECK_INT(lib.Done(), 1);
    free(templateText);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        printf("usage: flathost LIBRARY SCENARIO [ARGUMENTS]\n");
        return 2;
    }
    if (!load(argv[1]))
        return 1;
    buffer = malloc((size_t)(BUFFER_UNITS + 1) * sizeof(char16_t));
    const char *scenario = argv[2];
    if (strcmp(scenario, "uninitialised") == 0) {
        uninitialised();
    } else if (strcmp(scenario, "version") == 0) {
        version();
    } else if (strcmp(scenario, "parameters") == 0) {
        parameters();
    } else if (strcmp(scenario, "devices") == 0) {
        devices();
    } else if (strcmp(scenario, "locale") == 0) {
        locale();
    } else if (strcmp(scenario, "print") == 0 && argc == 5) {
        print(argv[3], argv[4]);
    } else if (strcmp(scenario, "templates") == 0 && argc == 6) {
        templates(argv[3], argv[4], argv[5]);
    } else if (strcmp(scenario, "templatesdown") == 0 && argc == 4) {
        templatesDown(argv[3]);
    } else if (strcmp(scenario, "designer") == 0 && argc == 7) {
        designer(argv[3], argv[4], argv[5], argv[6]);
    } else if (strcmp(scenario, "savebroken") == 0 && argc == 5) {
        saveBroken(argv[3], argv[4]);
    } else {
        printf("unknown scenario %s\n", scenario);
        return 2;
    }
    /* Init twice and SetIntParameter made the library call its own Done and SetStringParameter. */
    CHECK_INT(ownCalls, 0);
    free(buffer);
    if (failures) {
        printf("%d failed\n", failures);
        return 1;
    }
    printf("passed\n");
    return 0;
}
