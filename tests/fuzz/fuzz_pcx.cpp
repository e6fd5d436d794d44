// PCXHandler::read on arbitrary bytes.
#include "fuzzapplication.h"
#include "qtpcx.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The byte array copies the input, and the buffer keeps only a pointer to that array, so the
    // array must outlive the buffer.
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    QImage image;
    // A refused input is an ordinary result and ends the run; only a successful read goes on to
    // the round trip.
    if (!handler.read(&image))
        return 0;
    if (image.isNull())
        __builtin_trap(); // success means an image
    // What was read is written again and reads back as the same picture.
    if (image.width() > 65532)
        return 0;
    QByteArray again;
    {
        // The inner scope closes the write buffer before its byte array is opened again for
        // reading.
        QBuffer out(&again);
        out.open(QIODevice::WriteOnly);
        PCXHandler writer;
        writer.setDevice(&out);
        if (!writer.write(image))
            __builtin_trap();
    }
    QBuffer in(&again);
    in.open(QIODevice::ReadOnly);
    PCXHandler reader;
    reader.setDevice(&in);
    QImage reread;
    if (!reader.read(&reread))
        __builtin_trap();
    // QImage comparison also looks at size and pixel format, so both sides become RGB32 and a
    // change of format alone does not count as a difference.
    if (reread.convertToFormat(QImage::Format_RGB32) != image.convertToFormat(QImage::Format_RGB32))
        __builtin_trap();
    return 0;
}
