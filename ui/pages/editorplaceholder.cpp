/*
 * Builds the page shown in an empty editor tab widget and works out when it is added or removed.
 * buildPage marks the page with a dynamic property and indexIn searches for that mark, so isDue
 * and update agree on which tab is the placeholder. No state is kept here: the answer is read from
 * the tab widget on each call.
 */
#include "editorplaceholder.h"

#include "stylemanager.h"
#include "uiconstants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The caller owns the page until a tab widget takes it; both labels are children of the page and
// are destroyed with it.
QWidget *EditorPlaceholder::buildPage()
{
    auto *page = new QWidget;
    page->setProperty(UiConstants::placeholderProperty, true);
    page->setObjectName(QStringLiteral("editorPlaceholder"));
    auto *layout = new QVBoxLayout(page);

    auto *title = new QLabel(QStringLiteral("QUORLIX"), page);
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("editorPlaceholderTitle"));
    StyleManager::applyFont(title, StyleManager::UiFamily, 48, StyleManager::Bold);

    // Leading blanks pad each action name to end at column 17, so the shortcuts line up as long as
    // the font is fixed-width. A translation has to keep that padding.
    auto *shortcuts = new QLabel(QCoreApplication::translate("MainWindow", "   Nouveau projet  Ctrl + N\n"
                                                                           " Ouvrir un projet  Ctrl + O\n"
                                                                           "      Enregistrer  Ctrl + S\n"
                                                                           " Tout enregistrer  Ctrl + Shift + S\n"
                                                                           "          Quitter  Ctrl + Q"),
                                 page);
    shortcuts->setAlignment(Qt::AlignLeft);
    shortcuts->setObjectName(QStringLiteral("editorPlaceholderShortcuts"));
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

int EditorPlaceholder::indexIn(const QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (const QWidget *page = tabs->widget(i); page && page->property(UiConstants::placeholderProperty).toBool())
            return i;
    return -1;
}

bool EditorPlaceholder::isDue(const QTabWidget *tabs)
{
    // A single tab is never due, whether it is the placeholder or a file; a placeholder beside one
    // file (count 2, index found) is.
    return tabs->count() == 0 || (tabs->count() >= 2 && indexIn(tabs) >= 0);
}

void EditorPlaceholder::update(QTabWidget *tabs)
{
    if (tabs->count() == 0) {
        tabs->addTab(buildPage(), QStringLiteral("Bienvenue"));
        // The tabs were empty, so the new page is at index 0; the null button leaves it without a
        // close button.
        tabs->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    }
    // Only the page marked as the placeholder goes; a file tab keeps its place whatever its name.
    for (int i = indexIn(tabs); tabs->count() >= 2 && i >= 0; i = indexIn(tabs)) {
        // removeTab detaches the page without deleting it, hence the explicit delete. Indexes
        // shift after a removal, so the loop searches again.
        QWidget *page = tabs->widget(i);
        tabs->removeTab(i);
        delete page;
    }
}
