/*
 * Checks the printer description held in ExtendedPrinterSettings::instance().xml against one table
 * of per-brand values, by two separate routes. document() flattens the parsed DOM into text lines
 * and compares them with lines built from the table, so structure, order, attributes and texts are
 * covered at once. brand() goes the other way: it runs once per table row, gathers the values of
 * that brand from the DOM and joins them back into the strings of the table, which makes a failure
 * name the brand. captionsUntranslated() stands apart and looks the captions up in the Russian
 * catalogue.
 */
#include "extendedprintersettings.h"

#include <QDomDocument>
#include <QTranslator>
#include <QtTest>

class TestPrinterSettings : public QObject
{
    Q_OBJECT

private slots:
    void document();
    void captionsUntranslated();
    void brand_data();
    void brand();

private:
    QDomElement printerElement(const QString &brand) const;
};

// Parses the whole description anew on each call and searches the direct children of the root. An
// unknown brand gives a null element, which the caller has to test for. The document itself is
// local; the returned element is used by brand() only for walking down into its own children.
QDomElement TestPrinterSettings::printerElement(const QString &brand) const
{
    QDomDocument doc;
    doc.setContent(ExtendedPrinterSettings::instance().xml);
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("Brand")) == brand)
            return e;
    }
    return QDomElement();
}

namespace {

// The per-brand values as the description must offer them, in document order: speeds and
// densities item by item, offsets as min..max.
struct BrandValues
{
    const char *brand;
    // Separated by exactly one space: list() splits on it and brand() joins with it, so a doubled
    // space would add an empty item and fail both tests.
    const char *speeds;
    const char *densities;
    // The lower bound comes first. Splitting at ".." leaves minus signs alone: "-999..999" gives
    // "-999" and "999".
    const char *xOffset;
    const char *yOffset;
};

// Row order matters to document(), which compares line by line, but not to brand(), which searches
// by name. A new brand also changes the two totals at the end of document(), and a new first row
// changes the opening text expected there.
const BrandValues brandValues[] = {
    { "Tolvar", "1 2 3 4 5 6 7 8 9 10 11 12 13 14",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "-999..999", "-999..999" },
    { "TSC", "1 2 3 4 5 6 7 8 9 10 11 12 13 14",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "-999..999", "-999..999" },
    { "Zebra", "2 3 4 5 6 7 8 9 10 11 12 13",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30", "0..4000", "0..4000" },
    { "Citizen", "2 3 4 5 6 7 8 9 10 11 12 13",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30", "0..4000", "0..4000" },
    { "Datamax", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30", "0..9999", "0..9999" },
    { "Toshiba", "0 1 2 3 4 5 6 7 8 9 10",
      "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10", "-999..999", "-999..999" },
    { "Godex", "2 3 4 5 6 7 8",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19", "0..399", "-100..100" },
    { "Honeywell", "2 3 4 5 6 7 8",
      "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19", "0..10000", "0..10000" },
    { "Sato", "1 2 3 4 5 6 7 8 9 10 11 12",
      "1 2 3 4 5", "0..248", "0..600" },
    { "cab", "75 100 125 150 175 200 225 250",
      "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10", "-200..200", "-200..200" },
};

// The description as it must read: one line per element, with its attributes in the order
// given here and its text, indented by depth.
QStringList expectedOutline()
{
    // The leading spaces are two per level, as outline() writes them: printers at 2, settings at
    // 4, lists and bounds at 6, items at 8.
    QStringList lines = { QStringLiteral("ExtendedPrinterSettings") };
    const auto setting = [&lines](const char *name, const char *caption) {
        lines.append(QStringLiteral("    ExtendedSetting Name=%1 Caption=%2 TypeValue=Number")
                         .arg(QLatin1String(name), QLatin1String(caption)));
    };
    // The marker %1 stands twice in the item line and arg() replaces both, so the value 5 becomes:
    // Item Value=5 "5". Attribute and text are thereby required to agree.
    const auto list = [&lines](const char *values) {
        lines.append(QStringLiteral("      ValueList"));
        for (const QString &v : QString::fromLatin1(values).split(QLatin1Char(' ')))
            lines.append(QStringLiteral("        Item Value=%1 \"%1\"").arg(v));
    };
    const auto bounds = [&lines](const char *range) {
        const QStringList minMax = QString::fromLatin1(range).split(QStringLiteral(".."));
        lines.append(QStringLiteral("      Min Value=%1 \"%1\"").arg(minMax.at(0)));
        lines.append(QStringLiteral("      Max Value=%1 \"%1\"").arg(minMax.at(1)));
    };
    // Parents precede their children here because outline() appends an element before it descends.
    for (const BrandValues &b : brandValues) {
        lines.append(QStringLiteral("  Printer Brand=%1").arg(QLatin1String(b.brand)));
        setting("Printspeed", "Printerspeed");
        list(b.speeds);
        setting("Density", "Density");
        list(b.densities);
        setting("XOffset", "XOffset");
        bounds(b.xOffset);
        setting("YOffset", "YOffset");
        bounds(b.yOffset);
    }
    return lines;
}

// The document as the DOM reads it back, in the form of expectedOutline(). Every attribute
// and every text is accounted for: an extra one shows as a line of its own.
void outline(const QDomElement &element, int depth, QStringList &lines)
{
    // A DOM attribute map has no dependable order, so known names are picked in this fixed order
    // to keep the lines comparable.
    static const QStringList order = { "Brand", "Name", "Caption", "TypeValue", "Value" };
    QString line = QString(depth * 2, QLatin1Char(' ')) + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    for (const QString &name : order) {
        if (element.hasAttribute(name))
            line += QStringLiteral(" %1=%2").arg(name, element.attribute(name));
    }
    for (int i = 0; i < attributes.size(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!order.contains(name))
            line += QStringLiteral(" unexpected-attribute:") + name;
    }
    // Only text directly inside this element is taken; text deeper down shows on the line of its
    // own element. Whitespace between tags does not appear, since setContent() drops
    // whitespace-only text by default.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText())
            line += QStringLiteral(" \"%1\"").arg(child.toText().data());
    }
    lines.append(line);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        outline(child, depth + 1, lines);
}

} // namespace

void TestPrinterSettings::document()
{
    // The raw string is checked first, because parsing loses the indentation that this comparison
    // is about.
    const QString xml = ExtendedPrinterSettings::instance().xml;
    // Written with a declaration, UTF-8 and automatic indentation.
    QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExtendedPrinterSettings>\n"
                                          "    <Printer Brand=\"Tolvar\">\n        <ExtendedSetting ")));
    QDomDocument doc;
    QString error;
    QVERIFY2(doc.setContent(xml, &error), qPrintable(error));
    QStringList lines;
    outline(doc.documentElement(), 0, lines);
    QCOMPARE(lines, expectedOutline());
    // These totals do not come from the table: 10 brands with 4 settings each make 40. A brand
    // missing from both the table and the description would pass the comparison above but fail
    // here.
    QCOMPARE(doc.elementsByTagName(QStringLiteral("Printer")).size(), 10);
    QCOMPARE(doc.elementsByTagName(QStringLiteral("ExtendedSetting")).size(), 40);
}

// Captions are translatable texts without a Russian translation: both languages read the same.
void TestPrinterSettings::captionsUntranslated()
{
    // Qt needs this call when resources are linked in from a static library; otherwise the ":/"
    // path below might not be found.
    Q_INIT_RESOURCE(resources);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/Printer_ru.qm")));
    // Proves that the catalogue has real content. With an empty one, the caption lookups below
    // would find nothing and pass for the wrong reason.
    QCOMPARE(translator.translate("Printer", "Invalid printer id"), QStringLiteral("Неверный идентификатор принтера"));
    // No translation, or the caption itself as its translation: what the user reads is the same.
    for (const char *caption : { "Printerspeed", "Density", "XOffset", "YOffset" }) {
        // Asked of the translator directly, without installing it, so a missing entry comes back
        // as an empty string instead of the source text.
        const QString shown = translator.translate("ExtendedPrinterSettings", caption);
        QCOMPARE(shown.isEmpty() ? QString::fromLatin1(caption) : shown, QString::fromLatin1(caption));
    }
}

// QFETCH finds columns by name and type, so these names must match the variables in brand(). The
// row name is the brand, which allows a single one to be run from the command line.
void TestPrinterSettings::brand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<QString>("densities");
    QTest::addColumn<QString>("xOffset");
    QTest::addColumn<QString>("yOffset");
    for (const BrandValues &b : brandValues) {
        QTest::newRow(b.brand) << QString::fromLatin1(b.brand) << QString::fromLatin1(b.speeds)
                               << QString::fromLatin1(b.densities) << QString::fromLatin1(b.xOffset)
                               << QString::fromLatin1(b.yOffset);
    }
}

void TestPrinterSettings::brand()
{
    QFETCH(QString, brand);
    QFETCH(QString, speeds);
    QFETCH(QString, densities);
    QFETCH(QString, xOffset);
    QFETCH(QString, yOffset);
    const QDomElement printer = printerElement(brand);
    // Must precede the loop: a null element has no children, and a missing brand would only show
    // as empty lists.
    QVERIFY(!printer.isNull());

    QStringList settings;
    QStringList values;
    for (QDomElement s = printer.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
        QCOMPARE(s.tagName(), QStringLiteral("ExtendedSetting"));
        // Exactly Name, Caption and TypeValue; with the joined string below this also rules out a
        // fourth attribute.
        QCOMPARE(s.attributes().size(), 3);
        settings.append(s.attribute(QStringLiteral("Name")) + QLatin1Char('/') + s.attribute(QStringLiteral("Caption"))
                        + QLatin1Char('/') + s.attribute(QStringLiteral("TypeValue")));
        QStringList parts;
        // A setting takes one of two shapes: a ValueList as sole child, or Min followed by Max.
        // The child counts reject a mixture of both.
        const QDomElement list = s.firstChildElement(QStringLiteral("ValueList"));
        if (!list.isNull()) {
            QCOMPARE(s.childNodes().size(), 1);
            for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
                QCOMPARE(item.tagName(), QStringLiteral("Item"));
                QCOMPARE(item.text(), item.attribute(QStringLiteral("Value")));
                parts.append(item.text());
            }
            // Back to the form of the table: items 1, 2 and 3 become "1 2 3".
            values.append(parts.join(QLatin1Char(' ')));
        } else {
            QCOMPARE(s.childNodes().size(), 2);
            const QDomElement min = s.firstChildElement();
            const QDomElement max = min.nextSiblingElement();
            QCOMPARE(min.tagName(), QStringLiteral("Min"));
            QCOMPARE(max.tagName(), QStringLiteral("Max"));
            QCOMPARE(min.text(), min.attribute(QStringLiteral("Value")));
            QCOMPARE(max.text(), max.attribute(QStringLiteral("Value")));
            values.append(min.text() + QStringLiteral("..") + max.text());
        }
    }
    QCOMPARE(settings, QStringList({ "Printspeed/Printerspeed/Number", "Density/Density/Number",
                                     "XOffset/XOffset/Number", "YOffset/YOffset/Number" }));
    // Both lists were filled in document order, so swapped settings fail even if each is right in
    // itself. For Sato the last two entries are "0..248" and "0..600".
    QCOMPARE(values, QStringList({ speeds, densities, xOffset, yOffset }));
}

QTEST_GUILESS_MAIN(TestPrinterSettings)
#include "tst_printer_settings.moc"
