#pragma once

#include "cpustate.h"

#include <QtGlobal>

#include <functional>

class BuildController;
class EditorController;
class ExecutionController;
class ProjectController;
class QAction;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;
class RegisterController;
class RunEnding;

// The build and run commands and what the window shows of a run: the run
// actions' states, the status line, the crash line, the register tree and
// the ABI and STACK lights. It owns no widget: the window hands it the ones
// of its form, its controllers and what it keeps across runs.
class RunActions
{
public:
    struct Widgets
    {
        QAction *run = nullptr;
        QAction *build = nullptr;
        QAction *clean = nullptr;
        QAction *stop = nullptr;
        QTabWidget *consoleTabs = nullptr;
        QPlainTextEdit *compileOutput = nullptr;
        QWidget *statusBar = nullptr;
        QLabel *statusText = nullptr;
        QTableWidget *disassembly = nullptr;
        QTreeWidget *registerTree = nullptr;
        // Holds the ABI and STACK lights.
        QDockWidget *registerDock = nullptr;
    };
    struct Controllers
    {
        ProjectController *project = nullptr;
        BuildController *build = nullptr;
        ExecutionController *execution = nullptr;
        EditorController *editor = nullptr;
        RegisterController *registers = nullptr;
    };
    // What stays with the window: the consoles and the analysis waiting for its views.
    struct Window
    {
        std::function<void()> clearConsoles;
        std::function<void(int tab, int count)> setBadge;
        std::function<void()> showPendingAnalysis;
    };

    RunActions(const Widgets &widgets, const Controllers &controllers, const Window &window, RunEnding &ending);

    void fullBuild() const;
    void runCurrentFile() const;
    // The run of the current file, the consoles as they are.
    void runCurrent() const;
    void stop() const;
    void runStarted() const;
    void runFinished() const;
    void buildFinished(bool success) const;
    void highlightLine(quint64 index) const;
    void populateRegisterTree(const CpuState &state) const;
    void showRunEnding() const;
    void abiStatusChanged(int status) const;
    void stackStatusChanged(bool ok) const;
    void setLightsUndetermined() const;

    // Restyles the bar and its labels after its status property changed.
    static void repolishStatusBar(QWidget *bar);

private:
    Widgets w;
    Controllers c;
    Window window;
    RunEnding &ending;
};
