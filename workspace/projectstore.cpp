/*
 * Maps a store identifier to a file in the project's store folder, and reads, writes, imports,
 * renames and removes that file. A key is checked against a UUID pattern before it becomes part of
 * a path. Most operations go through getPhysicalPath, where an empty result means that the key or
 * a link was refused. Nothing is cached, so each lookup sees the disk as it is at that moment.
 */
#include "projectstore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "projectlayout.h"
#include "safefile.h"

namespace {

const QRegularExpression &uuidPattern()
{
    // Anchored: '$' alone would also accept a final newline.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    return re;
}

// Anything after the identifier: a dot, then no separator, wildcard,
// control character or second dot run that could read as a parent folder.
const QRegularExpression &keyPattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
                       "(\\.[^/\\\\*?\\[\\]\\x00-\\x1f]*)?")));
    return re;
}

void warnRefused(const QString &key)
{
    qWarning().noquote() << QStringLiteral("[Store] Identifiant de stockage refusé : \"%1\"").arg(key);
}

// Logs as it refuses, so a caller needs just one early return.
bool refused(const QString &key)
{
    if (ProjectStore::isValidStoreKey(key))
        return false;
    warnRefused(key);
    return true;
}

} // namespace

ProjectStore::ProjectStore(const QString &projectPath)
    : projectPath(projectPath), storePath(projectPath + QLatin1Char('/') + ProjectLayout::storeFolder)
{
    // mkpath also creates missing parent folders and accepts a folder that already exists.
    QDir().mkpath(storePath);
}

bool ProjectStore::isValidStoreId(const QString &storeId)
{
    return uuidPattern().match(storeId).hasMatch();
}

bool ProjectStore::isValidStoreKey(const QString &key)
{
    // The pattern lets further dots through in the extension, so the double dot needs its own
    // test: ".tar.gz" passes, ".a..s" does not.
    return keyPattern().match(key).hasMatch() && !key.contains(QLatin1String(".."));
}

QString ProjectStore::getPhysicalPath(const QString &storeId) const
{
    if (refused(storeId))
        return QString();
    const QDir dir(storePath);
    QString path = dir.absoluteFilePath(storeId);
    if (!QFileInfo::exists(path)) {
        // The tree stores only the identifier, while the file may be named with an extension, such
        // as ".s" after the UUID. The key holds no wildcard of its own once refused() let it
        // through, so the added ".*" is the only one. QDir::System also lists dangling links,
        // which then reach the link test below.
        const QFileInfoList matches =
            dir.entryInfoList({storeId + QStringLiteral(".*")},
                              QDir::Files | QDir::System | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
        // Without a match the bare identifier becomes the path of a file yet to be created, so a
        // non-empty result does not prove that the file exists.
        path = matches.isEmpty() ? storePath + QLatin1Char('/') + storeId : matches.first().absoluteFilePath();
    }
    // A project folder may come from someone else: a link in (or as) the
    // store would make reads and saves reach a file outside the project.
    if (QFileInfo(storePath).isSymLink() || QFileInfo(path).isSymLink()) {
        qWarning().noquote() << QStringLiteral("[Store] Lien symbolique refusé dans le stockage : \"%1\"").arg(path);
        return QString();
    }
    return path;
}

QString ProjectStore::readFile(const QString &storeId) const
{
    const QString path = getPhysicalPath(storeId);
    if (path.isEmpty())
        return QString();
    QByteArray bytes;
    QString error;
    if (!SafeFile::read(path, &bytes, &error)) {
        // A missing file reads as empty text without a log entry; the warning is for a file that
        // is there but could not be read.
        if (QFileInfo::exists(path))
            qWarning().noquote() << QStringLiteral("[Store]") << error;
        return QString();
    }
    // Read as text: line ends become '\n'.
    bytes.replace("\r", "");
    return QString::fromUtf8(bytes);
}

// A failed write leaves the previous content in place.
bool ProjectStore::write(const QString &path, const QString &content) const
{
    return SafeFile::write(path, content.toUtf8(), SafeFile::Durability::Synced);
}

bool ProjectStore::saveFile(const QString &storeId, const QString &content)
{
    const QString path = getPhysicalPath(storeId);
    return !path.isEmpty() && write(path, content);
}

// Returns the path whatever the write gave, and an empty string when getPhysicalPath refused.
// saveFile is the one that reports the write.
QString ProjectStore::createFile(const QString &storeId, const QString &content)
{
    const QString path = getPhysicalPath(storeId);
    if (!path.isEmpty())
        write(path, content);
    return path;
}

bool ProjectStore::importFile(const QString &storeId, const QString &sourcePath)
{
    // suffix() takes only what follows the last dot: "a.tar.gz" is stored with ".gz".
    const QString suffix = QFileInfo(sourcePath).suffix();
    const QString key = suffix.isEmpty() ? storeId : storeId + QLatin1Char('.') + suffix;
    if (!isValidStoreId(storeId) || !isValidStoreKey(key)) {
        warnRefused(key);
        return false;
    }
    // exists() follows links and calls a dangling one absent, hence the separate link test below.
    const QString target = storePath + QLatin1Char('/') + key;
    // An existing store file is never overwritten.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFile::copy(sourcePath, target);
}

bool ProjectStore::updateExtension(const QString &storeId, const QString &newName)
{
    if (!isValidStoreId(storeId)) {
        warnRefused(storeId);
        return false;
    }
    const QString current = getPhysicalPath(storeId);
    const int dot = newName.lastIndexOf('.');
    // mid(dot) keeps the dot: "main.asm" gives ".asm", and a name without a dot gets ".s".
    const QString ext = dot >= 0 ? newName.mid(dot) : QStringLiteral(".s");
    const QString targetKey = storeId + ext;
    if (!isValidStoreKey(targetKey)) {
        // Called only for the warning it logs; the key has already failed the test.
        refused(targetKey);
        return false;
    }
    const QString target = QDir(storePath).absoluteFilePath(targetKey);
    if (current == target)
        return true;
    // QFile::rename does not overwrite: if the target exists it returns false and the file keeps
    // its current name.
    return QFile::rename(current, target);
}

bool ProjectStore::removeFile(const QString &storeId)
{
    const QString path = getPhysicalPath(storeId);
    // False covers a refused identifier, a missing file and a failed removal alike.
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

QString ProjectStore::getSessionPath() const
{
    return storePath + QLatin1Char('/') + ProjectLayout::sessionFile;
}
