#pragma once

// Dynamic property names set on an editor tab's page (the splitter) and on
// its code editor, read back by whoever finds the tab of a file.
namespace EditorTabKeys {

// The store id of the file the tab shows.
inline constexpr char storeId[] = "storeId";

} // namespace EditorTabKeys
