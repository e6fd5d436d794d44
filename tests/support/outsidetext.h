#ifndef OUTSIDETEXT_H
#define OUTSIDETEXT_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QAbstractItemView;
class QModelIndex;

// Texts from outside the program that look like markup, and a check that an item view draws
// such a text as it stands.
namespace outsidetext {

struct Sample
{
    const char *name; // a data row name
    QString text;
};

// A heading with a link, entities alone (QLabel takes "&lt;" for markup too), a tag pair with
// an entity, and a bare link.
QList<Sample> samples();

// What a rich-text widget would show for the text: the text read as HTML, made plain.
QString asMarkup(const QString &text);

// The columns of region (in image) holding dots that differ from the region's background, the
// colour most of its dots have; a null rectangle when none do.
QRect inkSpan(const QImage &image, const QRect &region);

// Empty when the view draws the display text of index as wide as the text itself, in the view's
// font, and not as wide as its markup form; else what it drew. The view must be shown and the
// cell wide enough for the whole text.
QString drawnLiterally(QAbstractItemView *view, const QModelIndex &index);

} // namespace outsidetext

#endif // OUTSIDETEXT_H
