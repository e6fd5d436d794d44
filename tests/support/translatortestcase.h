#ifndef TRANSLATORTESTCASE_H
#define TRANSLATORTESTCASE_H

#include "printsettings.h"
#include "translatordecoders.h"
#include "translatorfixtures.h"

#include <QList>
#include <QObject>

// What the test of each printer language starts from: the standard images, checked once, and
// the settings of its tables. A test derives from it and declares only its own test functions.
class TranslatorTestCase : public QObject
{
    Q_OBJECT

protected slots:
    // A test that adds images of its own declares its own initTestCase and calls this one first.
    void initTestCase();

protected:
    // Settings with the unset values, a 58 x 40 mm label at 8 dots per millimetre and 203 dpi.
    static translators::PrintSettings labelSettings();
    // The int columns rowSettings() reads, in this order: speed, density, xOffset, yOffset,
    // thermal and copies.
    static void addSettingsColumns();
    // labelSettings() for a widthMm x heightMm label, with the speed, density, offsets, thermal
    // mode and copies of the current data row.
    static translators::PrintSettings rowSettings(int widthMm = 58, int heightMm = 40);
    // A "label" column with a row for each image, named after it.
    void addImageRows() const;

    QList<TranslatorFixtures::NamedImage> m_images;
};

#endif
