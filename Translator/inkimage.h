#ifndef TRANSLATORS_INKIMAGE_H
#define TRANSLATORS_INKIMAGE_H

#include <QImage>

namespace translators {

// A Format_Mono copy of the label in which a 1 bit is a printed dot, judged by the colours of
// the label's table (so the renderer's table and Qt's default both come out right). Bits after
// the width in each row's padding are 0. A label without dots gives a null image.
QImage inkImage(const QImage &label);

// The same on a canvas of width x height dots: the label at the top-left corner, cut off where
// it is larger, the rest without dots.
QImage inkCanvas(const QImage &label, int width, int height);

} // namespace translators

#endif
