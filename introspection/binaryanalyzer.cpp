#include "binaryanalyzer.h"

#include "bytereader.h"
#include "demanglebound.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QMutex>
#include <QSequentialIterable>
#include <QtEndian>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

const int metaTypesRegistered = (BinaryAnalyzer::registerMetaTypes(), 0);

// Named so lupdate files these texts under the context they are looked up in.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(BinaryAnalyzer)
};

QMutex warningSinkMutex;
BinaryAnalyzer::WarningSink warningSink;

void warn(const QString &text)
{
    BinaryAnalyzer::WarningSink sink;
    {
        QMutexLocker lock(&warningSinkMutex);
        sink = warningSink;
    }
    if (sink)
        sink(text);
    else
        qWarning().noquote() << text;
}

// Reads the whole file, refusing anything above maxFileSize before
// allocating for it. Devices without a size are read in bounded chunks.
enum class ReadResult
{
    Ok,
    TooLarge,
    Failed
};

ReadResult readWhole(QFile &file, QByteArray &out)
{
    if (!file.isSequential()) {
        const qint64 size = file.size();
        if (size > BinaryAnalyzer::maxFileSize)
            return ReadResult::TooLarge;
        out = QByteArray(qsizetype(size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 got = file.read(out.data() + done, size - done);
            if (got < 0)
                return ReadResult::Failed;
            if (got == 0)
                break; // the file shrank while being read
            done += got;
        }
        out.truncate(qsizetype(done));
        return ReadResult::Ok;
    }
    constexpr qint64 chunk = 1 << 20;
    out.clear();
    for (;;) {
        if (qint64(out.size()) > BinaryAnalyzer::maxFileSize)
            return ReadResult::TooLarge;
        const qsizetype at = out.size();
        out.resize(at + chunk);
        const qint64 got = file.read(out.data() + at, chunk);
        if (got < 0)
            return ReadResult::Failed;
        out.truncate(at + qsizetype(got));
        if (got == 0)
            return ReadResult::Ok;
    }
}

enum class Demangling
{
    Done,
    NotMangled,
    OverBudget
};

// Demangles only what the bound lets through: the runtime demangler cannot
// be stopped once it prints. The bound is checked against twice the length
// allowed, as it counts generously; the length itself is checked on the
// result.
Demangling demangleWithin(const QByteArray &mangled, quint64 *budget, QByteArray &out)
{
    constexpr quint64 boundAllowed = 2 * BinaryAnalyzer::maxDemangledLength;
    if (mangled.size() > BinaryAnalyzer::maxDemangleLength || (budget && *budget == 0))
        return Demangling::OverBudget;
    const std::optional<quint64> bound = DemangleBound::outputBound(mangled, boundAllowed);
    if (!bound)
        return Demangling::NotMangled; // shown as stored, like a name that is not C++
    if (*bound > boundAllowed)
        return Demangling::OverBudget;
    int status = 0;
    char *text = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status != 0 || !text) {
        std::free(text);
        return Demangling::NotMangled;
    }
    const quint64 length = std::strlen(text);
    if (budget)
        *budget -= std::min(*budget, length);
    if (length > BinaryAnalyzer::maxDemangledLength) {
        std::free(text);
        return Demangling::OverBudget;
    }
    out = QByteArray(text, qsizetype(length));
    std::free(text);
    return Demangling::Done;
}

// The display names of one analysis, all demangled from one budget.
class DisplayNames
{
public:
    explicit DisplayNames(quint64 mangledBytes) : budget(BinaryAnalyzer::demangleBudget(mangledBytes)) {}

    // The name cut before its version suffix ('@'), and demangled when it is C++.
    static QByteArray cut(const QByteArray &rawName);
    QByteArray cleaned(const QByteArray &rawName);
    // The last rules, which depend on the symbol's address.
    static QByteArray finished(QByteArray text, quint64 address);

    quint64 refused = 0;

private:
    quint64 budget;
};

QByteArray DisplayNames::cut(const QByteArray &rawName)
{
    const qsizetype at = rawName.indexOf('@');
    return at >= 0 ? rawName.left(at) : rawName;
}

QByteArray DisplayNames::cleaned(const QByteArray &rawName)
{
    const QByteArray text = cut(rawName);
    // Only "_Z" names are mangled C++: bare type codes such as "i" are plain labels.
    if (!text.startsWith("_Z") || text.size() > BinaryAnalyzer::maxDemangleLength)
        return text;
    QByteArray result;
    switch (demangleWithin(text, &budget, result)) {
    case Demangling::Done:
        result.replace("std::__1::", "std::");
        result.replace("std::__cxx11::", "std::");
        if (const qsizetype paren = result.indexOf('('); paren >= 0)
            result.truncate(paren);
        BinaryAnalyzer::stripTemplates(result);
        return result;
    case Demangling::OverBudget:
        ++refused;
        return text;
    case Demangling::NotMangled:
        break;
    }
    return text;
}

QByteArray DisplayNames::finished(QByteArray text, quint64 address)
{
    if (text.startsWith("__"))
        text.remove(0, 1);
    if (text.trimmed().isEmpty())
        text = "SUB_" + QByteArray::number(address, 16).toUpper();
    return text;
}

// Owns the display names of one analysis. Names are packed NUL-terminated
// into shared blocks and each symbol's name is an implicitly shared slice of
// one: a dense file's names then cost their bytes, not an allocation each.
// A slice keeps its block alive like any shared QByteArray and detaches on
// the first change.
class NameStore
{
public:
    QByteArray add(const QByteArray &text)
    {
        const qsizetype need = text.size() + 1;
        if (text.isEmpty() || need > blockSize / 8)
            return QByteArray(text.constData(), text.size());
        if (need > capacity - used) {
            block = QByteArray(blockSize, Qt::Uninitialized);
            base = block.data(); // the only detach: the block is not yet shared
            capacity = block.size();
            used = 0;
        }
        std::memcpy(base + used, text.constData(), size_t(text.size()));
        base[used + text.size()] = '\0';
        QByteArray::DataPointer slice = block.data_ptr();
        slice.setBegin(base + used);
        slice.size = text.size();
        used += need;
        return QByteArray(std::move(slice));
    }

private:
    static constexpr qsizetype blockSize = 64 * 1024;
    QByteArray block;
    char *base = nullptr;
    qsizetype capacity = 0;
    qsizetype used = 0;
};

void applyDisplayNames(BinaryFileDetails &details)
{
    std::vector<SymbolDetails> &symbols = details.symbols;
    // An empty entry symbol names nothing: it must not mark unnamed symbols.
    const QByteArray entry = details.entrySymbol.toUtf8();
    if (!entry.isEmpty()) {
        for (SymbolDetails &symbol : symbols) {
            const QByteArray &q = symbol.name;
            const bool plain = q == entry;
            const bool underscored = q.size() == entry.size() + 1 && q.startsWith('_') &&
                                     std::memcmp(q.constData() + 1, entry.constData(), entry.size()) == 0;
            symbol.isEntry = plain || underscored;
        }
    }
    // The readers leave most raw names as views of the file: every symbol
    // gets its display name from the store. Mangled names go in name order,
    // so that each distinct one is demangled once (a library lists its
    // exports in two tables) and symbols of one name share its display
    // name, without a table of every name beside the symbols.
    NameStore store;
    std::vector<quint32> mangled;
    mangled.reserve(size_t(
        std::count_if(symbols.begin(), symbols.end(), [](const SymbolDetails &s) { return s.name.startsWith("_Z"); })));
    quint64 mangledBytes = 0;
    for (size_t i = 0; i < symbols.size(); ++i) {
        QByteArray &name = symbols[i].name;
        if (name.startsWith("_Z")) {
            mangled.push_back(quint32(i));
            mangledBytes += quint64(name.size());
        } else {
            name = store.add(DisplayNames::finished(DisplayNames::cut(name), symbols[i].address));
        }
    }
    std::sort(mangled.begin(), mangled.end(), [&](quint32 a, quint32 b) { return symbols[a].name < symbols[b].name; });
    DisplayNames names(mangledBytes);
    for (size_t k = 0; k < mangled.size();) {
        const QByteArray raw = symbols[mangled[k]].name;
        const QByteArray text = names.cleaned(raw);
        QByteArray shown; // the stored display name last given in this group
        for (; k < mangled.size() && symbols[mangled[k]].name == raw; ++k) {
            SymbolDetails &symbol = symbols[mangled[k]];
            const QByteArray finished = DisplayNames::finished(text, symbol.address);
            if (shown.isNull() || finished != shown)
                shown = store.add(finished);
            symbol.name = shown;
        }
    }
    if (names.refused != 0)
        warn(Tr::tr("%1 noms C++ affichés tels quels : leur forme lisible dépasse %2 Ko ou le budget du fichier.")
                 .arg(names.refused)
                 .arg(BinaryAnalyzer::maxDemangledLength >> 10));
}

void analyzeInto(BinaryFileDetails &details, const QString &baseName)
{
    const auto *bytes = reinterpret_cast<const uchar *>(details.rawData.constData());
    const quint64 length = quint64(details.rawData.size());
    const quint32 magic = qFromLittleEndian<quint32>(bytes);
    const quint32 low16 = magic & 0xFFFF;

    if (magic == 0xFEEDFACE || magic == 0xFEEDFACF || magic == 0xCEFAEDFE || magic == 0xCFFAEDFE) {
        BinaryAnalyzer::parseMachO(details, bytes, length, baseName);
    } else if (magic == 0xBEBAFECA || magic == 0xCAFEBABE) {
        const BinaryAnalyzer::Slice slice = BinaryAnalyzer::chooseSlice(details, bytes, length);
        BinaryAnalyzer::parseMachO(details, bytes + slice.offset, slice.length, baseName);
    } else if (low16 == 0x5A4D) {
        BinaryAnalyzer::parsePE(details, bytes, length);
    } else if (magic == 0x464C457F) {
        BinaryAnalyzer::parseELF(details, bytes, length);
    } else if (low16 == 0x8664 || low16 == 0x014C) {
        BinaryAnalyzer::parsePE(details, bytes, length);
    } else {
        details.valid = false;
        warn(QStringLiteral("Fichier non reconnu. Magic detecte: 0x%1").arg(magic, 8, 16, QLatin1Char('0')));
    }
    applyDisplayNames(details);
}

void reportFailure(BinaryFileDetails &details, const char *what)
{
    details.valid = false;
    // Names not yet replaced are views of the file: none may leave with the record.
    details.symbols.clear();
    warn(Tr::tr("Analyse du fichier interrompue : %1").arg(QString::fromLocal8Bit(what)));
}

} // namespace

void BinaryAnalyzer::setWarningSink(WarningSink sink)
{
    QMutexLocker lock(&warningSinkMutex);
    warningSink = std::move(sink);
}

void BinaryAnalyzer::registerMetaTypes()
{
    qRegisterMetaType<SymbolDetails>("SymbolDetails");
    qRegisterMetaType<SectionInfo>("SectionInfo");
    qRegisterMetaType<BinaryFileDetails>("BinaryFileDetails");
    // Registering the container also registers its conversion to an iterable
    // sequence, so a plug-in can walk the list it receives in a map.
    qRegisterMetaType<std::vector<SymbolDetails>>("std::vector<SymbolDetails>");
}

BinaryFileDetails BinaryAnalyzer::analyze(const QString &path)
{
    Q_UNUSED(metaTypesRegistered)
    BinaryFileDetails details;
    try {
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return details;
        const auto tooLarge = [&] {
            warn(Tr::tr("Fichier trop volumineux pour l'analyse (plus de %1 Mo) : %2")
                     .arg(maxFileSize >> 20)
                     .arg(QFileInfo(path).fileName()));
        };
        const qint64 size = file->isSequential() ? -1 : file->size();
        if (size > maxFileSize) {
            tooLarge();
            return details;
        }
        // Mapped, not read: the readers touch only the headers and tables
        // they walk, and the sections stay views until someone copies them.
        const uchar *mapped = size >= 64 ? file->map(0, size) : nullptr;
        if (mapped) {
            details.rawData = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
            details.backing = std::move(file);
        } else {
            // A device without a size, or a file that cannot be mapped.
            QByteArray data;
            switch (readWhole(*file, data)) {
            case ReadResult::TooLarge:
                tooLarge();
                return details;
            case ReadResult::Failed:
                return details;
            case ReadResult::Ok:
                break;
            }
            file->close();
            if (data.size() < 64)
                return details;
            details.rawData = data;
            details.backing = std::make_shared<const QByteArray>(std::move(data));
        }
        analyzeInto(details, QFileInfo(path).completeBaseName().toLower());
    } catch (const std::exception &e) {
        reportFailure(details, e.what());
    } catch (...) {
        reportFailure(details, "?");
    }
    return details;
}

BinaryFileDetails BinaryAnalyzer::analyzeData(const QByteArray &data, const QString &baseName)
{
    BinaryFileDetails details;
    if (data.size() < 64)
        return details;
    try {
        // The sections are views of the shared bytes, which the record keeps
        // even if the caller changes its own copy; bytes the caller only
        // lends (fromRawData) are copied.
        QByteArray owned = data;
        if (!owned.data_ptr().isMutable())
            owned = QByteArray(data.constData(), data.size());
        details.rawData = owned;
        details.backing = std::make_shared<const QByteArray>(owned);
        analyzeInto(details, baseName);
    } catch (const std::exception &e) {
        reportFailure(details, e.what());
    } catch (...) {
        reportFailure(details, "?");
    }
    return details;
}

bool BinaryAnalyzer::isTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char head[512];
    const qint64 got = file.read(head, sizeof head);
    return got <= 0 || std::memchr(head, 0, size_t(got)) == nullptr;
}

QString BinaryAnalyzer::platformTag(const BinaryFileDetails &details)
{
    QString system;
    switch (details.format) {
    case BinaryFileDetails::PECOFF:
        system = QStringLiteral("Windows");
        break;
    case BinaryFileDetails::ELF:
        system = details.arch == BinaryFileDetails::RISCV ? QStringLiteral("BareMetal") : QStringLiteral("Linux");
        break;
    case BinaryFileDetails::MachO:
        system = QStringLiteral("MacOS");
        break;
    default:
        system = QStringLiteral("Unknown");
    }
    return system + QLatin1Char('_') + FileArch::tagName(details.arch);
}

QString BinaryAnalyzer::summary(const BinaryFileDetails &details)
{
    if (!details.valid)
        return QStringLiteral("Analyse ABI : Format inconnu");
    static const char *const formatNames[] = {"Binaire Brut", "Mach-O", "ELF", "PE/COFF"};
    const char *format = details.format < 4 ? formatNames[details.format] : formatNames[0];
    const QString arch = FileArch::name(details.arch, QStringLiteral("Inconnue"));
    const QString align =
        details.alignment < 1024 ? QStringLiteral("4K") : QStringLiteral("%1K").arg(details.alignment / 1024);
    const QString ep = details.entryPoint == 0 ? QStringLiteral("N/A")
                                               : QStringLiteral("0x%1").arg(details.entryPoint, 0, 16).toUpper();
    return QStringLiteral("%1 %2 | Arch: %3 | Align: %4 | EP: %5")
        .arg(details.is64 ? QStringLiteral("64-bit") : QStringLiteral("32-bit"), QLatin1String(format), arch, align,
             ep);
}

// Removes template argument lists innermost and last first. Done right to
// left in one pass: each '<' pairs with the nearest unpaired '>' after it.
// The last remaining '<' without a '>' after it ends the work: the text is
// cut there when cutUnclosed, kept otherwise.
void BinaryAnalyzer::stripTemplates(QByteArray &text, bool cutUnclosed)
{
    if (!text.contains('<'))
        return;
    std::vector<qsizetype> closes;
    std::vector<std::pair<qsizetype, qsizetype>> cuts;
    qsizetype cutAt = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char c = text.at(i);
        if (c == '>') {
            closes.push_back(i);
        } else if (c == '<') {
            if (closes.empty()) {
                if (cutUnclosed)
                    cutAt = i;
                break;
            }
            cuts.emplace_back(i, closes.back());
            closes.pop_back();
        }
    }
    if (cutAt >= 0) {
        text.truncate(cutAt);
        return;
    }
    if (cuts.empty())
        return;
    QByteArray out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        if (it->first >= pos)
            out.append(text.constData() + pos, it->first - pos);
        pos = std::max(pos, it->second + 1);
    }
    out.append(text.constData() + pos, text.size() - pos);
    text = out;
}

QByteArray BinaryAnalyzer::demangled(const QByteArray &mangled, bool *ok, quint64 *budget)
{
    QByteArray result;
    const bool done = demangleWithin(mangled, budget, result) == Demangling::Done;
    if (ok)
        *ok = done;
    return result;
}

quint64 BinaryAnalyzer::demangleBudget(quint64 mangledBytes)
{
    // Real libraries demangle to less than twice their mangled names.
    return (quint64(1) << 20) + 3 * std::min<quint64>(mangledBytes, quint64(1) << 40);
}

QByteArray BinaryAnalyzer::displayName(const QByteArray &rawName, quint64 address)
{
    return DisplayNames::finished(DisplayNames(quint64(rawName.size())).cleaned(rawName), address);
}

BinaryAnalyzer::Slice BinaryAnalyzer::chooseSlice(BinaryFileDetails &details, const uchar *data, quint64 length)
{
    const ByteReader in(data, length);
    Slice whole{0, in.size()};
    if (!in.fits(0, 8))
        return whole;
    const quint32 count = qFromBigEndian<quint32>(data + 4);
    quint64 taken = 0;
    for (quint64 i = 0; i < std::max<quint64>(count, 1); ++i) {
        const quint64 entry = 8 + 20 * i;
        if (!in.fits(entry, 20))
            break;
        const quint32 cpu = qFromBigEndian<quint32>(data + entry);
        const quint32 offset = qFromBigEndian<quint32>(data + entry + 8);
        if (cpu == 0x01000007) {
            details.arch = BinaryFileDetails::X86_64;
            taken = offset;
            break;
        }
        if (cpu == 0x0100000C) {
            details.arch = BinaryFileDetails::ARM64;
            if (taken == 0)
                taken = offset;
        }
    }
    if (count == 0 || taken == 0 || taken >= in.size())
        return whole;
    Slice slice{taken, in.size() - taken};
    if (slice.length > 20) {
        const quint64 limit = std::min<quint64>(slice.length - 20, 16384);
        for (quint64 p = 0; p < limit; ++p) {
            const uchar *at = data + slice.offset + p;
            const quint32 magic = qFromLittleEndian<quint32>(at);
            if (magic != 0xFEEDFACF && magic != 0xCFFAEDFE)
                continue;
            quint32 commands = qFromLittleEndian<quint32>(at + 16);
            if (magic == 0xCFFAEDFE)
                commands = qbswap(commands);
            if (commands >= 1 && commands <= 999) {
                slice.offset += p;
                slice.length -= p;
                break;
            }
        }
    }
    return slice;
}
