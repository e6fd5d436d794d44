/* Loads libOrvantaLabelPrinterDriver.so and prints one print request on one printer through the
 * library's plain exported functions, from C.
 *
 *   flatprint [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] REQUEST.xml
 *
 * NAME is the printer's display name or its id as the driver lists them; without it the first
 * printer listed is used. REQUEST.xml is read as UTF-8.
 *
 * The steps: Init, GetParametrs (the settings description, with the printers), SetStringParameter
 * and SetIntParameter, Open, PrintLabels, Close, Done. Strings go in as UTF-16 units with their
 * length and come back into buffers of the caller's, without a terminator, with their length. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <uchar.h>

/* The buffer for the settings description: it grows with the number of printers listed. */
#define SETTINGS_UNITS (4 * 1024 * 1024)
#define TEXT_UNITS 65536
/* One line of the error text of a print: the label's number and the printer's error. */
#define LINE_UNITS (4096 + 256)

static struct {
    int (*Init)(const char16_t *, int);
    int (*Done)(void);
    int (*Get_Last_Error)(char16_t *, int *);
    int (*GetParametrs)(char16_t *, int *);
    int (*SetStringParameter)(const char16_t *, int, const char16_t *, int);
    int (*SetIntParameter)(const char16_t *, int, int);
    int (*Open)(char16_t *, int *);
    int (*Close)(const char16_t *, int);
    int (*PrintLabels)(const char16_t *, int, const char16_t *, int);
} driver;

/* UTF-8 into UTF-16; returns the number of units, or -1 when out is too small. */
static int toUtf16(const char *text, size_t bytes, char16_t *out, int capacity)
{
    int n = 0;
    for (size_t i = 0; i < bytes;) {
        const unsigned char c = (unsigned char)text[i];
        unsigned long code;
        int extra;
        if (c < 0x80) {
            code = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else {
            code = c & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < bytes; ++k, ++i)
            code = (code << 6) | ((unsigned char)text[i] & 0x3F);
        if (n + 2 > capacity)
            return -1;
        if (code >= 0x10000) {
            code -= 0x10000;
            out[n++] = (char16_t)(0xD800 + (code >> 10));
            out[n++] = (char16_t)(0xDC00 + (code & 0x3FF));
        } else {
            out[n++] = (char16_t)code;
        }
    }
    return n;
}

/* UTF-16 into a new zero-terminated UTF-8 text. */
static char *toUtf8(const char16_t *units, int length)
{
    char *text = malloc((size_t)length * 4 + 1);
    size_t n = 0;
    for (int i = 0; i < length; ++i) {
        unsigned long c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (c < 0x80) {
            text[n++] = (char)c;
        } else if (c < 0x800) {
            text[n++] = (char)(0xC0 | (c >> 6));
            text[n++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text[n++] = (char)(0xE0 | (c >> 12));
            text[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            text[n++] = (char)(0x80 | (c & 0x3F));
        } else {
            text[n++] = (char)(0xF0 | (c >> 18));
            text[n++] = (char)(0x80 | ((c >> 12) & 0x3F));
            text[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            text[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    text[n] = 0;
    return text;
}

/* Calls a string function with a UTF-8 argument. */
static int setString(const char *name, const char *value)
{
    char16_t name16[256], value16[4096];
    const int nameLength = toUtf16(name, strlen(name), name16, 256);
    const int valueLength = toUtf16(value, strlen(value), value16, 4096);
    if (nameLength < 0 || valueLength < 0)
        return 0;
    return driver.SetStringParameter(name16, nameLength, value16, valueLength);
}

/* The last error, in a buffer of capacity units: as the results, it must hold the longest text
 * the failed call can leave. */
static void printLastErrorIn(const char *what, int capacity)
{
    char16_t *text = malloc((size_t)capacity * sizeof(char16_t));
    int length = 0;
    const int code = driver.Get_Last_Error(text, &length);
    char *message = toUtf8(text, length);
    fprintf(stderr, "%s failed: %s (code %d)\n", what, message, code);
    free(message);
    free(text);
}

static void printLastError(const char *what)
{
    printLastErrorIn(what, TEXT_UNITS);
}

/* The XML text between from and the next quote, entities decoded, into a new text. */
static char *unescape(const char *from, const char *end)
{
    char *text = malloc((size_t)(end - from) + 1);
    size_t n = 0;
    static const char *const entities[][2] = {
        { "&amp;", "&" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&apos;", "'" },
    };
    while (from < end) {
        int replaced = 0;
        for (size_t e = 0; e < sizeof entities / sizeof entities[0]; ++e) {
            const size_t length = strlen(entities[e][0]);
            if ((size_t)(end - from) >= length && strncmp(from, entities[e][0], length) == 0) {
                text[n++] = entities[e][1][0];
                from += length;
                replaced = 1;
                break;
            }
        }
        if (!replaced)
            text[n++] = *from++;
    }
    text[n] = 0;
    return text;
}

/* The value of attribute name in the element text [from, end), or null. */
static char *attribute(const char *from, const char *end, const char *name)
{
    char pattern[64];
    snprintf(pattern, sizeof pattern, " %s=\"", name);
    const char *at = strstr(from, pattern);
    if (!at || at >= end)
        return NULL;
    at += strlen(pattern);
    const char *close = strchr(at, '"');
    return close && close < end ? unescape(at, close) : NULL;
}

/* The id of the printer named name (display name, id, or the id's last part) among the Items of
 * the "PrinterName" parameter, or of the first one when name is empty, and its display name into
 * *chosen; null when none fits. Every printer listed is shown first, in the driver's order, the
 * chosen one or not. */
static char *findPrinter(const char *settings, const char *name, char **chosen)
{
    *chosen = NULL;
    const char *parameter = strstr(settings, "Name=\"PrinterName\"");
    const char *end = parameter ? strstr(parameter, "</Parameter>") : NULL;
    if (!parameter || !end)
        return NULL;
    char *found = NULL;
    for (const char *item = strstr(parameter, "<Item "); item && item < end; item = strstr(item + 1, "<Item ")) {
        const char *tagEnd = strchr(item, '>');
        const char *itemEnd = tagEnd ? strstr(tagEnd, "</Item>") : NULL;
        if (!itemEnd)
            break;
        char *id = attribute(item, tagEnd, "Value");
        char *brand = attribute(item, tagEnd, "Brand");
        char *display = unescape(tagEnd + 1, itemEnd);
        printf("  printer: %s  [%s]\n", display, brand ? brand : "");
        const char *lastPart = id ? strrchr(id, '\\') : NULL;
        const int fits = !found && id
                         && (!*name || strcmp(name, display) == 0 || strcmp(name, id) == 0
                             || (lastPart && strcmp(lastPart + 1, name) == 0));
        free(brand);
        if (fits) {
            found = id;
            *chosen = display;
        } else {
            free(id);
            free(display);
        }
    }
    return found;
}

/* Sets PrinterName to a printer the driver does not list, to learn why: prints the driver's
 * reason after "not listed" when it knows one (the print server could not be asked, ...); code 3
 * only says that the value is not acceptable, which "not listed" already says. */
static void printNotListed(const char *printer)
{
    if (!*printer) {
        fprintf(stderr, "no printer is listed\n");
        return;
    }
    char16_t *text = malloc((size_t)TEXT_UNITS * sizeof(char16_t));
    int length = 0, code = 3;
    if (!setString("PrinterName", printer))
        code = driver.Get_Last_Error(text, &length);
    if (code == 3) {
        fprintf(stderr, "no printer named \"%s\" is listed\n", printer);
    } else {
        char *reason = toUtf8(text, length);
        fprintf(stderr, "no printer named \"%s\" is listed: %s (code %d)\n", printer, reason, code);
        free(reason);
    }
    free(text);
}

/* The whole file with a zero byte after it; its size without that byte into *size. */
static char *readFile(const char *path, size_t *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    size_t capacity = 65536, n = 0;
    char *data = malloc(capacity);
    size_t got;
    while ((got = fread(data + n, 1, capacity - n, file)) > 0) {
        n += got;
        if (n == capacity)
            data = realloc(data, capacity *= 2);
    }
    fclose(file);
    data[n] = 0; /* there is room: the buffer grows whenever it is full */
    *size = n;
    return data;
}

/* The Label elements of a request (element names in any case). */
static int countLabels(const char *request)
{
    int count = 0;
    for (const char *at = strchr(request, '<'); at; at = strchr(at + 1, '<')) {
        if (strncasecmp(at + 1, "label", 5) == 0 && strchr(" \t\r\n/>", at[6]) && at[6])
            ++count;
    }
    return count;
}

static int usage(void)
{
    fprintf(stderr, "usage: flatprint [--library PATH] [--printer NAME] [--language KEY] [--dpi N] [--locale L] "
                    "REQUEST.xml\n");
    return 2;
}

/* Opens the printer, prints and closes it again; the exit status. */
static int print(const char *printer, const char *language, int dpi, const char *requestPath)
{
    char16_t *settings = malloc((size_t)SETTINGS_UNITS * sizeof(char16_t));
    int settingsLength = 0;
    if (!driver.GetParametrs(settings, &settingsLength)) {
        printLastError("GetParametrs");
        free(settings);
        return 1;
    }
    char *settingsText = toUtf8(settings, settingsLength);
    free(settings);
    printf("Printers the driver lists:\n");
    char *display = NULL;
    char *id = findPrinter(settingsText, printer, &display);
    free(settingsText);
    if (!id) {
        printNotListed(printer);
        return 1;
    }
    int status = 1;
    char16_t device[64];
    int deviceLength = 0;
    size_t requestBytes = 0;
    char *requestText = readFile(requestPath, &requestBytes);
    if (!requestText) {
        fprintf(stderr, "cannot read %s\n", requestPath);
    } else if (!setString("PrinterName", id)) {
        printLastError("SetStringParameter PrinterName");
    } else if (!setString("PrinterLanguage", language)) {
        printLastError("SetStringParameter PrinterLanguage");
    } else if (!driver.SetIntParameter(u"DPI", -1, dpi)) {
        printLastError("SetIntParameter DPI");
    } else if (!driver.Open(device, &deviceLength)) {
        printLastError("Open");
    } else {
        char16_t *request = malloc((requestBytes + 1) * sizeof(char16_t));
        const int requestLength = toUtf16(requestText, requestBytes, request, (int)requestBytes + 1);
        if (driver.PrintLabels(device, deviceLength, request, requestLength)) {
            printf("Printed %s on %s\n", requestPath, display);
            status = 0;
            /* Labels that failed while others printed are told by the last error, code 1002, as
             * the other hosts print the driver's messages; the call itself printed. */
            const int capacity = TEXT_UNITS + LINE_UNITS * countLabels(requestText) + requestLength;
            char16_t *text = malloc((size_t)capacity * sizeof(char16_t));
            int length = 0;
            if (driver.Get_Last_Error(text, &length) == 1002) {
                char *message = toUtf8(text, length);
                fprintf(stderr, "message 1002: %s\n", message);
                free(message);
            }
            free(text);
        } else {
            /* When no label reached the printer the text has one line for each label of the
             * request, each with the printer's error (which may quote a path of up to 4096
             * characters): it grows with the number of labels. */
            printLastErrorIn("PrintLabels", TEXT_UNITS + LINE_UNITS * countLabels(requestText) + requestLength);
        }
        free(request);
        driver.Close(device, deviceLength);
    }
    free(requestText);
    free(id);
    free(display);
    return status;
}

int main(int argc, char **argv)
{
    const char *library = DEFAULT_DRIVER_LIBRARY, *printer = "", *language = "AUTO", *locale = "en_US";
    const char *requestPath = NULL;
    int dpi = 203;
    for (int i = 1; i < argc; ++i) {
        const int valued = i + 1 < argc;
        if (strcmp(argv[i], "--library") == 0 && valued)
            library = argv[++i];
        else if (strcmp(argv[i], "--printer") == 0 && valued)
            printer = argv[++i];
        else if (strcmp(argv[i], "--language") == 0 && valued)
            language = argv[++i];
        else if (strcmp(argv[i], "--dpi") == 0 && valued)
            dpi = atoi(argv[++i]);
        else if (strcmp(argv[i], "--locale") == 0 && valued)
            locale = argv[++i];
        else if (strncmp(argv[i], "--", 2) == 0 || requestPath)
            return usage();
        else
            requestPath = argv[i];
    }
    if (!requestPath)
        return usage();
    /* Line by line, also into a file or a pipe: what goes to stdout (the printer list) must come
     * before the messages on stderr that follow it, as the program wrote them. */
    setvbuf(stdout, NULL, _IOLBF, 0);

    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
        return 1;
    }
#define FIND(name) (*(void **)(&driver.name) = dlsym(handle, #name))
    if (!FIND(Init) || !FIND(Done) || !FIND(Get_Last_Error) || !FIND(GetParametrs) || !FIND(SetStringParameter)
        || !FIND(SetIntParameter) || !FIND(Open) || !FIND(Close) || !FIND(PrintLabels)) {
        fprintf(stderr, "%s lacks the flat exported functions\n", library);
        return 1;
    }
#undef FIND
    /* The locale as UTF-16 without a terminator; Init says whether translations came with it. */
    char16_t locale16[64];
    const int localeLength = toUtf16(locale, strlen(locale), locale16, 64);
    driver.Init(locale16, localeLength < 0 ? 0 : localeLength);
    const int status = print(printer, language, dpi, requestPath);
    driver.Done();
    return status;
}
