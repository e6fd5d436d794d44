#ifndef WTSAPI_H
#define WTSAPI_H

#include "wintypes.h"

// Remote Desktop static virtual channels. The channel named N of the current session is the
// Unix stream socket $ORVANTA_RDP_CHANNEL_DIR/N, where the client-side peer listens.
// Failures set the last error (GetLastError) with their text.
#define WTS_CURRENT_SERVER_HANDLE (static_cast<HANDLE>(nullptr))
constexpr DWORD WTS_CURRENT_SESSION = 0xFFFFFFFF;

// Null on failure: no session (the variable is unset), a bad name, or nobody listening.
HANDLE WTSVirtualChannelOpen(HANDLE hServer, DWORD SessionId, LPSTR pVirtualName);
// The handle is invalid afterwards, also when the call fails.
BOOL WTSVirtualChannelClose(HANDLE hChannelHandle);
// Waits up to TimeOut ms for data, then returns what is there (at most BufferSize bytes).
// Fails with ETIMEDOUT when nothing came, and with ECONNRESET when the peer closed the channel.
BOOL WTSVirtualChannelRead(HANDLE hChannelHandle, ULONG TimeOut, PCHAR Buffer, ULONG BufferSize,
                           PULONG pBytesRead);
// May write fewer bytes than asked; fails with ETIMEDOUT when the peer takes nothing for 5 s.
BOOL WTSVirtualChannelWrite(HANDLE hChannelHandle, PCHAR Buffer, ULONG Length, PULONG pBytesWritten);

#endif // WTSAPI_H
