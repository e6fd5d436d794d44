/*
 * Tells from the width of the drawn dots whether an item view painted a string as it stands or
 * interpreted it as HTML. drawnLiterally grabs the viewport, measures the ink in the item's cell
 * with inkSpan, and compares that width with two font advances: that of the raw text and that of
 * its asMarkup form. The samples are strings whose two forms differ, which the comparison depends
 * on.
 */
#include "outsidetext.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHash>
#include <QTextDocument>

#include <cstdlib>

namespace outsidetext {

QList<Sample> samples()
{
    return {
        { "heading-and-link",
          QStringLiteral("<h1>Licence expired</h1> <a href=\"http://127.0.0.1:9/\">Sign in again here</a>") },
        { "entities", QStringLiteral("&lt;b&gt;A4&lt;/b&gt; &amp;amp; more") },
        { "tags-and-entity", QStringLiteral("<b>Shelf</b> &amp; <i>price</i>") },
        { "link", QStringLiteral("<a href=\"http://127.0.0.1:9/x\">here</a>") },
    };
}

QString asMarkup(const QString &text)
{
    QTextDocument document;
    document.setHtml(text);
    // One line: what matters is how much of the text it leaves to draw.
    return document.toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Counts the colours in the region and takes the most frequent as background, so no palette has to
// be known. A region outside the image leaves nothing to count and ends in the null rectangle.
QRect inkSpan(const QImage &image, const QRect &region)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect area = region.intersected(rgb.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[rgb.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The channel differences are summed, so faint shades near the background are not ink: a grey
    // 30 below it in each channel gives 90 and is passed over, one 40 below gives 120 and counts.
    const auto differs = [background](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
            + std::abs(qBlue(pixel) - qBlue(background)) > 96;
    };
    int left = -1;
    int right = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (differs(rgb.pixel(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
                // One differing dot settles a column; the result spans the full height of the
                // area, since just the width is measured.
                break;
            }
        }
    }
    if (left < 0)
        return QRect();
    return QRect(left, area.top(), right - left + 1, area.height());
}

QString drawnLiterally(QAbstractItemView *view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    const QImage shot = view->viewport()->grab().toImage();
    // Device pixels and widget pixels agree offscreen; the grab may still be scaled.
    const qreal scale = shot.width() / qreal(view->viewport()->width());
    const QRect region(QPoint(int(cell.left() * scale), int(cell.top() * scale)),
                       QPoint(int(cell.right() * scale), int(cell.bottom() * scale)));
    const QRect ink = inkSpan(shot, region);
    const QFontMetrics metrics(view->font());
    const int literal = int(metrics.horizontalAdvance(text) * scale);
    const int markup = int(metrics.horizontalAdvance(asMarkup(text)) * scale);
    const int drawn = ink.isNull() ? 0 : ink.width();
    // Glyph side bearings make the ink a few dots narrower than the advance.
    if (std::abs(drawn - literal) <= std::max(6, literal / 20) && std::abs(drawn - literal) < std::abs(drawn - markup))
        return QString();
    return QStringLiteral("\"%1\" drawn %2 wide: as it stands it is %3, as markup %4 (cell %5 wide)")
        .arg(text)
        .arg(drawn)
        .arg(literal)
        .arg(markup)
        .arg(region.width());
}

} // namespace outsidetext
