#pragma once

class QString;
class QWidget;

// The console filter: shows only what contains the text, case aside. The
// text is matched literally, never as a pattern.
namespace ConsoleFilter {

// Filters the first table of the page, or else its first text pane. A page
// with neither is left alone.
void apply(QWidget *page, const QString &text);

} // namespace ConsoleFilter
