#pragma once

#include <QString>
#include <QStringList>

struct ProjectConfig;

// What the window decides from plain values, apart from the widgets that show it.
namespace WindowDecisions {

struct Light
{
    bool ok = false;
    bool neutral = true;
};

// The ABI light for a verdict of 0 (kept), 1 (broken) or 2 (none): it only
// means something when the project asks for a strict ABI through the trampoline.
Light abiLight(const ProjectConfig &cfg, int status);

// Whether a disassembly address cell ("0x…", sixteen digits, maybe with a
// " [label]" suffix) names `address`.
bool isAddressCell(const QString &text, quint64 address);

// The interface languages in the order of the Language menu's actions.
QStringList languageCodes();
// -1 for a code the menu has no action for.
int languageIndex(const QString &code);
// Empty outside the menu.
QString languageCode(int index);

// The base name proposed for the symbol table export, from the window title.
QString exportBaseName(const QString &windowTitle);

} // namespace WindowDecisions
