// The search results of the symbol dock, the memo menu of an editor tab and
// the placeholder tab shown while no file is open.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "editorcontroller.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "stylemanager.h"
#include "uiconstants.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

void MainWindow::displaySearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results)
{
    QTreeWidget *tree = ui->analysTabSearch;
    tree->clear();
    StyleManager::applyFont(ui->lblSymbolsSearch, StyleManager::UiFamily, 12, StyleManager::Bold);
    StyleManager::applyFont(tree, StyleManager::UiFamily, 12, StyleManager::Regular);
    if (QHeaderView *header = tree->header())
        StyleManager::applyFont(header, StyleManager::UiFamily, 12, StyleManager::Bold);
    ui->lblSymbolsSearch->setText(QString());
    if (symbolName.isEmpty())
        return;
    if (results.isEmpty()) {
        ui->lblSymbolsSearch->setText(tr("%1 : Aucun résultat trouvé").arg(symbolName));
        return;
    }

    int total = 0;
    for (const QList<int> &lines : results)
        total += lines.size();
    ui->lblSymbolsSearch->setText(
        tr("%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)").arg(symbolName).arg(total).arg(results.size()));

    ProjectModel *model = projectController ? projectController->getModel() : nullptr;
    const QIcon fileIcon(QStringLiteral(":/icons/ic_file_code.svg"));
    const QIcon lineIcon(QStringLiteral(":/icons/ic_start.svg"));
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const ProjectNode *node = model ? model->findNodeById(it.key()) : nullptr;
        auto *file = new QTreeWidgetItem(tree);
        file->setText(0, node ? node->name : it.key());
        file->setIcon(0, fileIcon);
        file->setData(0, Qt::UserRole, QStringLiteral("FILE"));
        for (int line : it.value()) {
            auto *item = new QTreeWidgetItem(file);
            item->setText(0, QStringLiteral("  Ligne %1").arg(line + 1));
            item->setIcon(0, lineIcon);
            item->setData(0, Qt::UserRole, QStringLiteral("LINE"));
            item->setData(0, Qt::UserRole + 1, it.key());
            item->setData(0, Qt::UserRole + 2, line);
        }
        file->setExpanded(false);
    }
    const int index = ui->consoleAnalysSymbols->indexOf(ui->tabSearchSymbols);
    ui->consoleAnalysSymbols->setTabVisible(index, true);
    ui->consoleAnalysSymbols->setCurrentIndex(index);
}

void MainWindow::onTabContextMenu(const QPoint &pos)
{
    QTabWidget *tabs = ui->editorTabs;
    auto *splitter = tabs->count() > 0 ? qobject_cast<QSplitter *>(tabs->currentWidget()) : nullptr;
    if (!splitter || splitter->count() < 2 || !splitter->widget(1) || !editorController)
        return;
    const bool visible = splitter->widget(1)->isVisible();

    QMenu menu(this);
    QAction *toggle = menu.addAction(visible ? tr("Cacher le mémo") : tr("Afficher le mémo"));
    menu.addSeparator();
    QAction *erase = menu.addAction(QIcon(QStringLiteral(":/icons/ic_trash.svg")), tr("Effacer le mémo"));
    erase->setIconVisibleInMenu(true);
    QAction *chosen = menu.exec(tabs->mapToGlobal(pos));
    if (chosen == toggle)
        editorController->setMemoVisible(!visible);
    else if (chosen == erase)
        editorController->supprimerMemo();
}

namespace {

QWidget *buildPlaceholderPage()
{
    auto *page = new QWidget;
    page->setProperty(UiConstants::placeholderProperty, true);
    page->setStyleSheet(QStringLiteral("background-color: #121212;"));
    auto *layout = new QVBoxLayout(page);

    auto *title = new QLabel(QStringLiteral("QUORLIX"), page);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #CFCFCF;"));
    StyleManager::applyFont(title, StyleManager::UiFamily, 48, StyleManager::Bold);

    auto *shortcuts = new QLabel(QCoreApplication::translate("MainWindow", "   Nouveau projet  Ctrl + N\n"
                                                                           " Ouvrir un projet  Ctrl + O\n"
                                                                           "      Enregistrer  Ctrl + S\n"
                                                                           " Tout enregistrer  Ctrl + Shift + S\n"
                                                                           "          Quitter  Ctrl + Q"),
                                 page);
    shortcuts->setAlignment(Qt::AlignLeft);
    shortcuts->setStyleSheet(QStringLiteral("color: #CCCCCC;"));
    StyleManager::applyFont(shortcuts, StyleManager::MonoFamily, 12, StyleManager::Bold);

    layout->addStretch();
    layout->addWidget(title);
    layout->addSpacing(15);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(shortcuts);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

int placeholderIndex(const QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (const QWidget *page = tabs->widget(i); page && page->property(UiConstants::placeholderProperty).toBool())
            return i;
    return -1;
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Tabs change outside the paint: a paint only notices that one is due.
    if (event->type() == QEvent::Paint && watched == ui->editorTabs && !placeholderUpdateQueued) {
        const QTabWidget *tabs = ui->editorTabs;
        const bool due = tabs->count() == 0 || (tabs->count() >= 2 && placeholderIndex(tabs) >= 0);
        if (due) {
            placeholderUpdateQueued = true;
            QMetaObject::invokeMethod(this, &MainWindow::updatePlaceholderTab, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updatePlaceholderTab()
{
    placeholderUpdateQueued = false;
    QTabWidget *tabs = ui->editorTabs;
    if (tabs->count() == 0) {
        tabs->addTab(buildPlaceholderPage(), QStringLiteral("Bienvenue"));
        tabs->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    }
    // Only the page marked as the placeholder goes; a file tab keeps its place whatever its name.
    for (int i = placeholderIndex(tabs); tabs->count() >= 2 && i >= 0; i = placeholderIndex(tabs)) {
        QWidget *page = tabs->widget(i);
        tabs->removeTab(i);
        delete page;
    }
}
