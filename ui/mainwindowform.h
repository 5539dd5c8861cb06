#pragma once

#include <QCoreApplication>
#include <QString>

// The form's parts translate in the window's context, where the catalogues
// keep their texts; uic calls this instead of QCoreApplication::translate.
inline QString mainWindowTr(const char *text, const char *disambiguation)
{
    return QCoreApplication::translate("MainWindow", text, disambiguation);
}

#include "ui_mainwindow.h"
#include "ui_mainwindowdockinspection.h"
#include "ui_mainwindowdockmemory.h"
#include "ui_mainwindowdockregisters.h"
#include "ui_mainwindowdockstore.h"
#include "ui_mainwindowdocksymbols.h"
#include "ui_mainwindowhelppage.h"
#include "ui_mainwindowprojectpage.h"

#include <QSize>

namespace Ui {

// The main window's form in parts: the shell the first paint shows (menus,
// the stacked pages with the welcome page, the docks and the status strip)
// and the project and help pages and the docks' contents, which nobody sees
// then, built after it into the shell's empty pages and dock widgets.
class MainWindow : public MainWindowShell,
                   public MainWindowProjectPage,
                   public MainWindowHelpPage,
                   public MainWindowDockStore,
                   public MainWindowDockRegisters,
                   public MainWindowDockMemory,
                   public MainWindowDockInspection,
                   public MainWindowDockSymbols
{
public:
    // The window's size as the form gives it, where the docks were first laid out.
    QSize formSize;

    void setupShell(QMainWindow *window)
    {
        MainWindowShell::setupUi(window);
        formSize = window->size();
    }
    void setupHiddenPages()
    {
        MainWindowProjectPage::setupUi(page1);
        // Laid out at the page's size at once, as when the page was made with the form.
        page1->layout()->activate();
        MainWindowHelpPage::setupUi(page);
    }
    void setupDockContents()
    {
        MainWindowDockStore::setupUi(dockWdtStore);
        MainWindowDockRegisters::setupUi(dockWdtRegs);
        MainWindowDockMemory::setupUi(dockWdtMemory);
        MainWindowDockInspection::setupUi(dockWdtInspection);
        MainWindowDockSymbols::setupUi(dockWdtSymbole);
    }
};

} // namespace Ui
