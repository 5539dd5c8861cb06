#pragma once

#include <QString>

// True when the name, joined to a folder path, names an entry of that folder
// and nothing else: not empty or blank, not "." or ".." (spaces around them
// ignored), without '/', '\\' or NUL, and not an absolute path.
bool isSafePathComponent(const QString &name);
