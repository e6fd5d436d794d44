#ifndef TRANSLATORS_PCXBYTES_H
#define TRANSLATORS_PCXBYTES_H

#include "printsettings.h"

#include <QByteArray>
#include <QImage>

namespace translators {

// The label as a PCX file with settings.dpi in its header; an image without dots gives a
// file of one white dot.
QByteArray pcxBytes(const QImage &label, const PrintSettings &settings);

} // namespace translators

#endif
