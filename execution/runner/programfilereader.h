#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

// Bounded little- or big-endian reads from a file image: every read outside
// the data fails instead of reading past the end, so a truncated or hostile
// file can only be refused.
class ProgramFileReader
{
public:
    explicit ProgramFileReader(const QByteArray &data, bool bigEndian = false) : m_data(data), m_big(bigEndian) {}

    bool has(uint64_t offset, uint64_t size) const
    {
        const uint64_t total = uint64_t(m_data.size());
        return offset <= total && size <= total - offset;
    }

    bool u8(uint64_t off, uint8_t &v) const { return read(off, 1, v); }
    bool u16(uint64_t off, uint16_t &v) const { return read(off, 2, v); }
    bool u32(uint64_t off, uint32_t &v) const { return read(off, 4, v); }
    bool u64(uint64_t off, uint64_t &v) const { return read(off, 8, v); }

    // 4 or 8 bytes, by the file's class.
    bool word(uint64_t off, bool wide, uint64_t &v) const
    {
        if (wide)
            return u64(off, v);
        uint32_t w = 0;
        if (!u32(off, w))
            return false;
        v = w;
        return true;
    }

    // A NUL-terminated string starting at off, not crossing limit.
    QByteArray cString(uint64_t off, uint64_t limit) const
    {
        const uint64_t total = std::min<uint64_t>(limit, uint64_t(m_data.size()));
        if (off >= total)
            return QByteArray();
        const char *begin = m_data.constData() + off;
        const void *nul = memchr(begin, 0, size_t(total - off));
        const size_t len = nul ? size_t(static_cast<const char *>(nul) - begin) : size_t(total - off);
        return QByteArray(begin, qsizetype(len));
    }

    QByteArray slice(uint64_t off, uint64_t size) const
    {
        if (!has(off, size))
            return QByteArray();
        return m_data.mid(qsizetype(off), qsizetype(size));
    }

    uint64_t size() const { return uint64_t(m_data.size()); }

private:
    template <typename T> bool read(uint64_t off, int n, T &v) const
    {
        if (!has(off, uint64_t(n)))
            return false;
        const auto *p = reinterpret_cast<const unsigned char *>(m_data.constData() + off);
        uint64_t r = 0;
        for (int i = 0; i < n; ++i)
            r |= uint64_t(p[m_big ? n - 1 - i : i]) << (8 * i);
        v = T(r);
        return true;
    }

    const QByteArray &m_data;
    bool m_big;
};
