// The flat exported functions in a host that is a Qt program itself: its application object is
// used, not replaced, and Done leaves its running event loop alone.
#include "flatexports.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class TestFlatQtHost : public QObject
{
    Q_OBJECT

private slots:
    void hostApplication();
};

void TestFlatQtHost::hostApplication()
{
    QCoreApplication *host = QCoreApplication::instance();
    QVERIFY(host);
    int results[3] = { -1, -1, -1 };
    bool loopRanOn = false;
    QTimer::singleShot(0, [&]() {
        results[0] = Init(u"ru_RU", -1);
        results[1] = Done();
        results[2] = Init(u"en_US", -1);
        Done();
    });
    QTimer::singleShot(100, [&]() {
        loopRanOn = true;
        QCoreApplication::exit(7);
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(loopRanOn);
    QCOMPARE(QCoreApplication::instance(), host);
    QCOMPARE(results[0], 1);
    QCOMPARE(results[1], 1);
    QCOMPARE(results[2], 0);
}

QTEST_MAIN(TestFlatQtHost)
#include "tst_flat_qthost.moc"
