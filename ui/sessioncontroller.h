#pragma once

#include <QObject>
#include <QPointer>

class EditorController;
class MainWindow;
class ProjectController;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTreeView;
class QWidget;
class TreeController;
class UILayoutController;

// Saves and restores how a project was left: its editor tabs, expanded
// folders, console height and dock layout, in the project's session file.
class SessionController : public QObject
{
    Q_OBJECT

public:
    // What a session saves and restores on screen; an unset member is left alone.
    struct Widgets
    {
        // Takes the project's name as its title.
        QWidget *window = nullptr;
        QLabel *titleLabel = nullptr;
        // The editor tabs, the log tool bar and the consoles, in this order.
        QSplitter *splitter = nullptr;
        QTabWidget *editorTabs = nullptr;
        QTreeView *projectTree = nullptr;
        QTabWidget *consoles = nullptr;
        QLineEdit *consoleFilter = nullptr;
    };

    SessionController(ProjectController *project, EditorController *editor, TreeController *tree,
                      const Widgets &widgets, UILayoutController *layout, QObject *parent = nullptr);
    // Looks the widgets up in `window` at each use, as it holds them then.
    SessionController(ProjectController *project, EditorController *editor, TreeController *tree, MainWindow *window,
                      UILayoutController *layout, QObject *parent = nullptr);

    // The window builds its filter after this controller.
    void setConsoleFilter(QLineEdit *filter);

    void saveSession();
    void restoreSession();
    // Removes the count badges and empties every console page.
    void resetConsoles();

    // Keys of the session object.
    static constexpr char editorsKey[] = "editors";
    static constexpr char expandedFoldersKey[] = "expandedFolders";
    static constexpr char consoleHeightKey[] = "consoleHeight";
    static constexpr char screenKey[] = "screen";

private:
    static Widgets widgetsOf(MainWindow *window);
    Widgets widgets() const;

    ProjectController *projectController;
    EditorController *editorController;
    TreeController *treeController;
    Widgets given;
    QPointer<MainWindow> lookedUpIn;
    UILayoutController *layoutController;
};
