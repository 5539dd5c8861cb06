/*
 * Manages the editor tabs of a project: opening, saving, closing, renaming, formatting, symbol
 * search and session state. Each tab page is a splitter with the code editor at position 0 and the
 * memo pane at 1, and a store id property on the page ties it to its project node. The editor
 * document's modified flag stands for code and memo together; saving clears it, and callers read
 * it afterwards to learn whether the save worked. Saving, formatting and the memo commands act on
 * the current tab, so code that saves another tab makes it current first.
 */
#include "editorcontroller.h"

#include "asmcodeeditor.h"
#include "asmformatter.h"
#include "editortabkeys.h"
#include "jsonbounds.h"
#include "labelsearch.h"
#include "logmanager.h"
#include "memofile.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "styleddialogs.h"
#include "styledsaveprompt.h"
#include "stylemanager.h"
#include "suggestproxy.h"
#include "syntaxproxy.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Width given to a memo pane whose node has none stored yet.
constexpr int openedMemoWidth = 250;

QString questionIcon()
{
    return QStringLiteral(":/icons/ic_dialog_question.svg");
}

} // namespace

EditorController::EditorController(QTabWidget *tabs, ProjectController *project, SettingsController *settings,
                                   zuhost *pluginHost, QObject *parent)
    : QObject(parent), tabWidget(tabs), projectController(project), settingsController(settings), host(pluginHost)
{
    // Without a project controller nothing is connected, and the methods that need one check the
    // pointer themselves.
    if (!projectController)
        return;
    // The model is fetched when a project opens, not at construction, so the connections go to the
    // model that belongs to that project.
    connect(projectController, &ProjectController::projectOpened, this, [this] {
        ProjectModel *model = projectController->getModel();
        if (!model)
            return;
        connect(model, &ProjectModel::itemsDropped, this,
                [this] { projectController->saveStore(tr("Structure sauvegardée après déplacement multiple.")); });
        connect(model, &ProjectModel::fileRenamed, this, &EditorController::onFileRenamed);
    });
}

// Returns null for a page that is not a splitter or whose first widget is of another type, so
// callers can pass a tab page without checking it.
AsmCodeEditor *EditorController::editorOf(QWidget *page)
{
    auto *splitter = qobject_cast<QSplitter *>(page);
    if (!splitter || splitter->count() < 1)
        return nullptr;
    return qobject_cast<AsmCodeEditor *>(splitter->widget(0));
}

QPlainTextEdit *EditorController::memoOf(QWidget *page)
{
    auto *splitter = qobject_cast<QSplitter *>(page);
    if (!splitter || splitter->count() < 2 || !splitter->widget(1))
        return nullptr;
    // The memo sits inside a container together with its title label, hence the search among the
    // children.
    return splitter->widget(1)->findChild<QPlainTextEdit *>();
}

// The store id identifies a tab, not its title, which can change and may carry the modified mark.
// The result is -1 when the file is not open.
int EditorController::tabIndexOf(const QString &storeId) const
{
    if (!tabWidget)
        return -1;
    for (int i = 0; i < tabWidget->count(); ++i) {
        QWidget *page = tabWidget->widget(i);
        if (page && page->property(EditorTabKeys::storeId).toString() == storeId)
            return i;
    }
    return -1;
}

void EditorController::ouvrirIndex(const QModelIndex &index)
{
    if (!index.isValid() || !projectController || !projectController->getModel())
        return;
    ProjectNode *node = projectController->getModel()->nodeFromIndex(index);
    if (!node)
        return;
    // A folder has no text to edit, so the request is passed on for the tree to fold or unfold it.
    if (node->type == NodeType::Folder) {
        emit requestToggleFolder(index);
        return;
    }
    ouvrirFichier(node->storeId, node->name);
}

void EditorController::ouvrirFichier(const QString &storeId, const QString &name)
{
    if (!tabWidget)
        return;
    // One tab per store id: opening a file that is already open only brings its tab forward and
    // keeps its unsaved text.
    const int existing = tabIndexOf(storeId);
    if (existing >= 0) {
        tabWidget->setCurrentIndex(existing);
        return;
    }
    if (!projectController || !projectController->getStore())
        return;
    ProjectStore *store = projectController->getStore();
    ProjectModel *model = projectController->getModel();

    auto *splitter = new QSplitter(Qt::Horizontal);
    // tabIndexOf and the save path read the id from the page. The editor gets a copy below, which
    // getCurrentRunNode uses if the page has none.
    splitter->setProperty(EditorTabKeys::storeId, storeId);

    auto *editor = new AsmCodeEditor;
    StyleManager::applyFont(editor, StyleManager::MonoFamily, 12, StyleManager::Regular);
    editor->setObjectName(QStringLiteral("asmEditor"));
    if (model)
        editor->setBreadcrumbs(model->getBreadcrumbs(storeId));
    // Tabs are four spaces wide, measured in the editor's own font, so the font has to be applied
    // first. A space of 7 pixels gives tab stops every 28.
    editor->setTabStopDistance(4 * QFontMetricsF(editor->font()).horizontalAdvance(QLatin1Char(' ')));
    editor->setCursorWidth(4);

    auto *formatAction = new QAction(editor);
    formatAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    formatAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(formatAction, &QAction::triggered, this, &EditorController::formaterCode);
    editor->addAction(formatAction);

    // With this policy Qt emits the signal instead of calling the editor's contextMenuEvent.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint &pos) { showEditorMenu(editor, pos); });

    ProjectNode *node = model ? model->findNodeById(storeId) : nullptr;

    editor->setPlainText(store->readFile(storeId));
    // Freshly loaded text is not a change by the user, so the tab starts out unmarked.
    editor->document()->setModified(false);
    editor->setProperty(EditorTabKeys::storeId, storeId);
    editor->setProperty("cheminFichier", store->getPhysicalPath(storeId));
    editor->setReadOnly(false);

    // The current configuration is handed over directly, since configChanged only reports later
    // changes.
    const ProjectConfig config = projectController->getConfig();
    auto *syntax = new SyntaxProxy(editor->document(), host);
    syntax->setView(editor);
    syntax->setArch(config);
    connect(projectController, &ProjectController::configChanged, syntax, &SyntaxProxy::setArch);
    auto *suggest = new SuggestProxy(editor, host);
    suggest->setArch(config);
    connect(projectController, &ProjectController::configChanged, suggest, &SuggestProxy::setArch);

    QWidget *memoPane = buildMemoPane(storeId, editor);
    splitter->addWidget(editor);
    splitter->addWidget(memoPane);
    // Remembers the memo width as the user drags the handle. The node is looked up by id on each
    // move and not captured, so a node deleted in the meantime is not touched.
    connect(splitter, &QSplitter::splitterMoved, this, [this, splitter, storeId] {
        if (splitter->count() < 2 || !projectController || !projectController->getModel())
            return;
        if (ProjectNode *n = projectController->getModel()->getNode(storeId))
            n->memoWidth = splitter->sizes().value(1);
    });
    // A width below 1 means none is stored and is replaced by the default. The stretch factors let
    // the editor take the room gained when the window grows, while the memo keeps its width.
    if (ProjectNode *memoNode = model ? model->getNode(storeId) : nullptr) {
        if (memoNode->memoWidth < 1)
            memoNode->memoWidth = openedMemoWidth;
        memoPane->setVisible(memoNode->memoVisible);
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 0);
        // 2000 is just a large share for the editor; the splitter fits the sizes to its real
        // width. A hidden memo gets 0.
        splitter->setSizes(memoNode->memoVisible ? QList<int>{2000, memoNode->memoWidth} : QList<int>{1, 0});
    }

    tabWidget->setIconSize(QSize(18, 18));
    const QIcon icon = ProjectModel::getIconForFile(node ? node->name : name).value<QIcon>();
    const int index = tabWidget->addTab(splitter, icon, name);
    tabWidget->setCurrentIndex(index);
    splitter->show();

    // Connected after addTab, because updateModifiedMark finds the tab through the editor's
    // parent, which must already be a page of the tab widget.
    connect(editor->document(), &QTextDocument::modificationChanged, this,
            [this, editor](bool modified) { updateModifiedMark(editor, modified); });
    editor->setFocus(Qt::OtherFocusReason);
}

// The container is returned without a parent; ouvrirFichier adds it to the splitter, which takes
// ownership. The memo text is loaded before the change signal is connected, so loading does not
// mark the file as modified.
QWidget *EditorController::buildMemoPane(const QString &storeId, AsmCodeEditor *editor)
{
    auto *memo = new QPlainTextEdit;
    memo->setPlaceholderText(tr("Notes de conversion..."));
    StyleManager::applyStyleSheet(memo, QStringLiteral("dark_memo.qss"));

    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QLabel(tr(" MÉMO"));
    StyleManager::applyStyleSheet(title, QStringLiteral("dark_memo.qss"));
    layout->addWidget(title);
    layout->addWidget(memo);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    StyleManager::applyFont(title, StyleManager::UiFamily, 12, StyleManager::Bold, QFont::StyleNormal, true);
    StyleManager::applyFont(memo, StyleManager::UiFamily, 12, StyleManager::Regular);

    const QString path = projectController->getMemoPath(storeId);
    QString text;
    QString error;
    // A read that fails without an error text is passed over silently and leaves the memo empty;
    // only a real message is logged.
    if (MemoFile::read(path, &text, &error)) {
        memo->setPlainText(text);
        memo->document()->setModified(false);
    } else if (!error.isEmpty()) {
        LogManager::instance()->log(LogChannel::General, LogLevel::WRN, error);
    }
    // Editing the memo marks the code document, so the tab mark and the save prompts cover the
    // notes as well. It works in one direction: clearing the memo's flag leaves the editor's
    // alone.
    connect(memo->document(), &QTextDocument::modificationChanged, editor, [editor](bool changed) {
        if (changed)
            editor->document()->setModified(true);
    });
    return container;
}

void EditorController::updateModifiedMark(AsmCodeEditor *editor, bool modified)
{
    // The editor's parent is the splitter, which is the tab page, so this finds the right tab even
    // when it is not the current one.
    const int index = tabWidget ? tabWidget->indexOf(editor->parentWidget()) : -1;
    if (index < 0)
        return;
    // An old mark is removed before a new one is added, so repeated calls do not pile up marks.
    QString text = tabWidget->tabText(index);
    if (text.startsWith(modifiedMark))
        text.remove(0, 1);
    tabWidget->setTabText(index, modified ? modifiedMark + text : text);
}

QString EditorController::cleanTabText(int index) const
{
    if (!tabWidget)
        return QString();
    QString text = tabWidget->tabText(index);
    if (text.startsWith(modifiedMark))
        text.remove(0, 1);
    return text;
}

// Needs a valid projectController; sauvegarderFichierCourant checks that before calling.
bool EditorController::writeMemo(const QString &storeId, QPlainTextEdit *memo)
{
    return MemoFile::write(projectController->getMemoPath(storeId), memo->toPlainText());
}

// Saves code and memo of the current tab and reports the outcome only through the modified flag
// and the log.
void EditorController::sauvegarderFichierCourant()
{
    QWidget *page = tabWidget ? tabWidget->currentWidget() : nullptr;
    if (!qobject_cast<QSplitter *>(page))
        return;
    AsmCodeEditor *editor = editorOf(page);
    QPlainTextEdit *memo = memoOf(page);
    const QString storeId = page->property(EditorTabKeys::storeId).toString();
    if (storeId.isEmpty() || !projectController || !projectController->getStore())
        return;
    const QString name = cleanTabText(tabWidget->currentIndex());

    if (editor) {
        // When the store cannot write, the flag stays set, and callers such as sauvegarderTout
        // treat that as failure.
        if (projectController->getStore()->saveFile(storeId, editor->toPlainText()))
            editor->document()->setModified(false);
        else
            LogManager::instance()->log(
                LogChannel::General, LogLevel::ERR,
                tr("Échec de l'enregistrement de %1 : le fichier n'a pas pu être écrit.").arg(name));
    }
    // The memo comes second on purpose: a successful code save has just cleared the editor's flag,
    // and a memo failure can then set it again.
    if (memo) {
        if (writeMemo(storeId, memo)) {
            memo->document()->setModified(false);
        } else {
            // The memo is part of the file's work: keep the tab marked so that
            // closing asks again instead of dropping the notes.
            if (editor)
                editor->document()->setModified(true);
            LogManager::instance()->log(LogChannel::General, LogLevel::ERR,
                                        tr("Échec de l'enregistrement du mémo de %1 : le fichier mémo n'a pas pu être "
                                           "écrit.")
                                            .arg(name));
        }
    }
}

// Returns false at the first file that is still modified after its save and leaves that tab in
// front. With no tab widget or nothing modified there is nothing to do and the result is true.
bool EditorController::sauvegarderTout()
{
    if (!tabWidget)
        return true;
    for (int i = 0; i < tabWidget->count(); ++i) {
        AsmCodeEditor *editor = editorOf(tabWidget->widget(i));
        if (!editor || !editor->document()->isModified())
            continue;
        // The save works on the current tab, so each modified one has to be made current first.
        tabWidget->setCurrentIndex(i);
        sauvegarderFichierCourant();
        if (editor->document()->isModified())
            return false;
    }
    return true;
}

void EditorController::fermerOnglet(int index)
{
    if (!tabWidget || index < 0 || index >= tabWidget->count() || !demanderSauvegarde(index))
        return;
    QWidget *page = tabWidget->widget(index);
    // The title is read before the tab goes, as the log line needs it. removeTab only detaches the
    // page, so it is deleted separately, and the editor and memo go with it as its children.
    const QString text = tabWidget->tabText(index);
    tabWidget->removeTab(index);
    delete page;
    LogManager::instance()->log(LogChannel::General, LogLevel::INF, tr("Onglet fermé : %1").arg(text));
}

// True means that the caller may go on and close the tab. An unmodified tab passes without a
// question.
bool EditorController::demanderSauvegarde(int index)
{
    AsmCodeEditor *editor = tabWidget ? editorOf(tabWidget->widget(index)) : nullptr;
    if (!editor || !editor->document()->isModified())
        return true;
    const int answer = showStyledSavePrompt(
        tabWidget, tr("Fichier non enregistré"),
        tr("Ce fichier a été modifié.\nVoulez-vous enregistrer les modifications ?"), QIcon(questionIcon()));
    // Answer 1 goes on without saving and 0 saves first; every other value cancels.
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    tabWidget->setCurrentIndex(index);
    sauvegarderFichierCourant();
    // A failed save leaves the flag set, so the tab is not closed and the text is kept.
    return !editor->document()->isModified();
}

bool EditorController::demanderSauvegardeTout()
{
    // The modified tabs are gathered first so that a single question covers them all, however many
    // there are.
    QList<int> modified;
    for (int i = 0; tabWidget && i < tabWidget->count(); ++i) {
        AsmCodeEditor *editor = editorOf(tabWidget->widget(i));
        if (editor && editor->document()->isModified())
            modified.append(i);
    }
    if (modified.isEmpty()) {
        emit demandeSauvegardeSession();
        return true;
    }
    const int answer = showStyledSavePrompt(
        tabWidget, tr("Fichiers non enregistrés"),
        tr("Des fichiers ont été modifiés.\nVoulez-vous les enregistrer avant de continuer ?"), QIcon(questionIcon()));
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    emit demandeSauvegardeSession();
    for (int index : std::as_const(modified)) {
        tabWidget->setCurrentIndex(index);
        QCoreApplication::processEvents();
        sauvegarderFichierCourant();
        // The editor is fetched again after the save instead of being kept from the first loop.
        // One file that could not be written stops the whole operation.
        AsmCodeEditor *editor = editorOf(tabWidget->widget(index));
        if (editor && editor->document()->isModified())
            return false;
    }
    return true;
}

// Renaming a folder changes the path of everything below it, so tabs of files under the renamed
// node get new breadcrumbs too. Title and icon change only for the renamed file itself.
void EditorController::onFileRenamed(const QString &storeId, const QString &name)
{
    if (!tabWidget || !projectController || !projectController->getModel())
        return;
    ProjectModel *model = projectController->getModel();
    for (int i = 0; i < tabWidget->count(); ++i) {
        QWidget *page = tabWidget->widget(i);
        if (!page)
            continue;
        const QString tabId = page->property(EditorTabKeys::storeId).toString();
        const bool itself = tabId == storeId;
        if (!itself && !model->isChildOf(tabId, storeId))
            continue;
        AsmCodeEditor *editor = editorOf(page);
        if (!editor)
            continue;
        if (itself) {
            // The title is rebuilt from the new name, so the mark has to be put back for a file
            // with unsaved changes.
            tabWidget->setTabText(i, editor->document()->isModified() ? modifiedMark + name : name);
            tabWidget->setTabIcon(i, ProjectModel::getIconForFile(name).value<QIcon>());
        }
        editor->setBreadcrumbs(model->getBreadcrumbs(tabId));
    }
}

void EditorController::fermerOngletsFichier(const QString &storeId)
{
    if (!tabWidget)
        return;
    // Goes backwards because removing a tab shifts only the ones after it, which have been visited
    // already. Unsaved changes are dropped without a question, as this serves deletion.
    for (int i = tabWidget->count() - 1; i >= 0; --i) {
        QWidget *page = tabWidget->widget(i);
        if (page && page->property(EditorTabKeys::storeId).toString() == storeId) {
            tabWidget->removeTab(i);
            delete page;
        }
    }
}

void EditorController::fermerOngletsNoeud(ProjectNode *node)
{
    for (ProjectNode *file : filesOnlyBelow(node))
        fermerOngletsFichier(file->storeId);
}

void EditorController::supprimerContenusNoeud(ProjectNode *node)
{
    if (!node || !projectController || !projectController->getStore())
        return;
    // Removes the stored content and the memo of each file but leaves the nodes in the tree.
    for (ProjectNode *file : filesOnlyBelow(node)) {
        projectController->getStore()->removeFile(file->storeId);
        projectController->deleteMemo(file->storeId);
    }
}

// Lists the files under node whose store id is used nowhere else in the tree. If node holds ids a
// and b and another branch also has b, only a is returned, and both closing and deleting leave b
// alone.
QList<ProjectNode *> EditorController::filesOnlyBelow(ProjectNode *node) const
{
    QList<ProjectNode *> files;
    // Nothing is skipped in this first walk, because a null node returns before it is compared.
    collectFileNodes(node, nullptr, files);
    // A tampered tree file can give two nodes one store id: the one that stays
    // keeps its content, its memo and its open tab.
    QList<ProjectNode *> elsewhere;
    // The second walk covers the whole tree except the branch at node.
    if (projectController && projectController->getModel())
        collectFileNodes(projectController->getModel()->getRoot(), node, elsewhere);
    QSet<QString> kept;
    for (const ProjectNode *file : std::as_const(elsewhere))
        kept.insert(file->storeId);
    files.removeIf([&](const ProjectNode *file) { return kept.contains(file->storeId); });
    return files;
}

// Collects depth first. Reaching skipped ends that branch, so its whole subtree is left out; only
// nodes of type File are added.
void EditorController::collectFileNodes(ProjectNode *node, const ProjectNode *skipped, QList<ProjectNode *> &files)
{
    if (!node || node == skipped)
        return;
    if (node->type == NodeType::File) {
        files.append(node);
        return;
    }
    for (ProjectNode *child : std::as_const(node->children))
        collectFileNodes(child, skipped, files);
}

void EditorController::preparerSuppressionNoeud(ProjectNode *node)
{
    if (!node)
        return;
    // Tabs close before the contents go, so no open editor is left that could save the file back
    // into the store.
    fermerOngletsNoeud(node);
    supprimerContenusNoeud(node);
}

// Gives the node of the current tab once its text is on disk. Null means there is nothing to run:
// no tab, no editor, a failed save or no matching node.
ProjectNode *EditorController::getCurrentRunNode()
{
    QWidget *page = tabWidget ? tabWidget->currentWidget() : nullptr;
    if (!page) {
        LogManager::instance()->log(LogChannel::Application, LogLevel::WRN, tr("Exécuter : aucun fichier ouvert."));
        return nullptr;
    }
    // A page may be the splitter or the editor itself; both are accepted.
    auto *editor = qobject_cast<QSplitter *>(page) ? editorOf(page) : qobject_cast<AsmCodeEditor *>(page);
    if (!editor) {
        LogManager::instance()->log(LogChannel::Application, LogLevel::ERR,
                                    tr("Exécuter : éditeur ASM introuvable dans l'onglet."));
        return nullptr;
    }
    // Running reads the saved file, so pending changes are written first; if the flag is still
    // set, the save failed and the run is given up.
    if (editor->document()->isModified()) {
        sauvegarderFichierCourant();
        if (editor->document()->isModified())
            return nullptr;
    }
    QString storeId = page->property(EditorTabKeys::storeId).toString();
    if (storeId.isEmpty())
        storeId = editor->property(EditorTabKeys::storeId).toString();
    if (!storeId.isEmpty() && projectController && projectController->getModel())
        return projectController->getModel()->findNodeById(storeId);
    LogManager::instance()->log(LogChannel::Application, LogLevel::ERR,
                                tr("Erreur système : Impossible de récupérer le storeId."));
    return nullptr;
}

// Extends Qt's standard menu and runs the chosen command after it closes. The shortcuts set here
// are shown beside the entries while the menu is open.
void EditorController::showEditorMenu(AsmCodeEditor *editor, const QPoint &pos)
{
    QMenu *menu = editor->createStandardContextMenu();
    menu->addSeparator();
    QAction *find = menu->addAction(QIcon(QStringLiteral(":/icons/ic_search.svg")), tr("Rechercher..."));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    QAction *replace = menu->addAction(QIcon(QStringLiteral(":/icons/ic_replace.svg")), tr("Remplacer..."));
    replace->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    QAction *format = menu->addAction(QIcon(QStringLiteral(":/icons/ic_wand.svg")), tr("Formater le code"));
    format->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    format->setIconVisibleInMenu(true);
    for (QAction *action : {find, replace, format})
        action->setShortcutVisibleInContextMenu(true);
    StyleManager::applyStyleSheet(menu, QStringLiteral("menu_editor.qss"));
    menu->addSeparator();

    // Both stay null when the page has no memo pane. A dismissed menu also returns null, so the
    // comparisons below test chosen first; otherwise closing the menu would count as choosing the
    // toggle.
    QAction *memoToggle = nullptr;
    QAction *memoClear = nullptr;
    auto *splitter = qobject_cast<QSplitter *>(editor->parentWidget());
    if (splitter && splitter->count() >= 2) {
        const bool visible = splitter->widget(1) && splitter->widget(1)->isVisible();
        memoToggle = menu->addAction(visible ? tr("Cacher le mémo") : tr("Afficher le mémo"));
        memoClear = menu->addAction(QIcon(QStringLiteral(":/icons/ic_trash.svg")), tr("Effacer le mémo"));
        memoClear->setIconVisibleInMenu(true);
    }

    // A scroll area reports its context-menu position in viewport coordinates.
    QAction *chosen = menu->exec(editor->viewport()->mapToGlobal(pos));
    if (chosen == find)
        editor->toggleSearchBar(false);
    else if (chosen == replace)
        editor->toggleSearchBar(true);
    else if (chosen == format)
        formaterCode();
    else if (chosen && chosen == memoToggle)
        setMemoVisible(chosen->text() != tr("Cacher le mémo"));
    else if (chosen && chosen == memoClear)
        supprimerMemo();
    // Deleted only now because chosen points to an action the menu owns, and its text is still
    // read above.
    delete menu;
}

// Shows or hides the memo of the current tab and stores the choice in the node, from which
// ouvrirFichier takes it the next time the file is opened.
void EditorController::setMemoVisible(bool visible)
{
    auto *splitter = tabWidget ? qobject_cast<QSplitter *>(tabWidget->currentWidget()) : nullptr;
    if (!splitter || splitter->count() < 2)
        return;
    splitter->widget(1)->setVisible(visible);
    ProjectModel *model = projectController ? projectController->getModel() : nullptr;
    ProjectNode *node = model ? model->getNode(splitter->property(EditorTabKeys::storeId).toString()) : nullptr;
    if (node)
        node->memoVisible = visible;
    // A pane that was hidden when the tab opened has size 0, so showing it has to restore the
    // stored width as well.
    if (visible) {
        if (node)
            splitter->setSizes({2000, node->memoWidth});
    } else if (AsmCodeEditor *editor = editorOf(splitter)) {
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void EditorController::supprimerMemo()
{
    auto *splitter = tabWidget ? qobject_cast<QSplitter *>(tabWidget->currentWidget()) : nullptr;
    if (!splitter)
        return;
    // Nothing is touched until the user agrees.
    if (!showStyledQuestion(tabWidget, tr("Supprimer le mémo"),
                            tr("Voulez-vous vraiment supprimer le fichier mémo associé ?"), QIcon(questionIcon())))
        return;
    if (QPlainTextEdit *memo = memoOf(splitter)) {
        // clear() also drops the memo's undo history, so the notes cannot be brought back with
        // undo.
        memo->clear();
        splitter->widget(1)->hide();
    }
    if (projectController)
        projectController->deleteMemo(splitter->property(EditorTabKeys::storeId).toString());
    if (AsmCodeEditor *editor = editorOf(splitter))
        editor->setFocus(Qt::OtherFocusReason);
}

// Formats the selection, or the whole document when nothing is selected, in the current tab.
void EditorController::formaterCode()
{
    if (!tabWidget)
        return;
    auto *splitter = qobject_cast<QSplitter *>(tabWidget->currentWidget());
    auto *editor = splitter && splitter->count() > 0 ? qobject_cast<QPlainTextEdit *>(splitter->widget(0)) : nullptr;
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    // Opened before the replacement so that a single undo brings the old layout back.
    cursor.beginEditBlock();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    // selectedText separates lines with the Unicode paragraph separator instead of a line feed.
    // Without the replacement formatText would find no line feed and treat the selection as one
    // long line.
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    cursor.insertText(AsmFormatter::formatText(text));
    cursor.endEditBlock();
}

bool EditorController::rechercherSymbolePartout(const QString &symbolName)
{
    // An empty name with an empty map is sent first, so results of an earlier search do not remain
    // while this one runs or fails.
    emit requestShowSearchResults(QString(), {});
    if (!projectController) {
        LogManager::instance()->log(LogChannel::General, LogLevel::ERR, tr("!!! ABORT: ProjectController est NULL"));
        return false;
    }
    const QRegularExpression pattern = LabelSearch::definitionPattern(symbolName);
    ProjectModel *model = projectController->getModel();
    ProjectStore *store = projectController->getStore();
    QMap<QString, QList<int>> results;
    const QList<ProjectNode *> files = model ? model->getAsmSourceFiles() : QList<ProjectNode *>();
    for (ProjectNode *file : files) {
        QString text;
        // An open editor is searched in place of the stored file, because it may hold changes not
        // saved yet.
        const int tab = tabIndexOf(file->storeId);
        if (AsmCodeEditor *editor = tab >= 0 ? editorOf(tabWidget->widget(tab)) : nullptr)
            text = editor->toPlainText();
        else if (store)
            text = store->readFile(file->storeId);
        const QList<int> lines = LabelSearch::matchingLines(text, pattern);
        // Files without a hit get no entry, so the size of results is the number of files that
        // define the symbol.
        if (!lines.isEmpty())
            results.insert(file->storeId, lines);
    }
    if (results.isEmpty()) {
        LogManager::instance()->log(LogChannel::General, LogLevel::ERR,
                                    tr("RESULTAT FINAL : Symbole introuvable partout."));
        return false;
    }
    // A single definition is opened directly. Two hits in one file, or one hit in each of two
    // files, go to the result list so that the user can choose.
    if (results.size() == 1 && results.first().size() == 1) {
        const QString storeId = results.firstKey();
        // If the id no longer leads to a node, the code falls through and shows the list instead.
        if (ProjectNode *node = model->findNodeById(storeId)) {
            ouvrirFichier(storeId, node->name);
            allerALaLigne(storeId, results.first().first());
            return true;
        }
    }
    emit requestShowSearchResults(symbolName, results);
    return true;
}

void EditorController::allerALaLigne(const QString &storeId, int line)
{
    const int index = tabIndexOf(storeId);
    if (index < 0)
        return;
    tabWidget->setCurrentIndex(index);
    AsmCodeEditor *editor = editorOf(tabWidget->widget(index));
    if (!editor)
        return;
    QTextDocument *doc = editor->document();
    // The file may have changed since the search: stay inside the document.
    const QTextBlock block = doc->findBlockByNumber(qBound(0, line, doc->blockCount() - 1));
    editor->setTextCursor(QTextCursor(block));
    editor->ensureCursorVisible();
    editor->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------ session state

namespace {

// Puts the cursor and the scroll bar where the session says, within the
// document and the bar's range whatever the file holds.
void restorePositions(QPlainTextEdit *edit, const QJsonValue &cursorPos, const QJsonValue &vScroll)
{
    QTextCursor cursor = edit->textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less: "abc" counts 4 and allows 0 to 3.
    cursor.setPosition(JsonBounds::clampedInt(cursorPos, 0, qMax(0, edit->document()->characterCount() - 1)));
    edit->setTextCursor(cursor);
    // The scroll bar comes after the cursor, because placing the cursor can scroll the view and
    // would undo the stored position.
    QScrollBar *bar = edit->verticalScrollBar();
    bar->setValue(JsonBounds::clampedInt(vScroll, bar->minimum(), bar->maximum()));
}

} // namespace

// Writes one object per splitter tab, in tab order, with the id, the active flag and the positions
// of editor and memo. Text is not included, so unsaved changes are not part of the session.
QJsonArray EditorController::saveTabsState() const
{
    namespace Key = EditorTabKeys::Session;
    QJsonArray tabs;
    if (!tabWidget)
        return tabs;
    const int current = tabWidget->currentIndex();
    for (int i = 0; i < tabWidget->count(); ++i) {
        auto *splitter = qobject_cast<QSplitter *>(tabWidget->widget(i));
        if (!splitter)
            continue;
        QJsonObject tab{{Key::storeId, splitter->property(EditorTabKeys::storeId).toString()},
                        {Key::isActive, i == current}};
        if (AsmCodeEditor *editor = editorOf(splitter)) {
            tab.insert(Key::cursorPos, editor->textCursor().position());
            tab.insert(Key::vScroll, editor->verticalScrollBar()->value());
        }
        if (QPlainTextEdit *memo = memoOf(splitter)) {
            tab.insert(Key::memoCursorPos, memo->textCursor().position());
            tab.insert(Key::memoVScroll, memo->verticalScrollBar()->value());
        }
        tabs.append(tab);
    }
    return tabs;
}

// Reopens the stored tabs in order through ouvrirFichier, then puts cursors and scroll bars back.
// Entries whose id is empty or unknown to the project are passed over.
void EditorController::restoreTabsState(const QJsonArray &tabs)
{
    namespace Key = EditorTabKeys::Session;
    if (!tabWidget || !projectController)
        return;
    QWidget *toActivate = nullptr;
    for (const QJsonValue &value : tabs) {
        const QJsonObject tab = value.toObject();
        const QString storeId = tab.value(QLatin1String(Key::storeId)).toString();
        ProjectModel *model = projectController->getModel();
        ProjectNode *node = model && !storeId.isEmpty() ? model->findNodeById(storeId) : nullptr;
        // Only files have contents: a folder or a build output would open an
        // empty tab whose save leaves a stray store file.
        if (!node || node->type != NodeType::File)
            continue;
        // Uses the name from the node instead of the session, so a file renamed since then appears
        // under its current name.
        ouvrirFichier(node->storeId, node->name);
        const int index = tabIndexOf(node->storeId);
        auto *splitter = qobject_cast<QSplitter *>(index >= 0 ? tabWidget->widget(index) : nullptr);
        if (!splitter)
            continue;
        // Delivers events already queued for the new widgets, such as layout requests, before the
        // scroll values are clamped to the ranges of the bars.
        QCoreApplication::sendPostedEvents();
        if (AsmCodeEditor *editor = editorOf(splitter))
            restorePositions(editor, tab.value(QLatin1String(Key::cursorPos)), tab.value(QLatin1String(Key::vScroll)));
        // isHidden only reports a pane that was hidden itself. Testing isVisible would also fail
        // for a shown memo while the main window is not on screen yet.
        if (splitter->count() >= 2 && splitter->widget(1) && !splitter->widget(1)->isHidden())
            if (QPlainTextEdit *memo = memoOf(splitter))
                restorePositions(memo, tab.value(QLatin1String(Key::memoCursorPos)),
                                 tab.value(QLatin1String(Key::memoVScroll)));
        // Only remembered here, since each later ouvrirFichier brings its own tab to the front.
        // The switch is made once after the loop, and if several entries are marked active the
        // last one wins.
        if (tab.value(QLatin1String(Key::isActive)).toBool(false))
            toActivate = splitter;
    }
    if (toActivate)
        tabWidget->setCurrentWidget(toActivate);
}
