/*
 * Feeds extreme settings such as NaN, infinity, INT_MAX and INT_MIN to the translators of nine
 * printer languages. One table holds the cases, extremes_data() makes a row of each index, and
 * extremes() runs the entry. Two copies of the same base settings are changed, one to the extreme
 * and one to the value it should stand for, and the same label is translated with both. The two
 * streams must be equal, contain a stated fragment and still decode, so a new case needs no more
 * than a new table entry.
 */
#include "translatordecoders.h"
#include "translatorfixtures.h"
#include "translatorlist.h"

#include <QtTest>

#include <climits>
#include <limits>

using namespace translators;
using namespace TranslatorDecoders;
using namespace TranslatorFixtures;

namespace {

// NaN compares false with everything, so it slips through a check such as "below low or above
// high". The rows that use it expect 8 dots per mm.
const float nan = std::numeric_limits<float>::quiet_NaN();
// Plus infinity counts as too large and gives the upper limit of 1000 dots per mm. Minus infinity
// is treated like a negative resolution and gives 8.
const float inf = std::numeric_limits<float>::infinity();

using Change = void (*)(PrintSettings &);

// One extreme input of one language: the stream it gives must be byte for byte the stream of
// the value the translator stands it for, and must hold the fragment (control bytes spelled).
struct Extreme
{
    // Handed to createTranslator and decodeLabel, so it must be a key that both know. It is put in
    // lower case for the row name and nowhere else.
    const char *key;
    // Follows the key in the row name, for example zpl-dots-per-mm-nan-is-8, which can be given on
    // the command line to run that row alone.
    const char *name;
    // Changes the settings from base(). The lambdas capture nothing, so they convert to plain
    // function pointers and the table needs no constructor.
    Change extreme;
    // Sets the value the extreme stands for. An empty body means the untouched settings of base();
    // where the number is written as given, both functions are the same and the fragment carries
    // the check.
    Change equivalent;
    // Compared with the raw stream after spelledOut has turned names such as <CR> into bytes. Many
    // fragments run on to the next separator, so that "^LH32,0^" cannot match a longer number.
    const char *fragment;
    bool bands; // an image of several TPCL graphic blocks, where the resolution places them
};

const Extreme cases[] = {
    {"ZPL", "dots-per-mm-nan-is-8", [](PrintSettings &s) { s.dotsPerMm = nan; s.xOffset = 4000; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.xOffset = 4000; }, "^LH4000,0^", false},
    {"ZPL", "dots-per-mm-1e9-is-1000", [](PrintSettings &s) { s.dotsPerMm = 1e9f; s.xOffset = 32; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; s.xOffset = 32; }, "^LH32,0^", false},
    {"ZPL", "dots-per-mm-inf-is-1000", [](PrintSettings &s) { s.dotsPerMm = inf; s.yOffset = 33; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; s.yOffset = 33; }, "^LH0,0^", false},
    {"ZPL", "dots-per-mm-tiny-is-1", [](PrintSettings &s) { s.dotsPerMm = 1e-30f; s.xOffset = 32000; },
     [](PrintSettings &s) { s.dotsPerMm = 1; s.xOffset = 32000; }, "^LH32000,0^", false},
    {"ZPL", "dots-per-mm-negative-is-8", [](PrintSettings &s) { s.dotsPerMm = -8; s.xOffset = 4000; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.xOffset = 4000; }, "^LH4000,0^", false},
    {"ZPL", "offsets-int-max-int-min", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "^LH0,0^", false},
    {"ZPL", "sizes-int-max-written-as-given", [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; }, "^PW2147483647^LL2147483647<LF>", false},
    {"ZPL", "speed-int-min-density-int-max", [](PrintSettings &s) { s.speed = INT_MIN; s.density = INT_MAX; },
     [](PrintSettings &) {}, "^PR10,10,10~SD20^", false},

    {"TSPL", "dots-per-mm-1e9-is-1000", [](PrintSettings &s) { s.dotsPerMm = 1e9f; s.xOffset = 999; s.yOffset = -999; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; s.xOffset = 999; s.yOffset = -999; }, "REFERENCE 999000,-999000<LF>", false},
    {"TSPL", "dots-per-mm-nan-is-8", [](PrintSettings &s) { s.dotsPerMm = nan; s.xOffset = 2; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.xOffset = 2; }, "REFERENCE 16,0<LF>", false},
    {"TSPL", "dots-per-mm-minus-inf-is-8", [](PrintSettings &s) { s.dotsPerMm = -inf; s.xOffset = 2; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.xOffset = 2; }, "REFERENCE 16,0<LF>", false},
    {"TSPL", "dots-per-mm-tiny-is-1", [](PrintSettings &s) { s.dotsPerMm = 1e-30f; s.xOffset = 2; s.yOffset = -3; },
     [](PrintSettings &s) { s.dotsPerMm = 1; s.xOffset = 2; s.yOffset = -3; }, "REFERENCE 2,-3<LF>", false},
    {"TSPL", "offsets-int-max-int-min", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "REFERENCE 0,0<LF>DENSITY 8<LF>SPEED 2<LF>OFFSET 0 mm<LF>", false},
    {"TSPL", "sizes-int-max-written-as-given", [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; }, "SIZE 2147483647 mm,2147483647 mm<LF>", false},

    {"EPL", "width-int-max-is-10000-mm", [](PrintSettings &s) { s.widthMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = 10000; }, "q80000<CR><LF>", false},
    {"EPL", "height-int-min-is-0", [](PrintSettings &s) { s.heightMm = INT_MIN; },
     [](PrintSettings &s) { s.heightMm = 0; }, "<LF>Q0,20<CR><LF>", false},
    {"EPL", "dots-per-mm-nan-is-8", [](PrintSettings &s) { s.dotsPerMm = nan; },
     [](PrintSettings &s) { s.dotsPerMm = 8; }, "q464<CR><LF>ZB<CR><LF>Q320,20<CR><LF>", false},
    {"EPL", "dots-per-mm-1e9-sizes-int-max", [](PrintSettings &s) { s.dotsPerMm = 1e9f; s.widthMm = INT_MAX; s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; s.widthMm = 10000; s.heightMm = 10000; },
     "q10000000<CR><LF>ZB<CR><LF>Q10000000,20<CR><LF>", false},
    {"EPL", "dots-per-mm-tiny-is-1", [](PrintSettings &s) { s.dotsPerMm = 1e-30f; },
     [](PrintSettings &s) { s.dotsPerMm = 1; }, "q58<CR><LF>ZB<CR><LF>Q40,20<CR><LF>", false},

    {"EZPL", "offsets-int-max-int-min", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "^R00<CR>~Q+0<CR>", false},
    {"EZPL", "sizes-int-max-written-as-given", [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = INT_MAX; s.heightMm = INT_MAX; }, "^Q2147483647,4<CR>^W2147483647<CR>", false},
    {"EZPL", "speed-density-int-min", [](PrintSettings &s) { s.speed = INT_MIN; s.density = INT_MIN; },
     [](PrintSettings &) {}, "^S4<CR>^H10<CR>", false},

    {"DPL", "height-int-max-is-10000-mm", [](PrintSettings &s) { s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.heightMm = 10000; }, "<STX>M101000<CR>", false},
    {"DPL", "height-int-min-is-0", [](PrintSettings &s) { s.heightMm = INT_MIN; },
     [](PrintSettings &s) { s.heightMm = 0; }, "<STX>M1000<CR>", false},
    {"DPL", "width-int-max-is-10000-mm", [](PrintSettings &s) { s.widthMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = 10000; }, "<STX>KW100000<CR>", false},
    {"DPL", "width-negative-is-0", [](PrintSettings &s) { s.widthMm = -1; },
     [](PrintSettings &s) { s.widthMm = 0; }, "<STX>KW0000<CR>", false},
    {"DPL", "offsets-int-min-int-max", [](PrintSettings &s) { s.xOffset = INT_MIN; s.yOffset = INT_MAX; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "<CR>C0000<CR>R0000<CR>", false},
    {"DPL", "speed-int-max-density-int-min", [](PrintSettings &s) { s.speed = INT_MAX; s.density = INT_MIN; },
     [](PrintSettings &) {}, "<CR>H10<CR>PD<CR>", false},
    // The PCX header holds 16 bits of resolution.
    {"DPL", "dpi-70000-is-65535", [](PrintSettings &s) { s.dpi = 70000; },
     [](PrintSettings &s) { s.dpi = 65535; }, "", false},
    {"DPL", "dpi-negative-is-0", [](PrintSettings &s) { s.dpi = -5; },
     [](PrintSettings &s) { s.dpi = 0; }, "", false},
    {"DPL", "copies-int-max-written-as-given", [](PrintSettings &s) { s.copies = INT_MAX; },
     [](PrintSettings &s) { s.copies = INT_MAX; }, "<STX>Q2147483647<CR>", false},

    {"JSCRIPT", "height-int-max-is-10000-mm", [](PrintSettings &s) { s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.heightMm = 10000; }, "<CR>S0,0,10000,10005,58<CR>", false},
    {"JSCRIPT", "sizes-negative-are-0", [](PrintSettings &s) { s.widthMm = INT_MIN; s.heightMm = -1; },
     [](PrintSettings &s) { s.widthMm = 0; s.heightMm = 0; }, "<CR>S0,0,0,5,0<CR>", false},
    {"JSCRIPT", "copies-int-min", [](PrintSettings &s) { s.copies = INT_MIN; },
     [](PrintSettings &s) { s.copies = 1; }, "<CR>A1<CR>", false},
    {"JSCRIPT", "copies-int-max", [](PrintSettings &s) { s.copies = INT_MAX; },
     [](PrintSettings &s) { s.copies = 1; }, "<CR>A1<CR>", false},
    {"JSCRIPT", "offsets-speed-density-extremes",
     [](PrintSettings &s) { s.xOffset = INT_MIN; s.yOffset = INT_MAX; s.speed = INT_MAX; s.density = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "<CR>S0,0,40,45,58<CR>OR,T<CR>H150,0,D,R0<CR>", false},
    {"JSCRIPT", "dpi-int-min-is-0", [](PrintSettings &s) { s.dpi = INT_MIN + 1; },
     [](PrintSettings &s) { s.dpi = 0; }, "", false},

    {"TPCL", "height-int-max-is-10000-mm", [](PrintSettings &s) { s.heightMm = INT_MAX; },
     [](PrintSettings &s) { s.heightMm = 10000; }, "{D100060,0580,100000|}<LF>", false},
    {"TPCL", "width-int-max-is-10000-mm", [](PrintSettings &s) { s.widthMm = INT_MAX; s.xOffset = 999; },
     [](PrintSettings &s) { s.widthMm = 10000; s.xOffset = 999; }, "{D0460,100000,0400|}<LF>{C|}<LF>{SG;9990,", false},
    {"TPCL", "sizes-int-min-are-0", [](PrintSettings &s) { s.widthMm = INT_MIN; s.heightMm = INT_MIN; },
     [](PrintSettings &s) { s.widthMm = 0; s.heightMm = 0; }, "{D0060,0000,0000|}<LF>", false},
    {"TPCL", "offsets-int-max-int-min", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "{SG;0000,0000,", false},
    {"TPCL", "speed-int-max-density-int-min", [](PrintSettings &s) { s.speed = INT_MAX; s.density = INT_MIN; },
     [](PrintSettings &) {}, "{AY;+00,1|}", false},
    {"TPCL", "copies-int-max-written-as-given", [](PrintSettings &s) { s.copies = INT_MAX; },
     [](PrintSettings &s) { s.copies = INT_MAX; }, "{XS;I,2147483647,0002C3000|}", false},
    {"TPCL", "dots-per-mm-nan-is-8", [](PrintSettings &s) { s.dotsPerMm = nan; },
     [](PrintSettings &s) { s.dotsPerMm = 8; }, "", true},
    {"TPCL", "dots-per-mm-1e9-is-1000", [](PrintSettings &s) { s.dotsPerMm = 1e9f; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; }, "", true},
    {"TPCL", "dots-per-mm-tiny-is-1", [](PrintSettings &s) { s.dotsPerMm = 1e-30f; s.yOffset = 40; },
     [](PrintSettings &s) { s.dotsPerMm = 1; s.yOffset = 40; }, "", true},

    // The canvas is the label, at most what the three digits of GH can say: 999 units of 8 dots.
    {"SBPL", "width-int-max-is-7992-dots", [](PrintSettings &s) { s.widthMm = INT_MAX; },
     [](PrintSettings &s) { s.widthMm = 10000; }, "<ESC>A103207992<ESC>Z", false},
    {"SBPL", "height-int-max-is-7992-dots", [](PrintSettings &s) { s.heightMm = INT_MAX; s.widthMm = 1; },
     [](PrintSettings &s) { s.heightMm = 1250; s.widthMm = 1; }, "<ESC>A179920008<ESC>Z", false},
    {"SBPL", "width-at-600-dpi-is-7992-dots", [](PrintSettings &s) { s.widthMm = 334; s.dpi = 600; },
     [](PrintSettings &s) { s.widthMm = 10000; s.dpi = 600; }, "<ESC>A109597992<ESC>Z", false},
    {"SBPL", "width-int-min-is-0", [](PrintSettings &s) { s.widthMm = INT_MIN; },
     [](PrintSettings &s) { s.widthMm = 0; }, "<ESC>A103200000<ESC>Z", false},
    {"SBPL", "dots-per-mm-nan-is-8", [](PrintSettings &s) { s.dotsPerMm = nan; s.xOffset = 2; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.xOffset = 2; }, "<ESC>A3H0016V0000<ESC>Z", false},
    {"SBPL", "dots-per-mm-1e9-is-1000", [](PrintSettings &s) { s.dotsPerMm = 1e9f; s.xOffset = 1; },
     [](PrintSettings &s) { s.dotsPerMm = 1000; s.xOffset = 1; }, "<ESC>A3H1000V0000<ESC>Z", false},
    {"SBPL", "dots-per-mm-minus-inf-is-8", [](PrintSettings &s) { s.dotsPerMm = -inf; s.yOffset = 3; },
     [](PrintSettings &s) { s.dotsPerMm = 8; s.yOffset = 3; }, "<ESC>A3H0000V0024<ESC>Z", false},
    {"SBPL", "offsets-int-max-int-min", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "<ESC>A3H0000V0000<ESC>Z", false},
    {"SBPL", "copies-speed-density-int-min", [](PrintSettings &s) { s.copies = INT_MIN; s.speed = INT_MIN; s.density = INT_MIN; },
     [](PrintSettings &) {}, "<ESC>CS4<ESC>Z", false},
    {"SBPL", "dpi-int-max-is-8-dots-per-mm", [](PrintSettings &s) { s.dpi = INT_MAX; },
     [](PrintSettings &s) { s.dpi = 203; }, "<ESC>A103200464<ESC>Z", false},

    {"DP", "offsets-int-min-are-0", [](PrintSettings &s) { s.xOffset = INT_MIN; s.yOffset = INT_MIN; },
     [](PrintSettings &s) { s.xOffset = 0; s.yOffset = 0; }, "<LF>PP0,0:PRBUF ", false},
    {"DP", "offset-int-max-written-as-given", [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = 1; },
     [](PrintSettings &s) { s.xOffset = INT_MAX; s.yOffset = 1; }, "<LF>PP2147483647,1:PRBUF ", false},
    {"DP", "speed-density-int-max-written-as-given", [](PrintSettings &s) { s.speed = INT_MAX; s.density = INT_MAX; },
     [](PrintSettings &s) { s.speed = INT_MAX; s.density = INT_MAX; },
     "Print Speed2147483647\"<CR><LF>SETUP \"Printing,Print Quality,Darkness2147483647\"", false},
    {"DP", "copies-int-min-written-as-given", [](PrintSettings &s) { s.copies = INT_MIN; },
     [](PrintSettings &s) { s.copies = INT_MIN; }, "<LF>PF -2147483648<CR><LF>", false},
};

// Gives both sides of a comparison the same start, so the streams can differ only through the two
// functions of the entry. Fields not set here keep the defaults of PrintSettings.
PrintSettings base()
{
    PrintSettings s;
    // Many fragments are worked out from these sizes: 58 * 8 = 464 and 40 * 8 = 320 in EPL and
    // SBPL, 0580 and 0400 in TPCL. Changing them means recalculating the table.
    s.widthMm = 58;
    s.heightMm = 40;
    return s;
}

// Read by the strict decoder of the language: the stream stays one the printer can read.
bool wellFormed(const QString &key, const QByteArray &stream, const PrintSettings &s, QString *error)
{
    // Tells the decoder how far down the image was moved, but only for an offset that lies on the
    // label. With a height of 40, a y of 40 is passed on, while -999 counts as 0.
    const int y = s.yOffset >= 0 && s.yOffset <= s.heightMm ? s.yOffset : 0;
    QImage image;
    // The decoded image is dropped, since here it matters only that the strict decoder accepts the
    // stream. The ink itself is compared in the tests of the single languages.
    return decodeLabel(key, stream, s.dotsPerMm, y, &image, error);
}

// The command text of a stream, control bytes spelled, graphic data cut short.
QByteArray shown(const QByteArray &stream)
{
    // Cut before the names are put in, so the message can grow a little past 400 characters but
    // never to the size of the graphic.
    QByteArray out = stream.left(400);
    // Replaces what cannot be printed with a dot, apart from the five control bytes that get names
    // below. Zero bytes must go, as the message is passed on as a C string and would end at the
    // first one. The uchar cast keeps bytes from 0x80 up from comparing as negative numbers.
    for (int i = 0; i < out.size(); ++i)
        if ((uchar(out[i]) < 0x20 && !QByteArray("\x02\x03\x1B\r\n").contains(out[i])) || uchar(out[i]) > 0x7E)
            out[i] = '.';
    // Comes after the loop, which left exactly these five bytes in place.
    return out.replace("\x02", "<STX>").replace("\x03", "<ETX>").replace("\x1B", "<ESC>")
            .replace("\r", "<CR>").replace("\n", "<LF>");
}

} // namespace

class TestTranslatorLimits : public QObject
{
    Q_OBJECT

private slots:
    void extremes_data();
    void extremes();
};

void TestTranslatorLimits::extremes_data()
{
    // A plain index is enough as the column, so Extreme does not have to be registered as a Qt
    // meta type.
    QTest::addColumn<int>("index");
    // The count comes from the array itself, so added entries get their row without another
    // change. The index stays valid because the table is constant.
    for (int i = 0; i < int(sizeof cases / sizeof cases[0]); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QString::fromLatin1(cases[i].key).toLower(),
                                                              QLatin1String(cases[i].name)))) << i;
}

// No value of a setting is undefined behaviour (the sanitizer build runs these rows): each
// extreme gives the stream of the value it stands for, and the stream still decodes.
void TestTranslatorLimits::extremes()
{
    QFETCH(int, index);
    const Extreme &e = cases[index];
    const AbstractTranslator *t = createTranslator(QLatin1String(e.key), QString());
    // A key that the factory does not know ends the row here, before the pointer is used.
    QVERIFY(t);
    // The same label serves both translations. The wide and tall one fills several TPCL graphic
    // blocks, whose positions depend on the resolution; in a single small block a wrong
    // dots-per-mm value might not show.
    const QImage label = e.bands ? noise(2000, 300, 31) : noise(40, 16, 7);
    PrintSettings extreme = base();
    e.extreme(extreme);
    PrintSettings equivalent = base();
    e.equivalent(equivalent);

    const QByteArray out = t->translate(label, extreme);
    // Equality alone is not enough: if both values were mishandled in the same way, the streams
    // would still match. That is why the fragment is checked next.
    QCOMPARE(out, t->translate(label, equivalent));
    // On failure the message shows the start of the stream in readable form, because the raw bytes
    // could hold zeros and control characters.
    QVERIFY2(out.contains(spelledOut(e.fragment)), shown(out).constData());
    QString error;
    // Decodes with the equivalent settings, not the extreme ones, because the decoder works with
    // dotsPerMm and the offset itself and needs a finite resolution to place the image.
    QVERIFY2(wellFormed(QLatin1String(e.key), out, equivalent, &error), qPrintable(error));
}

QTEST_MAIN(TestTranslatorLimits)
#include "tst_translator_limits.moc"
