#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// Reads the fuzzer's input from the front: fixed-size fields first, the rest as payload.
// Past the end every read gives 0, so every input is usable.
class FuzzInput
{
public:
    FuzzInput(const unsigned char *data, size_t size)
        : m_data(data), m_size(size)
    {
    }

    unsigned char byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    quint16 word() { return quint16(byte() | (byte() << 8)); }
    quint32 dword() { return quint32(word()) | (quint32(word()) << 16); }
    // Everything not read yet.
    QByteArray rest()
    {
        const QByteArray all(reinterpret_cast<const char *>(m_data + m_pos), int(m_size - m_pos));
        m_pos = m_size;
        return all;
    }
    // Up to size bytes.
    QByteArray take(int size)
    {
        const int n = int(qMin(size_t(qMax(size, 0)), m_size - m_pos));
        const QByteArray part(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += size_t(n);
        return part;
    }
    bool atEnd() const { return m_pos >= m_size; }

private:
    const unsigned char *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

#endif
