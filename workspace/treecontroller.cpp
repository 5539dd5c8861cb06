/*
 * Carries out what the user asks of the project tree, from opening and creating items to copying,
 * deleting, importing, exporting and plug-in requests. It keeps no tree of its own: it asks
 * TreeWorkspace for the model and store, changes them, then calls save(). Dialogs run a nested
 * event loop, so actions that go on to use nodes carry ids or persistent indexes across them and
 * check that the model is still the same. New files get their node and store file together through
 * ProjectController::addStoredFile. Assembly leaves by the requestAssembly signal.
 */
#include "treecontroller.h"

#include "binaryanalyzer.h"
#include "logmanager.h"
#include "memofile.h"
#include "nodeexport.h"
#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "projectcontroller.h"
#include "projectlayout.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "safefile.h"
#include "styleddialoglayout.h"
#include "styleddialogs.h"
#include "stylemanager.h"
#include "treerules.h"
#include "treeworkspace.h"
#include "zuhost.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

void log(LogChannel channel, LogLevel level, const QString &text)
{
    LogManager::instance()->log(channel, level, text);
}

// Used to collect the files of a folder and to name the accepted extensions in the error for a
// single file. A single file is itself judged by TreeRules::isAsmSource, so the two have to agree.
const QStringList &asmExtensions()
{
    static const QStringList extensions = {QStringLiteral(".s"), QStringLiteral(".asm")};
    return extensions;
}

} // namespace

TreeController::TreeController(QTreeView *view, TreeWorkspace *workspace, QObject *parent)
    : QObject(parent), treeView(view), workspace(workspace), fileDialogs(FileChoosers::native())
{
}

TreeController::~TreeController() = default;

void TreeController::setFileDialogs(const FileDialogs &dialogs)
{
    fileDialogs.replaceWith(dialogs);
}

// Asked afresh each time, because the workspace may answer with another model later. Actions
// compare the result with the pointer they started from to notice such a change after a dialog.
ProjectModel *TreeController::model() const
{
    return workspace ? workspace->model() : nullptr;
}

void TreeController::save()
{
    if (workspace)
        workspace->saveStore(QString());
}

// An invalid index means the top level of the tree, which has nothing to expand.
void TreeController::expand(const QModelIndex &index)
{
    if (treeView && index.isValid())
        treeView->expand(index);
}

bool TreeController::isSystemFolder(ProjectNode *node) const
{
    return TreeRules::isSystemFolder(node);
}

QString TreeController::sanitizeFileName(const QString &name)
{
    return TreeRules::sanitizeFileName(name);
}

QString TreeController::makeValidFileName(const QString &name, const QString &defaultExtension)
{
    return TreeRules::makeValidFileName(name, defaultExtension);
}

// ---------------------------------------------------------------- activation

void TreeController::onItemActivated(const QModelIndex &index)
{
    // The order of the tests matters. Folders go first, then whatever on disk is no ordinary file
    // is turned away before a reader opens it. The binary analysis comes last, for files that
    // neither their name nor their content shows to be text.
    ProjectModel *m = model();
    if (!m || !index.isValid())
        return;
    ProjectNode *node = m->nodeFromIndex(index);
    if (!node || node == m->getRoot())
        return;
    if (node->type == NodeType::Folder) {
        workspace->openIndex(index);
        return;
    }
    QString path;
    // A virtual node has no store entry: its id is the path of the file.
    if (node->type == NodeType::Virtual)
        path = node->id;
    else if (ProjectStore *store = workspace->store())
        path = store->getPhysicalPath(node->storeId);
    // A named pipe or a device would block the reader for ever.
    if (!path.isEmpty() && QFileInfo::exists(path) && !SafeFile::isRegularFile(path)) {
        log(LogChannel::General, LogLevel::ERR,
            tr("« %1 » n'est pas un fichier ordinaire : il n'est pas ouvert.").arg(node->name));
        return;
    }

    // Only the name counts here, so a file with a known text extension is opened even when its
    // store file is missing. The suffix is lower-cased first: "MAIN.S" is looked up as "s".
    // Virtual nodes skip this test and are judged by their content below.
    if (node->type == NodeType::File && TreeRules::isTextExtension(QFileInfo(node->name).suffix().toLower())) {
        workspace->openIndex(index);
        return;
    }
    if (!path.isEmpty() && BinaryAnalyzer::isTextFile(path)) {
        workspace->openIndex(index);
        return;
    }
    // An empty path covers a refused identifier as well as an absent store, and both are reported
    // as a file not found.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        log(LogChannel::General, LogLevel::ERR, tr("Fichier introuvable sur le disque : %1").arg(node->name));
        return;
    }
    const BinaryFileDetails details = BinaryAnalyzer::analyze(path);
    if (details.valid) {
        workspace->analysisFinished(details);
        log(LogChannel::Application, LogLevel::DBG,
            tr("Format %1 détecté. %2 symboles trouvés.")
                .arg(BinaryAnalyzer::platformTag(details))
                .arg(details.symbols.size()));
    } else {
        // A default-constructed result still goes out, so listeners hear of the analysis whether
        // or not the format was recognised.
        workspace->analysisFinished(BinaryFileDetails());
        workspace->showGeneralConsole();
        log(LogChannel::General, LogLevel::WRN, tr("Format binaire non reconnu pour : %1").arg(node->name));
    }
}

// -------------------------------------------------------------- context menu

QModelIndexList TreeController::selectedItems() const
{
    QModelIndexList items;
    if (!treeView)
        return items;
    // selectedRows(0) gives one index per row, so an item is not listed twice.
    if (treeView->selectionModel())
        items = treeView->selectionModel()->selectedRows(0);
    // With nothing selected, the current item is used, so the menu's actions still have something
    // to work on.
    if (items.isEmpty() && treeView->currentIndex().isValid())
        items.append(treeView->currentIndex());
    return items;
}

void TreeController::onContextMenu(const QPoint &pos)
{
    ProjectModel *m = model();
    if (!treeView || !m)
        return;
    const QModelIndex clickedIndex = treeView->indexAt(pos);
    // A click on the empty area opens no menu.
    if (!clickedIndex.isValid())
        return;
    ProjectNode *clicked = m->nodeFromIndex(clickedIndex);
    // Worked out once, before the menu opens, from the clicked node and from whether anything was
    // copied; the entries take their enabled flags from it.
    const TreeRules::MenuState state = TreeRules::menuState(clicked, !copiedIds.isEmpty());

    QMenu menu(treeView);
    StyleManager::applyStyleSheet(&menu, QStringLiteral("menu_tree.qss"));
    // Each entry with whether the clicked item allows it and what it does
    // once the menu has closed.
    QHash<QAction *, std::function<void()>> handlers;
    // The handler is looked up by the action that menu.exec returns. That is null when the menu is
    // dismissed, and the lookup then gives an empty function, which is not called. Plug-in actions
    // are not in the table, so they end the same way.
    auto addEntry = [&handlers](QMenu *parent, const QString &text, bool enabled, std::function<void()> handler) {
        QAction *action = parent->addAction(text);
        action->setEnabled(enabled);
        handlers.insert(action, std::move(handler));
    };
    QMenu *nouveau = menu.addMenu(tr("Nouveau"));
    nouveau->setEnabled(state.nouveau);
    // These entries are passed true because the submenu as a whole is switched by state.nouveau.
    addEntry(nouveau, tr("Fichier"), true, [this] { nouveauFichier(); });
    addEntry(nouveau, tr("Dossier"), true, [this] { nouveauDossier(); });
    nouveau->addSeparator();
    addEntry(nouveau, tr("Template"), true, [this] { nouveauTemplate(); });
    menu.addSeparator();
    addEntry(&menu, tr("Copier"), state.copier, [this] { copierSelection(); });
    addEntry(&menu, tr("Coller"), state.coller, [this] { collerElements(); });
    menu.addSeparator();
    QMenu *transfer = menu.addMenu(tr("Importer / Exporter"));
    addEntry(transfer, tr("Importer des fichiers..."), state.importerFichiers, [this] { importerFichiers(); });
    addEntry(transfer, tr("Importer un dossier..."), state.importerDossier, [this] { importerDossier(); });
    transfer->addSeparator();
    addEntry(transfer, tr("Importer un projet..."), state.importerProjet, [this] { importerProjet(); });
    addEntry(transfer, tr("Exporter le projet..."), state.exporterProjet, [this] { exporterProjet(); });
    transfer->addSeparator();
    addEntry(transfer, tr("Exporter la sélection..."), state.exporterSelection,
             [this] { exporterSelection(selectedItems()); });
    menu.addSeparator();
    // The index is read when the handler runs, after the menu has closed, and it is the view's
    // current item rather than clickedIndex.
    addEntry(&menu, tr("Renommer"), state.renommer, [this] { renommerElement(treeView->currentIndex()); });
    addEntry(&menu, tr("Supprimer"), state.supprimer, [this] { supprimerSelection(selectedItems()); });
    // Sorts the whole tree from the root, whichever item was clicked, and saves once after the
    // recursion. The model is fetched again because the menu ran an event loop.
    addEntry(&menu, tr("Réorganiser les dossiers"), state.reorganiser, [this] {
        if (ProjectModel *current = model(); current && current->getRoot()) {
            reorganiserDossiers(current->getRoot());
            save();
        }
    });
    menu.addSeparator();
    // Borrows the main window's translation and strips the shortcut mark: "&Build" is shown as
    // "Build".
    addEntry(&menu, QCoreApplication::translate("MainWindow", "Build").remove(QLatin1Char('&')), state.build,
             [this] { assemblerElement(treeView->currentIndex()); });

    // Plug-in entries carry the clicked item's id and name, not a pointer,
    // so a request never reaches a node that went away.
    QMenu *plugins = nullptr;
    if (zuhost *host = workspace->host()) {
        static const QMap<QString, QString> icons = {
            {QStringLiteral("native"), QStringLiteral(":/icons/ic_plugin.svg")},
            {QStringLiteral("python"), QStringLiteral(":/icons/ic_plugin.svg")},
            {QStringLiteral("lua"), QStringLiteral(":/icons/ic_plugin.svg")}};
        const QString nodeId = clicked ? clicked->id : QString();
        const QString nodeName = clicked ? clicked->name : QString();
        for (const PluginEntry &entry : std::as_const(host->catalogue())) {
            if (!entry.isActive || !entry.tree_menu)
                continue;
            // The submenu is made for the first active entry that wants to be in the tree menu, so
            // a catalogue without one adds no empty submenu.
            if (!plugins) {
                menu.addSeparator();
                plugins = menu.addMenu(tr("Plugins"));
                StyleManager::applyStyleSheet(plugins, QStringLiteral("menu_treeplugins.qss"));
            }
            QAction *action =
                plugins->addAction(QIcon(icons.value(entry.type, QStringLiteral(":/icons/ic_plugin.svg"))), entry.name);
            action->setCheckable(false);
            action->setIconVisibleInMenu(true);
            const QString tag = entry.tag;
            // The lambda holds its own copies of the strings. The action is the context object, so
            // the connection ends together with the menu that owns the action.
            connect(action, &QAction::triggered, action,
                    [this, tag, nodeId, nodeName] { sendPluginRequest(tag, nodeId, nodeName); });
        }
    }
    if (plugins)
        plugins->setEnabled(state.plugins);

    // Plug-in entries act through their own connection.
    if (const std::function<void()> handler = handlers.value(menu.exec(treeView->viewport()->mapToGlobal(pos))))
        handler();
}

// ------------------------------------------------------------------ assembly

void TreeController::assemblerElement(const QModelIndex &index)
{
    ProjectModel *m = model();
    if (!m || !index.isValid())
        return;
    ProjectNode *node = m->nodeFromIndex(index);
    if (!node || node->id == ProjectLayout::rootId)
        return;
    // A folder fills this list by extension and a file only when it is an assembly source. A
    // virtual node leaves it empty, and then no signal goes out.
    QList<ProjectNode *> nodes;
    if (node->type == NodeType::Folder) {
        log(LogChannel::Compile, LogLevel::INF, tr("Assembler le dossier : %1").arg(node->name));
        nodes = m->collectFiles(node, asmExtensions());
        if (nodes.isEmpty())
            log(LogChannel::Compile, LogLevel::ERR, tr("Aucun fichier ASM trouvé dans : %1").arg(node->name));
        else
            log(LogChannel::Compile, LogLevel::INF, tr("Total de fichiers à assembler : %1").arg(nodes.size()));
    } else if (node->type == NodeType::File) {
        if (TreeRules::isAsmSource(node->name)) {
            log(LogChannel::Compile, LogLevel::INF, tr("Assembler le fichier : %1").arg(node->name));
            nodes.append(node);
        } else {
            log(LogChannel::Compile, LogLevel::ERR,
                tr("Le fichier '%1' n'est pas un fichier source valide (%2).")
                    .arg(node->name, asmExtensions().join(QStringLiteral(", "))));
        }
    }
    // The type goes along so that the receiver can tell a folder from a single file, even when the
    // folder holds just one source.
    if (!nodes.isEmpty())
        emit requestAssembly(nodes, node->type);
}

// ---------------------------------------------------------- expanded folders

QJsonArray TreeController::getExpandedFolderIds() const
{
    QJsonArray ids;
    ProjectModel *m = model();
    if (!treeView || !m)
        return ids;
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(const QModelIndex &)> visit = [&](const QModelIndex &parent) {
        for (int row = 0; row < m->rowCount(parent); ++row) {
            const QModelIndex index = m->index(row, 0, parent);
            ProjectNode *node = m->nodeFromIndex(index);
            if (treeView->isExpanded(index) && node && node->type == NodeType::Folder) {
                ids.append(node->id);
                // Descends only into expanded folders. If A is closed and A/B was left open inside
                // it, neither id is recorded.
                visit(index);
            }
        }
    };
    // The invalid index is the parent of the top-level rows.
    visit(QModelIndex());
    return ids;
}

void TreeController::restoreExpandedFolders(const QJsonArray &ids)
{
    ProjectModel *m = model();
    if (!treeView || !m)
        return;
    // Keeps the handlers of the view's expanded signal quiet while the folders are opened. The
    // former state is put back at the end, rather than a plain false, in case the caller had
    // already blocked the signals.
    const bool blocked = treeView->blockSignals(true);
    for (const QJsonValue &value : ids) {
        // An id whose node no longer exists is passed over.
        if (ProjectNode *node = m->findNodeById(value.toString()))
            treeView->setExpanded(m->indexFromNode(node), true);
    }
    treeView->blockSignals(blocked);
}

// ---------------------------------------------------- creation and renaming

bool TreeController::showNewFileDialog(QWidget *parent, const QStringList &templateNames, QString *name,
                                       int *templateIndex)
{
    QDialog dialog(parent);
    QVBoxLayout *layout = buildStyledColumn(dialog);
    auto *combo = new QComboBox(&dialog);
    // Row 0 means no template, so entry i of templateNames sits at row i + 1. nouveauFichier takes
    // the 1 off again.
    combo->addItem(tr("Aucun (pas de template)"));
    combo->addItems(templateNames);
    // A QStyledItemDelegate lets style sheet rules for items apply to the combo's list.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    StyleManager::applyFont(combo, StyleManager::MonoFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(combo->view(), StyleManager::MonoFamily, 12, StyleManager::Regular);
    layout->addWidget(combo);
    auto *edit = new QLineEdit(&dialog);
    edit->setPlaceholderText(tr("Nom du fichier (ex: main.s)"));
    layout->addWidget(edit);
    addStyledOkCancel(dialog, layout);
    StyleManager::applyWindowChrome(&dialog, tr("Nouveau fichier"));
    dialog.setWindowIcon(QIcon());
    dialog.setMinimumWidth(250);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The outputs are written only on acceptance, so the caller's initial values survive a cancel.
    // Either pointer may be null.
    if (accepted) {
        if (name)
            *name = edit->text().trimmed();
        if (templateIndex)
            *templateIndex = combo->currentIndex();
    }
    return accepted;
}

// Finds where a new item goes: into the current folder, or into the parent of the current file.
// Returns null and leaves *targetIndex alone when nothing is current, for virtual nodes, and for
// the build and chronos folders. A non-null result also tells the caller that both the model and
// the view exist. targetIndex itself must not be null.
ProjectNode *TreeController::creationTarget(QModelIndex *targetIndex) const
{
    ProjectModel *m = model();
    if (!m || !treeView)
        return nullptr;
    QModelIndex index = treeView->currentIndex();
    if (!index.isValid())
        return nullptr;
    ProjectNode *target = m->nodeFromIndex(index);
    if (!target)
        return nullptr;
    if (target->type == NodeType::File && target->parent) {
        target = target->parent;
        index = m->indexFromNode(target);
    }
    // Tested after the step up from a file, so a file lying directly in one of these folders is
    // refused too. Only children of the root are compared, which leaves a folder of the same name
    // deeper in the tree open to new items.
    if (target->parent == m->getRoot() &&
        (target->name == ProjectLayout::buildFolder || target->name == ProjectLayout::chronosFolder))
        return nullptr;
    if (target->type == NodeType::Virtual)
        return nullptr;
    *targetIndex = index;
    return target;
}

void TreeController::nouveauFichier()
{
    QModelIndex targetIndex;
    ProjectNode *target = creationTarget(&targetIndex);
    ProjectStore *store = workspace ? workspace->store() : nullptr;
    if (!target || !store)
        return;
    ProjectModel *m = model();
    QStringList names;
    QStringList templateIds;
    if (ProjectNode *folder = m->findChild(workspace->templatesFolderName(), NodeType::Folder, m->getRoot(), false)) {
        const QList<ProjectNode *> templates =
            m->collectFiles(folder, {QStringLiteral(".tpl"), QStringLiteral(".s"), QStringLiteral(".asm")});
        // The two lists are filled in step, so one position serves both the shown name and its
        // store identifier.
        for (ProjectNode *t : templates) {
            names.append(t->name);
            templateIds.append(t->storeId);
        }
    }
    // The id is kept because the pointer may be stale once the dialog has returned.
    const QString targetId = target->id;

    QString typed;
    int templateIndex = 0;
    if (!showNewFileDialog(treeView, names, &typed, &templateIndex) || typed.isEmpty())
        return;
    // The dialog ran a nested event loop: the tree may have changed meanwhile.
    if (model() != m || !(target = m->findNodeById(targetId)))
        return;
    // Rebuilt from the node just found, since the index taken before the dialog may no longer fit.
    targetIndex = m->indexFromNode(target);
    const QString name = makeValidFileName(typed, QStringLiteral(".s"));

    QString content;
    // With three templates, rows 1 to 3 are accepted and row 3 reads templateIds.at(2). Row 0
    // leaves the content empty.
    if (templateIndex >= 1 && templateIndex <= templateIds.size())
        content = store->readFile(templateIds.at(templateIndex - 1));

    // A node without its store file would open as an empty, unsaveable tab.
    const QModelIndex index = ProjectController::addStoredFile(m, store, targetIndex, name, QString(), content);
    ProjectNode *node = index.isValid() ? m->nodeFromIndex(index) : nullptr;
    if (!node) {
        log(LogChannel::General, LogLevel::ERR, tr("Impossible de créer le fichier : %1").arg(name));
        return;
    }
    save();
    expand(targetIndex);
    treeView->setCurrentIndex(index);
    // Takes the name from the node rather than from what was typed, so that the tab agrees with
    // the tree.
    workspace->openFile(node->storeId, node->name);
    log(LogChannel::General, LogLevel::OK, tr("Fichier créé : %1").arg(node->name));
}

void TreeController::nouveauTemplate()
{
    ProjectModel *m = model();
    ProjectStore *store = workspace ? workspace->store() : nullptr;
    if (!m || !store)
        return;
    const QString folderName = workspace->templatesFolderName();
    // Looks among the root's direct children only. Unlike nouveauFichier, this ignores the current
    // item: a template goes to the templates folder wherever the user stands.
    ProjectNode *folder = m->findChild(folderName, NodeType::Folder, m->getRoot(), false);
    if (!folder) {
        log(LogChannel::General, LogLevel::ERR, tr("Dossier système '%1' introuvable.").arg(folderName));
        return;
    }
    const QString folderId = folder->id;
    bool ok = false;
    const QString typed = showStyledNameDialog(treeView, tr("Nouveau template"), tr("Nom du template :"),
                                               QLineEdit::Normal, QString(), &ok)
                              .trimmed();
    if (!ok || typed.isEmpty())
        return;
    // The comparison comes first so that m, which may be gone, is not searched when the model was
    // replaced. Otherwise the folder is found again by its id.
    if (model() != m || !(folder = m->findNodeById(folderId)))
        return;
    const QString name = makeValidFileName(typed, QStringLiteral(".tpl"));
    const QModelIndex folderIndex = m->indexFromNode(folder);
    const QModelIndex index = ProjectController::addStoredFile(m, store, folderIndex, name, QString());
    ProjectNode *node = index.isValid() ? m->nodeFromIndex(index) : nullptr;
    if (!node) {
        log(LogChannel::General, LogLevel::ERR, tr("Impossible de créer le fichier : %1").arg(name));
        return;
    }
    save();
    expand(folderIndex);
    if (treeView)
        treeView->setCurrentIndex(index);
    workspace->openFile(node->storeId, node->name);
    log(LogChannel::General, LogLevel::OK, tr("Template créé dans le dossier système : %1").arg(node->name));
}

void TreeController::nouveauDossier()
{
    QModelIndex targetIndex;
    ProjectNode *target = creationTarget(&targetIndex);
    if (!target)
        return;
    // creationTarget returned a folder, so the model and the view need no test of their own here.
    ProjectModel *m = model();
    const QString targetId = target->id;
    bool ok = false;
    const QString typed =
        showStyledNameDialog(treeView, tr("Nouveau dossier"), tr("Nom du dossier :"), QLineEdit::Normal, QString(), &ok)
            .trimmed();
    if (!ok || typed.isEmpty())
        return;
    if (model() != m || !(target = m->findNodeById(targetId)))
        return;
    targetIndex = m->indexFromNode(target);
    // Cleaning may leave nothing of what was typed, and a translated default name is then used.
    QString name = sanitizeFileName(typed);
    if (name.isEmpty())
        name = tr("dossier");
    // A folder has no store file, so only the model changes and addStoredFile is not needed.
    const QModelIndex index = m->addFolder(targetIndex, name);
    save();
    expand(targetIndex);
    treeView->setCurrentIndex(index);
    log(LogChannel::General, LogLevel::INF, tr("Dossier créé : %1").arg(m->nodeFromIndex(index)->name));
}

void TreeController::renommerElement(const QModelIndex &index)
{
    ProjectModel *m = model();
    if (!m || !index.isValid())
        return;
    ProjectNode *node = m->nodeFromIndex(index);
    if (!node || node->id == ProjectLayout::rootId)
        return;
    // Refused before the name dialog, so the user is not asked for a name that could not be used.
    if (isSystemFolder(node)) {
        showStyledMessage(treeView, tr("Renommage interdit"), tr("Ce dossier est protégé."),
                          QIcon(QStringLiteral(":/icons/ic_dialog_warning.svg")));
        return;
    }
    // Both are copies, because the node may be deleted during the dialog. The old name is needed
    // later for the comparison and for the log line.
    const QString nodeId = node->id;
    const QString current = node->name;
    bool ok = false;
    const QString typed =
        showStyledNameDialog(treeView, tr("Renommer"), tr("Nouveau nom :"), QLineEdit::Normal, current, &ok).trimmed();
    if (!ok || typed.isEmpty() || typed == current)
        return;
    // When the model was replaced the result is null without m being touched; a node deleted
    // meanwhile gives null as well.
    node = model() == m ? m->findNodeById(nodeId) : nullptr;
    if (!node)
        return;

    QString name;
    switch (node->type) {
    case NodeType::Folder:
        name = sanitizeFileName(typed);
        if (name.isEmpty())
            name = tr("dossier");
        break;
    case NodeType::File:
        // ProjectStore::updateExtension also assumes ".s" for a name without a dot, so the two
        // defaults have to stay the same.
        name = makeValidFileName(typed, QStringLiteral(".s"));
        break;
    case NodeType::Virtual:
        // Build outputs keep what was typed, but never a path: the name is
        // joined to folders when the item is exported.
        if (TreeRules::leavesFolder(typed)) {
            // The typed name is escaped so that a "<" in it is shown as such and not read as
            // markup.
            showStyledMessage(treeView, tr("Nom refusé"),
                              tr("Le nom « %1 » sortirait de son dossier : il ne peut contenir ni « / » ni « \\ », "
                                 "ni être « . » ou « .. ».")
                                  .arg(typed.toHtmlEscaped()),
                              QIcon(QStringLiteral(":/icons/ic_dialog_warning.svg")));
            return;
        }
        name = typed;
        break;
    }
    const QModelIndex nodeIndex = m->indexFromNode(node);
    // The model comes first, because the store then takes the extension from node->name, the name
    // the model holds after the change.
    m->renameNode(nodeIndex, name);
    // Only file nodes have a store entry to follow the new name. If that step fails the rename
    // stands and only a warning is logged, since the store finds a file by its identifier whatever
    // the extension.
    if (node->type == NodeType::File && workspace->store() &&
        !workspace->store()->updateExtension(node->storeId, node->name))
        log(LogChannel::General, LogLevel::WRN,
            tr("Le fichier de stockage de « %1 » garde son ancienne extension.").arg(node->name));
    save();
    log(LogChannel::General, LogLevel::INF, tr("Élément renommé : %1 -> %2").arg(current, node->name));
}

// ---------------------------------------------------- copy, paste and delete

void TreeController::copierSelection()
{
    ProjectModel *m = model();
    if (!m || !treeView || !treeView->selectionModel())
        return;
    const QModelIndexList indexes = treeView->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    QList<ProjectNode *> nodes;
    // Gathers each node once and leaves out the root, which has no parent.
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        ProjectNode *node = m->nodeFromIndex(index);
        if (node && node->parent && !nodes.contains(node))
            nodes.append(node);
    }
    // Cleared only now that something is known to be selected, so copying with an empty selection
    // keeps the earlier copy. Ids are stored because the nodes may be deleted before the paste.
    copiedIds.clear();
    for (ProjectNode *node : nodes) {
        // An item below another selected item is dropped, since pasting the ancestor brings it
        // along. With folder A and its file A/x selected, only the id of A is kept; otherwise x
        // would be pasted twice.
        bool underCopied = false;
        for (ProjectNode *p = node->parent; p && !underCopied; p = p->parent)
            underCopied = nodes.contains(p);
        if (!underCopied)
            copiedIds.append(node->id);
    }
    log(LogChannel::General, LogLevel::INF, tr("%1 élément(s) copié(s).").arg(copiedIds.size()));
}

void TreeController::collerElements()
{
    ProjectModel *m = model();
    if (!m || !treeView || copiedIds.isEmpty())
        return;
    QModelIndex targetIndex = treeView->currentIndex();
    if (!targetIndex.isValid())
        return;
    ProjectNode *target = m->nodeFromIndex(targetIndex);
    if (!target)
        return;
    // Pasting on a file means pasting beside it, in its parent folder.
    if (target->type == NodeType::File) {
        target = target->parent;
        if (!target)
            return;
        targetIndex = m->indexFromNode(target);
    }
    int failed = 0;
    for (const QString &id : std::as_const(copiedIds)) {
        ProjectNode *source = m->findNodeById(id);
        // An item deleted since the copy is skipped and does not count as a failure.
        if (!source)
            continue;
        // Climbs from the target to the root and looks for the source on the way: for source A and
        // target A/B it sees B, then A, and stops. pasteNode adds the new folder before it reads
        // the source's children, so without this test it would keep meeting its own copy and never
        // end.
        bool intoItself = false;
        for (ProjectNode *p = target; p && !intoItself; p = p->parent)
            intoItself = p->id == source->id;
        if (intoItself) {
            log(LogChannel::General, LogLevel::ERR,
                tr("Opération annulée : impossible de coller un dossier dans lui-même."));
            continue;
        }
        if (!pasteNode(source, targetIndex))
            ++failed;
    }
    // One save for the whole paste, made after failures too, because other items may have been
    // added.
    save();
    expand(targetIndex);
    if (failed > 0)
        log(LogChannel::General, LogLevel::ERR, tr("Collage terminé avec %1 échec(s).").arg(failed));
    else
        log(LogChannel::General, LogLevel::OK, tr("Collage terminé."));
}

// False when some file of the copy could not be written; such a file is
// left out of the tree, so no node stands without its store file.
bool TreeController::pasteNode(ProjectNode *source, const QModelIndex &parentIndex)
{
    ProjectModel *m = model();
    ProjectStore *store = workspace->store();
    if (!source || !m)
        return true;
    if (source->type == NodeType::Folder) {
        // The folder is added before its children, which need its index as their parent.
        const QModelIndex folderIndex = m->addFolder(parentIndex, source->name);
        // Below, the recursive call stands to the left of &&, so the remaining children are still
        // copied after one has failed.
        bool ok = true;
        // The loop walks a copy of the list, so nodes added during the recursion cannot disturb
        // it.
        const QList<ProjectNode *> children = source->children;
        for (ProjectNode *child : children)
            ok = pasteNode(child, folderIndex) && ok;
        return ok;
    }
    // Virtual nodes have no store file to copy; they are left out and not counted as failures.
    if (source->type != NodeType::File)
        return true;
    // Empty without a store or with a refused identifier. Such a path must not reach
    // addStoredFile, because nouveauFichier and nouveauTemplate pass an empty one there to create
    // a file that has no source on disk.
    const QString sourcePath = store ? store->getPhysicalPath(source->storeId) : QString();
    const QModelIndex index = sourcePath.isEmpty()
                                  ? QModelIndex()
                                  : ProjectController::addStoredFile(m, store, parentIndex, source->name, sourcePath);
    ProjectNode *copy = index.isValid() ? m->nodeFromIndex(index) : nullptr;
    if (!copy) {
        log(LogChannel::General, LogLevel::ERR, tr("Échec de la copie : %1").arg(source->name));
        return false;
    }
    // Memos go by store identifier, so the copy needs a memo file of its own. A failure here only
    // logs a warning, and the paste still counts as done.
    const QString memo = workspace->memoPath(source->storeId);
    const QString memoCopy = workspace->memoPath(copy->storeId);
    if (!memo.isEmpty() && !memoCopy.isEmpty() && !MemoFile::copy(memo, memoCopy))
        log(LogChannel::General, LogLevel::WRN, tr("Mémo non copié : %1").arg(copy->name));
    return true;
}

void TreeController::supprimerSelection(const QModelIndexList &items)
{
    ProjectModel *m = model();
    if (!m || items.isEmpty())
        return;
    // Persistent, because the question runs a nested event loop.
    QList<QPersistentModelIndex> chosen;
    // Indexes that belong to another model are left out, since m can only interpret its own.
    for (const QModelIndex &index : items)
        if (index.isValid() && index.model() == m)
            chosen.append(QPersistentModelIndex(index));
    if (!showStyledQuestion(treeView, tr("Suppression"), tr("Confirmer la suppression ?"),
                            QIcon(QStringLiteral(":/icons/ic_dialog_question.svg"))))
        return;
    // Stops if the project changed while the question was open.
    if (model() != m)
        return;
    QList<QPersistentModelIndex> kept;
    for (const QPersistentModelIndex &index : std::as_const(chosen)) {
        if (!index.isValid())
            continue;
        // The root and protected folders are passed over without a message, even when they are
        // part of the selection.
        ProjectNode *node = m->nodeFromIndex(index);
        if (!node || node->id == ProjectLayout::rootId || isSystemFolder(node))
            continue;
        kept.append(index);
    }
    // Counts the ancestors of an index: 0 for a top-level row, 1 for its children.
    auto depth = [](const QModelIndex &index) {
        int d = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++d;
        return d;
    };
    // Deepest first, so a child is handled while its parent still exists. With A and A/x chosen, x
    // at depth 1 goes before A at depth 0, and both get their log line.
    std::sort(kept.begin(), kept.end(),
              [&](const QPersistentModelIndex &a, const QPersistentModelIndex &b) { return depth(a) > depth(b); });
    for (const QPersistentModelIndex &item : std::as_const(kept)) {
        // A persistent index turns invalid when its row is removed, so an item that has already
        // gone is skipped.
        if (!item.isValid())
            continue;
        ProjectNode *node = m->nodeFromIndex(item);
        if (!node || !node->parent)
            continue;
        // Copied now, because the log line is written after the node has been removed.
        const QString name = node->name;
        const QString kind = node->type == NodeType::Folder ? tr("DOSSIER") : tr("FICHIER");
        // Comes before removeNode, while the node and its children can still be read to clear
        // their contents.
        workspace->prepareNodeDeletion(node);
        m->removeNode(item);
        log(LogChannel::General, LogLevel::WRN, tr("%1 %2 supprimé.").arg(kind, name));
    }
    save();
}

// ------------------------------------------------------- import and export

QModelIndex TreeController::importTarget() const
{
    // m is not tested here: callers have to make sure that there is a model first, as both import
    // actions do.
    ProjectModel *m = model();
    const QModelIndex current = treeView ? treeView->currentIndex() : QModelIndex();
    if (!current.isValid())
        return QModelIndex();
    return m->indexFromNode(m->getTargetFolder(current));
}

void TreeController::importerFichiers()
{
    ProjectModel *m = model();
    ProjectStore *store = workspace ? workspace->store() : nullptr;
    if (!m || !store)
        return;
    const QStringList paths = fileDialogs.openFileNames(
        treeView, tr("Importer des fichiers"), QDir::homePath(),
        tr("Tous les fichiers (*);;Objets (*.o *.obj);;Exécutables (*.exe *.elf *.com);;Assembleur (*.s *.asm)"));
    if (paths.isEmpty() || model() != m)
        return;
    // Worked out after the dialog, so the item that is current at that moment decides.
    const QModelIndex target = importTarget();
    // Adding files can shift rows, and the persistent index follows its folder through the loop.
    const QPersistentModelIndex targetKeeper(target);
    int imported = 0;
    for (const QString &path : paths) {
        const QModelIndex index =
            ProjectController::addStoredFile(m, store, targetKeeper, QFileInfo(path).fileName(), path);
        if (ProjectNode *node = index.isValid() ? m->nodeFromIndex(index) : nullptr) {
            log(LogChannel::General, LogLevel::INF, tr("Fichier importé : %1").arg(node->name));
            ++imported;
        } else {
            log(LogChannel::General, LogLevel::ERR, tr("Échec de la copie : %1").arg(QFileInfo(path).fileName()));
        }
    }
    // Nothing came in, so there is no change to save; the failures have already been logged one by
    // one.
    if (imported == 0)
        return;
    save();
    expand(targetKeeper);
    log(LogChannel::General, LogLevel::OK, tr("%1 fichier(s) importé(s) avec succès.").arg(imported));
}

void TreeController::importerDossier()
{
    ProjectModel *m = model();
    if (!m)
        return;
    const QString folder = fileDialogs.existingDirectory(treeView, tr("Importer un dossier complet"), QString());
    if (folder.isEmpty() || model() != m)
        return;
    const QPersistentModelIndex target(importTarget());
    const bool complete = workspace->importDirectory(folder, target, QString());
    // Saved after a partial import too, so that the files which did arrive are kept in the tree.
    save();
    expand(target);
    if (complete)
        log(LogChannel::General, LogLevel::OK, tr("Dossier importé."));
    else
        log(LogChannel::General, LogLevel::ERR, tr("Dossier importé en partie : certains fichiers manquent."));
}

void TreeController::importerProjet()
{
    ProjectModel *m = model();
    if (!m)
        return;
    const QString folder =
        fileDialogs.existingDirectory(treeView, tr("Sélectionner le projet Quorlix à importer"), QString());
    if (folder.isEmpty() || model() != m)
        return;
    bool complete = true;
    // Merges only these two folders, each into the folder of the same name directly under the
    // root. One that is missing on either side is skipped and does not make the import incomplete.
    for (const QLatin1String name : {ProjectLayout::srcFolder, ProjectLayout::headersFolder}) {
        const QString source = QDir(folder).filePath(name);
        ProjectNode *into = m->findChild(name, NodeType::Folder, m->getRoot(), false);
        if (!QFileInfo::exists(source) || !into)
            continue;
        // The call stands to the left of &&, so the second folder is imported even when the first
        // was incomplete. The project folder goes along as the memo root, an argument that
        // importerDossier leaves empty.
        complete = workspace->importDirectory(QFileInfo(source).absoluteFilePath(), m->indexFromNode(into), folder) &&
                   complete;
    }
    save();
    if (complete)
        log(LogChannel::General, LogLevel::OK, tr("Fusion du projet terminée avec succès."));
    else
        log(LogChannel::General, LogLevel::ERR, tr("Fusion du projet incomplète : certains fichiers manquent."));
}

void TreeController::exporterProjet()
{
    if (!model())
        return;
    const QString folder =
        fileDialogs.existingDirectory(treeView, tr("Sélectionner le dossier d'exportation"), QDir::homePath());
    // No node or index is held across this dialog, so there is nothing to look up again.
    if (folder.isEmpty())
        return;
    if (workspace->exportProject(folder))
        log(LogChannel::General, LogLevel::OK, tr("Le projet a été exporté avec succès dans : %1").arg(folder));
    else
        log(LogChannel::General, LogLevel::ERR, tr("Le projet n'a été exporté qu'en partie dans : %1").arg(folder));
    // The folder is opened after a partial export as well.
    fileDialogs.openUrl(QUrl::fromLocalFile(folder));
}

void TreeController::exporterSelection(const QModelIndexList &items)
{
    ProjectModel *m = model();
    if (!m)
        return;
    // Made persistent before the dialog opens: rows that move meanwhile are followed, and removed
    // ones turn invalid and are skipped in the loop.
    QList<QPersistentModelIndex> kept(items.cbegin(), items.cend());
    const QString folder = fileDialogs.existingDirectory(treeView, tr("Exporter vers..."), QDir::homePath());
    if (folder.isEmpty() || model() != m)
        return;
    int failed = 0;
    for (const QPersistentModelIndex &item : std::as_const(kept)) {
        if (!item.isValid())
            continue;
        // The last argument is true for items picked by the user; exportNode passes false when it
        // goes down into a folder.
        if (ProjectNode *node = m->nodeFromIndex(item))
            failed += exportNode(node, folder, true);
    }
    if (treeView && treeView->selectionModel())
        treeView->selectionModel()->clearSelection();
    if (failed > 0)
        log(LogChannel::General, LogLevel::ERR,
            tr("Exportation de la sélection : %1 élément(s) non exporté(s).").arg(failed));
    else
        log(LogChannel::General, LogLevel::INF, tr("Exportation de la sélection réussie."));
    workspace->showGeneralConsole();
}

// Number of items that could not be written.
int TreeController::exportNode(ProjectNode *node, const QString &destinationFolder, bool atTop)
{
    if (!node || !workspace->store())
        return 0;
    // Names come from the tree file: one that holds a path must not write
    // outside the chosen folder.
    if (!NodeExport::acceptsName(node->name, atTop)) {
        log(LogChannel::General, LogLevel::ERR, tr("Nom refusé à l'exportation : « %1 »").arg(node->name));
        return 1;
    }
    const QString target = destinationFolder + QLatin1Char('/') + node->name;
    if (node->type == NodeType::Folder) {
        // A folder that cannot be made counts as one failure and its children are not tried.
        // Otherwise the children's counts add up: two failed files in a subfolder and one beside
        // it give 3.
        if (!NodeExport::makeFolder(target)) {
            log(LogChannel::General, LogLevel::ERR, tr("Échec de l'exportation : %1").arg(target));
            return 1;
        }
        int failed = 0;
        for (ProjectNode *child : node->children)
            failed += exportNode(child, target, false);
        return failed;
    }
    const QString source =
        node->type == NodeType::Virtual ? node->id : workspace->store()->getPhysicalPath(node->storeId);
    // getPhysicalPath also returns a path for a file that does not exist yet, so whether there is
    // something to copy is settled here.
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        log(LogChannel::General, LogLevel::ERR, tr("Fichier introuvable, non exporté : %1").arg(node->name));
        return 1;
    }
    // A failed copy never costs the file already there.
    if (!NodeExport::copyFile(source, target)) {
        log(LogChannel::General, LogLevel::ERR, tr("Échec de l'exportation : %1").arg(target));
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------ ordering

void TreeController::reorganiserDossiers(ProjectNode *node)
{
    ProjectModel *m = model();
    if (!node || !m)
        return;
    // Sorted in a copy, because the real list should change only through moveNode; altering it
    // directly would leave attached views unaware.
    QList<ProjectNode *> sorted = node->children;
    // std::sort needs a strict ordering, so orderBefore must answer false for an item compared
    // with itself.
    std::sort(sorted.begin(), sorted.end(), &TreeRules::orderBefore);
    // Fills the rows from the front, so after step i rows 0 to i are final. For B, C, A with the
    // sorted order A, B, C, the first move brings A to row 0 and the other two find their node
    // already in place.
    for (int i = 0; i < sorted.size(); ++i)
        m->moveNode(sorted.at(i), i);
    // Copied again, now in the new order, so that the loop does not depend on the live list during
    // the recursion.
    const QList<ProjectNode *> children = node->children;
    for (ProjectNode *child : children)
        if (child->type == NodeType::Folder)
            reorganiserDossiers(child);
}

// ------------------------------------------------------------------ plug-ins

void TreeController::sendPluginRequest(const QString &tag, const QString &nodeId, const QString &nodeName)
{
    zuhost *host = workspace ? workspace->host() : nullptr;
    if (!host || !host->dispatcher)
        return;
    QVariantMap data;
    data.insert(QStringLiteral("tag"), QStringLiteral("ping"));
    data.insert(QStringLiteral("arch"), QStringLiteral("x86_64"));
    data.insert(MessageKey::request, RequestName::runScript);
    // The node's id travels as the request's uuid, and onPluginBack reads the same key from the
    // reply for its log line.
    data.insert(MessageKey::uuid, nodeId);
    data.insert(QStringLiteral("name"), nodeName);
    // The reply method is given by name, so renaming onPluginBack means changing this string too;
    // the compiler does not notice a mismatch.
    host->dispatcher->send(tag, data, this, QStringLiteral("onPluginBack"));
}

void TreeController::onPluginBack(QVariant payload, QVariant)
{
    // A payload that is not a map becomes an empty one. A reply without a success entry counts as
    // successful, because the default below is true, and goes on to the log line.
    const QVariantMap reply = payload.toMap();
    // A failed or timed-out request was logged by the dispatcher: nothing ran.
    if (!reply.value(MessageKey::success, true).toBool())
        return;
    const QVariant inner = reply.value(MessageKey::payload);
    // Only a list is printed entry by entry, numbered from 0; any other payload leaves just the
    // closing log line.
    if (inner.typeId() == QMetaType::QVariantList || inner.typeId() == QMetaType::QStringList) {
        const QVariantList list = inner.toList();
        for (int i = 0; i < list.size(); ++i)
            qDebug().noquote() << QStringLiteral("Confirmation [%1] : %2").arg(i).arg(list.at(i).toString());
    }
    log(LogChannel::General, LogLevel::INF, tr("plugin éxecuté : %1").arg(reply.value(MessageKey::uuid).toString()));
}
