#ifndef SPOOLER_H
#define SPOOLER_H

#include "wintypes.h"

// The print spooler. A printer is found in the registry store by its "DsSpooler" "uNCName".
// When its "Port" (else its "portName") is a file: URL of an absolute path, the raw bytes of
// each document are appended to that file; otherwise a document is one raw job on the CUPS
// queue of that name. Failures set the last error (GetLastError) with their text.
struct DOC_INFO_1W
{
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
};

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault);
// Returns the job id, 0 on failure. Only level 1 and the data type "RAW" are supported.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
// Submits the document; false when CUPS did not accept it.
BOOL EndDocPrinter(HANDLE hPrinter);
// A document still open is cancelled, so nothing half-written prints.
BOOL ClosePrinter(HANDLE hPrinter);

#endif // SPOOLER_H
