// The streaming reader against the whole-document DOM reader it replaced, kept as the oracle:
// documents made to take the streaming reader's less common turns, the fuzzer's seeds, and
// many mutations of each seed. Every outcome, message, template and label value must agree.

#include "readingdescription.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Wraps label markup in a complete document, with the formatting placed before the labels. The
// default template holds a plain field A and a static field S with the value s, so a row can leave
// out a record's value for either kind and compare how the readers treat it.
QString data(const QString &labels, const QString &formatting = QStringLiteral(
                 "<Formatting Width=\"58\" Height=\"40\" TemplateVersion=\"1.1\">"
                 "<text fieldname=\"A\" left=\"1\" top=\"2\" width=\"30\" height=\"10\" fontsize=\"9\"/>"
                 "<text fieldname=\"S\" static=\"true\" value=\"s\" left=\"1\" top=\"2\" width=\"30\" height=\"10\" fontsize=\"9\"/>"
                 "</Formatting>"))
{
    return QStringLiteral("<Data>") + formatting + QStringLiteral("<Labels>") + labels + QStringLiteral("</Labels></Data>");
}

QStringList seeds()
{
    QStringList texts;
    const QDir dir(QStringLiteral(TESTS_SOURCE_DIR "/fuzz/corpus/fuzz_templatereader"));
    // Sorting by name matters because the mutation loop feeds one generator to the seeds in turn:
    // another file order would pair the seeds with other random numbers and so give other inputs.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // A file that does not open is skipped without a message. The caller's minimum count is
        // what notices a missing or emptied directory.
        if (file.open(QIODevice::ReadOnly))
            texts.append(QString::fromUtf8(file.readAll()));
    }
    return texts;
}

// Pieces a mutation inserts: the markup the streaming reader treats specially, and breakage.
const char *const fragments[] = {
    "<Label Quantity=\"0\"/>", "<Label quantity=\"3\">", "</Label>", "<Record FieldName=\"A\"/>",
    "<Record fieldname=\"A\" Value=\"v\"/>", "<Record Value=\"v\"/>", "<Labels>", "</Labels>",
    "<LABELS><Label/></LABELS>", "<Formatting Width=\"1\" Height=\"1\"/>", "<ExpressionData/>",
    " FieldName=\"B\"", " fieldName=\"C\"", " VALUE=\"w\"", " value=\"\"", " Quantity=\"2\"", " QUANTITY=\"x\"",
    " xmlns:a=\"u\"", " a:FieldName=\"D\"", "<!DOCTYPE Data>", "<!DOCTYPE Data [<!ENTITY e \"<Label/>\">]>",
    "&e;", "&amp;", "&#65;", "&#x0;", "&unknown;", "<![CDATA[<Label/>]]>", "<!-- <Label/> -->", "<?pi x?>",
    "<", ">", "\"", "'", "=", "/>", " ", "\n", "\xd0\x96", "x",
};

QString mutated(const QString &seed, QRandomGenerator &random)
{
    QString text = seed;
    // bounded(3) gives 0 to 2, so one to three edits are stacked. Each edit works on the result of
    // the one before and can land inside text that an earlier edit inserted.
    const int steps = 1 + int(random.bounded(3));
    for (int step = 0; step < steps; ++step) {
        // The bound is exclusive, so size() + 1 lets the position be the very end, where an
        // insertion appends. It also keeps the bound at 1 when an earlier removal has emptied the
        // text.
        const int at = int(random.bounded(text.size() + 1));
        // A run of 0 to 15 characters, cut at the end of the text: at position 95 of 100 a drawn
        // 12 becomes 5. The draw happens even for cases that ignore the length, so adding or
        // dropping a draw changes the mutations that follow.
        const int length = qMin(int(random.bounded(16)), text.size() - at);
        switch (random.bounded(5)) {
        case 0:
            text.remove(at, length);
            break;
        case 1:
            text.insert(at, text.mid(at, length));
            break;
        case 2:
            // Decoded as UTF-8 because one piece is a single non-ASCII letter written as two
            // bytes.
            text.insert(at, QString::fromUtf8(fragments[random.bounded(int(sizeof fragments / sizeof *fragments))]));
            break;
        case 3:
            // The end position has no character to change, so such a step leaves the text as it
            // is.
            if (at < text.size()) {
                const QChar c = text.at(at);
                // A flipped letter tests whether both readers match names without regard to case.
                // Characters that have no case come back unchanged.
                text[at] = c.isUpper() ? c.toLower() : c.toUpper();
            }
            break;
        default:
            // 0x20 plus 0 to 0x5e covers printable ASCII, from the space to the tilde, so this
            // edit brings in no control characters.
            if (at < text.size())
                text[at] = QChar(ushort(0x20 + random.bounded(0x5f)));
            break;
        }
    }
    return text;
}

} // namespace

class TestTemplateReaderOracle : public QObject
{
    Q_OBJECT

private slots:
    void agrees_data();
    void agrees();
    void agreesOnSeedsAndMutations();
};

void TestTemplateReaderOracle::agrees_data()
{
    // The rows hold input only. The oracle supplies the expected result at run time, so a row may
    // be accepted or rejected as long as both readers do the same.
    QTest::addColumn<QString>("xml");
    const QString full = QStringLiteral("<Label><Record FieldName=\"A\" Value=\"a\"/></Label>");
    QTest::newRow("plain") << data(full + full);
    QTest::newRow("labels before formatting")
        << QStringLiteral("<Data><Labels>") + full + QStringLiteral("</Labels><Formatting Width=\"1\" Height=\"1\"/></Data>");
    QTest::newRow("second labels ignored") << data(full) + QString();
    QTest::newRow("two labels elements")
        << QStringLiteral("<Data><Formatting Width=\"1\" Height=\"1\"/><Labels>") + full
            + QStringLiteral("</Labels><labels><Label Quantity=\"0\"/></labels></Data>");
    QTest::newRow("two formatting elements")
        << QStringLiteral("<Data><Formatting Width=\"1\" Height=\"1\"/><Formatting/><Labels>") + full
            + QStringLiteral("</Labels></Data>");
    QTest::newRow("labels not under the root")
        << QStringLiteral("<Data><Formatting Width=\"1\" Height=\"1\"><Labels>") + full
            + QStringLiteral("</Labels></Formatting></Data>");
    QTest::newRow("root not data") << QStringLiteral("<Other><Formatting Width=\"1\" Height=\"1\"/><Labels/></Other>");
    QTest::newRow("nested label ignored")
        << data(QStringLiteral("<Label><Label Quantity=\"0\"/><Record FieldName=\"A\" Value=\"a\"/></Label>"));
    QTest::newRow("nested record ignored")
        << data(QStringLiteral("<Label><X><Record/></X><Record FieldName=\"A\" Value=\"a\"><Record/></Record></Label>"));
    QTest::newRow("label in other element") << data(QStringLiteral("<Group><Label Quantity=\"0\"/></Group>") + full);
    QTest::newRow("names in any case") << data(QStringLiteral("<LABEL QUANTITY=\"2\"><RECORD FIELDNAME=\"A\" VALUE=\"x\"/></LABEL>"));
    QTest::newRow("repeated attribute") << data(QStringLiteral("<Label Quantity=\"2\" Quantity=\"0\"><Record FieldName=\"A\" FieldName=\"B\" Value=\"1\" Value=\"2\"/></Label>"));
    QTest::newRow("spellings differ in case") << data(QStringLiteral("<Label><Record FieldName=\"A\" fieldname=\"S\" Value=\"1\" value=\"2\"/></Label>"));
    QTest::newRow("quantity spellings") << data(QStringLiteral("<Label Quantity=\"2\" quantity=\"0\"/>"));
    QTest::newRow("empty values") << data(QStringLiteral("<Label Quantity=\"\"><Record FieldName=\"\" Value=\"\"/></Label>"));
    QTest::newRow("empty field name") << data(QStringLiteral("<Label><Record FieldName=\"\" Value=\"\"/><Record FieldName=\"\"/></Label>"));
    QTest::newRow("no value of a static field") << data(QStringLiteral("<Label><Record FieldName=\"S\"/></Label>"));
    QTest::newRow("no value of a field") << data(QStringLiteral("<Label><Record FieldName=\"S\"/><Record FieldName=\"A\"/></Label>"));
    // This row and the next two combine two faults in different orders, so the readers must agree
    // on which fault is reported and not just on failing.
    QTest::newRow("no field name after a missing value")
        << data(QStringLiteral("<Label><Record FieldName=\"A\"/><Record Value=\"v\"/></Label>"));
    QTest::newRow("missing value after no field name")
        << data(QStringLiteral("<Label><Record Value=\"v\"/><Record FieldName=\"A\"/></Label>"));
    QTest::newRow("bad quantity after a missing value")
        << data(QStringLiteral("<Label><Record FieldName=\"A\"/></Label><Label Quantity=\"0\"/>"));
    QTest::newRow("labels after a fault") << data(full + QStringLiteral("<Label Quantity=\"-1\"/>") + full);
    // The bad quantity comes before an unclosed label. A reader that stopped at the first fault
    // would not reach the broken markup, while a DOM parser meets it before a label can be looked
    // at.
    QTest::newRow("fault then parser error") << data(QStringLiteral("<Label Quantity=\"0\"/><Label>"));
    QTest::newRow("entities and references")
        << data(QStringLiteral("<Label><Record FieldName=\"A&amp;B\" Value=\"&lt;&#65;&#x416;&quot;\"/></Label>"));
    QTest::newRow("undeclared entity") << data(QStringLiteral("<Label>&e;<Record FieldName=\"A\" Value=\"a\"/></Label>"));
    QTest::newRow("undeclared entity in value") << data(QStringLiteral("<Label><Record FieldName=\"A\" Value=\"&e;\"/></Label>"));
    // The record inside the entity uses single quotes because the entity's own value is delimited
    // by double quotes.
    QTest::newRow("document type")
        << QStringLiteral("<!DOCTYPE Data [<!ENTITY l \"<Label><Record FieldName='A' Value='e'/></Label>\">]>") + data(QStringLiteral("&l;") + full);
    QTest::newRow("document type without subset") << QStringLiteral("<!DOCTYPE Data>") + data(full);
    QTest::newRow("entity in attribute")
        << QStringLiteral("<!DOCTYPE Data [<!ENTITY v \"vv\">]>") + data(QStringLiteral("<Label><Record FieldName=\"A\" Value=\"&v;\"/></Label>"));
    QTest::newRow("cdata comment pi")
        << data(QStringLiteral("<![CDATA[<Label/>]]><!-- <Label/> --><?pi <Label/>?>") + full + QStringLiteral("text"));
    QTest::newRow("namespaces")
        << QStringLiteral("<Data xmlns=\"u\" xmlns:a=\"v\"><a:Formatting Width=\"1\" Height=\"1\"/><Formatting Width=\"1\" Height=\"1\"/>"
                          "<Labels><a:Label/><Label a:Quantity=\"0\"><Record xmlns:b=\"w\" b:FieldName=\"A\" FieldName=\"A\" Value=\"1\"/></Label></Labels></Data>");
    QTest::newRow("text after root") << data(full) + QStringLiteral("x");
    QTest::newRow("element after root") << data(full) + QStringLiteral("<Data/>");
    QTest::newRow("declaration and whitespace")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n  ") + data(full) + QStringLiteral("\n<!-- end -->\n");
    QTest::newRow("bad declaration") << QStringLiteral("<?xml version=\"2.0\"?>") + data(full);
    QTest::newRow("empty") << QString();
    // The cut falls inside the Formatting start tag, which ends at the 63rd character, so the
    // input stops in the middle of an attribute value.
    QTest::newRow("unclosed") << data(full).left(60);
    QTest::newRow("tag mismatch") << data(QStringLiteral("<Label></Record>"));
    QString many;
    // Quantities cycle through 1 to 4 while the values keep counting: i = 5 gives Quantity 2 and
    // the value v5. The record for S has no Value, so that turn is taken in each label too.
    for (int i = 0; i < 5000; ++i)
        many += QStringLiteral("<Label Quantity=\"%1\"><Record FieldName=\"A\" Value=\"v%2\"/><Record FieldName=\"S\"/></Label>")
                    .arg(1 + i % 4).arg(i);
    QTest::newRow("large request") << data(many);
    // 1 << 21 makes a single attribute value of 2,097,152 characters.
    QTest::newRow("long value")
        << data(QStringLiteral("<Label><Record FieldName=\"A\" Value=\"") + QString(1 << 21, QLatin1Char('x'))
                + QStringLiteral("\"/></Label>"));
    QTest::newRow("many labels of one name")
        << data(QStringLiteral("<Label><Record FieldName=\"A\" Value=\"1\"/><Record FieldName=\"A\" Value=\"2\"/></Label>").repeated(50));
}

void TestTemplateReaderOracle::agrees()
{
    QFETCH(QString, xml);
    QCOMPARE(ReadingDescription::ofReader(xml), ReadingDescription::ofOracle(xml));
}

void TestTemplateReaderOracle::agreesOnSeedsAndMutations()
{
    const QStringList texts = seeds();
    QVERIFY(texts.size() >= 8);
    QRandomGenerator random(20261226); // the same mutations on every run
    // With the minimum of eight seeds this makes at least 3200 mutated inputs.
    constexpr int mutationsPerSeed = 400;
    int failed = 0;
    for (const QString &seed : texts) {
        // The unchanged seed is compared first. A difference here leaves the test function at
        // once, while differences among the mutations are counted to the end.
        QCOMPARE(ReadingDescription::ofReader(seed), ReadingDescription::ofOracle(seed));
        for (int i = 0; i < mutationsPerSeed; ++i) {
            const QString text = mutated(seed, random);
            const QString actual = ReadingDescription::ofReader(text);
            const QString expected = ReadingDescription::ofOracle(text);
            // The counter is only touched when the outputs differ, so it ends as the full number
            // of differences although just the first three are printed.
            if (actual != expected && failed++ < 3)
                qInfo().noquote() << "input:" << text << "\nreader:" << actual << "\noracle:" << expected;
        }
    }
    QCOMPARE(failed, 0);
}

// The guiless main creates a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTemplateReaderOracle)
#include "tst_templatereader_oracle.moc"
