/*
 * Owns one zint symbol, through which bytes are encoded and the resulting module matrix, row
 * heights and texts are read back. The setters and encode act on that symbol, and the readers see
 * what the last encode or copyEncodingFrom left in it. When zint cannot create the symbol the
 * pointer stays null: the setters do nothing, encode reports a memory error and the sizes read as
 * 0.
 */
#include "zintsymbol.h"

#include <zint.h>

#include <cmath>
#include <cstring>

namespace {

// Taken from the declaration of the array, so the bounds follow the zint header in use; a row of
// 18 bytes would give 144 columns.
constexpr int matrixRows = int(sizeof(zint_symbol::encoded_data) / sizeof(zint_symbol::encoded_data[0]));
constexpr int matrixColumns = int(sizeof(zint_symbol::encoded_data[0]) * 8);

// Reads at most capacity bytes, so a field filled to its end without a terminator is not overrun.
QString fromUtf8Field(const char *field, std::size_t capacity)
{
    return QString::fromUtf8(field, int(strnlen(field, capacity)));
}

} // namespace

ZintSymbol::ZintSymbol(int symbology)
    : m_symbol(ZBarcode_Create())
{
    if (m_symbol)
        m_symbol->symbology = symbology;
}

ZintSymbol::~ZintSymbol()
{
    if (m_symbol)
        ZBarcode_Delete(m_symbol);
}

int ZintSymbol::symbology() const
{
    return m_symbol ? m_symbol->symbology : 0;
}

void ZintSymbol::setOption1(int option)
{
    if (m_symbol)
        m_symbol->option_1 = option;
}

void ZintSymbol::setOption2(int option)
{
    if (m_symbol)
        m_symbol->option_2 = option;
}

int ZintSymbol::encode(const QByteArray &bytes)
{
    if (!m_symbol)
        return ZINT_ERROR_MEMORY;
    return ZBarcode_Encode(m_symbol, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
}

void ZintSymbol::clear()
{
    if (m_symbol)
        ZBarcode_Clear(m_symbol);
}

int ZintSymbol::rows() const
{
    return m_symbol ? qBound(0, m_symbol->rows, matrixRows) : 0;
}

int ZintSymbol::width() const
{
    return m_symbol ? qBound(0, m_symbol->width, matrixColumns) : 0;
}

QString ZintSymbol::text() const
{
    if (!m_symbol)
        return QString();
    return fromUtf8Field(reinterpret_cast<const char *>(m_symbol->text), sizeof(m_symbol->text));
}

QString ZintSymbol::errorText() const
{
    if (!m_symbol)
        return QStringLiteral("Insufficient memory");
    return fromUtf8Field(m_symbol->errtxt, sizeof(m_symbol->errtxt));
}

// The bounds are those of the array, not of the encoded symbol. Column 13, for example, is bit 5
// of byte 1.
bool ZintSymbol::isSet(int row, int column) const
{
    if (!m_symbol || row < 0 || column < 0 || row >= matrixRows || column >= matrixColumns)
        return false;
    // zint 2.11 packs eight modules per byte, lowest bit first.
    return (m_symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

int ZintSymbol::rowHeight(int row) const
{
    const int count = rows();
    if (row < 0 || row >= count)
        return 0;
    const float own = m_symbol->row_height[row];
    if (own > 0)
        return qMax(1, int(std::lround(own)));
    float fixed = 0;
    int shared = 0;
    for (int i = 0; i < count; ++i) {
        if (m_symbol->row_height[i] > 0)
            fixed += m_symbol->row_height[i];
        else
            ++shared;
    }
    // With a height of 50 and rows of 10, 0 and 0, fixed is 10 and shared is 2, so each open row
    // gets 20.
    const float share = (m_symbol->height - fixed) / float(qMax(1, shared));
    // Negated so that a NaN share also ends up as 1.
    if (!(share >= 1))
        return 1;
    return int(std::lround(qMin(share, 1.0e6f)));
}

void ZintSymbol::copyEncodingFrom(const ZintSymbol &other)
{
    // Source and target must differ, as memcpy is undefined for overlapping memory.
    if (!m_symbol || !other.m_symbol || m_symbol == other.m_symbol)
        return;
    // Only the plain output fields: the pointer members belong to each symbol.
    m_symbol->option_2 = other.m_symbol->option_2;
    m_symbol->rows = other.m_symbol->rows;
    m_symbol->width = other.m_symbol->width;
    m_symbol->height = other.m_symbol->height;
    std::memcpy(m_symbol->encoded_data, other.m_symbol->encoded_data, sizeof(m_symbol->encoded_data));
    std::memcpy(m_symbol->row_height, other.m_symbol->row_height, sizeof(m_symbol->row_height));
    std::memcpy(m_symbol->text, other.m_symbol->text, sizeof(m_symbol->text));
    std::memcpy(m_symbol->errtxt, other.m_symbol->errtxt, sizeof(m_symbol->errtxt));
}

bool moduleIsSet(const ZintSymbol &symbol, int row, int column)
{
    return symbol.isSet(row, column);
}

qint64 rowHeightSum(const ZintSymbol &symbol, int k)
{
    // Needs 64 bits: one shared row can reach 1,000,000 units, which a k of 3000 takes past the
    // int range.
    qint64 sum = 0;
    for (int i = 0; i < symbol.rows(); ++i)
        sum += symbol.rowHeight(i);
    return sum * k;
}
