#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

// Replacing and reading files that other people's folders may hold.
//
// A replaced file is never missing nor half written: the new content goes to
// a temporary file created fresh beside the target (exclusive create, unique
// name, never through a link), is flushed, then renamed over the target in
// one rename(2). A link at the target is replaced, not written through.
namespace SafeFile {

enum class Durability
{
    Flushed,
    Synced
};

// Writes bytes as the whole new content of target.
bool write(const QString &target, const QByteArray &bytes, Durability durability = Durability::Synced,
           QString *error = nullptr);

// Copies a regular file over target the same way; the copy gains the
// added permissions.
bool copy(const QString &source, const QString &target, QFileDevice::Permissions added = {},
          Durability durability = Durability::Flushed, QString *error = nullptr);

// Keeps the current target under backup (a hard link, or a copy where links
// are not possible) before the target is replaced. True when there is no
// target to keep.
bool keepBackup(const QString &target, const QString &backup, QString *error = nullptr);

// Reads a whole regular file. A named pipe, a device or a folder is refused
// without blocking; so is a file larger than maxSize (when not negative).
// cancelled, when given, is asked between blocks: true stops the read, which
// then fails.
bool read(const QString &path, QByteArray *bytes, QString *error = nullptr, qint64 maxSize = -1,
          const std::function<bool()> &cancelled = {});

// The path names a regular file (after links), checked without opening it.
bool isRegularFile(const QString &path);

// Whether folder is a real folder of root's own: a path strictly inside root
// (or root itself when rootItself is set) whose every part below root is a
// folder and not a link, so that nothing done there lands outside root. Parts
// that do not exist yet pass: the caller creates them. root must be an
// existing folder; how it is reached (links included) is the user's choice.
bool isOwnFolder(const QString &root, const QString &folder, bool rootItself = false);

// Removes a file or a whole folder. A link is removed itself, never
// followed: what it points to is not ours to empty. True when nothing is
// left at path.
bool removeTree(const QString &path);

} // namespace SafeFile
