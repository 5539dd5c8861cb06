/*
 * Decides whether a deployed runner can be used and, when it cannot, copies the bundled one over
 * it. check() vets the names, builds both paths and asks fault() for a reason, where an empty one
 * means sound. fault() goes from cheap file tests to the ELF structure and then to a byte
 * comparison with the bundled file. After a copy attempt it runs again, so the result describes
 * the file on disk. A cancel can surface as a fault or as none, so it has to be looked at before a
 * reason is believed.
 */
#include "runnercheck.h"

#include "pluginfolders.h"
#include "pluginmessage.h"
#include "safefile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <elf.h>
#include <link.h>

namespace {

// Far above any runner; a larger file is not read into memory.
constexpr qint64 maxRunnerSize = 512LL * 1024 * 1024;

constexpr QFileDevice::Permissions ownerExecute = QFileDevice::ExeOwner | QFileDevice::ExeUser;

// The machine this code (and so the application) was built for.
constexpr unsigned char nativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char nativeData = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
constexpr quint16 nativeMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__i386__)
    EM_386;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#else
    EM_NONE;
#endif

// A table of count entries of entrySize bytes at offset lies inside size bytes.
bool fits(quint64 offset, quint64 count, quint64 entrySize, quint64 size)
{
    // Tested first because size - offset is unsigned and would wrap. Dividing instead of
    // multiplying keeps huge header values from overflowing: with size 100, offset 40 and entries
    // of 20, (100 - 40) / 20 = 3, so three entries fit and four do not.
    if (offset > size)
        return false;
    return entrySize == 0 || count <= (size - offset) / entrySize;
}

} // namespace

RunnerCheck::RunnerCheck(const QString &appPath, const QString &bundlePlugins, std::function<bool()> cancelled)
    : appPath(appPath), bundlePlugins(bundlePlugins), cancelled(std::move(cancelled))
{
}

bool RunnerCheck::acceptsNames(const QString &target, const QString &file)
{
    // Anchored at both ends because file becomes part of two paths: runner_v3 matches, while
    // runner_v and runner_v3/x do not.
    static const QRegularExpression runnerName(QRegularExpression::anchoredPattern(QStringLiteral("runner_v[0-9]+")));
    return target == PluginFolder::core && runnerName.match(file).hasMatch();
}

QString RunnerCheck::executableFault(const QByteArray &bytes)
{
    using Header = ElfW(Ehdr);
    using Segment = ElfW(Phdr);
    const quint64 size = quint64(bytes.size());
    if (size < EI_NIDENT || std::memcmp(bytes.constData(), ELFMAG, SELFMAG) != 0)
        return tr("pas un programme ELF");
    if (size < sizeof(Header))
        return tr("incomplet");
    Header header;
    // Copied out, since the byte array promises no alignment for the header type.
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (header.e_ident[EI_CLASS] != nativeClass || header.e_ident[EI_DATA] != nativeData ||
        header.e_machine != nativeMachine)
        return tr("programme d'une autre machine");
    // Position-independent executables carry ET_DYN, so both types have to pass.
    if (header.e_type != ET_EXEC && header.e_type != ET_DYN)
        return tr("pas un programme exécutable");
    // The loop below steps by sizeof(Segment), which is right only when the file uses that entry
    // size.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Segment))
        return tr("pas un programme exécutable");
    // Must precede the loop, which reads the program headers without further bounds tests. A
    // section table offset of 0 means there is no such table.
    if (!fits(header.e_phoff, header.e_phnum, header.e_phentsize, size) ||
        (header.e_shoff != 0 && !fits(header.e_shoff, header.e_shnum, header.e_shentsize, size)))
        return tr("incomplet");
    for (quint64 i = 0; i < header.e_phnum; ++i) {
        Segment segment;
        std::memcpy(&segment, bytes.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
        // Treated as one entry of p_filesz bytes: a file cut short inside a loaded segment is
        // caught here, and a segment with no file bytes passes if its offset lies within the file.
        if (segment.p_type == PT_LOAD && !fits(segment.p_offset, 1, segment.p_filesz, size))
            return tr("incomplet");
    }
    return QString();
}

QString RunnerCheck::fault(const QString &path, const QString &reference) const
{
    const QFileInfo info(path);
    // Tested before exists(), which follows links and would report a dangling one as absent.
    if (info.isSymLink())
        return tr("lien symbolique");
    if (!info.exists())
        return tr("absent");
    if (!info.isFile())
        return tr("pas un fichier ordinaire");
    if (!(info.permissions() & QFileDevice::ExeOwner))
        return tr("non exécutable");
    QByteArray bytes;
    const auto stop = [this] { return isCancelled(); };
    // If a cancel makes the read fail, this reason means nothing; check() drops it by asking
    // isCancelled() before using the fault.
    if (!SafeFile::read(path, &bytes, nullptr, maxRunnerSize, stop))
        return tr("illisible");
    const QString notExecutable = executableFault(bytes);
    if (!notExecutable.isEmpty())
        return notExecutable;
    if (!reference.isEmpty() && !isCancelled()) {
        // Both files are in memory already: comparing them is exact and reads
        // each byte once, where digests would run over both.
        QByteArray expected;
        if (SafeFile::read(reference, &expected, nullptr, maxRunnerSize, stop) && !isCancelled() && bytes != expected)
            return tr("différent de celui de l'application");
    }
    return QString();
}

RunnerCheck::Result RunnerCheck::check(const QString &target, const QString &file) const
{
    Result result;
    // A relative data folder would make the repair write wherever the process stands.
    if (!acceptsNames(target, file) || !QDir::isAbsolutePath(appPath)) {
        qWarning().noquote() << QStringLiteral("[Sentinel] Demande refusée :") << target << file;
        return result;
    }
    result.accepted = true;
    result.path = QDir::cleanPath(appPath + QLatin1Char('/') + PluginFolder::root + QLatin1Char('/') +
                                  PluginFolder::core + QLatin1Char('/') + file);
    const QString bundled = bundlePlugins + QLatin1Char('/') + file;
    const bool hasReference = SafeFile::isRegularFile(bundled);
    const QString reference = hasReference ? bundled : QString();

    result.fault = fault(result.path, reference);
    // A cancelled comparison proves nothing: never repair on it.
    if (isCancelled()) {
        result.cancelled = true;
        return result;
    }
    if (!result.fault.isEmpty() && hasReference) {
        QDir().mkpath(QFileInfo(result.path).path());
        if (SafeFile::copy(bundled, result.path, ownerExecute)) {
            result.repaired = true;
            qDebug().noquote() << QStringLiteral("[Sentinel] %1 rétabli : %2").arg(file, result.path);
        }
        // Runs even when the copy failed, so the fault describes the file as it is now and not as
        // it was before the attempt.
        result.fault = fault(result.path, reference);
        result.cancelled = isCancelled();
    }
    // A cancel can skip the comparison and leave the fault empty, so an empty fault alone does not
    // prove the runner sound.
    result.sound = result.fault.isEmpty() && !result.cancelled;
    return result;
}

QString RunnerCheck::consoleLine(const Result &result)
{
    return tr("Le programme d'exécution %1 est absent ou endommagé (%2) : Build & Run ne peut pas fonctionner.")
        .arg(result.path, result.fault);
}

QVariantMap RunnerCheck::reply(const Result &result)
{
    QVariantMap map{{MessageKey::success, result.sound}, {QStringLiteral("type"), QStringLiteral("runner")}};
    if (result.accepted)
        map.insert(QStringLiteral("repaired"), result.repaired);
    return map;
}
