/*
 * Tests the TSPL translator with a parser of its own. parseTspl() walks the stream in the one
 * command order it accepts, stores the numbers in a TsplJob and turns the bitmap bytes back into
 * an image. decode() uses it to compare the shared test images with what was sent, while values()
 * needs no parser and compares the stream of a tiny white label byte for byte. initTestCase()
 * loads the images before decode_data() lists them.
 */
#include "streamcursor.h"
#include "translatorfixtures.h"
#include "tspl_tspl2_translator.h"

#include <QtTest>

using namespace translators;
using namespace TranslatorFixtures;

namespace {

struct TsplJob
{
    // The size and offset are in millimetres, while refX and refY are in dots. The reference point
    // and the offset may be negative.
    int widthMm = 0, heightMm = 0, refX = 0, refY = 0, density = 0, speed = 0, offset = 0;
    // Holds the ribbon command without its line end, or stays empty when the stream has none.
    QByteArray ribbon;
    int rowBytes = 0, rows = 0, copies = 0;
    QImage image;
};

// TSPL as a printer reads it: LF-ended commands, BITMAP with its byte count, 0 bits printed.
bool parseTspl(const QByteArray &stream, TsplJob *job, QString *error)
{
    StreamCursor c(stream);
    // The && chain stops at the first part that does not match, so later fields keep their zero
    // defaults. The extra true is passed only for the three numbers that can carry a minus sign.
    c.expect("CODEPAGE 1251\n") && c.expect("SIZE ") && c.number(&job->widthMm) && c.expect(" mm,")
        && c.number(&job->heightMm) && c.expect(" mm\n") && c.expect("DIRECTION 1,0\n")
        && c.expect("REFERENCE ") && c.number(&job->refX, true) && c.expect(",") && c.number(&job->refY, true)
        && c.expect("\n") && c.expect("DENSITY ") && c.number(&job->density) && c.expect("\n")
        && c.expect("SPEED ") && c.number(&job->speed) && c.expect("\n")
        && c.expect("OFFSET ") && c.number(&job->offset, true) && c.expect(" mm\n");
    // The ribbon line is optional, so the bytes are compared before expect() is called; a stream
    // without the line is then no error. At most one of the two can match at a given position, as
    // they differ after the O.
    for (const QByteArray &r : {QByteArray("SET RIBBON ON\n"), QByteArray("SET RIBBON OFF\n")})
        if (stream.mid(c.pos(), r.size()) == r && c.expect(r))
            job->ribbon = r.trimmed();
    QByteArray data;
    // The bitmap is taken by count, rowBytes times rows, and not up to a line end, because its raw
    // bytes may themselves contain a line feed. The text after it must then match to the very end.
    c.expect("CLS \n") && c.expect("BITMAP 0,0,") && c.number(&job->rowBytes) && c.expect(",")
        && c.number(&job->rows) && c.expect(",0,") && c.take(job->rowBytes * job->rows, &data)
        && c.expect("\n") && c.expect("PRINT ") && c.number(&job->copies) && c.expect(",1\n") && c.expectEnd();
    *error = c.error();
    // The chains above ignore their own results, so this is where a failure is noticed. The image
    // is not built then, but the job may already hold some numbers.
    if (!error->isEmpty())
        return false;
    job->image = blank(job->rowBytes * 8, job->rows);
    // The leftmost dot is the highest bit. Dot 10 is in byte 10 / 8 = 1 with mask 0x80 >> 2 =
    // 0x20, and it is inked when that bit is 0.
    for (int y = 0; y < job->rows; ++y)
        for (int x = 0; x < job->rowBytes * 8; ++x)
            if (!(uchar(data[y * job->rowBytes + x / 8]) & (0x80 >> (x % 8))))
                ink(job->image, x, y);
    return true;
}

} // namespace

class TestTranslatorTspl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void decode_data();
    void decode();

private:
    QList<NamedImage> m_images;
};

void TestTranslatorTspl::initTestCase()
{
    m_images = standardImages();
    const QString problem = checkImages(m_images);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestTranslatorTspl::values_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<int>("thermal");
    QTest::addColumn<int>("copies");
    QTest::addColumn<float>("dotsPerMm");
    QTest::addColumn<QByteArray>("expected"); // everything before CLS, and the PRINT line

    const QByteArray start = "CODEPAGE 1251<LF>SIZE 58 mm,40 mm<LF>DIRECTION 1,0<LF>";
    QTest::newRow("unset-values") << -1 << -100 << -100000 << -100000 << 2 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    // 2 mm at 8 dots per mm is 16. The x offset goes only into REFERENCE, so OFFSET stays 0.
    QTest::newRow("x-offset-2-mm-is-16-dots") << 3 << 5 << 2 << 0 << 0 << 1 << 8.0f
        << start + "REFERENCE 16,0<LF>DENSITY 5<LF>SPEED 3<LF>OFFSET 0 mm<LF>SET RIBBON ON<LF>|PRINT 1,1<LF>";
    QTest::newRow("offsets-at-limits") << 1 << 0 << -999 << 999 << 1 << 2 << 8.0f
        << start + "REFERENCE -7992,7992<LF>DENSITY 0<LF>SPEED 1<LF>OFFSET 999 mm<LF>SET RIBBON OFF<LF>|PRINT 2,1<LF>";
    // Offsets of 1000 and -1000 are one past the limit and become 0, not 999. Speed 14 and density
    // 15 are the highest values kept.
    QTest::newRow("offsets-past-limits") << 14 << 15 << 1000 << -1000 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 15<LF>SPEED 14<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("negative-y-offset") << 2 << 8 << 0 << -3 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,-24<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET -3 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    // The product is cut to whole dots: 3 x 11.81 = 35.43 gives 35, and 11.81 gives 11 where
    // rounding would give 12.
    QTest::newRow("offset-at-300-dpi-truncated") << 2 << 8 << 3 << 1 << 1 << 1 << 300 / 25.4f
        << start + "REFERENCE 35,11<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 1 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("speed-0-and-15") << 0 << 16 << 0 << 0 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("speed-15-density--1") << 15 << -1 << 0 << 0 << 1 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 1,1<LF>";
    QTest::newRow("thermal-unknown-writes-no-ribbon-line") << 2 << 8 << 0 << 0 << 7 << 1 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>|PRINT 1,1<LF>";
    // A copy count of 0 goes into PRINT as it is, unlike speed and density, which fall back to a
    // default.
    QTest::newRow("copies-not-clamped") << 2 << 8 << 0 << 0 << 1 << 0 << 8.0f
        << start + "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>SET RIBBON OFF<LF>|PRINT 0,1<LF>";
}

void TestTranslatorTspl::values()
{
    QFETCH(int, speed);
    QFETCH(int, density);
    QFETCH(int, xOffset);
    QFETCH(int, yOffset);
    QFETCH(int, thermal);
    QFETCH(int, copies);
    QFETCH(float, dotsPerMm);
    QFETCH(QByteArray, expected);

    PrintSettings s;
    s.widthMm = 58;
    s.heightMm = 40;
    s.speed = speed;
    s.density = density;
    s.xOffset = xOffset;
    s.yOffset = yOffset;
    s.thermalTransfer = thermal;
    s.copies = copies;
    s.dotsPerMm = dotsPerMm;
    const QByteArray out = TSPL_TSPL2_Translator().translate(blank(16, 2), s);
    // The first part holds the commands before CLS, the second the PRINT line; the bitmap in
    // between is added below.
    const QList<QByteArray> parts = spelledOut(expected).split('|');
    QCOMPARE(out.left(out.indexOf("CLS ")), parts.at(0));
    QCOMPARE(out.mid(out.indexOf("CLS ")), spelledOut("CLS <LF>BITMAP 0,0,2,2,0,") + QByteArray(4, '\xFF') + "\n" + parts.at(1));
}

void TestTranslatorTspl::decode_data()
{
    QTest::addColumn<QImage>("label");
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name)) << n.image;
}

// Every whole byte of each row comes back; a row's trailing partial byte is not sent.
void TestTranslatorTspl::decode()
{
    QFETCH(QImage, label);
    PrintSettings s;
    s.widthMm = 58;
    s.heightMm = 40;
    TsplJob job;
    QString error;
    QVERIFY2(parseTspl(TSPL_TSPL2_Translator().translate(label, s), &job, &error), qPrintable(error));
    QCOMPARE(job.rowBytes, label.width() / 8);
    QCOMPARE(job.rows, label.height());
    // The label is cut to whole bytes as well: at 13 dots only the first 8 of each row are
    // compared.
    const QString diff = compareInk(job.image, region(label, 0, 0, label.width() / 8 * 8, label.height()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The class is defined in this source file, so the moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestTranslatorTspl)
#include "tst_translator_tspl.moc"
