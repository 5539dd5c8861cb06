#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

#include <cstring>

// Bounds-checked view of a file's bytes, little-endian unless `swapped`
// (a big-endian Mach-O file). Every range test is written as
// `off <= size && len <= size - off` so that offsets and lengths taken from
// a hostile file cannot wrap around.
class ByteReader
{
public:
    ByteReader(const uchar *data, quint64 size, bool swapped = false)
        : m_data(data), m_size(data ? size : 0), m_swapped(swapped)
    {
    }

    quint64 size() const { return m_size; }
    const uchar *data() const { return m_data; }
    bool swapped() const { return m_swapped; }

    bool fits(quint64 off, quint64 len) const { return off <= m_size && len <= m_size - off; }

    // The getters expect the caller to have checked fits(); outside the data they return 0.
    quint8 u8(quint64 off) const { return fits(off, 1) ? m_data[off] : 0; }
    quint16 u16(quint64 off) const { return read<quint16>(off); }
    quint32 u32(quint64 off) const { return read<quint32>(off); }
    quint64 u64(quint64 off) const { return read<quint64>(off); }

    // Bytes from off up to the first NUL, the end of the data or maxLen bytes,
    // whichever comes first. Empty when off is not inside the data.
    QByteArray cString(quint64 off, quint64 maxLen) const
    {
        if (off >= m_size)
            return {};
        const quint64 avail = std::min(m_size - off, maxLen);
        const void *nul = std::memchr(m_data + off, 0, avail);
        const quint64 len = nul ? quint64(static_cast<const uchar *>(nul) - (m_data + off)) : avail;
        return QByteArray(reinterpret_cast<const char *>(m_data + off), qsizetype(len));
    }

    // The same bytes as cString(), without a copy when a NUL ends them inside
    // the data: a view that stays NUL-terminated, valid while the data is.
    // Names the analyser replaces before it returns are read this way.
    QByteArray cStringView(quint64 off, quint64 maxLen) const
    {
        if (off >= m_size)
            return {};
        const quint64 avail = std::min(m_size - off, maxLen);
        // A NUL just past maxLen bytes ends the same bytes too.
        const void *nul = std::memchr(m_data + off, 0, size_t(std::min(m_size - off, avail + 1)));
        if (!nul)
            return cString(off, maxLen);
        const quint64 len = quint64(static_cast<const uchar *>(nul) - (m_data + off));
        return QByteArray::fromRawData(reinterpret_cast<const char *>(m_data + off), qsizetype(len));
    }

private:
    template <typename T> T read(quint64 off) const
    {
        if (!fits(off, sizeof(T)))
            return 0;
        const T value = qFromLittleEndian<T>(m_data + off);
        return m_swapped ? qbswap(value) : value;
    }

    const uchar *m_data;
    quint64 m_size;
    bool m_swapped;
};
