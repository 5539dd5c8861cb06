/*
 * Gives an export its single steps; the caller must pass a name through acceptsName before
 * building a path from it, since makeFolder and copyFile do not judge names.
 */
#include "nodeexport.h"

#include <QDir>
#include <QFileInfo>

#include "pathcomponent.h"
#include "safefile.h"

namespace NodeExport {

bool acceptsName(const QString &name, bool atTop)
{
    if (!isSafePathComponent(name))
        return false;
    return !(atTop && name.compare(QLatin1String(".git"), Qt::CaseInsensitive) == 0);
}

bool makeFolder(const QString &path)
{
    return !QFileInfo(path).isSymLink() && QDir().mkpath(path);
}

bool copyFile(const QString &source, const QString &destination, QString *error)
{
    return SafeFile::copy(source, destination, {}, SafeFile::Durability::Flushed, error);
}

} // namespace NodeExport
