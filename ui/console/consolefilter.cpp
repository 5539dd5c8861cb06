/*
 * Hides the table rows or text blocks that lack the needle, without deleting content, so a later
 * call can show them again. apply() lowers the text once and picks the helper; both helpers expect
 * a lowercase needle, as they compare it with lowered content.
 */
#include "consolefilter.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>

namespace {

void filterTable(QTableWidget *table, const QString &needle)
{
    table->setUpdatesEnabled(false);
    const int columns = table->columnCount();
    for (int row = 0; row < table->rowCount(); ++row) {
        bool visible = false;
        // Stops at the first matching cell; a cell without an item counts as no match.
        for (int column = 0; column < columns && !visible; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            visible = item && item->text().toLower().contains(needle);
        }
        table->setRowHidden(row, !visible);
    }
    table->setUpdatesEnabled(true);
}

void filterPane(QPlainTextEdit *pane, const QString &needle)
{
    QTextDocument *document = pane->document();
    bool changed = false;
    {
        const QSignalBlocker blocker(pane);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const bool visible = needle.isEmpty() || block.text().toLower().contains(needle);
            if (block.isVisible() != visible) {
                block.setVisible(visible);
                changed = true;
            }
        }
    }
    // Runs on every console line: without a block shown or hidden, laying
    // the whole pane out again would change nothing.
    if (!changed)
        return;
    // Changing a block's visibility does not lay the document out by itself; marking it dirty
    // makes the layout recompute the heights.
    document->markContentsDirty(0, document->characterCount());
    pane->viewport()->update();
}

} // namespace

void ConsoleFilter::apply(QWidget *page, const QString &text)
{
    if (!page)
        return;
    const QString needle = text.toLower();
    // The table is looked for first, so a page holding both kinds has only its table filtered.
    if (auto *table = page->findChild<QTableWidget *>()) {
        filterTable(table, needle);
        return;
    }
    // The page may itself be the text pane, which findChild would miss since it searches only
    // descendants.
    auto *pane = qobject_cast<QPlainTextEdit *>(page);
    if (!pane)
        pane = page->findChild<QPlainTextEdit *>();
    if (pane)
        filterPane(pane, needle);
}
