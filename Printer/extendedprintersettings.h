/*
 * Offers one shared, read-only XML text with the print settings of the known label printer brands.
 */
#ifndef EXTENDEDPRINTERSETTINGS_H
#define EXTENDEDPRINTERSETTINGS_H

#include <QCoreApplication>
#include <QString>
#include <QXmlStreamWriter>

// The per-brand description of speed, density and offsets, built once.
class ExtendedPrinterSettings
{
    Q_DECLARE_TR_FUNCTIONS(ExtendedPrinterSettings)

public:
    static const ExtendedPrinterSettings &instance();

    QString xml;

private:
    ExtendedPrinterSettings();
    ExtendedPrinterSettings(const ExtendedPrinterSettings &) = delete;
    ExtendedPrinterSettings &operator=(const ExtendedPrinterSettings &) = delete;

    void writeValueList(const QString &name, const QString &caption, int minimum, int maximum, int step);
    void writeRange(const QString &name, const QString &caption, int minimum, int maximum);

    // A member so that both write methods add to the same document; it has no device once the
    // constructor is done.
    QXmlStreamWriter writer;
};

#endif // EXTENDEDPRINTERSETTINGS_H
