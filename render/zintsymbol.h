#ifndef ZINTSYMBOL_H
#define ZINTSYMBOL_H

#include <QByteArray>
#include <QString>

struct zint_symbol;

// Owns one zint symbol for its whole life (ZBarcode_Create .. ZBarcode_Delete), so that no
// return path can leak it. Only encoding is used: the renderer paints the module matrix itself.
class ZintSymbol
{
public:
    explicit ZintSymbol(int symbology);
    ~ZintSymbol();
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;

    int symbology() const;           // symbol->symbology
    void setOption1(int option);     // symbol->option_1
    void setOption2(int option);     // symbol->option_2

    // ZBarcode_Encode; any non-zero result (warnings included) is a failure for the caller.
    int encode(const QByteArray &bytes);
    void clear();                    // ZBarcode_Clear

    int rows() const;                // symbol->rows
    int width() const;               // symbol->width
    QString text() const;            // symbol->text (UTF-8)
    QString errorText() const;       // symbol->errtxt (UTF-8)
    // symbol->encoded_data, by zint's module_is_set rule; false outside the matrix.
    bool isSet(int row, int column) const;
    // symbol->row_height[row] in modules. zint stores 0 for rows that share what is left of
    // symbol->height; those get their share, as zint's own renderers give it (at least 1).
    int rowHeight(int row) const;

    // Takes over another symbol's encoding result (matrix, sizes, texts) and its option_2.
    void copyEncodingFrom(const ZintSymbol &other);

private:
    zint_symbol *m_symbol;
};

// True when the module at (row, column) is dark.
bool moduleIsSet(const ZintSymbol &symbol, int row, int column);
// Calls paint(first, count, dark) for each run of equal modules along a row, left to right:
// one rectangle per run covers the dots of its modules' rectangles, in far fewer painter calls.
template <typename Paint>
void forEachModuleRun(const ZintSymbol &symbol, int row, Paint paint)
{
    const int width = symbol.width();
    int first = 0;
    while (first < width) {
        const bool dark = moduleIsSet(symbol, row, first);
        int end = first + 1;
        while (end < width && moduleIsSet(symbol, row, end) == dark)
            ++end;
        paint(first, end - first, dark);
        first = end;
    }
}

// k times the sum of the row heights: the symbol's height in dots when each unit is k dots.
qint64 rowHeightSum(const ZintSymbol &symbol, int k);

#endif
