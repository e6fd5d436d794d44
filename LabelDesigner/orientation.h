#ifndef ORIENTATION_H
#define ORIENTATION_H

#include <QMetaType>

// A rotation in degrees as the property table edits it (0, 90, 180 or 270 in practice): its
// own type, so that the editor factory offers the four angles instead of a spin box.
class Orientation
{
public:
    Orientation() = default;
    explicit Orientation(int degrees) : degrees(degrees) {}

    bool operator==(const Orientation &other) const { return degrees == other.degrees; }
    bool operator!=(const Orientation &other) const { return !(*this == other); }

    int degrees = 0;
};

Q_DECLARE_METATYPE(Orientation)

#endif // ORIENTATION_H
