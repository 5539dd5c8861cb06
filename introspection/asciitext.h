#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

// ASCII case-insensitive tests on symbol and section names, without the
// lower-cased copy per symbol that toLower() would allocate.
namespace AsciiText {

inline char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

inline bool equalsNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerWord[i])
            return false;
    return true;
}

inline bool containsNoCase(QByteArrayView text, QByteArrayView lowerWord)
{
    const qsizetype n = lowerWord.size();
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n && lower(text[i + k]) == lowerWord[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

} // namespace AsciiText
