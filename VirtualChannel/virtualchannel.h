#ifndef VIRTUALCHANNEL_H
#define VIRTUALCHANNEL_H

#include "wintypes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The process-wide Remote Desktop virtual channel to the printer peer on the client machine.
// Every message either way is one data-stream byte array: a 4-byte big-endian length, then
// the message bytes.
class VirtualChannel
{
    Q_DECLARE_TR_FUNCTIONS(VirtualChannel)

public:
    // A reply longer than this is refused: no printer reply comes near it, and a hostile
    // length must not make us collect gigabytes.
    static constexpr quint32 maxReplySize = 16 * 1024 * 1024;

    static VirtualChannel &instance();

    bool open(const char *name);
    bool write(const QByteArray &message);
    QByteArray read(bool &ok);
    void close();
    bool isFullResponseData(const QByteArray &received);

    bool isOpen() const { return channel != nullptr; }
    QString lastErrorText() const { return lastError; }

private:
    VirtualChannel() = default;
    ~VirtualChannel();
    VirtualChannel(const VirtualChannel &) = delete;
    VirtualChannel &operator=(const VirtualChannel &) = delete;

    QString win32ErrorText(DWORD code) const;

    HANDLE channel = nullptr;
    QString lastError;
    const char *channelName = nullptr;
};

// One exchange: opens the channel when needed, sends request, returns the reply's message bytes.
QByteArray getRdpResponse(const QByteArray &request, bool &ok, QString &error);

#endif // VIRTUALCHANNEL_H
