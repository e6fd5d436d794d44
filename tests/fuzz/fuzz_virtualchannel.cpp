// The Remote Desktop channel: arbitrary peer replies to the list, status and print requests,
// delivered through the platform layer by a peer on a Unix socket, and
// VirtualChannel::isFullResponseData on the same bytes.
#include "fuzzapplication.h"
#include "fuzzinput.h"
#include "virtualchannel.h"
#include "windowsprinter.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

int listener = -1;

bool waitReadable(int fd)
{
    pollfd p{ fd, POLLIN, 0 };
    return ::poll(&p, 1, 2000) > 0;
}

bool readExactly(int fd, char *buffer, size_t size)
{
    while (size) {
        if (!waitReadable(fd))
            return false;
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n <= 0)
            return false;
        buffer += n;
        size -= size_t(n);
    }
    return true;
}

// One exchange of the peer: takes the whole request, answers with reply in the given pieces
// and hangs up, so that a reply shorter than it claims ends at once instead of at the time-out.
void answerOnce(const QByteArray &reply, int pieceSize)
{
    if (!waitReadable(listener))
        return;
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        return;
    char length[4];
    if (readExactly(peer, length, 4)) {
        const quint32 n = qFromBigEndian<quint32>(length);
        QByteArray request(n == 0xFFFFFFFF ? 0 : int(qMin<quint32>(n, 1 << 24)), Qt::Uninitialized);
        if (readExactly(peer, request.data(), size_t(request.size()))) {
            for (int at = 0; at < reply.size(); at += pieceSize)
                ::send(peer, reply.constData() + at, size_t(qMin(pieceSize, reply.size() - at)),
                       MSG_NOSIGNAL);
        }
    }
    ::close(peer);
}

QString rdpId(const char *manufacturer, const char *key, const char *name)
{
    return QStringLiteral("RDP:%1:%2:%3")
        .arg(QString::fromLatin1(QByteArray(manufacturer).toBase64()),
             QString::fromLatin1(QByteArray(key).toBase64()),
             QString::fromLatin1(QByteArray(name).toBase64()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvanta-fuzz-rdp-XXXXXX"));
    setenv("ORVANTA_RDP_CHANNEL_DIR", QFile::encodeName(dir.path()).constData(), 1);
    // No print server and no registry file: the list request reaches only the channel.
    setenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd"))).constData(), 1);
    unsetenv("ORVANTA_REGISTRY");
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ORVPRN")));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 4) != 0)
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const unsigned char request = in.byte();
    const unsigned char framing = in.byte();
    QByteArray reply = in.rest();
    VirtualChannel &channel = VirtualChannel::instance();
    channel.isFullResponseData(reply);
    if (framing & 1) {
        // The peer frames the message itself, so the fuzzer works on the message's contents.
        char length[4];
        qToBigEndian<quint32>(quint32(reply.size()), length);
        reply.prepend(length, 4);
    }
    const int pieceSize = (framing >> 1) ? (framing >> 1) : 1 << 20;

    std::thread peer(answerOnce, reply, pieceSize);
    Printer printer(PrinterInfo{ QString(), QString(), rdpId("Zebra", "key", "name"), QString() });
    bool online = true;
    bool ok = false;
    switch (request % 3) {
    case 0:
        Printer::enumerate();
        ok = true;
        break;
    case 1:
        ok = printer.isOnline(online);
        break;
    default:
        ok = printer.print(QByteArray("^XA^XZ"), 1);
        break;
    }
    if (!ok && printer.lastError().isEmpty())
        __builtin_trap(); // every failure says why
    // Each input starts on a fresh channel. Closing it first also ends a peer still sending
    // bytes past its reply into a full socket.
    if (channel.isOpen())
        channel.close();
    peer.join();
    return 0;
}
