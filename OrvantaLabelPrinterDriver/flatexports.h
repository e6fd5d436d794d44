#ifndef FLATEXPORTS_H
#define FLATEXPORTS_H

/* The plain exported functions: any program drives one printer driver with them, from C or
 * C++, without COM or the 1C Native API. Call Init first (and again after Done), then the
 * others, then Done.
 *
 * A string argument is a pointer to UTF-16 units and a length in units; exactly that many units
 * are read, no terminator is needed. A length of -1 reads up to the first zero unit. A null
 * pointer or any other negative length is an empty string.
 * A string result goes into the caller's buffer, without a terminating zero, and its length in
 * units into *length. The buffer's size is not passed: it must hold the longest result the
 * function can give. A null buffer receives nothing; the length is still stored.
 * Functions with a success flag return 1 for success and 0 for failure; Get_Last_Error gives
 * the reason.
 * PrintLabels returns 1 when any label reached the printer. When some labels failed and others
 * printed, Get_Last_Error then returns 1002 with one line per failed label ("The label is not
 * printed number N error: ..."), the lines joined by "\r\n": the messages a 1C host receives.
 * The next call of any function but Get_Last_Error clears them.
 * Before Init and after Done there is no driver: every function but Init and Done returns 0,
 * writes no text and stores the length 0; Get_Last_Error returns -1 and says so. Done returns
 * 1.
 * In a Qt host whose own application object cannot draw (a core application), PrintLabels,
 * OpenDesigner and SaveTemplate return 0 without running, and Get_Last_Error gives code 1 and
 * the reason. */

#ifdef __cplusplus
#define ORVANTA_FLAT_EXPORT extern "C" __attribute__((visibility("default")))
#else
#include <uchar.h>
#define ORVANTA_FLAT_EXPORT __attribute__((visibility("default")))
#endif

/* 1 when the translations for the locale ("rus", "ru_RU", "en_US", ...) were installed. */
ORVANTA_FLAT_EXPORT int Init(const char16_t *locale, int localeLength);
ORVANTA_FLAT_EXPORT int Done(void);
/* The last error code; its text into text. */
ORVANTA_FLAT_EXPORT int Get_Last_Error(char16_t *text, int *textLength);
ORVANTA_FLAT_EXPORT int Get_Version(char16_t *version, int *versionLength);
/* The settings description (XML). */
ORVANTA_FLAT_EXPORT int GetParametrs(char16_t *xml, int *xmlLength);
ORVANTA_FLAT_EXPORT int SetStringParameter(const char16_t *name, int nameLength,
                                           const char16_t *value, int valueLength);
ORVANTA_FLAT_EXPORT int SetIntParameter(const char16_t *name, int nameLength, int value);
/* The device id is written also on failure, then empty. */
ORVANTA_FLAT_EXPORT int Open(char16_t *deviceId, int *deviceIdLength);
ORVANTA_FLAT_EXPORT int Close(const char16_t *deviceId, int deviceIdLength);
ORVANTA_FLAT_EXPORT int DeviceTest(char16_t *description, int *descriptionLength,
                                   char16_t *demoModeDescription, int *demoModeDescriptionLength);
ORVANTA_FLAT_EXPORT int GetAdditionalActions(char16_t *xml, int *xmlLength);
ORVANTA_FLAT_EXPORT int DoAdditionalAction(const char16_t *name, int nameLength);
ORVANTA_FLAT_EXPORT int InitializePrinter(const char16_t *deviceId, int deviceIdLength);
ORVANTA_FLAT_EXPORT int PrintLabels(const char16_t *deviceId, int deviceIdLength,
                                    const char16_t *xml, int xmlLength);
ORVANTA_FLAT_EXPORT int OpenDesigner(const char16_t *xml, int xmlLength, const char16_t *imagesDpi,
                                     int imagesDpiLength, char16_t *outXml, int *outXmlLength);
ORVANTA_FLAT_EXPORT int GetTemplatesList(char16_t *outXml, int *outXmlLength);
ORVANTA_FLAT_EXPORT int GetTemplates(const char16_t *xml, int xmlLength, char16_t *outXml,
                                     int *outXmlLength);
ORVANTA_FLAT_EXPORT int SaveTemplate(const char16_t *xml, int xmlLength, const char16_t *name,
                                     int nameLength, const char16_t *email, int emailLength,
                                     char16_t *outXml, int *outXmlLength);

#endif /* FLATEXPORTS_H */
