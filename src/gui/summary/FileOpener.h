// Opening a listed file or folder with the program the desktop associates with it; handed to
// the windows as a function so tests never start a program.
#pragma once

#include <QString>

#include <functional>

namespace corvane::gui {

// Returns false when the item could not be opened.
using FileOpener = std::function<bool(const QString& path)>;

// The desktop's default program (QDesktopServices::openUrl). An item that no longer exists
// fails at once: the desktop would only report that later, in a window of its own.
FileOpener DesktopFileOpener();

} // namespace corvane::gui
