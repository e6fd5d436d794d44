/*
 * Exchanges a request and its reply over a Remote Desktop virtual channel. getRdpResponse() drives
 * it: open, write, read, and after a failed write or read also close, so that the next call starts
 * on a new channel. write() puts a length before the message and sends it in pieces; read()
 * gathers pieces until isFullResponseData() finds that length reached, then strips it. The calls
 * share one instance with its handle and last error text, and write() and read() need a successful
 * open() before them.
 */
#include "virtualchannel.h"

#include "lasterror.h"
#include "wtsapi.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QLocale>
#include <QtEndian>
#include <QtDebug>

namespace {

// Largest piece handed to one write, and the starting size of the receive buffer.
constexpr int chunkSize = 1600;
constexpr ULONG readTimeoutMs = 5000;
// The receive buffer grows on ERROR_INSUFFICIENT_BUFFER, but never past this.
constexpr int maxReceiveBuffer = 1024 * 1024;
// The time-out holds for each read; a peer that keeps sending a byte now and then would
// otherwise hold the caller for as long as it likes. Replies are small and arrive at once.
constexpr qint64 replyDeadlineMs = 20000;

} // namespace

VirtualChannel &VirtualChannel::instance()
{
    static VirtualChannel channel;
    return channel;
}

VirtualChannel::~VirtualChannel()
{
    // close() passes the handle straight to the system, so it is called only when there is one.
    if (channel)
        close();
}

QString VirtualChannel::win32ErrorText(DWORD code) const
{
    const QString localeName = QLocale().name();
    const LCID language = LocaleNameToLCID(reinterpret_cast<LPCWSTR>(localeName.utf16()), 0);
    LPWSTR buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast of a pointer to a pointer; LocalFree must release it. IGNORE_INSERTS leaves
    // placeholders in the text alone, since no arguments are passed for them. If no text is found,
    // buffer stays null and the message is empty.
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, language, reinterpret_cast<LPWSTR>(&buffer), 0,
                                      nullptr);
    const QString message = buffer ? QString::fromUtf16(buffer, int(size)) : QString();
    LocalFree(buffer);
    return tr("Win32 error (code %1): %2").arg(code).arg(message);
}

bool VirtualChannel::open(const char *name)
{
    // An open channel is kept and name is not compared, which lets consecutive exchanges use the
    // same handle.
    if (channel) {
        qWarning() << Q_FUNC_INFO << "Channel already opened, returning";
        return true;
    }
    channelName = name;
    qWarning() << Q_FUNC_INFO << "Trying to open virtual channel";
    channel = WTSVirtualChannelOpen(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                    const_cast<LPSTR>(name));
    if (channel)
        return true;
    // The code is fetched before any other call, logging included, can replace it.
    lastError = win32ErrorText(GetLastError());
    qWarning() << Q_FUNC_INFO << "Failed to open channel, error " << lastError;
    return false;
}

bool VirtualChannel::write(const QByteArray &message)
{
    QByteArray framed;
    {
        QDataStream stream(&framed, QIODevice::WriteOnly);
        // Streaming a byte array writes its length first: a 5-byte message becomes 00 00 00 05 and
        // the 5 bytes, 9 in all. A null array is written as FF FF FF FF with nothing after it.
        stream << message;
    }
    const int total = framed.size();
    int position = 0;
    while (position < total) {
        // A frame of 4000 bytes goes out as 1600, 1600 and 800. The position advances by what was
        // really written, so after a short write the next piece starts at the first unsent byte.
        const int size = qMin(chunkSize, total - position);
        qWarning() << Q_FUNC_INFO << "Packet size: " << size;
        ULONG written = 0;
        if (!WTSVirtualChannelWrite(channel, framed.data() + position, ULONG(size), &written)) {
            lastError = win32ErrorText(GetLastError());
            qWarning() << Q_FUNC_INFO << "Failed to write data to channel" << lastError;
            return false;
        }
        // A channel that takes nothing would keep this loop going for ever.
        if (written == 0 || written > ULONG(size)) {
            lastError = win32ErrorText(ERROR_INVALID_PARAMETER);
            qWarning() << Q_FUNC_INFO << "Failed to write data to channel" << lastError;
            return false;
        }
        position += int(written);
        qWarning() << Q_FUNC_INFO << "Already written " << position << " bytes of " << total
                   << " bytes total.";
    }
    return true;
}

QByteArray VirtualChannel::read(bool &ok)
{
    QByteArray received;
    qWarning() << Q_FUNC_INFO << "Reading response from virtual channel";
    int bufferSize = chunkSize;
    QElapsedTimer elapsed;
    elapsed.start();
    do {
        QByteArray buffer(bufferSize, Qt::Uninitialized);
        ULONG bytesRead = 0;
        if (!WTSVirtualChannelRead(channel, readTimeoutMs, buffer.data(), ULONG(buffer.size()),
                                   &bytesRead)) {
            const DWORD code = GetLastError();
            // The buffer was too small for the waiting data, so the read is repeated with twice
            // the size. In a do-while loop, continue jumps to the condition; received is unchanged
            // and still incomplete there, so the loop goes on.
            if (code == ERROR_INSUFFICIENT_BUFFER && bufferSize < maxReceiveBuffer) {
                bufferSize *= 2;
                continue;
            }
            lastError = win32ErrorText(code);
            qWarning() << Q_FUNC_INFO << "Error receiving rdp data: Code " << code << " Text: "
                       << lastError;
            ok = false;
            return QByteArray();
        }
        received.append(buffer.constData(), int(bytesRead));
        if (received.size() >= 4) {
            // The length can be judged as soon as its 4 bytes are in, which refuses an oversized
            // reply before its body is collected. 0xFFFFFFFF marks a null byte array and is no
            // length, so the limit does not apply to it.
            const quint32 length = qFromBigEndian<quint32>(received.constData());
            if (length != 0xFFFFFFFF && length > maxReplySize) {
                lastError = QStringLiteral("Reply of %1 bytes exceeds the limit of %2 bytes")
                                .arg(length)
                                .arg(maxReplySize);
                qWarning() << Q_FUNC_INFO << "Error receiving rdp data:" << lastError;
                ok = false;
                return QByteArray();
            }
        }
        // Checked after the new bytes are appended, so a reply completed by a late read is still
        // accepted. A read begun just before 20000 ms can still wait its own 5000 ms, so the whole
        // call may take about 25 seconds.
        if (elapsed.elapsed() >= replyDeadlineMs && !isFullResponseData(received)) {
            lastError = QStringLiteral("No complete reply on the virtual channel within %1 ms")
                            .arg(replyDeadlineMs);
            qWarning() << Q_FUNC_INFO << "Error receiving rdp data:" << lastError;
            ok = false;
            return QByteArray();
        }
    } while (!isFullResponseData(received));

    QDataStream stream(received);
    QByteArray reply;
    // Takes the length and that many bytes, leaving just the message in reply. The null marker
    // gives a null array, and this counts as success.
    stream >> reply;
    if (stream.status() != QDataStream::Ok) {
        qWarning() << Q_FUNC_INFO << "Error receiving rdp data, stream status: " << stream.status();
        ok = false;
        return QByteArray();
    }
    ok = true;
    qWarning() << Q_FUNC_INFO << "Success";
    return reply;
}

void VirtualChannel::close()
{
    qWarning() << Q_FUNC_INFO << "Closing channel";
    // A failed close frees the handle all the same: keeping it would make every later open
    // answer "already opened" and every exchange fail on a dead handle.
    const BOOL closed = WTSVirtualChannelClose(channel);
    channel = nullptr;
    if (closed) {
        qWarning() << Q_FUNC_INFO << "Closed successfully";
        return;
    }
    lastError = win32ErrorText(GetLastError());
    qWarning() << Q_FUNC_INFO << "Failed to close channel, error " << lastError;
}

bool VirtualChannel::isFullResponseData(const QByteArray &received)
{
    // With fewer than 4 bytes the length is unknown and taken as 0; the test below then still
    // fails, since it asks for at least 4.
    const quint32 length = received.size() >= 4 ? qFromBigEndian<quint32>(received.constData()) : 0;
    if (length == 0xFFFFFFFF) {
        qWarning() << Q_FUNC_INFO << "Packet is complete.";
        return true;
    }
    // A length of 10 needs 14 bytes in all. The sum is made in 64 bits because in 32 bits a length
    // of 0xFFFFFFFE plus 4 would wrap to 2 and pass as complete.
    return qint64(received.size()) >= qint64(length) + 4;
}

QByteArray getRdpResponse(const QByteArray &request, bool &ok, QString &error)
{
    VirtualChannel &channel = VirtualChannel::instance();
    if (!channel.open("ORVPRN")) {
        qWarning() << Q_FUNC_INFO << "Failed to open channel.";
        error = QStringLiteral("Failed to open channel.");
        ok = false;
        return QByteArray();
    }
    // After a failed write or read the stream position is unknown: a late or partial reply
    // would be taken for the answer to the next request. A fresh channel avoids that.
    if (!channel.write(request)) {
        qWarning() << Q_FUNC_INFO << "Failed to write data to channel.";
        channel.close();
        error = QStringLiteral("Failed to write data to channel.");
        ok = false;
        return QByteArray();
    }
    bool readOk = false;
    const QByteArray reply = channel.read(readOk);
    if (readOk) {
        // The channel stays open for the next request, and error is left as the caller passed it.
        ok = true;
        return reply;
    }
    qWarning() << Q_FUNC_INFO << "Failed to read data from channel.";
    channel.close();
    // The caller gets this general text; for failed system calls the Win32 detail is kept in
    // lastErrorText().
    error = QStringLiteral("Failed to read data from channel.");
    ok = false;
    return QByteArray();
}
