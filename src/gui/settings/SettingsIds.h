// Control ids of the Settings window and its pages: the lookup keys of tooltips and tests.
#pragma once

namespace corvane::gui {

enum SettingsId : int {
    // The window.
    kSettingsPageFrame = 1054,
    kSettingsTree = 1057,
    // General
    kGeneralAssociate = 1375,
    kGeneralGridlines = 1376,
    kGeneralAutomaticScan = 1378,
    kGeneralCheckUpdates = 1379,
    kGeneralAlphaBlending = 1380,
    kGeneralClusterSize = 1381,
    kGeneralTooltipDelay = 1374,
    // Compare
    kCompareSizeDate = 1382,
    kCompareChecksum = 1383,
    // Logging
    kLoggingActivate = 1387,
    kLoggingFileName = 1388,
    kLoggingBrowse = 1389,
    kLoggingFileNameLabel = 1391,
    // Actions
    kActionsNoInteract = 1392,
    kActionsDisplaySummary = 1393,
    kActionsPlaySound = 1394,
    kActionsPostShutdown = 1395,
    kActionsDisplayError = 1396,
    kActionsKeepOwnership = 1450,
    // Backup
    kBackupOverwrite = 1397,
    kBackupDelete = 1398,
    kBackupTrash = 1399,
    kBackupSecurity = 1401,
    kBackupCompression = 1403,
    // Restore
    kRestoreOverwrite = 1400,
    kRestoreSecurity = 1352,
    kRestoreCompression = 1404,
    // Scheduler
    kSchedulerActive = 1402,
    kSchedulerServer = 1107,
    kSchedulerPort = 1108,
    kSchedulerCheck = 1263,
    kSchedulerLoginRequired = 1258,
    kSchedulerLogin = 1259,
    kSchedulerPassword = 1260,
    kSchedulerLoginLabel = 1261,
    kSchedulerPasswordLabel = 1262,
    // Tray
    kTrayHideIdle = 1405,
    kTrayAnimate = 1406,
    kTrayPlaySound = 1407,
    kTrayBalloons = 1408,
    // Display
    kDisplayInformation = 1410,
    kDisplayProgress = 1364,
    kDisplaySummary = 1411,
    kDisplayError = 1366,
    // Missed
    kMissedIgnore = 1003,
    kMissedNotify = 1372,
    kMissedExecute = 1373,
};

// Texts of the window kept in the string table.
enum SettingsText : int {
    kTextReadOnly = 57685,      // "%1 is read only."
    kTextInvalidNumber = 61712, // "Please enter an integer for '%1'."
};

} // namespace corvane::gui
