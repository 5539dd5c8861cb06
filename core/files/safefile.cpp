/*
 * Reads, writes, copies and removes files through POSIX calls, reporting failures as a false
 * result plus an optional translated message. write() and copy() share one path: createTemporary()
 * opens a new file beside the target, the bytes go into it, and finish() renames it over the
 * target, so a reader sees the old content or the new, not a mixture. Sources are opened by
 * openRegular(), which turns away pipes, devices and folders. The remaining functions answer
 * questions about paths or delete trees, and no state is kept between calls.
 */
#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages go under the context "SafeFile".
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SafeFile)
};

// Callers may pass null when they don't want the message.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemError(int code)
{
    return qt_error_string(code);
}

// Closes the descriptor whatever path leaves the scope.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        // A failed openRegular() hands over -1, which is held without being closed.
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

// One write() may take part of the data: if 60 of 100 bytes go out, the next round sends the other
// 40 from data + 60. On failure the reason is left in errno for the caller.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno, so one is supplied; otherwise the loop could spin or
            // the caller would report a stale error.
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Opens a path for reading without blocking on a pipe or a device, and keeps
// it only when it is a regular file.
int openRegular(const QString &path, struct stat *info, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before its type
    // could be checked.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        setError(error, Text::tr("Impossible d'ouvrir « %1 » : %2").arg(path, systemError(errno)));
        return -1;
    }
    // The type is read from the open descriptor rather than the path, so the file checked is the
    // file later read.
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        ::close(fd);
        setError(error, Text::tr("« %1 » n'est pas un fichier ordinaire (tube nommé, périphérique ou dossier) : "
                                 "il n'est pas lu.")
                            .arg(path));
        return -1;
    }
    // Non-blocking mode was needed for the opening alone; later reads use the ordinary mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// A fresh file beside target that nobody else holds: created exclusively,
// never through a link, with a name no other writer uses.
int createTemporary(const QString &target, QString *temporary, QString *error)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Short enough for any file-name limit once the suffix is added.
    const QString base = info.fileName().left(120);
    struct stat current;
    // An existing regular target passes its mode on to the replacement, since the rename would
    // otherwise leave the new file's default mode. stat() follows links, so for a link the mode
    // comes from the file it points to.
    const bool keepMode = ::stat(QFile::encodeName(target).constData(), &current) == 0 && S_ISREG(current.st_mode);
    for (int attempt = 0; attempt < 32; ++attempt) {
        // Staying in the target's folder keeps the later rename within one directory. For "main.s"
        // the name is ".main.s.", a random number in base 36, then ".tmp".
        const QString candidate = folder + QStringLiteral("/.") + base + QLatin1Char('.') +
                                  QString::number(QRandomGenerator::system()->generate64(), 36) +
                                  QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (keepMode)
                ::fchmod(fd, current.st_mode & 07777);
            *temporary = candidate;
            return fd;
        }
        // Only a name collision is worth another try; a missing folder or denied access would fail
        // the same way 32 times.
        if (errno != EEXIST) {
            setError(error, Text::tr("Impossible de créer un fichier temporaire à côté de « %1 » : %2")
                                .arg(target, systemError(errno)));
            return -1;
        }
    }
    setError(
        error,
        Text::tr("Impossible de créer un fichier temporaire à côté de « %1 » : %2").arg(target, systemError(EEXIST)));
    return -1;
}

// A rename is recorded in the folder, so the folder needs its own fsync to make the new entry
// durable. This is best effort: the target is already replaced, and a failure is not reported.
void syncFolder(const QString &target)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Finishes a temporary file written through fd and puts it in place of
// target; on any failure the temporary file goes and target stays as it was.
bool finish(int fd, const QString &temporary, const QString &target, QFileDevice::Permissions added,
            SafeFile::Durability durability, QString *error)
{
    const QByteArray temporaryName = QFile::encodeName(temporary);
    bool ok = true;
    int code = 0;
    // Adds execute bits to the current mode and removes none: 0644 with ExeOwner becomes 0744.
    // Read and write flags in added have no effect.
    if (added) {
        struct stat info;
        if (::fstat(fd, &info) == 0) {
            mode_t mode = info.st_mode & 07777;
            if (added & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
                mode |= S_IXUSR;
            if (added & QFileDevice::ExeGroup)
                mode |= S_IXGRP;
            if (added & QFileDevice::ExeOther)
                mode |= S_IXOTH;
            ::fchmod(fd, mode);
        }
    }
    // Must come before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (durability == SafeFile::Durability::Synced && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    // Closes even after a failed fsync, but keeps the first error code. Some file systems report a
    // write error only at this point.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    // Replaces the target in one step. If the target is a link, the link itself is replaced, not
    // the file it points to.
    if (ok && std::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporaryName.constData());
        setError(error, Text::tr("Impossible de remplacer « %1 » : %2").arg(target, systemError(code)));
        return false;
    }
    if (durability == SafeFile::Durability::Synced)
        syncFolder(target);
    return true;
}

} // namespace

namespace SafeFile {

bool write(const QString &target, const QByteArray &bytes, Durability durability, QString *error)
{
    QString temporary;
    const int fd = createTemporary(target, &temporary, error);
    if (fd < 0)
        return false;
    if (!writeAll(fd, bytes.constData(), bytes.size())) {
        // Saved first because close() and unlink() may overwrite errno.
        const int code = errno;
        ::close(fd);
        ::unlink(QFile::encodeName(temporary).constData());
        setError(error, Text::tr("Écriture de « %1 » interrompue : %2").arg(target, systemError(code)));
        return false;
    }
    // finish() closes the descriptor and disposes of the temporary file on success and failure
    // alike, so nothing is left to clean up here.
    return finish(fd, temporary, target, {}, durability, error);
}

bool copy(const QString &source, const QString &target, QFileDevice::Permissions added, Durability durability,
          QString *error)
{
    struct stat info;
    Descriptor in(openRegular(source, &info, error));
    if (in.fd < 0)
        return false;
    QString temporary;
    const int fd = createTemporary(target, &temporary, error);
    if (fd < 0)
        return false;
    // As QFile::copy: the copy has the source's permissions.
    ::fchmod(fd, info.st_mode & 0777);
    char buffer[65536];
    // Copies in blocks of 64 KiB, so memory use does not grow with the file.
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0 || !writeAll(fd, buffer, n)) {
            const int code = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(temporary).constData());
            setError(error, Text::tr("Écriture de « %1 » interrompue : %2").arg(target, systemError(code)));
            return false;
        }
    }
    return finish(fd, temporary, target, added, durability, error);
}

// Prefers a hard link, which costs no copying but shares the file's content with the target. The
// backup therefore keeps the old bytes only if the target is next replaced by a rename, as write()
// does; writing into it in place would change both. A target that is missing, a link or not a
// regular file counts as success with no backup made.
bool keepBackup(const QString &target, const QString &backup, QString *error)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray backupName = QFile::encodeName(backup);
    struct stat info;
    if (::lstat(targetName.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    ::unlink(backupName.constData());
    // link() refuses an existing name, hence the unlink before it. File systems without hard links
    // fall through to a real copy.
    if (::link(targetName.constData(), backupName.constData()) == 0)
        return true;
    return copy(target, backup, {}, Durability::Flushed, error);
}

bool read(const QString &path, QByteArray *bytes, QString *error, qint64 maxSize,
          const std::function<bool()> &cancelled)
{
    struct stat info;
    Descriptor in(openRegular(path, &info, error));
    if (in.fd < 0)
        return false;
    // A negative maxSize means no limit, and a size equal to the limit is accepted.
    if (maxSize >= 0 && info.st_size > maxSize) {
        setError(error, Text::tr("« %1 » est trop volumineux pour être lu (%2 octets).").arg(path).arg(info.st_size));
        return false;
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        // Asked before every block, so a cancellation waits for one read at most.
        if (cancelled && cancelled()) {
            setError(error, Text::tr("Lecture de « %1 » interrompue.").arg(path));
            return false;
        }
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, Text::tr("Impossible de lire « %1 » : %2").arg(path, systemError(errno)));
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, n);
        // Checked again on the bytes received, because a file can grow while being read or report
        // a size of 0, as entries under /proc do.
        if (maxSize >= 0 && content.size() > maxSize) {
            setError(error,
                     Text::tr("« %1 » est trop volumineux pour être lu (%2 octets).").arg(path).arg(content.size()));
            return false;
        }
    }
    // Assigned at the very end, so a failed or cancelled read leaves the caller's buffer
    // untouched.
    if (bytes)
        *bytes = content;
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Tells whether folder lies under root without passing through a link below it. For root /p and
// folder /p/a/b it checks /p/a, then /p/a/b; a link or a plain file at either gives false. The
// root itself may be a link, and when both paths are the same the answer is rootItself.
bool isOwnFolder(const QString &root, const QString &folder, bool rootItself)
{
    if (root.isEmpty() || folder.isEmpty() || !QFileInfo(root).isDir())
        return false;
    const QString base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString relative = QDir(base).relativeFilePath(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (relative.isEmpty() || relative == QLatin1String("."))
        return rootItself;
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return false;
    QString path = base;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        struct stat info;
        // Nothing can exist below a missing part, so the rest of the path needs no check and a
        // folder still to be created is accepted. Other errors give false.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return errno == ENOENT;
        if (!S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    // Links are tested first because isDir() follows them: a link to a folder is removed as a link
    // and the folder's content stays.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (info.exists())
        return QDir(path).removeRecursively();
    // A path that is already gone counts as removed.
    return true;
}

} // namespace SafeFile
