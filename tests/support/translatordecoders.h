#ifndef TRANSLATORDECODERS_H
#define TRANSLATORDECODERS_H

#include "translatorfixtures.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Strict decoders of the printer languages, written from each language's grammar and
// independent of the translators: they parse a whole command stream and give back the label
// image it carries. Shared by the translator tests and the translator fuzz target. Label
// sizes and copy counts that a language writes as the host gave them are read with a sign.
namespace TranslatorDecoders {

struct ZplJob
{
    int speed[3];
    int density;
    int homeX, homeY, widthMm, heightMm;
    QByteArray media;
    int total, fieldCount, bytesPerRow;
    QByteArray data;
    int copies;
};

// The stream grammar the ZPL translator must follow, strictly.
bool parseZpl(const QByteArray &stream, ZplJob *job, QString *error);
// The dot count of a ZPL repeat character, 0 for any other character.
int repeatValue(char c);
// Strict decoding of ZPL compressed ASCII hex: every row exactly 2 x bytesPerRow digits,
// no run past a row's end, no stray characters; the result as an ink image.
QImage decodeGraphic(const QByteArray &data, int bytesPerRow, int rows, QString *error);

struct TsplJob
{
    int widthMm = 0, heightMm = 0, refX = 0, refY = 0, density = 0, speed = 0, offset = 0;
    QByteArray ribbon;
    int rowBytes = 0, rows = 0, copies = 0;
    QImage image;
};

// TSPL as a printer reads it: LF-ended commands, BITMAP with its byte count, 0 bits printed.
bool parseTspl(const QByteArray &stream, TsplJob *job, QString *error);

struct EplJob
{
    int widthDots = 0, lengthDots = 0, rowBytes = 0, rows = 0, copies = 0;
    QByteArray option;
    QImage image;
};

// EPL as a printer reads it: CR LF commands, GW with its byte count, 0 bits printed.
bool parseEpl(const QByteArray &stream, EplJob *job, QString *error);

struct EzplJob
{
    int lengthMm = 0, gapMm = 0, widthMm = 0, speed = 0, copies = 0, rowBytes = 0, rows = 0;
    QByteArray darkness, xOffset, yOffset, media;
    QImage image;
};

// EZPL as a printer reads it: CR-ended commands, Q with raw rows of the announced size, 1 bits printed.
bool parseEzpl(const QByteArray &stream, EzplJob *job, QString *error);

struct DplJob
{
    QByteArray text;  // the stream with control bytes spelled out and the image data as <PCX>
    char module = 0;  // of the image download
    char format = 0;  // P: PCX
    QByteArray name;  // of the stored image
    QByteArray pcx;
    QList<QByteArray> formatLines; // the label format's lines between STX L and E, spelled
    int copies = 0;
};

// DPL as a printer reads it: STX commands and label format lines each end with CR. The image
// download is STX I, a memory module, a format letter and the name up to CR; the image file
// follows (its size taken from the PCX header and rows), then CR. The label format between
// STX L and E places the stored image by a Y record and the job deletes that image at the end.
bool parseDpl(const QByteArray &stream, DplJob *job, QString *error);
// JScript: the image download, ESC "." frames the data, ESC ESC inside it stands for one ESC.
bool splitDownload(const QByteArray &stream, QByteArray *text, QByteArray *pcx, QString *error);

struct TpclJob
{
    QByteArray text; // the stream with each {SG graphic block replaced by <SG>
    QList<QByteArray> blocks;
    QImage image;
    int width = 0;
};

// TPCL as a printer reads it: LF-ended commands; each {SG carries a TOPIX block with its
// 16-bit length, rows as change flags against the last changed row, three levels deep.
bool parseTpcl(const QByteArray &stream, float dotsPerMm, int yOffsetMm, TpclJob *job, QString *error);

struct SbplJob
{
    QByteArray text; // the blocks with the hexadecimal data replaced by <HEX>
    int width = 0, height = 0, wb = 0, hb = 0;
    QImage graphic;  // as sent: wb x 8 by hb x 8 dots, the label turned by 180 degrees
};

// SBPL as a printer reads it: STX ESC A ... ESC Z ETX blocks ending in LF; A1 gives the
// label size, GH wb hb carries wb x hb x 8 bytes in hexadecimal, 1 bits printed.
bool parseSbpl(const QByteArray &stream, SbplJob *job, QString *error);
// The label as the printer prints it: the graphic turned back, on a width x height canvas.
QImage unturned(const SbplJob &job);

struct DpJob
{
    QByteArray text; // the lines with the image block replaced by <IMAGE>
    QByteArray block;
    QImage image;
};

// The run-length image: 0x40 0x02, width and height big-endian, then per row byte-sized runs
// of alternating colours starting with white, adding up to the row's whole bytes of dots,
// the last run white.
bool decodeBlock(const QByteArray &block, QImage *image, QString *error);
bool parseDp(const QByteArray &stream, DpJob *job, QString *error);

// The image a stream of the language with that key (as the translator choice takes it)
// carries, read by the language's strict decoder above: ZPL and EZPL rows padded to 32 bits, TSPL and DP rows cut to whole bytes, EPL rows
// padded to 32 dots, TPCL to whole bytes, SBPL turned back on its canvas. TPCL places its
// graphic blocks by dotsPerMm and the offset yOffsetMm as sent.
// readPcx reads the PCX file of DPL and JScript (Pillow unless another reader is given).
using PcxReader = QImage (*)(const QByteArray &pcx, QString *error);
bool decodeLabel(const QString &key, const QByteArray &stream, float dotsPerMm, int yOffsetMm, QImage *image,
                 QString *error, PcxReader readPcx = TranslatorFixtures::pillowDecode);

} // namespace TranslatorDecoders

#endif
