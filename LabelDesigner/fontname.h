#ifndef FONTNAME_H
#define FONTNAME_H

#include <QMetaType>
#include <QString>

// A font family as the property table edits it: its own type, so that the editor factory
// can offer the installed fonts instead of a line edit.
class FontName
{
public:
    FontName() = default;
    explicit FontName(const QString &family) : family(family) {}

    bool operator==(const FontName &other) const { return family == other.family; }
    bool operator!=(const FontName &other) const { return !(*this == other); }

    QString family;
};

Q_DECLARE_METATYPE(FontName)

#endif // FONTNAME_H
