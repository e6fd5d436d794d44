#ifndef SPOOLER_H
#define SPOOLER_H

#include "wintypes.h"

class RegistrySnapshot;

// The print spooler. A printer is found in the registry store by its "DsSpooler" "uNCName".
// When it is a printer of the INI file whose "Port" (else "portName") is a file: URL of an
// absolute path, the raw bytes of each document are appended to that file; every other printer
// is the CUPS queue of that name, and a document is one raw job there (a CUPS queue whose
// device is a file is still printed through CUPS, as its owner set it up). Failures set the
// last error (GetLastError) with their text.
//
// An open printer serves any number of documents: the file stays open, and the connection to
// the print server too, from the first document to ClosePrinter, and ClosePrinter puts what
// the file took on disk (one sync for all the printer's documents).
struct DOC_INFO_1W
{
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
};

// Looks the printer up in a snapshot of the registry store taken now.
BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault);
// Looks the printer up in the given snapshot, so that one operation reads the store once.
BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE *phPrinter, LPVOID pDefault,
                  const RegistrySnapshot &registry);
// Non-zero on success, 0 on failure. Only level 1 and the data type "RAW" are supported.
// On a CUPS queue the job is made with the document's first bytes, so that a document with no
// data makes no job at all.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
// The first bytes of a document on a CUPS queue make its job. When the scheduler refuses the job
// only for its job limit (MaxJobs, MaxJobsPerPrinter, MaxJobsPerUser), the call waits for room
// and asks again while the scheduler's jobs keep ending, so no later document overtakes it; once
// no job has ended for a minute, or after ten minutes in all, it fails with the scheduler's
// refusal. Any other refusal (a job
// larger than the scheduler takes, ...) is reported as the scheduler gave it, also when it
// closed the connection before its answer was read.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
// Submits the document; false when CUPS did not accept it.
BOOL EndDocPrinter(HANDLE hPrinter);
// A document still open is cancelled, so nothing half-written prints. Syncs a file port's file
// to disk before it closes it: false, with the last error set, when that fails (what the
// documents wrote may then not be on disk); the handle is closed all the same.
BOOL ClosePrinter(HANDLE hPrinter);

#endif // SPOOLER_H
