/*
 * Builds the widgets around the console tabs and changes what the consoles and the symbol search
 * show. The two build functions are static and need no ConsoleArea; the other methods work on the
 * borrowed widget pointers in w, which must outlive the object. The object keeps no state beyond
 * those pointers, which is why its methods can be const: what is shown lives in the widgets
 * themselves. Badges and filtering are passed on to ConsoleBadge and ConsoleFilter.
 */
#include "consolearea.h"

#include "consolebadge.h"
#include "consolefilter.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "stylemanager.h"
#include "uiconstants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>

ConsoleArea::ConsoleArea(const Widgets &widgets) : w(widgets) {}

QToolBar *ConsoleArea::buildLogToolBar(QWidget *parent, const QList<QAction *> &runActions, QAction *projectSettings,
                                       QSplitter *splitter, QWidget *editorTabs)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(UiConstants::logToolBarName);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(18, 18));
    bar->setFixedHeight(50);
    for (QAction *action : runActions)
        bar->addAction(action);
    bar->addSeparator();
    bar->addAction(projectSettings);
    StyleManager::applyStyleSheet(bar, QStringLiteral("dark_memory.qss"));

    // editorTabs must be a direct child of the splitter, since indexOf gives -1 otherwise and the
    // positions below would be off. With the tabs at 0, the bar lands at 1 and what followed the
    // tabs moves to 2.
    const int i = splitter->indexOf(editorTabs);
    splitter->insertWidget(i + 1, bar);
    // The bar's stretch of 0 leaves extra space to its two neighbours, which share it through
    // their factor of 1.
    splitter->setStretchFactor(i, 1);
    splitter->setStretchFactor(i + 1, 0);
    splitter->setStretchFactor(i + 2, 1);
    splitter->setCollapsible(i + 1, false);
    splitter->setSizes({800, 32, 200});
    splitter->setOrientation(Qt::Vertical);
    return bar;
}

ConsoleArea::Filter ConsoleArea::buildFilter(QWidget *parent, QTabWidget *consoleTabs, QTreeWidget *searchTree)
{
    auto *container = new QWidget(parent);
    auto *row = new QHBoxLayout(container);
    container->setFixedHeight(35);
    row->setSpacing(6);
    auto *filter = new QLineEdit(parent);
    filter->setObjectName(UiConstants::filterEditName);
    filter->addAction(QIcon(QStringLiteral(":/icons/ic_search.svg")), QLineEdit::LeadingPosition);
    filter->setClearButtonEnabled(false);
    filter->setPlaceholderText(QCoreApplication::translate("MainWindow", "Filtrer les résultats..."));
    filter->setFixedWidth(200);
    StyleManager::applyFont(filter, StyleManager::UiFamily, 12, StyleManager::Light);
    StyleManager::applyStyleSheet(filter, QStringLiteral("dark_memory.qss"));
    row->addWidget(filter);
    // The line edit owns this action, so the returned pointer is valid only as long as the field.
    QAction *close = filter->addAction(QIcon(QStringLiteral(":/icons/ic_close.svg")), QLineEdit::TrailingPosition);
    close->setVisible(false);

    searchTree->setIconSize(QSize(18, 18));
    searchTree->setIndentation(10);
    consoleTabs->setCornerWidget(container, Qt::BottomLeftCorner);
    consoleTabs->setTabPosition(QTabWidget::North);
    return {filter, close};
}

void ConsoleArea::clear(QWidget *telemetry) const
{
    for (QPlainTextEdit *pane : w.clearedPanes)
        pane->clear();
    clearSearchResults();
    if (telemetry)
        telemetry->hide();
    // A count of 0 gives each tab its bare name back, so no badge outlives the lines it counted.
    for (int i = 0; i < w.consoleTabs->count(); ++i)
        ConsoleBadge::set(w.consoleTabs, i, 0);
    for (QTableWidget *table : w.tables)
        table->scrollToTop();
}

void ConsoleArea::clearSearchResults() const
{
    // Each run passes here: what is already empty or hidden is left alone,
    // since clearing or hiding it again lays out and repaints its dock.
    if (w.searchTree->topLevelItemCount() > 0)
        w.searchTree->clear();
    if (!w.searchLabel->text().isEmpty())
        w.searchLabel->clear();
    const int searchTab = w.analysisTabs->indexOf(w.searchPage);
    if (w.analysisTabs->isTabVisible(searchTab))
        w.analysisTabs->setTabVisible(searchTab, false);
}

void ConsoleArea::switchTo(int tab, int lastTab) const
{
    if (tab >= 0 && tab <= lastTab)
        w.consoleTabs->setCurrentIndex(tab);
}

void ConsoleArea::setBadge(int tab, int count) const
{
    ConsoleBadge::set(w.consoleTabs, tab, count);
}

// Only the page in front is filtered. After a tab change the text has to be applied again for the
// new page.
void ConsoleArea::applyFilter(const QString &text) const
{
    ConsoleFilter::apply(w.consoleTabs->currentWidget(), text);
}

void ConsoleArea::appendTerminal(const QString &text) const
{
    // textCursor() returns a copy, so moving it has no effect until setTextCursor hands it back.
    // Without the move to the end, the text would go wherever the user last clicked, or replace a
    // selection.
    QTextCursor cursor = w.terminal->textCursor();
    cursor.movePosition(QTextCursor::End);
    w.terminal->setTextCursor(cursor);
    // The line break follows the text, so the next call starts on a fresh line.
    w.terminal->insertPlainText(text + QLatin1Char('\n'));
    w.terminal->ensureCursorVisible();
}

void ConsoleArea::showSearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results,
                                    const ProjectModel *model) const
{
    QTreeWidget *tree = w.searchTree;
    tree->clear();
    StyleManager::applyFont(w.searchLabel, StyleManager::UiFamily, 12, StyleManager::Bold);
    StyleManager::applyFont(tree, StyleManager::UiFamily, 12, StyleManager::Regular);
    if (QHeaderView *header = tree->header())
        StyleManager::applyFont(header, StyleManager::UiFamily, 12, StyleManager::Bold);
    // Emptied before the early return, so an empty symbol name leaves neither old results nor an
    // old summary.
    w.searchLabel->setText(QString());
    if (symbolName.isEmpty())
        return;
    if (results.isEmpty()) {
        w.searchLabel->setText(QCoreApplication::translate("MainWindow", "%1 : Aucun résultat trouvé").arg(symbolName));
        return;
    }

    // Counts occurrences, not files: lines {3, 10} in one file and {7} in another give 3
    // occurrences in 2 files.
    int total = 0;
    for (const QList<int> &lines : results)
        total += lines.size();
    w.searchLabel->setText(
        QCoreApplication::translate("MainWindow", "%1 : %2 occurrence(s) trouvée(s) dans %3 fichier(s)")
            .arg(symbolName)
            .arg(total)
            .arg(results.size()));

    const QIcon fileIcon(QStringLiteral(":/icons/ic_file_code.svg"));
    const QIcon lineIcon(QStringLiteral(":/icons/ic_start.svg"));
    // QMap iterates in key order, so the files are listed by id and not by the name shown.
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        // Without a model, or for an id the model does not find, the id itself becomes the label.
        const ProjectNode *node = model ? model->findNodeById(it.key()) : nullptr;
        auto *file = new QTreeWidgetItem(tree);
        file->setText(0, node ? node->name : it.key());
        file->setIcon(0, fileIcon);
        file->setData(0, Qt::UserRole, QStringLiteral("FILE"));
        for (int line : it.value()) {
            auto *item = new QTreeWidgetItem(file);
            item->setText(0, QStringLiteral("  Ligne %1").arg(line + 1));
            item->setIcon(0, lineIcon);
            // UserRole tells a file row from a line row. Line rows also carry the file id and the
            // zero-based line, so a reader of the item need not parse its text. These roles must
            // stay in step with whatever reads them.
            item->setData(0, Qt::UserRole, QStringLiteral("LINE"));
            item->setData(0, Qt::UserRole + 1, it.key());
            item->setData(0, Qt::UserRole + 2, line);
        }
        file->setExpanded(false);
    }
    // Made visible before it is selected, because clearSearchResults may have hidden it.
    const int index = w.analysisTabs->indexOf(w.searchPage);
    w.analysisTabs->setTabVisible(index, true);
    w.analysisTabs->setCurrentIndex(index);
}
