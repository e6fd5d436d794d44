#ifndef QTPCX_H
#define QTPCX_H

#include "printsettings.h"

#include <QImageIOHandler>

class QIODevice;

// ZSoft PCX (version 5, run-length encoded) as a Qt image handler. The DPL and JScript
// translators store labels on the printer with writeWithDpi.
class PCXHandler : public QImageIOHandler
{
public:
    PCXHandler();
    ~PCXHandler() override;

    QByteArray name() const override;
    bool canRead() const override;
    bool read(QImage *image) override;
    // Writes with 300 dpi in the header.
    bool write(const QImage &image) override;
    // Writes with settings.dpi in the header. 1-bit images are written by colour: in the file
    // a 0 bit is black, as every PCX reader expects.
    bool writeWithDpi(const QImage &image, const translators::PrintSettings &settings);

    static bool canRead(QIODevice *device);

private:
    bool writeImage(const QImage &image, int dpi);
};

#endif
