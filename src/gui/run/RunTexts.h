// Ids of the run windows' texts in the string table.
#pragma once

namespace corvane::gui {

enum RunTextId : int {
    TextWaitingForProcesses = 61301, // the waiting window after a Cancel
    TextDeletingFiles = 61302,       // the waiting window during a backup's removal
    TextScanningFolderTree = 61303,  // the waiting window of the main window's View command
    TextSideWorking = 61304,         // File Information status of a side still listing
    TextSideCompleted = 61305,       // ... and of a side done
    TextBackupProgress = 61306,      // progress window title of a backup
    TextRestoreProgress = 61307,     // ... and of a restore
};

} // namespace corvane::gui
