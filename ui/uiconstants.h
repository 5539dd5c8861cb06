#pragma once

// Object names, dynamic properties and page indexes of the main window that
// more than one file looks up.
namespace UiConstants {

// Pages of the main window's stacked widget.
enum Page : int
{
    WelcomePage = 0,
    ProjectPage = 1,
    HelpPage = 2
};

// Dynamic properties.
inline constexpr char pageTypeProperty[] = "pageType";
inline constexpr char alwaysEnabledProperty[] = "isAlwaysEnabled";
// Widgets of the welcome and help pages carry it; a project close spares them.
inline constexpr char persistentProperty[] = "isPersistent";
// Marks the editor area's placeholder page, whatever its tab reads.
inline constexpr char placeholderProperty[] = "isPlaceholder";
// "normal" or "error" on the status bar and the disassembly table.
inline constexpr char statusProperty[] = "status";
// "ok", "fail" or "none" on the ABI and STACK lights.
inline constexpr char lightStateProperty[] = "state";
// true on the architecture label while the assembler is the custom one.
inline constexpr char customModeProperty[] = "custom";
// true on a dock's header while the dock floats.
inline constexpr char floatingProperty[] = "floating";

// Widgets found by object name.
inline constexpr char editorTabsName[] = "editorTabs";
inline constexpr char projectTreeViewName[] = "projectTreeView";
inline constexpr char consoleTabName[] = "consoleTab";
inline constexpr char filterEditName[] = "filterEdit";
inline constexpr char windowTitleLabelName[] = "MainWindowTitle";
inline constexpr char logToolBarName[] = "logToolBar";
inline constexpr char mainToolBarName[] = "mainToolBar";

// Dock chrome.
inline constexpr char dockHeaderName[] = "CustomDockHeader";
inline constexpr char dockTitleName[] = "title";
inline constexpr char dockRedockButtonName[] = "dockIcon";
inline constexpr char dockStatusBarName[] = "DockStatusBar";
inline constexpr char dockStatusLabelName[] = "DockStatusLabel";
inline constexpr char dockAbiStatusName[] = "DockAbiStatus";
inline constexpr char dockAbiCircleName[] = "DockAbiCircle";
inline constexpr char dockAbiLabelName[] = "DockAbiLabel";
inline constexpr char dockStackCircleName[] = "DockStackCircle";
inline constexpr char dockStackLabelName[] = "DockStackLabel";

} // namespace UiConstants
