// The limits a document must keep before the DOM parser sees it: documents at and over each
// limit, markup that must not be counted, and hostile documents refused at once.

#include "xmllimits.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

QString repeated(const QString &piece, int n)
{
    QString out;
    out.reserve(piece.size() * n);
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// An element with n attributes of the form aK="K".
QString elementWithAttributes(const QString &name, int n, const QString &value = QString())
{
    QString out = QLatin1Char('<') + name;
    for (int i = 0; i < n; ++i)
        out += QStringLiteral(" a%1=\"%2\"").arg(i).arg(value.isNull() ? QString::number(i) : value);
    return out + QStringLiteral("/>");
}

// n nested elements, closed again or left open.
QString nested(int n, bool closed = true)
{
    return repeated(QStringLiteral("<x>"), n) + (closed ? repeated(QStringLiteral("</x>"), n) : QString());
}

// A document type with n entity declarations, behind an optional piece of the internal subset.
QString documentType(int n, const QString &before = QString())
{
    QString out = QStringLiteral("<!DOCTYPE Data [") + before;
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("<!ENTITY e%1 'y'>").arg(i);
    return out + QStringLiteral("]><Data/>");
}

const QString depthMessage = QStringLiteral("Elements are nested more than 256 levels deep");
const QString declarationsMessage = QStringLiteral("Document type has more than 256 declarations");

QString attributesMessage(const QString &element)
{
    return QStringLiteral("Element \"%1\" has more than 1024 attributes").arg(element);
}

} // namespace

class TestXmlLimits : public QObject
{
    Q_OBJECT

private slots:
    void violation_data();
    void violation();
    void hostileDocumentsRefusedAtOnce_data();
    void hostileDocumentsRefusedAtOnce();
};

void TestXmlLimits::violation_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("violation"); // empty: within the limits

    QTest::newRow("plain template") << QStringLiteral("<?xml version=\"1.0\"?><Data><Formatting Width=\"58\" "
                                                      "Height=\"40\"><text fieldname=\"N\"/></Formatting><Labels/></Data>")
                                    << QString();
    QTest::newRow("empty") << QString() << QString();

    // Nesting: 256 open elements at once, but not 257.
    QTest::newRow("256 deep") << nested(256) << QString();
    QTest::newRow("257 deep") << nested(257) << depthMessage;
    QTest::newRow("257 deep unclosed") << nested(257, false) << depthMessage;
    QTest::newRow("self-closing at 257") << nested(256).insert(256 * 3, QStringLiteral("<y/>")) << QString();
    QTest::newRow("1000 siblings") << QStringLiteral("<Data>") + repeated(QStringLiteral("<x></x>"), 1000)
            + QStringLiteral("</Data>")
                                   << QString();

    // Attributes: every "=" outside quotes in a start tag.
    QTest::newRow("1024 attributes") << elementWithAttributes(QStringLiteral("text"), 1024) << QString();
    QTest::newRow("1025 attributes") << elementWithAttributes(QStringLiteral("text"), 1025)
                                     << attributesMessage(QStringLiteral("text"));
    QTest::newRow("1025 unquoted") << QStringLiteral("<r") + repeated(QStringLiteral(" a=1"), 1025)
            + QStringLiteral(">")
                                   << attributesMessage(QStringLiteral("r"));
    QTest::newRow("1025 on an open element") << QStringLiteral("<Data><Label")
            + repeated(QStringLiteral(" a='x'"), 1025) + QStringLiteral("></Label></Data>")
                                             << attributesMessage(QStringLiteral("Label"));
    QTest::newRow("prefixed name") << elementWithAttributes(QStringLiteral("p:Record"), 1025)
                                   << attributesMessage(QStringLiteral("p:Record"));
    QTest::newRow("equals and brackets in values") << elementWithAttributes(QStringLiteral("text"), 1000, QStringLiteral("a=b>c='d'"))
                                                   << QString();
    QTest::newRow("equals in single-quoted values") << QStringLiteral("<r") + repeated(QStringLiteral(" a='=\"='"), 1024)
            + QStringLiteral("/>")
                                                    << QString();

    // Declarations of the internal subset, but not the document type itself.
    QTest::newRow("256 declarations") << documentType(256) << QString();
    QTest::newRow("257 declarations") << documentType(257) << declarationsMessage;
    QTest::newRow("declarations in a comment") << documentType(256, QStringLiteral("<!-- <!ENTITY c 'x'> -->"))
                                               << QString();
    // A stray quote in a comment or instruction of the subset must not hide what follows it.
    QTest::newRow("quote in a subset comment") << documentType(257, QStringLiteral("<!-- don't -->"))
                                               << declarationsMessage;
    QTest::newRow("quote in a subset instruction") << documentType(257, QStringLiteral("<?app it's?>"))
                                                   << declarationsMessage;
    QTest::newRow("depth after a subset comment") << QStringLiteral("<!DOCTYPE Data [<!-- don't -->]>") + nested(257)
                                                  << depthMessage;

    // Markup that is text: comments, CDATA sections and processing instructions.
    const QString many = repeated(QStringLiteral("<x a=1 b=2>"), 1100);
    QTest::newRow("markup in a comment") << QStringLiteral("<Data><!-- ") + many + QStringLiteral(" --></Data>")
                                         << QString();
    QTest::newRow("markup in CDATA") << QStringLiteral("<Data><![CDATA[") + many + QStringLiteral("]]></Data>")
                                     << QString();
    QTest::newRow("markup in an instruction") << QStringLiteral("<?app ") + many + QStringLiteral("?><Data/>")
                                              << QString();
}

void TestXmlLimits::violation()
{
    QFETCH(QString, xml);
    QFETCH(QString, violation);
    QCOMPARE(XmlLimits::violation(xml), violation);
}

void TestXmlLimits::hostileDocumentsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("violation");

    // Each is a few megabytes that the scan reads to the end (or nearly): a few milliseconds.
    QTest::newRow("200000 attributes") << QStringLiteral("<Data><Formatting") + repeated(QStringLiteral(" a='1'"), 200000)
            + QStringLiteral("/></Data>")
                                       << attributesMessage(QStringLiteral("Formatting"));
    QTest::newRow("500000 siblings, then 257 deep") << QStringLiteral("<Data>") + repeated(QStringLiteral("<x a='1'/>"), 500000)
            + nested(257, false)
                                                    << depthMessage;
    QTest::newRow("a long subset comment, then 257 declarations")
        << documentType(257, QStringLiteral("<!-- ") + repeated(QStringLiteral("<!ENTITY c 'x'> "), 200000)
                                 + QStringLiteral("-->"))
        << declarationsMessage;
}

void TestXmlLimits::hostileDocumentsRefusedAtOnce()
{
    QFETCH(QString, xml);
    QFETCH(QString, violation);
    QElapsedTimer timer;
    timer.start();
    const QString found = XmlLimits::violation(xml);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(found, violation);
    qInfo("%lld ms for %d characters", elapsed, xml.size());
    // Far above the time it takes, also in a sanitizer build on a busy machine, and far below
    // what a parse of such a document costs.
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

QTEST_MAIN(TestXmlLimits)
#include "tst_xmllimits.moc"
