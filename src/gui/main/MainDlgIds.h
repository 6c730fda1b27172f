// The main window's control and command ids, its placement key and its row flag.
#pragma once

#include <cstdint>

namespace corvane::gui {

// Control and command ids of the main window (the lookup keys of tooltips and tests).
enum MainDlgId : int {
    kSetCombo = 1001,
    kManageButton = 1002,
    kAddButton = 1005,
    kSourceText = 1006,
    kSummaryText = 1008,
    kRemoveButton = 1011,
    kActionCombo = 1013,
    kExecuteButton = 1014,
    kBackupText = 1016,
    kIncludeText = 1017,
    kExcludeFilesText = 1020,
    kEditButton = 1022,
    kExcludeFoldersText = 1025,
    kFolderList = 1077,
    kInformationGroup = 1144,
    kFoldersGroup = 1145,
    kActiveSetGroup = 1146,
    kActionGroup = 1147,
    kSummaryLabel = 1326,
    kSchedulerButton = 1412,
    // Menu commands.
    kCommandLog = 32777,
    kCommandRescan = 32773,
    kCommandCancel = 32774,
    kCommandView = 32781,
    kCommandBackup = 32782,
    kCommandRestore = 32783,
    kCommandUpdates = 32784,
    kCommandFeedback = 32785,
    kCommandSupport = 32788,
    kCommandDocumentation = 32789,
    kCommandSettings = 32790,
    kCommandNew = 57600,
    kCommandOpen = 57601,
    kCommandSave = 57603,
    kCommandSaveAs = 57604,
    kCommandAbout = 57664,
    kCommandExit = 57665,
};

// Where the window keeps its position and size.
inline constexpr const char* kMainPlacementKey = "Software\\Marrowfield\\Corvane\\Init";

// Flag of a row's tag word: the entry's source folder does not exist.
inline constexpr std::uint8_t kMissingFolderFlag = 0x01;

} // namespace corvane::gui
