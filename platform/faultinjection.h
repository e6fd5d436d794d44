#ifndef FAULTINJECTION_H
#define FAULTINJECTION_H

#include <cstddef>

// Faults of the platform for the tests of the error paths: a test arms a fault at one point of
// the layer, and the system call there fails, or transfers fewer bytes, as it could on a full
// disk, a dropped connection or an unreadable file; a wait of the layer can be cut short, so
// that a test need not sit through it. Nothing is armed unless a test arms it,
// and no environment variable or other outside input can arm one, so in a host process every
// point costs one test of a flag.
enum class FaultPoint {
    FileWrite,    // write() of the file: port
    CupsWrite,    // the connection to the print server, before each document write
    ChannelWrite, // send() on the virtual channel
    ChannelRead,  // recv() on the virtual channel
    RegistryRead, // reading the registry file named by ORVANTA_REGISTRY
    ChannelClose, // close() of the virtual channel's socket (the socket is closed all the same)
    FileSync,     // fdatasync() of the file: port when its printer is closed
    RoomWait,     // a job's wait for room under the print server's job limit: `limit` is the
                  // time in ms without a job ending after which it gives up (no error)
};

// After `after` calls at the point have passed unharmed, the next `times` calls (-1: all
// later ones) fail with errno `error`, or, when error is 0, transfer at most `limit` bytes.
// With both an error and a limit, the first of them transfers at most `limit` bytes and the
// rest fail: a disk that fills up in the middle of a write.
void armFault(FaultPoint point, int after, int times, int error, std::size_t limit = 0);
// Disarms every point.
void clearFaults();

// Layer-internal: whether this call at the point is to fail (errno set) or be cut short
// (*limit lowered). False when nothing is armed there.
bool injectFault(FaultPoint point, std::size_t *limit = nullptr);

#endif // FAULTINJECTION_H
