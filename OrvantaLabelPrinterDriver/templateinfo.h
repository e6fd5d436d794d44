#ifndef TEMPLATEINFO_H
#define TEMPLATEINFO_H

#include <QString>

// One template of the library: the service's id and name, and the label size in millimetres
// read from the local file (0 until it has been read).
struct TemplateInfo
{
    QString guid;
    QString name;
    int width = 0;
    int height = 0;
};

#endif // TEMPLATEINFO_H
