#ifndef MARKEDSTRINGS_H
#define MARKEDSTRINGS_H

#include <QString>
#include <QtTest>

// Host strings whose first unit is U+FEFF or U+FFFE, the units a byte-order mark would have.
// A host string is only units: these reach the driver as they are, so the parameter name is
// unknown and the value not acceptable, and the driver's texts quote them unchanged (neither
// dropped nor byte-swapped). The same table serves every host road.
namespace MarkedStrings {

// The columns name, value (SetParameter's two texts), code and text (GetLastError after it).
inline void addSetParameterRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString feff(QChar(0xFEFF));
    const QString fffe(QChar(0xFFFE));
    QTest::newRow("U+FEFF before a name") << feff + "DPI" << "300" << 4 << "No such paramter " + feff + "DPI";
    QTest::newRow("U+FFFE before a name") << fffe + "DPI" << "300" << 4 << "No such paramter " + fffe + "DPI";
    QTest::newRow("U+FEFF before a value")
        << "DPI" << feff + "300" << 3 << "paramValue \"" + feff + "300\" is not acceptable for \"DPI\" property";
    QTest::newRow("U+FFFE before a value")
        << "PrinterLanguage" << fffe + "ZPL" << 3
        << "paramValue \"" + fffe + "ZPL\" is not acceptable for \"PrinterLanguage\" property";
    // The marks elsewhere than first were never touched; the plain texts still work.
    QTest::newRow("plain name and value") << "DPI" << "300" << 0 << "";
}

// Text properties keep the units they were given.
inline void addPropertyRows()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("U+FEFF first") << QString(QChar(0xFEFF)) + "abc";
    QTest::newRow("U+FFFE first") << QString(QChar(0xFFFE)) + "abc";
    QTest::newRow("U+FEFF alone") << QString(QChar(0xFEFF));
}

// The units of text in the other byte order, as a UTF-16 decoder would read them after a
// U+FFFE.
inline QString swapped(const QString &text)
{
    QString result = text;
    for (QChar &unit : result)
        unit = QChar(ushort((unit.unicode() << 8) | (unit.unicode() >> 8)));
    return result;
}

} // namespace MarkedStrings

#endif // MARKEDSTRINGS_H
