// The program's own icons (SVG, compiled into the program) and the desktop theme's icons that
// say the same thing.
#pragma once

#include <QIcon>
#include <QString>

namespace corvane::gui {

enum class IconId {
    Application,
    File,
    Folder,
    Shutdown,
    Set,          // a backup set
    ScheduledSet, // a backup set whose schedule is active
    LogUser,      // a log entry of a run the user started
    LogScheduled, // a log entry of a scheduled run
    LogError,     // a log entry of an error
};

// Registers the compiled-in resources; the GUI library is static, so nothing else pulls them
// into a program. Safe to call more than once, from the GUI thread.
void InitResources();

// The resource path of our own icon, e.g. ":/icons/folder.svg".
QString IconResource(IconId icon);

// The theme's icon where one says the same (a folder, a file, power off), with our own as the
// fallback; the program's icon is always our own.
QIcon LoadIcon(IconId icon);

} // namespace corvane::gui
