#pragma once

#include <QString>

class QTabWidget;

// The count a console tab shows after its name, as "Compilation [5]".
namespace ConsoleBadge {

// The tab text without its badge: the part before the first " [".
QString baseText(const QString &tabText);

// Sets the badge of one tab; a count of 0 or less removes it. An index
// outside the tabs changes nothing.
void set(QTabWidget *tabs, int index, int count);

// The badge of a failed build: the warnings and errors on the compile
// console, case aside, and at least 1 so that the failure shows.
int failedBuildCount(const QString &compileText);

} // namespace ConsoleBadge
