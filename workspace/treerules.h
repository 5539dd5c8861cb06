#pragma once

#include <QString>

struct ProjectNode;

// The project tree's rules that need no widget: protected folders, the
// areas whose context menu is restricted, folder ordering and the names a
// user may type.
class TreeRules
{
public:
    // Which context-menu entries are enabled for a clicked item.
    struct MenuState
    {
        bool nouveau = true;
        bool copier = true;
        bool coller = false;
        bool importerFichiers = true;
        bool importerDossier = true;
        bool importerProjet = true;
        bool exporterProjet = true;
        bool exporterSelection = true;
        bool renommer = true;
        bool supprimer = true;
        bool reorganiser = true;
        bool build = true;
        bool plugins = true;
    };

    // "src", "headers", "chronos", "build" or "templates" as a folder
    // directly under the root, by exact name.
    static bool isSystemFolder(const ProjectNode *node);
    // The node lies in (or is) the root's "build" or "chronos" entry.
    static bool inRestrictedArea(const ProjectNode *node);
    static MenuState menuState(const ProjectNode *clicked, bool somethingCopied);

    // Sibling order: system folders, then folders, then everything else,
    // each group by name ignoring case.
    static bool orderBefore(const ProjectNode *a, const ProjectNode *b);

    // Suffix (lower case, without dot) of a file the editor opens without
    // looking at its bytes.
    static bool isTextExtension(const QString &suffix);
    // Name ending in ".s" or ".asm", ignoring case.
    static bool isAsmSource(const QString &name);

    // Removes the characters no file name may hold and trailing dots.
    static QString sanitizeFileName(const QString &name);
    // sanitizeFileName, then "unnamed" for nothing left and the default
    // extension for a name without any dot.
    static QString makeValidFileName(const QString &name, const QString &defaultExtension);
    // A name that, joined to a folder path, would point elsewhere than one
    // entry of that folder (see isSafePathComponent).
    static bool leavesFolder(const QString &name);
};
