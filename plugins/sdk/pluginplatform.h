#pragma once

#include <QString>

// The platform plug-ins report to update servers: the application's own,
// since plug-ins load into it. "mac" on macOS, otherwise kernel and CPU
// architecture, such as "linux-x86_64". It keys a manifest and names a
// segment of a download path.
QString pluginPlatformName();

// Suffix of a native plug-in file on this platform, dot included.
QString pluginFileSuffix();
