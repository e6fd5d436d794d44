#include "extendedprintersettings.h"

#include <QDomDocument>
#include <QtTest>

class TestPrinterSettings : public QObject
{
    Q_OBJECT

private slots:
    void document();
    void brand_data();
    void brand();

private:
    QDomElement printerElement(const QString &brand) const;
};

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

void TestPrinterSettings::document()
{
    const QString xml = ExtendedPrinterSettings::instance().xml;
    QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExtendedPrinterSettings>\n")));
    QDomDocument doc;
    QString error;
    QVERIFY2(doc.setContent(xml, &error), qPrintable(error));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ExtendedPrinterSettings"));
    QStringList brands;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QCOMPARE(e.tagName(), QStringLiteral("Printer"));
        brands.append(e.attribute(QStringLiteral("Brand")));
    }
    QCOMPARE(brands, QStringList({ "Tolvar", "TSC", "Zebra", "Citizen", "Datamax", "Toshiba", "Godex",
                                   "Honeywell", "Sato", "cab" }));
    QCOMPARE(doc.elementsByTagName(QStringLiteral("ExtendedSetting")).size(), 40);
    // Built once: the same text every time.
    QCOMPARE(&ExtendedPrinterSettings::instance(), &ExtendedPrinterSettings::instance());
}

void TestPrinterSettings::brand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<QString>("densities");
    QTest::addColumn<QString>("xOffset");
    QTest::addColumn<QString>("yOffset");
    QTest::newRow("Tolvar") << "Tolvar" << "1 2 3 4 5 6 7 8 9 10 11 12 13 14"
                            << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" << "-999..999" << "-999..999";
    QTest::newRow("TSC") << "TSC" << "1 2 3 4 5 6 7 8 9 10 11 12 13 14"
                         << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" << "-999..999" << "-999..999";
    QTest::newRow("Zebra") << "Zebra" << "2 3 4 5 6 7 8 9 10 11 12 13"
                           << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30"
                           << "0..4000" << "0..4000";
    QTest::newRow("Citizen") << "Citizen" << "2 3 4 5 6 7 8 9 10 11 12 13"
                             << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30"
                             << "0..4000" << "0..4000";
    QTest::newRow("Datamax") << "Datamax" << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"
                             << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30"
                             << "0..9999" << "0..9999";
    QTest::newRow("Toshiba") << "Toshiba" << "0 1 2 3 4 5 6 7 8 9 10"
                             << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10" << "-999..999" << "-999..999";
    QTest::newRow("Godex") << "Godex" << "2 3 4 5 6 7 8"
                           << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19" << "0..399" << "-100..100";
    QTest::newRow("Honeywell") << "Honeywell" << "2 3 4 5 6 7 8"
                               << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19" << "0..10000" << "0..10000";
    QTest::newRow("Sato") << "Sato" << "1 2 3 4 5 6 7 8 9 10 11 12" << "1 2 3 4 5" << "0..248" << "0..600";
    QTest::newRow("cab") << "cab" << "75 100 125 150 175 200 225 250"
                         << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10" << "-200..200" << "-200..200";
}

void TestPrinterSettings::brand()
{
    QFETCH(QString, brand);
    QFETCH(QString, speeds);
    QFETCH(QString, densities);
    QFETCH(QString, xOffset);
    QFETCH(QString, yOffset);
    const QDomElement printer = printerElement(brand);
    QVERIFY(!printer.isNull());

    QStringList settings;
    QStringList values;
    for (QDomElement s = printer.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
        QCOMPARE(s.tagName(), QStringLiteral("ExtendedSetting"));
        QCOMPARE(s.attributes().size(), 3);
        settings.append(s.attribute(QStringLiteral("Name")) + QLatin1Char('/') + s.attribute(QStringLiteral("Caption"))
                        + QLatin1Char('/') + s.attribute(QStringLiteral("TypeValue")));
        QStringList parts;
        const QDomElement list = s.firstChildElement(QStringLiteral("ValueList"));
        if (!list.isNull()) {
            QCOMPARE(s.childNodes().size(), 1);
            for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
                QCOMPARE(item.tagName(), QStringLiteral("Item"));
                QCOMPARE(item.text(), item.attribute(QStringLiteral("Value")));
                parts.append(item.text());
            }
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
    QCOMPARE(values, QStringList({ speeds, densities, xOffset, yOffset }));
}

QTEST_GUILESS_MAIN(TestPrinterSettings)
#include "tst_printer_settings.moc"
