#pragma once

class QTabWidget;
class QWidget;

// The "Bienvenue" page the editor tabs show while no file is open, and when
// it comes or goes: one while the tabs are empty, none beside a file tab.
class EditorPlaceholder
{
public:
    // A page marked as the placeholder, without a parent.
    static QWidget *buildPage();
    // The placeholder's tab, else -1.
    static int indexIn(const QTabWidget *tabs);
    // Whether `update` would change the tabs.
    static bool isDue(const QTabWidget *tabs);
    static void update(QTabWidget *tabs);
};
