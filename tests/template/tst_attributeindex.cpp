// An element's attributes read once and looked up without regard to case, for elements of a
// few attributes and for elements of many, where the attributes are read another way.

#include "attributeindex.h"

#include "parsetiming.h"

#include <QDomDocument>
#include <QSet>
#include <QtTest>

namespace {

// A parsed element with n attributes "aK" = "vK", the names spelled in changing case.
QDomElement elementWith(QDomDocument &document, int n, const QString &extra = QString())
{
    QString xml = QStringLiteral("<Record");
    for (int i = 0; i < n; ++i) {
        const QString name = i % 3 == 0 ? QStringLiteral("a%1") : i % 3 == 1 ? QStringLiteral("A%1") : QStringLiteral("a%1");
        xml += QLatin1Char(' ') + name.arg(i) + QStringLiteral("=\"v%1\"").arg(i);
    }
    xml += QLatin1Char(' ') + extra + QStringLiteral("/>");
    QString message;
    if (!document.setContent(xml, &message))
        qFatal("%s", qPrintable(message));
    return document.documentElement();
}

} // namespace

class TestAttributeIndex : public QObject
{
    Q_OBJECT

private slots:
    void everyNameFound_data();
    void everyNameFound();
    void caseVariants_data();
    void caseVariants();
    void typedValues_data();
    void typedValues();
    void manyAttributesReadInOnePass();
};

void TestAttributeIndex::everyNameFound_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("3") << 3;
    QTest::newRow("64") << 64;
    QTest::newRow("65") << 65;
    QTest::newRow("1024") << 1024;
}

void TestAttributeIndex::everyNameFound()
{
    QFETCH(int, count);
    QDomDocument document;
    const QDomElement element = elementWith(document, count);
    const AttributeIndex index(element);
    QCOMPARE(index.count(), count);
    QCOMPARE(index.tagName(), QStringLiteral("Record"));
    for (int i = 0; i < count; ++i) {
        const QString expected = QStringLiteral("v%1").arg(i);
        QCOMPARE(index.value(QStringLiteral("a%1").arg(i)), expected);
        QCOMPARE(index.value(QStringLiteral("A%1").arg(i)), expected);
        QVERIFY(index.has(QStringLiteral("a%1").arg(i)));
    }
    QVERIFY(!index.has(QStringLiteral("a%1").arg(count)));
    QCOMPARE(index.value(QStringLiteral("missing"), QStringLiteral("default")), QStringLiteral("default"));
    // The element itself is left as it was.
    QCOMPARE(element.attributes().count(), count);
}

void TestAttributeIndex::caseVariants_data()
{
    QTest::addColumn<int>("count"); // other attributes beside the variants
    QTest::newRow("small element") << 3;
    QTest::newRow("large element") << 1000;
}

// The DOM keeps attributes in an order of its own, which changes from run to run: of names that
// differ only in case one counts, the same for every lookup, and all are listed.
void TestAttributeIndex::caseVariants()
{
    QFETCH(int, count);
    QDomDocument document;
    const QDomElement element =
        elementWith(document, count, QStringLiteral("checksymbol=\"false\" CheckSymbol=\"true\" CHECKSYMBOL=\"x\""));
    const AttributeIndex index(element);
    const QString value = index.value(QStringLiteral("checkSymbol"));
    QVERIFY2((QSet<QString>{QStringLiteral("false"), QStringLiteral("true"), QStringLiteral("x")}.contains(value)),
             qPrintable(value));
    QCOMPARE(index.value(QStringLiteral("CHECKSYMBOL")), value);
    QStringList spellings = index.spellings(QStringLiteral("checksymbol"));
    spellings.sort();
    QCOMPARE(spellings, (QStringList{QStringLiteral("CHECKSYMBOL"), QStringLiteral("CheckSymbol"),
                                     QStringLiteral("checksymbol")}));
    QCOMPARE(index.spellings(QStringLiteral("a0")), QStringList{QStringLiteral("a0")});
    QCOMPARE(index.spellings(QStringLiteral("none")), QStringList());
}

void TestAttributeIndex::typedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boolResult"); // -1: the default
    QTest::addColumn<int>("intResult");  // default -99
    QTest::addColumn<double>("doubleResult"); // default -7.5

    QTest::newRow("TRUE") << "TRUE" << 1 << -99 << -7.5;
    QTest::newRow("false") << "false" << 0 << -99 << -7.5;
    QTest::newRow("yes") << "yes" << -1 << -99 << -7.5;
    QTest::newRow("42") << "42" << -1 << 42 << 42.0;
    QTest::newRow("10.5") << "10.5" << -1 << -99 << 10.5;
    QTest::newRow("nan") << "nan" << -1 << -99 << -7.5;
    QTest::newRow("empty") << "" << -1 << -99 << -7.5;
}

void TestAttributeIndex::typedValues()
{
    QFETCH(QString, text);
    QFETCH(int, boolResult);
    QFETCH(int, intResult);
    QFETCH(double, doubleResult);
    // The same in an element read by index and in one read from a copy.
    for (const int others : {0, 100}) {
        QDomDocument document;
        const QDomElement element = elementWith(document, others, QStringLiteral("Value=\"%1\"").arg(text));
        const AttributeIndex index(element);
        if (boolResult < 0) {
            QCOMPARE(index.boolValue(QStringLiteral("value"), true), true);
            QCOMPARE(index.boolValue(QStringLiteral("value"), false), false);
        } else {
            QCOMPARE(index.boolValue(QStringLiteral("value"), boolResult == 0), boolResult == 1);
        }
        QCOMPARE(index.intValue(QStringLiteral("value"), -99), intResult);
        QCOMPARE(index.doubleValue(QStringLiteral("value"), -7.5), doubleResult);
        QCOMPARE(index.boolValue(QStringLiteral("absent"), true), true);
        QCOMPARE(index.intValue(QStringLiteral("absent"), 3), 3);
        QCOMPARE(index.doubleValue(QStringLiteral("absent"), 2.5), 2.5);
    }
}

void TestAttributeIndex::manyAttributesReadInOnePass()
{
    // Read by position, 4,096 attributes take some eighteen times what their parse does; read
    // in one pass, about twice.
    QString xml = QStringLiteral("<Record");
    for (int i = 0; i < 4096; ++i)
        xml += QStringLiteral(" a%1=\"v%1\"").arg(i);
    xml += QStringLiteral("/>");
    int count = 0;
    const ParseTiming timing = timeAgainstParse(xml, [&](const QDomDocument &document) {
        count = AttributeIndex(document.documentElement()).count();
    });
    QCOMPARE(count, 4096);
    qInfo("index %lld ms, parse %lld ms", timing.workMs(), timing.parseMs());
    QVERIFY2(timing.work < 6 * timing.parse,
             qPrintable(QStringLiteral("index %1 ms, parse %2 ms").arg(timing.workMs()).arg(timing.parseMs())));
}

QTEST_MAIN(TestAttributeIndex)
#include "tst_attributeindex.moc"
