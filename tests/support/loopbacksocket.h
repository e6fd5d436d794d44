#ifndef LOOPBACKSOCKET_H
#define LOOPBACKSOCKET_H

#include <QtGlobal>

// The socket work of the tests' loopback peers (printers, services, channel peers).

// A TCP socket bound to 127.0.0.1 at a port the system picks, not listening yet; the port in
// port. -1 on failure.
int bindLoopbackSocket(quint16 &port);
// The next connection of a listening socket, when one comes within timeoutMs; else -1.
int acceptConnection(int listenFd, int timeoutMs);

#endif // LOOPBACKSOCKET_H
