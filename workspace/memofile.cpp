/*
 * Passes memo text between memory and disk as UTF-8, with the contents going through SafeFile. An
 * absent memo counts as success in read and copy, while an empty path returns false and leaves
 * error unset.
 */
#include "memofile.h"

#include <QDir>
#include <QFileInfo>

#include "safefile.h"

namespace MemoFile {

bool read(const QString &path, QString *text, QString *error)
{
    // Cleared before any check, so a failed read cannot leave the previous memo's text with the
    // caller.
    if (text)
        text->clear();
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!SafeFile::read(path, &bytes, error))
        return false;
    if (text)
        *text = QString::fromUtf8(bytes);
    return true;
}

bool write(const QString &path, const QString &text, QString *error)
{
    if (path.isEmpty())
        return false;
    // A project may lack its memo folder; the memo must still reach disk.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SafeFile::write(path, text.toUtf8(), SafeFile::Durability::Synced, error);
}

bool copy(const QString &source, const QString &target, QString *error)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    if (!QFileInfo::exists(source))
        return true;
    const QString folder = QFileInfo(target).absolutePath();
    // mkpath accepts a link to an existing folder, hence the separate test.
    if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder))
        return false;
    return SafeFile::copy(source, target, {}, SafeFile::Durability::Flushed, error);
}

} // namespace MemoFile
