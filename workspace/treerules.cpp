/*
 * Answers questions about project tree nodes and typed names without changing either. The node
 * rules rest on one test, whether a node's parent carries the root id: a folder's protection, the
 * restricted areas and, through them, menu state and sibling order all derive from it. The name
 * rules work on plain strings and never touch the disk.
 */
#include "treerules.h"

#include "pathcomponent.h"
#include "projectlayout.h"
#include "projectnode.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The root itself fails this test because it has no parent, and so does null.
bool isRootLevel(const ProjectNode *node)
{
    return node && node->parent && node->parent->id == ProjectLayout::rootId;
}

const QRegularExpression &forbiddenCharacters()
{
    static const QRegularExpression re(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    return re;
}

} // namespace

bool TreeRules::isSystemFolder(const ProjectNode *node)
{
    if (!node || node->type != NodeType::Folder || !isRootLevel(node))
        return false;
    static const QSet<QString> names = {ProjectLayout::srcFolder, ProjectLayout::headersFolder,
                                        ProjectLayout::chronosFolder, ProjectLayout::buildFolder,
                                        ProjectLayout::templatesFolder};
    return names.contains(node->name);
}

// Climbs to the ancestor directly under the root and judges by that one's name alone, whatever its
// type. With src/build/a.o the climb ends at "src", so the nested "build" restricts nothing. Null
// and the root give false.
bool TreeRules::inRestrictedArea(const ProjectNode *node)
{
    for (const ProjectNode *n = node; n; n = n->parent) {
        if (isRootLevel(n))
            return n->name == ProjectLayout::buildFolder || n->name == ProjectLayout::chronosFolder;
    }
    return false;
}

TreeRules::MenuState TreeRules::menuState(const ProjectNode *clicked, bool somethingCopied)
{
    MenuState state;
    // Must precede the restricted check, which clears it again even when something was copied.
    state.coller = somethingCopied;
    if (inRestrictedArea(clicked)) {
        // Build outputs and the history are the system's: they can only be exported.
        state.nouveau = state.copier = state.coller = false;
        state.importerFichiers = state.importerDossier = state.importerProjet = state.exporterProjet = false;
        state.renommer = state.supprimer = state.reorganiser = state.build = state.plugins = false;
        state.exporterSelection = true;
    }
    return state;
}

// Both nodes must be non-null, since their type and name are read directly.
bool TreeRules::orderBefore(const ProjectNode *a, const ProjectNode *b)
{
    const bool aSystem = isSystemFolder(a);
    const bool bSystem = isSystemFolder(b);
    // Two system folders yield false both ways, so they rank as equivalent and their names are not
    // compared.
    if (aSystem || bSystem)
        return aSystem && !bSystem;
    const bool aFolder = a->type == NodeType::Folder;
    const bool bFolder = b->type == NodeType::Folder;
    if (aFolder != bFolder)
        return aFolder;
    return QString::compare(a->name, b->name, Qt::CaseInsensitive) < 0;
}

bool TreeRules::isTextExtension(const QString &suffix)
{
    static const QSet<QString> extensions = {QStringLiteral("s"),   QStringLiteral("asm"),  QStringLiteral("inc"),
                                             QStringLiteral("js"),  QStringLiteral("json"), QStringLiteral("xml"),
                                             QStringLiteral("h"),   QStringLiteral("cpp"),  QStringLiteral("txt"),
                                             QStringLiteral("qss"), QStringLiteral("md"),   QStringLiteral("rs"),
                                             QStringLiteral("py"),  QStringLiteral("lua"),  QStringLiteral("tpl")};
    return extensions.contains(suffix);
}

bool TreeRules::isAsmSource(const QString &name)
{
    return name.endsWith(QLatin1String(".s"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".asm"), Qt::CaseInsensitive);
}

QString TreeRules::sanitizeFileName(const QString &name)
{
    QString result = name;
    result.remove(forbiddenCharacters());
    // Runs after the removal, which can expose a new trailing dot: "a.?" becomes "a." and then
    // "a".
    while (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result;
}

// The extension is appended as given, so it must bring its own dot: "main" with ".s" gives
// "main.s", while ".." is stripped to nothing and gives "unnamed.s".
QString TreeRules::makeValidFileName(const QString &name, const QString &defaultExtension)
{
    const QString clean = sanitizeFileName(name);
    if (clean.isEmpty())
        return QStringLiteral("unnamed") + defaultExtension;
    if (!clean.contains(QLatin1Char('.')))
        return clean + defaultExtension;
    return clean;
}

bool TreeRules::leavesFolder(const QString &name)
{
    return !isSafePathComponent(name);
}
