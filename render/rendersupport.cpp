#include "rendersupport.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace rendering {

namespace {

int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(qBound(-dotLimit, value, dotLimit));
}

// The buffers of big images, kept from label to label. A label at 600 dpi draws fields of a
// megabyte or more each; handed back to the C library, such blocks go back to the system and
// are faulted in again for the next label, which cost as much as drawing them.
class ImageBufferPool
{
public:
    // Room in front of the pixels for the capacity, keeping them 64-byte aligned.
    static constexpr size_t header = 64;
    // Smaller images are cheap for the C library's own bins.
    static constexpr size_t smallest = size_t(64) << 10;
    static constexpr size_t keptBytesLimit = size_t(64) << 20;

    // A block of at least bytes, or null when memory runs out.
    uchar *take(size_t bytes)
    {
        {
            QMutexLocker lock(&mutex);
            size_t best = kept.size();
            for (size_t i = 0; i < kept.size(); ++i) {
                const size_t capacity = capacityOf(kept[i]);
                // A much larger block stays for a larger image.
                if (capacity >= bytes && capacity / 4 <= bytes
                    && (best == kept.size() || capacity < capacityOf(kept[best])))
                    best = i;
            }
            if (best < kept.size()) {
                uchar *block = kept[best];
                keptBytes -= capacityOf(block);
                kept.erase(kept.begin() + std::ptrdiff_t(best));
                return block;
            }
        }
        auto *block = static_cast<uchar *>(std::malloc(header + bytes));
        if (block)
            *reinterpret_cast<size_t *>(block) = bytes;
        return block;
    }

    void give(uchar *block)
    {
        const size_t capacity = capacityOf(block);
        // One block above the limit goes at once, without emptying the pool for it.
        if (capacity > keptBytesLimit) {
            std::free(block);
            return;
        }
        QMutexLocker lock(&mutex);
        while (!kept.empty() && keptBytes + capacity > keptBytesLimit) {
            keptBytes -= capacityOf(kept.front());
            std::free(kept.front());
            kept.erase(kept.begin());
        }
        kept.push_back(block);
        keptBytes += capacity;
    }

    static size_t capacityOf(const uchar *block) { return *reinterpret_cast<const size_t *>(block); }

private:
    QMutex mutex;
    std::vector<uchar *> kept;
    size_t keptBytes = 0;
};

// Never destroyed: an image may outlive the library's static objects.
ImageBufferPool &imageBufferPool()
{
    static auto *pool = new ImageBufferPool;
    return *pool;
}

void giveImageBuffer(void *block)
{
    imageBufferPool().give(static_cast<uchar *>(block));
}

} // namespace

QImage pooledImage(int w, int h, QImage::Format format)
{
    if (w <= 0 || h <= 0)
        return QImage();
    const int depth = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ? 1 : 32;
    if (format != QImage::Format_ARGB32 && format != QImage::Format_RGB32 && depth != 1)
        return QImage(w, h, format);
    // Scan lines of whole 32-bit words, as Qt lays out its own images.
    const qint64 bytesPerLine = ((qint64(w) * depth + 31) / 32) * 4;
    const qint64 bytes = bytesPerLine * h;
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes > qint64(std::numeric_limits<int>::max()) / 2)
        return QImage(w, h, format);
    if (size_t(bytes) < ImageBufferPool::smallest)
        return QImage(w, h, format);
    uchar *block = imageBufferPool().take(size_t(bytes));
    if (!block)
        return QImage();
    QImage image(block + ImageBufferPool::header, w, h, int(bytesPerLine), format, giveImageBuffer, block);
    if (image.isNull())
        giveImageBuffer(block);
    return image;
}

int floorDots(double value)
{
    return saturate(std::floor(value));
}

int ceilDots(double value)
{
    return saturate(std::ceil(value));
}

int truncDots(double value)
{
    return saturate(std::trunc(value));
}

int dotsPerMeter(float d)
{
    return qMax(1, ceilDots(static_cast<double>(d) * 1000));
}

QImage newImage(int w, int h, float d)
{
    QImage image = pooledImage(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(dotsPerMeter(d));
    image.setDotsPerMeterY(dotsPerMeter(d));
    return image;
}

QFont printerFont(const QString &family, int pointSize)
{
    QFont font(family);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void turnPainter(QPainter &painter, int orientation, int w, int h)
{
    if (orientation == 90) {
        painter.translate(0, w);
        painter.rotate(-90);
    } else if (orientation == 180) {
        painter.translate(w, h);
        painter.rotate(180);
    } else if (orientation == 270) {
        painter.translate(h, 0);
        painter.rotate(90);
    }
}

} // namespace rendering
