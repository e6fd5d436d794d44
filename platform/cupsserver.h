#ifndef CUPSSERVER_H
#define CUPSSERVER_H

#include "wintypes.h"

#include <QString>

#include <cups/cups.h>

// The connection to the print server (CUPS) that the registry store and the spooler share.

// A connection to the scheduler named by CUPS_SERVER (else libcups' default), or null with the
// failure as the thread's last error: "Cannot connect to the print server <server>: <reason>",
// the reason as a connect of its own finds it ("the print server is not running (Connection
// refused)", "Permission denied", ...).
// libcups never asks for a password on the terminal of the host process.
http_t *connectToPrintServer();
// The print server as libcups names it: a socket path, or a host and its port.
QString printServerName();
// Makes libcups' last error (cupsLastError, cupsLastErrorString) the thread's last error.
void setLastErrorFromCups();
// Makes a refusal the scheduler answered with an HTTP status (413 for a request larger than
// it takes, 403, ...) the thread's last error, with the IPP status libcups gives it.
void setLastErrorFromHttpStatus(http_status_t status);

#endif // CUPSSERVER_H
