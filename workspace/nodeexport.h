#pragma once

#include <QString>

// The guarded steps of writing tree nodes as ordinary folders and files
// under a folder the user chose. Names come from the tree file, which may
// have been crafted: none may climb out of the chosen folder, turn its top
// into a repository, or make a copy land through a link.
namespace NodeExport {

// The node name can stand as one path component; atTop when it would be
// an entry of the chosen folder itself, where ".git" is refused.
bool acceptsName(const QString &name, bool atTop);
// Creates the folder and its parents; refused when the folder is a link.
bool makeFolder(const QString &path);
// Copies a regular file over destination in one step; a file already
// there stays whole when the copy fails, and a link there is replaced,
// never written through.
bool copyFile(const QString &source, const QString &destination, QString *error = nullptr);

} // namespace NodeExport
