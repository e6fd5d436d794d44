#ifndef VIEWPROPERTY_H
#define VIEWPROPERTY_H

#include <QString>

// One row of a field item's property table: its shown name and the meta-type id of its
// declared value type. Items know their descriptors by address.
class ViewProperty
{
public:
    ViewProperty(const QString &name, int type) : name(name), type(type) {}

    QString name;
    int type;
};

#endif // VIEWPROPERTY_H
