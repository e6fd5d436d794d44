#include "pcxbytes.h"

#include "inkimage.h"
#include "qtpcx.h"

#include <QBuffer>

namespace translators {

QByteArray pcxBytes(const QImage &label, const PrintSettings &settings)
{
    const QImage ink = inkImage(label);
    if (ink.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PCXHandler handler;
    handler.setDevice(&buffer);
    handler.writeWithDpi(ink, settings);
    return bytes;
}

} // namespace translators
