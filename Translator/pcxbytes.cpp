#include "pcxbytes.h"

#include "inkimage.h"
#include "qtpcx.h"

#include <QBuffer>

namespace translators {

QByteArray pcxBytes(const QImage &label, const PrintSettings &settings)
{
    QImage ink = inkImage(label);
    if (ink.isNull()) {
        // Still a whole file, one white dot: the printer reads it to its end and takes what
        // follows as commands again.
        ink = QImage(1, 1, QImage::Format_Mono);
        ink.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        ink.fill(0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    handler.writeWithDpi(ink, settings);
    return bytes;
}

} // namespace translators
