#ifndef JSONORACLE_H
#define JSONORACLE_H

#include <QByteArray>
#include <QString>

// What Debian's Python prints for a script given input on its standard input: oracles that
// share no code with ours. A failing script stops the test program.
QByteArray pythonOutput(const QString &script, const QByteArray &input);

// The compact JSON text with sorted keys that Python's json module makes of a JSON text: an
// oracle for the formula's stored form.
QString pythonCanonicalJson(const QString &json);

#endif
