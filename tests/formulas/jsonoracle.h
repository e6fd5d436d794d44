#ifndef JSONORACLE_H
#define JSONORACLE_H

#include <QString>

// The compact JSON text with sorted keys that Python's json module makes of a JSON text: an
// oracle for the formula's stored form that shares no code with ours.
QString pythonCanonicalJson(const QString &json);

#endif
