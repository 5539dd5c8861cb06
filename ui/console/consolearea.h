#pragma once

#include <QList>
#include <QMap>
#include <QString>

class ProjectModel;
class QAction;
class QLineEdit;
class QSplitter;
class QToolBar;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;

// The console tabs under the editor and the search results of the symbol
// dock: what they show and how they are cleared. It owns no widget: the
// window hands it the ones of its form.
class ConsoleArea
{
public:
    struct Widgets
    {
        QTabWidget *consoleTabs = nullptr;
        // Cleared by the Clean action; the Issues console is not among them.
        QList<QPlainTextEdit *> clearedPanes;
        QPlainTextEdit *terminal = nullptr;
        QTabWidget *analysisTabs = nullptr;
        QWidget *searchPage = nullptr;
        QTreeWidget *searchTree = nullptr;
        QLabel *searchLabel = nullptr;
        // Scrolled back to the top by a clearing.
        QList<QTableWidget *> tables;
    };

    explicit ConsoleArea(const Widgets &widgets);

    // The log tool bar with the run actions, a separator and the project
    // settings, put between the editor tabs and the consoles of `splitter`.
    static QToolBar *buildLogToolBar(QWidget *parent, const QList<QAction *> &runActions, QAction *projectSettings,
                                     QSplitter *splitter, QWidget *editorTabs);

    struct Filter
    {
        QLineEdit *edit = nullptr;
        // Hidden until there is text to clear; the caller connects it.
        QAction *clear = nullptr;
    };
    // The filter field in the consoles' corner; the caller makes the connections.
    static Filter buildFilter(QWidget *parent, QTabWidget *consoleTabs, QTreeWidget *searchTree);

    // Empties the consoles and the search results, removes the badges.
    // `telemetry`, when given, is hidden.
    void clear(QWidget *telemetry) const;
    // Empties the symbol search results and hides their tab.
    void clearSearchResults() const;
    // Tabs outside the consoles' range are refused; `lastTab` is the highest index.
    void switchTo(int tab, int lastTab) const;
    void setBadge(int tab, int count) const;
    // Filters the current console with the text.
    void applyFilter(const QString &text) const;
    // One line at the end of the terminal, kept in view.
    void appendTerminal(const QString &text) const;
    // The occurrences by file id; `model` names the files, else the ids show.
    void showSearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results,
                           const ProjectModel *model) const;

private:
    Widgets w;
};
