/*
 * Builds a tab-separated symbol listing and saves it as a whole. listing passes the text fields
 * through escaped, so a tab or line break inside a name can't add a column or a row. escaped walks
 * the bytes and asks sequenceLength which of them form valid UTF-8. write takes the finished
 * bytes, checks the target path and replaces the file.
 */
#include "symbollisting.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// High nibble first, always two digits: byte 0x09 becomes the four characters \x09.
void appendEscape(QByteArray &out, uchar byte)
{
    static const char hex[] = "0123456789ABCDEF";
    out.append("\\x");
    out.append(hex[byte >> 4]);
    out.append(hex[byte & 0xF]);
}

bool isContinuation(uchar c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Length of the well-formed UTF-8 sequence at p (up to end), 0 when there is none.
int sequenceLength(const uchar *p, const uchar *end)
{
    // p must be below end, since the lead byte is read before any length check.
    const uchar lead = *p;
    int length = 0;
    uchar low = 0x80, high = 0xBF; // bounds of the second byte
    // 0xC0 and 0xC1 are left out: they could only start an overlong form of an ASCII character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which fits in two
        // bytes, so E0 80 80 is refused.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // go past U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The remaining length is tested first so that p[1] is read only inside the buffer: a final C3
    // leaves 1 byte of the 2 needed and gives 0.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    return length;
}

} // namespace

QByteArray SymbolListing::escaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    const auto *p = reinterpret_cast<const uchar *>(field.constData());
    const uchar *end = p + field.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            // The backslash is escaped too, so that "\x09" in a name reads back as typed.
            if (c < 0x20 || c == 0x7F || c == '\\')
                appendEscape(out, c);
            else
                out.append(char(c));
            ++p;
            continue;
        }
        const int length = sequenceLength(p, end);
        // U+0080..U+009F are control characters as well (NEL breaks lines for some readers).
        const bool c1Control = length == 2 && c == 0xC2 && p[1] <= 0x9F;
        // A malformed byte is escaped alone and the scan resumes right after it, so E2 41 gives
        // \xE2 and then A. A C1 control is well formed, so both its bytes are escaped: C2 85 gives
        // \xC2\x85.
        if (length == 0 || c1Control) {
            const int count = c1Control ? 2 : 1;
            for (int i = 0; i < count; ++i)
                appendEscape(out, p[i]);
            p += count;
            continue;
        }
        out.append(reinterpret_cast<const char *>(p), length);
        p += length;
    }
    return out;
}

QByteArray SymbolListing::listing(const QString &baseName, const std::vector<SymbolDetails> &symbols)
{
    QByteArray out = escaped(baseName.toUtf8()) + " symbol table: " + QByteArray::number(qulonglong(symbols.size())) +
                     (symbols.size() == 1 ? " symbol\n" : " symbols\n");
    out += "ADDRESS\tKIND\tBINDING\tSECTION\tENTRY\tNAME\n";
    for (const SymbolDetails &symbol : symbols) {
        out += "0x" + QByteArray::number(symbol.address, 16).rightJustified(16, '0');
        out += '\t' + escaped(symbol.kind);
        out += '\t' + escaped(symbol.binding);
        out += '\t' + escaped(symbol.section);
        // The tab is written in both cases, which keeps the name in the sixth column.
        out += symbol.isEntry ? "\t*" : "\t";
        out += '\t' + escaped(symbol.name);
        out += '\n';
    }
    return out;
}

QString SymbolListing::write(const QString &path, const QByteArray &bytes)
{
    // A relative path would land wherever the application happens to run.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("Chemin d'export non absolu : \"%1\"").arg(path);
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return QStringLiteral("Dossier d'export introuvable : %1").arg(QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir())
        return QStringLiteral("La cible d'export est un dossier : %1").arg(QDir::toNativeSeparators(path));
    // QSaveFile writes to a temporary file that takes the target's place only on commit. A short
    // write returns before commit, and the temporary file is then discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Impossible d'écrire %1 : %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Impossible d'écrire %1 : %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}
