#pragma once

#include <QObject>

class EditorController;
class MainWindow;
class ProjectController;
class TreeController;
class UILayoutController;

// Saves and restores how a project was left: its editor tabs, expanded
// folders, console height and dock layout, in the project's session file.
class SessionController : public QObject
{
    Q_OBJECT

public:
    SessionController(ProjectController *project, EditorController *editor, TreeController *tree, MainWindow *window,
                      UILayoutController *layout, QObject *parent = nullptr);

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
    ProjectController *projectController;
    EditorController *editorController;
    TreeController *treeController;
    MainWindow *mainWindow;
    UILayoutController *layoutController;
};
