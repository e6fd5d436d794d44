/*
 * Builds the shared label images once per test class and turns the current data row into print
 * settings, so a language test adds its columns in a _data function and fetches them in the
 * matching test function.
 */
#include "translatortestcase.h"

#include <QtTest>

using translators::PrintSettings;
using TranslatorFixtures::NamedImage;

void TranslatorTestCase::initTestCase()
{
    // The check comes before any data row exists: when it fails, Qt Test skips the test functions
    // instead of running them on unusable images.
    m_images = TranslatorFixtures::standardImages();
    const QString problem = TranslatorFixtures::checkImages(m_images);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

PrintSettings TranslatorTestCase::labelSettings()
{
    PrintSettings s;
    s.widthMm = 58;
    s.heightMm = 40;
    return s;
}

void TranslatorTestCase::addSettingsColumns()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<int>("thermal");
    QTest::addColumn<int>("copies");
}

PrintSettings TranslatorTestCase::rowSettings(int widthMm, int heightMm)
{
    // QFETCH needs a current data row whose column has this name and type int, otherwise the test
    // aborts.
    QFETCH(int, speed);
    QFETCH(int, density);
    QFETCH(int, xOffset);
    QFETCH(int, yOffset);
    QFETCH(int, thermal);
    QFETCH(int, copies);
    PrintSettings s = labelSettings();
    s.widthMm = widthMm;
    s.heightMm = heightMm;
    s.speed = speed;
    s.density = density;
    s.xOffset = xOffset;
    s.yOffset = yOffset;
    s.thermalTransfer = thermal;
    s.copies = copies;
    return s;
}

void TranslatorTestCase::addImageRows() const
{
    QTest::addColumn<QImage>("label");
    for (const NamedImage &n : m_images)
        QTest::newRow(qPrintable(n.name)) << n.image;
}
