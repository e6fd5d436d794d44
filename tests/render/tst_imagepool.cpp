// The buffers of big images kept from label to label: reused once released, never shared by two
// live images, laid out as Qt lays out its own, and gone from a copy that was written to.

#include "rendersupport.h"

#include <QImage>
#include <QtTest>

#include <cstring>

using rendering::pooledImage;

class TestImagePool : public QObject
{
    Q_OBJECT

private slots:
    void layoutAsQtsOwn_data();
    void layoutAsQtsOwn();
    void releasedBufferServesTheNext();
    void liveImagesNeverShare();
    void writtenCopyIsItsOwn();
    void sizesOutOfRange();
};

void TestImagePool::layoutAsQtsOwn_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("format");
    // 600 dpi labels and fields, odd widths included; small ones come from Qt itself.
    QTest::newRow("mono 1370x945") << 1370 << 945 << int(QImage::Format_Mono);
    QTest::newRow("mono 33x40000") << 33 << 40000 << int(QImage::Format_Mono);
    QTest::newRow("argb 1371x201") << 1371 << 201 << int(QImage::Format_ARGB32);
    QTest::newRow("argb small") << 20 << 10 << int(QImage::Format_ARGB32);
    QTest::newRow("rgb 700x700") << 700 << 700 << int(QImage::Format_RGB32);
    QTest::newRow("other format") << 900 << 900 << int(QImage::Format_ARGB4444_Premultiplied);
}

void TestImagePool::layoutAsQtsOwn()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, format);
    const QImage own(w, h, QImage::Format(format));
    QImage pooled = pooledImage(w, h, QImage::Format(format));
    QVERIFY(!pooled.isNull());
    QCOMPARE(pooled.size(), own.size());
    QCOMPARE(pooled.format(), own.format());
    QCOMPARE(pooled.bytesPerLine(), own.bytesPerLine());
    QCOMPARE(pooled.sizeInBytes(), own.sizeInBytes());
    QCOMPARE(quintptr(pooled.constBits()) % 16, quintptr(0));
    // Writable in place, every byte of it.
    std::memset(pooled.bits(), 0xff, size_t(pooled.sizeInBytes()));
    if (pooled.depth() == 1)
        QCOMPARE(pooled.pixelIndex(w - 1, h - 1), 1);
    else
        QCOMPARE(pooled.pixel(w - 1, h - 1), 0xffffffffu);
}

void TestImagePool::releasedBufferServesTheNext()
{
    const uchar *first = nullptr;
    {
        QImage image = pooledImage(1200, 300, QImage::Format_ARGB32);
        first = image.constBits();
        QImage copy = image; // a shallow copy holds the buffer too
        image = QImage();
        QCOMPARE(copy.constBits(), first);
    }
    // The same size again, and a slightly smaller one, take the released buffer.
    QImage again = pooledImage(1200, 300, QImage::Format_ARGB32);
    QCOMPARE(again.constBits(), first);
    again = QImage();
    QImage smaller = pooledImage(1100, 300, QImage::Format_ARGB32);
    QCOMPARE(smaller.constBits(), first);
}

void TestImagePool::liveImagesNeverShare()
{
    QList<QImage> live;
    QList<uchar> marks;
    uchar mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i, ++mark) {
            live << pooledImage(800 + 10 * i, 200, i % 2 ? QImage::Format_Mono : QImage::Format_ARGB32);
            QVERIFY(!live.last().isNull());
            std::memset(live.last().bits(), mark, size_t(live.last().sizeInBytes()));
            marks << mark;
        }
        // Each image still holds its own bytes: no buffer serves two of them.
        for (int i = 0; i < live.size(); ++i) {
            const QImage &image = live.at(i);
            QCOMPARE(image.constBits()[0], marks.at(i));
            QCOMPARE(image.constBits()[image.sizeInBytes() - 1], marks.at(i));
        }
        // Half of them released, for the next round to take.
        live.erase(live.begin(), live.begin() + 6);
        marks.erase(marks.begin(), marks.begin() + 6);
    }
}

void TestImagePool::writtenCopyIsItsOwn()
{
    QImage image = pooledImage(1000, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QImage copy = image;
    copy.setPixel(0, 0, qRgb(0, 0, 0));
    QVERIFY(copy.constBits() != image.constBits());
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(copy.pixel(0, 0), qRgb(0, 0, 0));
}

void TestImagePool::sizesOutOfRange()
{
    QVERIFY(pooledImage(0, 100, QImage::Format_ARGB32).isNull());
    QVERIFY(pooledImage(100, -1, QImage::Format_Mono).isNull());
}

QTEST_GUILESS_MAIN(TestImagePool)
#include "tst_imagepool.moc"
