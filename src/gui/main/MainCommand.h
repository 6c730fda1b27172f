// The main window's commands, its placement key and its row flag.
#pragma once

#include <cstdint>

namespace corvane::gui {

// What a button, a menu item or a context-menu item of the main window runs.
enum class MainCommand {
    Execute,
    Scheduler,
    Manage,
    Add,
    Edit,
    Remove,
    Rescan,
    CancelScans,
    View,
    RunBackup,
    RunRestore,
    New,
    Open,
    Save,
    SaveAs,
    Exit,
    Settings,
    Log,
    CheckForUpdates,
    Documentation,
    Support,
    Feedback,
    About,
    // "&Cancel Action..." in the File menu, where the desktop has no tray.
    CancelAction,
    // "Set &Options..." in the Edit menu: the active set's earlier versions.
    SetOptions,
    // "&Browse Backup..." for the selected entry: restore chosen files.
    BrowseBackup,
    // "Preview" beside Execute: what executing the action would change.
    Preview,
};

// Where the window keeps its position and size.
inline constexpr const char* kMainPlacementKey = "Software\\Marrowfield\\Corvane\\Init";

// Flag of a row's tag word: the entry's source folder does not exist.
inline constexpr std::uint8_t kMissingFolderFlag = 0x01;

} // namespace corvane::gui
