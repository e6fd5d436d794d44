/*
 * Parses label streams of several printer languages strictly and gives back the image a printer
 * would put on the label. decodeLabel() picks a parser by key; the parser walks the stream with a
 * StreamCursor, fills a job with settings and graphic, and reports a mismatch through error. A
 * chain of && calls stops at its first mismatch, and as the cursor's error is often read just once
 * at the end, a failure has to stay recorded in the cursor until then. fromRows() turns packed
 * rows into the common ink image, in which a printed dot is black.
 */
#include "translatordecoders.h"

#include "streamcursor.h"
#include "translatorfixtures.h"

#include <QList>

#include <cctype>
#include <cmath>
#include <cstring>

using namespace TranslatorFixtures;

namespace TranslatorDecoders {

namespace {

// rows of rowBytes bytes as an image of blank()'s form; printedBit is the value of a bit that
// is a printed dot in the data. Whole rows at once: a full label is many thousand dots.
QImage fromRows(const QByteArray &data, int rowBytes, int rows, bool printedBit)
{
    QImage image = blank(rowBytes * 8, rows);
    if (image.isNull())
        return image;
    // Scan lines of a QImage are padded to 32 bits while the data rows are packed, so one memcpy
    // over the whole image would shift rows: with rowBytes 3 the second row starts at byte 3 of
    // the data but at byte 4 of the image. data must hold rowBytes * rows bytes, which the callers
    // establish first.
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.scanLine(y), data.constData() + y * rowBytes, size_t(rowBytes));
    // In blank()'s table a 0 bit is black.
    if (printedBit)
        image.invertPixels();
    return image;
}

} // namespace

// The stream grammar this translator must follow, strictly.
bool parseZpl(const QByteArray &stream, ZplJob *job, QString *error)
{
    StreamCursor c(stream);
    c.expect("^XA^PR") && c.number(&job->speed[0]) && c.expect(",") && c.number(&job->speed[1])
        && c.expect(",") && c.number(&job->speed[2]) && c.expect("~SD") && c.fixedDigits(2, &job->density)
        && c.expect("^MUM^LH") && c.number(&job->homeX) && c.expect(",") && c.number(&job->homeY)
        && c.expect("^PW") && c.number(&job->widthMm, true) && c.expect("^LL") && c.number(&job->heightMm, true)
        && c.expect("\n");
    job->media.clear();
    // The media line may be absent, and media then stays empty. Peeking with mid() first keeps a
    // missing line from counting as a cursor error.
    for (const QByteArray &m : {QByteArray("^MTT\n"), QByteArray("^MTD\n")}) {
        if (stream.mid(c.pos(), m.size()) == m) {
            job->media = m.left(4);
            c.expect(m);
        }
    }
    // until() takes the '^' along with the data, which is why the next text expected is PQ without
    // its caret.
    c.expect("^FO0,0^GFA,") && c.number(&job->total) && c.expect(",") && c.number(&job->fieldCount)
        && c.expect(",") && c.number(&job->bytesPerRow) && c.expect(",")
        && c.until('^', &job->data) && c.expect("PQ") && c.number(&job->copies, true)
        && c.expect(",0,0,Y^XZ\n") && c.expectEnd();
    *error = c.error();
    return error->isEmpty();
}

// Counts of ZPL's hex compression: G to Y stand for 1 to 19, and g to z for 20 to 400 in steps of
// 20. 0 means that the character is no count letter; the ranges leave out A to F and a to f, so a
// hex digit is not taken for a count.
int repeatValue(char c)
{
    if (c >= 'G' && c <= 'Y')
        return c - 'G' + 1;
    if (c >= 'g' && c <= 'z')
        return (c - 'g' + 1) * 20;
    return 0;
}

// Strict decoding of ZPL compressed ASCII hex: every row exactly 2 x bytesPerRow digits,
// no run past a row's end, no stray characters; the result as an ink image.
QImage decodeGraphic(const QByteArray &data, int bytesPerRow, int rows, QString *error)
{
    // Traced with bytesPerRow 2, so 4 digits a row: in "JF:," J sets the count to 4, F fills the
    // row to FFFF, ':' repeats that row and ',' makes 0000, which gives three rows.
    const int digits = 2 * bytesPerRow;
    QList<QByteArray> out;
    QByteArray row;
    int count = 0;
    const auto endRow = [&]() -> bool {
        if (row.size() != digits) {
            *error = QStringLiteral("row %1 has %2 digits").arg(out.size()).arg(row.size());
            return false;
        }
        out.append(row);
        row.clear();
        return true;
    };
    for (int i = 0; i < data.size(); ++i) {
        const char ch = data.at(i);
        if (repeatValue(ch)) {
            // Count letters add up until a digit uses them: hK is 40 + 5, so the next digit is
            // written 45 times.
            count += repeatValue(ch);
            continue;
        }
        if (std::isxdigit(uchar(ch)) && !std::islower(uchar(ch))) {
            row.append(QByteArray(count ? count : 1, ch));
            count = 0;
        } else if (count) {
            *error = QStringLiteral("repeat count before '%1'").arg(ch);
            return QImage();
        } else if (ch == ',' || ch == '!') {
            if (row.size() >= digits) {
                *error = QStringLiteral("fill of a full row");
                return QImage();
            }
            row.append(QByteArray(digits - row.size(), ch == ',' ? '0' : '1'));
        } else if (ch == ':') {
            // ':' copies a whole row, so it needs an earlier row and nothing begun in the current
            // one. The continue skips the length checks below, which concern row alone.
            if (!row.isEmpty() || out.isEmpty()) {
                *error = QStringLiteral("':' inside a row or before the first");
                return QImage();
            }
            out.append(out.last());
            continue;
        } else {
            *error = QStringLiteral("unexpected '%1'").arg(ch);
            return QImage();
        }
        // Full rows move to out at once, so with bytesPerRow above 0 row is shorter than digits at
        // the top of each pass. A run that crosses the row's end is caught here instead of flowing
        // into the next row.
        if (row.size() > digits) {
            *error = QStringLiteral("row %1 overflows").arg(out.size());
            return QImage();
        }
        if (row.size() == digits && !endRow())
            return QImage();
    }
    if (count || !row.isEmpty()) {
        *error = QStringLiteral("data end inside a row");
        return QImage();
    }
    if (out.size() != rows) {
        *error = QStringLiteral("%1 rows, header announces %2").arg(out.size()).arg(rows);
        return QImage();
    }
    return fromRows(QByteArray::fromHex(out.join()), bytesPerRow, rows, true);
}

// TSPL as a printer reads it: LF-ended commands, BITMAP with its byte count, 0 bits printed.
bool parseTspl(const QByteArray &stream, TsplJob *job, QString *error)
{
    StreamCursor c(stream);
    c.expect("CODEPAGE 1251\n") && c.expect("SIZE ") && c.number(&job->widthMm, true) && c.expect(" mm,")
        && c.number(&job->heightMm, true) && c.expect(" mm\n") && c.expect("DIRECTION 1,0\n")
        && c.expect("REFERENCE ") && c.number(&job->refX, true) && c.expect(",") && c.number(&job->refY, true)
        && c.expect("\n") && c.expect("DENSITY ") && c.number(&job->density) && c.expect("\n")
        && c.expect("SPEED ") && c.number(&job->speed) && c.expect("\n")
        && c.expect("OFFSET ") && c.number(&job->offset, true) && c.expect(" mm\n");
    for (const QByteArray &r : {QByteArray("SET RIBBON ON\n"), QByteArray("SET RIBBON OFF\n")})
        if (stream.mid(c.pos(), r.size()) == r && c.expect(r))
            job->ribbon = r.trimmed();
    QByteArray data;
    // The bitmap is binary and may contain LF or command text, so it is taken by its announced
    // size: 48 bytes a row and 100 rows make 4800 bytes, and LF must follow right after them.
    c.expect("CLS \n") && c.expect("BITMAP 0,0,") && c.number(&job->rowBytes) && c.expect(",")
        && c.number(&job->rows) && c.expect(",0,") && c.take(job->rowBytes * job->rows, &data)
        && c.expect("\n") && c.expect("PRINT ") && c.number(&job->copies, true) && c.expect(",1\n") && c.expectEnd();
    *error = c.error();
    if (!error->isEmpty())
        return false;
    job->image = fromRows(data, job->rowBytes, job->rows, false);
    return true;
}

// EPL as a printer reads it: CR LF commands, GW with its byte count, 0 bits printed.
bool parseEpl(const QByteArray &stream, EplJob *job, QString *error)
{
    StreamCursor c(stream);
    c.expect("q") && c.number(&job->widthDots) && c.expect("\r\nZB\r\nQ") && c.number(&job->lengthDots)
        && c.expect(",20\r\n");
    // The isEmpty() test lets at most one option line through. A job that arrives with option
    // already set reads none, so pass a fresh one.
    for (const QByteArray &o : {QByteArray("OD\r\n"), QByteArray("O\r\n")})
        if (job->option.isEmpty() && stream.mid(c.pos(), o.size()) == o && c.expect(o))
            job->option = o.trimmed();
    QByteArray data;
    c.expect("N\r\nGW0,0,") && c.number(&job->rowBytes) && c.expect(",") && c.number(&job->rows) && c.expect(",")
        && c.take(job->rowBytes * job->rows, &data) && c.expect("\r\nP") && c.number(&job->copies, true)
        && c.expect("\r\n") && c.expectEnd();
    *error = c.error();
    if (!error->isEmpty())
        return false;
    job->image = fromRows(data, job->rowBytes, job->rows, false);
    return true;
}

// EZPL as a printer reads it: CR-ended commands, Q with raw rows of the announced size, 1 bits printed.
bool parseEzpl(const QByteArray &stream, EzplJob *job, QString *error)
{
    StreamCursor c(stream);
    int darkness = 0, x = 0;
    c.expect("^Q") && c.number(&job->lengthMm, true) && c.expect(",") && c.number(&job->gapMm) && c.expect("\r^W")
        && c.number(&job->widthMm, true) && c.expect("\r^S") && c.number(&job->speed) && c.expect("\r^H");
    // The number is parsed only to check its form; the job keeps the text from here to the CR,
    // exactly as spelled. The x offset below works the same way.
    const int darknessAt = c.pos();
    c.number(&darkness) && c.expect("\r^P") && c.number(&job->copies, true) && c.expect("\r^R");
    job->darkness = stream.mid(darknessAt, stream.indexOf('\r', darknessAt) - darknessAt);
    const int xAt = c.pos();
    c.number(&x) && c.expect("\r~Q");
    job->xOffset = stream.mid(xAt, stream.indexOf('\r', xAt) - xAt);
    const int yAt = c.pos();
    QByteArray y;
    c.until('\r', &y);
    job->yOffset = stream.mid(yAt, y.size());
    // The value needs a sign, then 0 to 100 without leading zeros. Turning the number back to text
    // catches the rest: +05 becomes 5 and differs from 05, and in +1a toUInt() fails with 0, which
    // differs from 1a. +0, -0 and -100 pass.
    if (!(y.size() >= 2 && (y[0] == '+' || y[0] == '-') && y.mid(1).toUInt() <= 100 && QByteArray::number(y.mid(1).toUInt()) == y.mid(1)))
        return *error = QStringLiteral("bad ~Q value ") + QString::fromLatin1(y), false;
    for (const QByteArray &m : {QByteArray("^AT\r"), QByteArray("^AD\r")})
        if (stream.mid(c.pos(), m.size()) == m && c.expect(m))
            job->media = m.trimmed();
    QByteArray data;
    c.expect("^L\rQ0,0,") && c.number(&job->rowBytes) && c.expect(",") && c.number(&job->rows) && c.expect("\r")
        && c.take(job->rowBytes * job->rows, &data) && c.expect("\rE\r") && c.expectEnd();
    *error = c.error();
    if (!error->isEmpty())
        return false;
    job->image = fromRows(data, job->rowBytes, job->rows, true);
    return true;
}

namespace {

QByteArray spelledControls(QByteArray text)
{
    return text.replace("\x02", "<STX>").replace("\x03", "<ETX>").replace("\x1B", "<ESC>")
        .replace("\r", "<CR>").replace("\n", "<LF>");
}

// minimum is a lower bound only: with 4, both 0012 and 00012 pass. Callers that need an exact
// length have to fix it themselves.
bool digitsOnly(const QByteArray &text, int minimum)
{
    if (text.size() < minimum)
        return false;
    for (char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

bool isName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 16)
        return false;
    for (char ch : name)
        if (uchar(ch) < 0x20 || uchar(ch) > 0x7E)
            return false;
    return true;
}

// One line of a DPL label format; the quantity and the end are taken by the caller.
bool formatLine(const QByteArray &line, const QByteArray &stored, bool *placed)
{
    if (line.size() == 3 && line[0] == 'D')
        return digitsOnly(line.mid(1), 2);
    if (line.size() == 3 && line[0] == 'H')
        return digitsOnly(line.mid(1), 2);
    if (line.size() == 2 && line[0] == 'P')
        return line[1] >= 'A' && line[1] <= 'Z';
    if (line.size() == 5 && (line[0] == 'C' || line[0] == 'R'))
        return digitsOnly(line.mid(1), 4);
    // A field record: rotation, Y (a stored image), width and height multipliers, three
    // unused digits, row and column in four digits each, then the image's name.
    if (line.size() > 15 && line[0] >= '1' && line[0] <= '4' && line[1] == 'Y'
        && line[2] >= '1' && line[2] <= '9' && line[3] >= '1' && line[3] <= '9' && digitsOnly(line.mid(4, 11), 11)) {
        // In 1Y1100000100020IMG the first 15 characters are the record, with row 0010 and column
        // 0020, and IMG is the name, which has to equal the downloaded one. placed is set on that
        // match and not reset, so one good record is enough for the final check.
        if (line.mid(15) != stored)
            return false;
        *placed = true;
        return true;
    }
    return false;
}

} // namespace

bool parseDpl(const QByteArray &stream, DplJob *job, QString *error)
{
    const auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    StreamCursor c(stream);
    bool formatOpen = false, formatClosed = false, placed = false, deleted = false, quantity = false;
    QByteArray line;
    while (!c.atEnd()) {
        if (formatOpen) {
            if (!c.until('\r', &line))
                return fail(QStringLiteral("a label format line without CR"));
            job->text += spelledControls(line) + "<CR>";
            if (line == "E") {
                formatOpen = false;
                formatClosed = true;
                continue;
            }
            // Q0005 gives 0005 with or without STX, and Q-001 gives -001, that is -1 copies. A
            // bare Q leaves count empty, falls through to formatLine() and is refused there.
            const QByteArray count = line.startsWith("\x02Q") ? line.mid(2) : line.startsWith('Q') ? line.mid(1) : QByteArray();
            if (!count.isEmpty()) {
                // Four digits at least, a minus sign counted among them.
                if (!digitsOnly(count.startsWith('-') ? count.mid(1) : count, count.startsWith('-') ? 3 : 4))
                    return fail(QStringLiteral("bad quantity ") + QString::fromLatin1(spelledControls(line)));
                job->copies = count.toInt();
                quantity = true;
            } else if (!formatLine(line, job->name, &placed)) {
                return fail(QStringLiteral("bad label format line ") + QString::fromLatin1(spelledControls(line)));
            }
            job->formatLines.append(spelledControls(line));
            continue;
        }
        uchar stx = 0;
        c.byte(&stx);
        if (stx != 0x02)
            return fail(QStringLiteral("at byte %1: a command without STX").arg(c.pos() - 1));
        if (!c.until('\r', &line) || line.isEmpty())
            return fail(QStringLiteral("at byte %1: a command without CR").arg(c.pos()));
        job->text += "<STX>" + spelledControls(line) + "<CR>";
        const char command = line[0];
        const QByteArray argument = line.mid(1);
        bool ok = true;
        switch (command) {
        case 'm': case 'd': ok = argument.isEmpty(); break;
        case 'M': ok = digitsOnly(argument, 4); break;
        case 'K': ok = (argument.startsWith('W') && digitsOnly(argument.mid(1), 4))
                      || argument == "cMTT" || argument == "cMTD"; break;
        case 'L': ok = argument.isEmpty() && !formatClosed && !job->name.isEmpty(); formatOpen = true; break;
        case 'I': {
            // Module, format and name; the file itself follows the CR.
            if (!job->name.isEmpty() || argument.size() < 3 || argument[0] < 'A' || argument[0] > 'Z'
                || argument[1] != 'P' || !isName(argument.mid(2)))
                return fail(QStringLiteral("bad image download ") + QString::fromLatin1(spelledControls(line)));
            job->module = argument[0];
            job->format = argument[1];
            job->name = argument.mid(2);
            // A PCX file may contain CR, so its end can't be found by searching; pcxLength()
            // measures it instead. A negative length means failure, and error is passed on as
            // pcxLength() left it.
            const int length = pcxLength(stream, c.pos(), error);
            if (length < 0)
                return false;
            c.take(length, &job->pcx);
            if (!c.expect("\r"))
                return fail(QStringLiteral("the image data do not end with CR: ") + c.error());
            job->text += "<PCX><CR>";
            break;
        }
        // The argument repeats module and name with G between them: after the download line IDPIMG
        // the matching deletion is xDGIMG.
        case 'x': ok = formatClosed && argument.size() > 2 && argument[0] == job->module && argument[1] == 'G'
                      && argument.mid(2) == job->name; deleted = ok; break;
        case 'z': ok = deleted && argument.size() == 1 && argument[0] == job->module; break;
        default: ok = false;
        }
        if (!ok)
            return fail(QStringLiteral("bad command ") + QString::fromLatin1(spelledControls("\x02" + line)));
    }
    // Each command was checked by itself; these last tests catch a stream that leaves a step out
    // or stops early.
    if (formatOpen || !formatClosed)
        return fail(QStringLiteral("no whole label format"));
    if (!placed || !quantity)
        return fail(QStringLiteral("the label format places no stored image or has no quantity"));
    if (!deleted)
        return fail(QStringLiteral("the stored image is not deleted"));
    return true;
}

// The image download: ESC "." frames the data, ESC ESC inside it stands for one ESC.
bool splitDownload(const QByteArray &stream, QByteArray *text, QByteArray *pcx, QString *error)
{
    const QByteArray open = "d PCX;ORVLBL\r\x1B.";
    const int at = stream.indexOf(open);
    if (at < 0) {
        *error = QStringLiteral("no image download");
        return false;
    }
    int p = at + open.size();
    pcx->clear();
    while (true) {
        if (p + 1 >= stream.size()) {
            *error = QStringLiteral("the data are not closed");
            return false;
        }
        if (stream[p] == '\x1B') {
            // The bytes 41 1B 1B 42 give 41 1B 42. Both bytes of the pair are skipped at once;
            // otherwise the second ESC would be read with the byte after it as a new pair or as
            // the end.
            if (stream[p + 1] == '\x1B') {
                pcx->append('\x1B');
                p += 2;
                continue;
            }
            if (stream[p + 1] == '.')
                break;
            *error = QStringLiteral("a single ESC inside the data");
            return false;
        }
        pcx->append(stream[p++]);
    }
    // The length is measured after unescaping, because the doubled ESC bytes are not part of the
    // file.
    const int length = pcxLength(*pcx, 0, error);
    if (length < 0)
        return false;
    if (length != pcx->size()) {
        *error = QStringLiteral("%1 bytes after the PCX file").arg(pcx->size() - length);
        return false;
    }
    *text = stream.left(at + open.size()) + "<PCX>" + stream.mid(p);
    return true;
}

// TPCL as a printer reads it: LF-ended commands; each {SG carries a TOPIX block with its
// 16-bit length, rows as change flags against the last changed row, three levels deep.
bool parseTpcl(const QByteArray &stream, float dotsPerMm, int yOffsetMm, TpclJob *job, QString *error)
{
    StreamCursor c(stream);
    int n = 0;
    c.expect("TEC BARCODE PRINTER JOB START\n{AY;") && c.number(&n, true) && c.expect(",");
    c.until('\n', &job->text);
    // 34 is the length of the opening text: 29 characters, LF and the four of {AY;. The slice goes
    // up to the cursor, so it also holds the number, the comma and the LF that until() leaves out.
    job->text = "TEC BARCODE PRINTER JOB START\n{AY;" + stream.mid(34, c.pos() - 34);
    QByteArray line;
    c.until('\n', &line);
    job->text += line + '\n';
    c.expect("{C|}\n");
    job->text += "{C|}\n";
    QList<QList<QByteArray>> rows;
    QList<QByteArray> all;
    while (stream.mid(c.pos(), 4) == "{SG;") {
        int x = 0, y = 0, w = 0;
        QByteArray lengthBytes, block;
        // The length has its high byte first: 01 2C is 300. && evaluates from left to right, so
        // lengthBytes is indexed only after take() has succeeded.
        c.expect("{SG;") && c.leastDigits(4, &x) && c.expect(",") && c.leastDigits(4, &y) && c.expect(",")
            && c.leastDigits(4, &w) && c.expect(",0300,3,") && c.take(2, &lengthBytes)
            && c.take((uchar(lengthBytes[0]) << 8) | uchar(lengthBytes[1]), &block) && c.expect("|}\n");
        if (!c.error().isEmpty())
            break;
        job->text += "{SG;" + QByteArray::number(x).rightJustified(4, '0') + ",<SG>|}\n";
        job->blocks.append(block);
        job->width = w;
        // y is in tenths of a millimetre and includes the offset: y 120 with an offset of 2 mm and
        // 8 dots per mm is (120 - 20) * 8 / 10 = row 80. It must equal the number of rows decoded
        // so far, so bands follow each other without gap or overlap.
        const int firstRow = int(std::lround((y - yOffsetMm * 10) * double(dotsPerMm) / 10.0));
        if (firstRow != all.size())
            return *error = QStringLiteral("band at row %1 placed at row %2").arg(all.size()).arg(firstRow), false;
        const int rowBytes = (w + 7) / 8;
        // Each band starts against a blank row, so it can be decoded without the one before it.
        QByteArray reference(rowBytes, '\0');
        int p = 0;
        const auto next = [&](uchar *b) {
            if (p >= block.size())
                return false;
            *b = uchar(block[p++]);
            return true;
        };
        while (p < block.size()) {
            uchar rowFlag = 0;
            next(&rowFlag);
            // A zero flag leaves row as this copy, so one byte is enough to repeat the reference.
            QByteArray row = reference;
            for (int k = 0; k < 8; ++k) {
                if (!(rowFlag & (0x80 >> k)))
                    continue;
                uchar first = 0;
                if (!next(&first))
                    return *error = QStringLiteral("block ends in a row"), false;
                for (int j = 0; j < 8; ++j) {
                    if (!(first & (0x80 >> j)))
                        continue;
                    uchar second = 0;
                    if (!next(&second))
                        return *error = QStringLiteral("block ends in a row"), false;
                    for (int i = 0; i < 8; ++i) {
                        if (!(second & (0x80 >> i)))
                            continue;
                        // Row flag 40, first flag 80 and second flag 20 (hex) give k 1, j 0 and i
                        // 2, thus byte 66. The highest index is 511, which limits changes to the
                        // first 512 bytes of a row.
                        const int index = k * 64 + j * 8 + i;
                        uchar b = 0;
                        if (index >= rowBytes || !next(&b))
                            return *error = QStringLiteral("byte %1 outside the row or the block").arg(index), false;
                        // Data bytes are differences: F0 in the reference and 0F in the block give
                        // FF, and a byte without a flag stays as it was.
                        row[index] = char(uchar(row[index]) ^ b);
                    }
                }
            }
            if (rowFlag)
                reference = row;
            all.append(row);
        }
    }
    QByteArray xs;
    c.expect("{XS;I,") && c.until('\n', &xs)
        && c.expect("TEC BARCODE PRINTER PAGE END\nTEC BARCODE PRINTER JOB END\n") && c.expectEnd();
    job->text += "{XS;I," + xs + "\nTEC BARCODE PRINTER PAGE END\nTEC BARCODE PRINTER JOB END\n";
    *error = c.error();
    if (!error->isEmpty())
        return false;
    const int rowBytes = (job->width + 7) / 8;
    // width is that of the last band, and fromRows() steps through the joined rows by its byte
    // count, so a row of another size would shift the rows after it. Widths of 17 and 24 dots both
    // make 3 bytes and pass together.
    for (const QByteArray &row : all)
        if (row.size() != rowBytes)
            return *error = QStringLiteral("graphic blocks of different widths"), false;
    job->image = fromRows(all.join(), rowBytes, all.size(), true);
    return true;
}

// SBPL as a printer reads it: STX ESC A ... ESC Z ETX blocks ending in LF; A1 gives the
// label size, GH wb hb carries wb x hb x 8 bytes in hexadecimal, 1 bits printed.
bool parseSbpl(const QByteArray &stream, SbplJob *job, QString *error)
{
    StreamCursor c(stream);
    while (!c.atEnd()) {
        QByteArray body;
        // The literal is split before A because A would otherwise be read as another hex digit of
        // the \x1B escape. The graphic is hexadecimal text, so the search for ETX does not stop
        // inside well-formed data.
        c.expect("\x02\x1B" "A") && c.until('\x03', &body) && c.expect("\n");
        if (!c.error().isEmpty())
            break;
        if (!body.endsWith("\x1BZ"))
            return *error = QStringLiteral("block without ESC Z"), false;
        body.chop(2);
        if (body.startsWith("\x1B" "A1")) {
            StreamCursor a(body);
            a.expect("\x1B" "A1") && a.fixedDigits(4, &job->height) && a.fixedDigits(4, &job->width) && a.expectEnd();
            if (!a.error().isEmpty())
                return *error = a.error(), false;
        }
        const int gh = body.indexOf("\x1BGH");
        if (gh >= 0) {
            StreamCursor g(body);
            QByteArray before, hex, after;
            // hb counts groups of 8 rows and each byte takes two digits: wb 2 and hb 1 mean 16
            // bytes in 32 digits.
            g.take(gh, &before) && g.expect("\x1BGH") && g.fixedDigits(3, &job->wb) && g.fixedDigits(3, &job->hb)
                && g.take(job->wb * job->hb * 8 * 2, &hex) && g.expect("\n") && g.until('\n', &after) && g.expectEnd();
            if (!g.error().isEmpty())
                return *error = g.error(), false;
            // Whole-buffer calls rather than loops of our own: a full canvas is megabytes.
            const QByteArray bytes = QByteArray::fromHex(hex);
            // fromHex() skips characters that are no hex digits, so the way back to text is what
            // finds them, along with lower-case digits: 0a comes back as 0A. Equality also proves
            // that bytes holds wb * hb * 8 bytes, which the row copies below rely on.
            if (bytes.toHex().toUpper() != hex)
                return *error = QStringLiteral("graphic data are not upper-case hexadecimal"), false;
            // A 1 bit of the data is a printed dot, a 0 bit of blank()'s table.
            job->graphic = blank(job->wb * 8, job->hb * 8);
            for (int y = 0; !job->graphic.isNull() && y < job->hb * 8; ++y)
                std::memcpy(job->graphic.scanLine(y), bytes.constData() + y * job->wb, size_t(job->wb));
            job->graphic.invertPixels();
            body = before + "\x1BGH" + body.mid(gh + 3, 6) + "<HEX>\n" + after + '\n';
        }
        job->text += "<STX><ESC>A" + body + "<ESC>Z<ETX><LF>";
    }
    job->text.replace("\x1B", "<ESC>").replace("\n", "<LF>");
    *error = c.error();
    // A label of no width or height has no graphic to carry.
    if (error->isEmpty() && job->width > 0 && job->height > 0 && (job->width > job->wb * 8 || job->height > job->hb * 8))
        *error = QStringLiteral("the label of A1 is larger than the graphic of GH");
    return error->isEmpty();
}

// The label as the printer prints it: the graphic turned back, on a width x height canvas.
QImage unturned(const SbplJob &job)
{
    // Dot (x, y) of the label is dot (width - 1 - x, height - 1 - y) of the graphic.
    if (job.width <= 0 || job.height <= 0 || job.width > job.graphic.width() || job.height > job.graphic.height())
        return blank(qMax(job.width, 0), qMax(job.height, 0));
    // Cutting comes before turning: the part of the graphic beyond the label lies right and
    // bottom, and turning first would bring it to the left and top. With width 100, label dot x 0
    // comes from graphic dot x 99.
    return job.graphic.copy(0, 0, job.width, job.height).mirrored(true, true);
}

// The run-length image: 0x40 0x02, width and height big-endian, then per row byte-sized runs
// of alternating colours starting with white, adding up to the row's whole bytes of dots,
// the last run white.
bool decodeBlock(const QByteArray &block, QImage *image, QString *error)
{
    if (block.size() < 6 || block[0] != '\x40' || block[1] != '\x02')
        return *error = QStringLiteral("no image header"), false;
    const int width = uchar(block[2]) << 8 | uchar(block[3]);
    const int height = uchar(block[4]) << 8 | uchar(block[5]);
    // Dots beyond the last whole byte are dropped: width 20 gives 16 dots.
    const int dots = width / 8 * 8;
    *image = blank(dots, height);
    int p = 6;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        int runs = 0;
        // The parity test makes the last run white: with 16 dots, runs of 4 and 12 reach the end
        // on a black run, so a third run of 0 must follow. Counted from 0, even runs are white and
        // odd ones black.
        while (x < dots || runs % 2 == 0) {
            if (p >= block.size())
                return *error = QStringLiteral("block ends in row %1").arg(y), false;
            const int length = uchar(block[p++]);
            // A white start of 200 dots therefore has to be split, for example into 127 white, 0
            // black and 73 white.
            if (runs == 0 && length > 127)
                return *error = QStringLiteral("first run of row %1 is %2").arg(y).arg(length), false;
            if (x + length > dots)
                return *error = QStringLiteral("row %1 is longer than %2 dots").arg(y).arg(dots), false;
            if (runs % 2)
                for (int i = 0; i < length; ++i)
                    ink(*image, x + i, y);
            x += length;
            ++runs;
        }
    }
    if (p != block.size())
        return *error = QStringLiteral("%1 bytes after the last row").arg(block.size() - p), false;
    return true;
}

bool parseDp(const QByteArray &stream, DpJob *job, QString *error)
{
    StreamCursor c(stream);
    QByteArray line;
    while (c.until('\n', &line)) {
        if (!line.endsWith('\r'))
            return *error = QStringLiteral("line without CR LF"), false;
        job->text += line + '\n';
        if (line.startsWith("PP")) {
            int size = 0;
            StreamCursor pp(line);
            int x = 0, y = 0;
            // x and y are read for their form only and dropped. size is needed because the image
            // is binary and a search for LF could stop inside it.
            pp.expect("PP") && pp.number(&x) && pp.expect(",") && pp.number(&y) && pp.expect(":PRBUF ")
                && pp.number(&size) && pp.expect("\r") && pp.expectEnd();
            if (!pp.error().isEmpty())
                return *error = pp.error(), false;
            c.take(size, &job->block) && c.expect("\r\n");
            job->text += "<IMAGE>\r\n";
            QByteArray last;
            c.until('\n', &last) && c.expectEnd();
            job->text += last + '\n';
            break;
        }
    }
    *error = c.error();
    if (!error->isEmpty())
        return false;
    job->text.replace("\r", "<CR>").replace("\n", "<LF>");
    return decodeBlock(job->block, &job->image, error);
}

// dotsPerMm and yOffsetMm matter only for TPCL, and readPcx only for DPL and JSCRIPT. Where a
// branch ends in a comma expression, image is assigned only after the parser returned true, so a
// failed parse leaves it as it was.
bool decodeLabel(const QString &key, const QByteArray &stream, float dotsPerMm, int yOffsetMm, QImage *image,
                 QString *error, PcxReader readPcx)
{
    error->clear();
    if (key == QLatin1String("ZPL")) {
        ZplJob job;
        if (!parseZpl(stream, &job, error))
            return false;
        // Both counts must agree and divide evenly: 800,800,100 is 8 rows. With bytesPerRow 0 the
        // total must be 0 too, a case split off to avoid dividing by zero.
        if (job.total != job.fieldCount || (job.bytesPerRow ? job.total % job.bytesPerRow : job.total))
            return *error = QStringLiteral("byte counts %1,%2,%3").arg(job.total).arg(job.fieldCount).arg(job.bytesPerRow), false;
        const int rows = job.bytesPerRow ? job.total / job.bytesPerRow : 0;
        // An empty graphic is a valid label: image becomes null and the result is still true, so a
        // null image by itself is no sign of failure to the caller.
        if (rows == 0)
            return job.data.isEmpty() ? (*image = QImage(), true) : (*error = QStringLiteral("data without rows"), false);
        *image = decodeGraphic(job.data, job.bytesPerRow, rows, error);
        return !image->isNull();
    }
    if (key == QLatin1String("TSPL")) {
        TsplJob job;
        return parseTspl(stream, &job, error) && (*image = job.image, true);
    }
    if (key == QLatin1String("EPL")) {
        EplJob job;
        return parseEpl(stream, &job, error) && (*image = job.image, true);
    }
    if (key == QLatin1String("EZPL")) {
        EzplJob job;
        return parseEzpl(stream, &job, error) && (*image = job.image, true);
    }
    // Both languages carry a PCX file and differ in how it is cut from the stream. Here a null
    // image from readPcx does mean failure.
    if (key == QLatin1String("DPL") || key == QLatin1String("JSCRIPT")) {
        QByteArray pcx;
        if (key == QLatin1String("DPL")) {
            DplJob job;
            if (!parseDpl(stream, &job, error))
                return false;
            pcx = job.pcx;
        } else {
            QByteArray text;
            if (!splitDownload(stream, &text, &pcx, error))
                return false;
        }
        *image = readPcx(pcx, error);
        return !image->isNull();
    }
    if (key == QLatin1String("TPCL")) {
        TpclJob job;
        return parseTpcl(stream, dotsPerMm, yOffsetMm, &job, error) && (*image = job.image, true);
    }
    if (key == QLatin1String("SBPL")) {
        SbplJob job;
        return parseSbpl(stream, &job, error) && (*image = unturned(job), true);
    }
    if (key == QLatin1String("DP")) {
        DpJob job;
        return parseDp(stream, &job, error) && (*image = job.image, true);
    }
    *error = QStringLiteral("no decoder for ") + key;
    return false;
}

} // namespace TranslatorDecoders
