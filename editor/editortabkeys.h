#pragma once

// Dynamic property names set on an editor tab's page (the splitter) and on
// its code editor, read back by whoever finds the tab of a file.
namespace EditorTabKeys {

// The store id of the file the tab shows.
inline constexpr char storeId[] = "storeId";

// Members of one tab's object in a project's session file.
namespace Session {
inline constexpr char storeId[] = "storeId";
inline constexpr char isActive[] = "isActive";
inline constexpr char cursorPos[] = "cursorPos";
inline constexpr char vScroll[] = "vScroll";
inline constexpr char memoCursorPos[] = "memoCursorPos";
inline constexpr char memoVScroll[] = "memoVScroll";
} // namespace Session

} // namespace EditorTabKeys
