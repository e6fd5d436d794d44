#ifndef TRANSLATORS_PCXBYTES_H
#define TRANSLATORS_PCXBYTES_H

#include "printsettings.h"

#include <QByteArray>
#include <QImage>

namespace translators {

// The label as a PCX file with settings.dpi in its header (empty for an image without dots).
QByteArray pcxBytes(const QImage &label, const PrintSettings &settings);

} // namespace translators

#endif
