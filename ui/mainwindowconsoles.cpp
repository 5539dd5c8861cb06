// The search results of the symbol dock, the memo menu of an editor tab and
// the moments the placeholder tab is looked at.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "editorcontroller.h"
#include "editorplaceholder.h"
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Tabs change outside the paint: a paint only notices that one is due.
    if (event->type() == QEvent::Paint && watched == ui->editorTabs && !placeholderUpdateQueued &&
        EditorPlaceholder::isDue(ui->editorTabs)) {
        placeholderUpdateQueued = true;
        QMetaObject::invokeMethod(this, &MainWindow::updatePlaceholderTab, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updatePlaceholderTab()
{
    placeholderUpdateQueued = false;
    EditorPlaceholder::update(ui->editorTabs);
}
