// The texts of the windows, one line each: X(name, text). Included by Strings.h for the names
// and by Strings.cpp for the texts; every text is marked so that lupdate extracts it.
// No include guard: each includer defines X first.

// Shared by several windows.
X(OkButton, QT_TRANSLATE_NOOP("Corvane", "OK"))
X(CancelButton, QT_TRANSLATE_NOOP("Corvane", "Cancel"))
X(CloseButton, QT_TRANSLATE_NOOP("Corvane", "Close"))
X(CreatingListItems, QT_TRANSLATE_NOOP("Corvane", "Creating and sorting list items..."))

// Log viewer.
X(LogNotActive,
  QT_TRANSLATE_NOOP("Corvane",
                    "You need to activate the log in the settings to view logged events."))

// Settings window ("%1": the path, the field's name).
X(ReadOnlyFile, QT_TRANSLATE_NOOP("Corvane", "%1 is read only."))
X(InvalidNumber, QT_TRANSLATE_NOOP("Corvane", "Please enter an integer for '%1'."))
X(NumberOutOfRange,
  QT_TRANSLATE_NOOP("Corvane", "Please enter an integer between %2 and %3 for '%1'."))

// Add Folder window ("%1": the folder's name).
X(FolderAlreadyAdded, QT_TRANSLATE_NOOP("Corvane", "A folder with the name '%1' has already been "
                                                   "added.\nPlease rename this folder before "
                                                   "adding it."))
X(NeedFullPath, QT_TRANSLATE_NOOP("Corvane", "You need to enter the full path for folders."))
X(FoldersConflict, QT_TRANSLATE_NOOP("Corvane", "Source and backup folders conflicts."))
X(SourceMissing,
  QT_TRANSLATE_NOOP("Corvane", "The source folder does not exist. Do you still want to use it?"))
X(BackupMissing,
  QT_TRANSLATE_NOOP("Corvane", "The backup folder does not exist. Do you still want to use it?"))
X(BadExcludeFolders, QT_TRANSLATE_NOOP("Corvane", "The exclude folder mask is invalid."))
X(BadIncludeFiles, QT_TRANSLATE_NOOP("Corvane", "The include file mask is invalid."))
X(BadExcludeFiles, QT_TRANSLATE_NOOP("Corvane", "The exclude file mask is invalid."))
X(DropRefused,
  QT_TRANSLATE_NOOP("Corvane", "You can only use drag-n-drop to add one folder or multiple files."))

// Tray menus.
X(TrayMenuName, QT_TRANSLATE_NOOP("Corvane", "Tray"))
X(TrayAbout, QT_TRANSLATE_NOOP("Corvane", "&About Corvane..."))
X(TrayMaximize, QT_TRANSLATE_NOOP("Corvane", "Maximize"))
X(TrayMinimize, QT_TRANSLATE_NOOP("Corvane", "Minimize"))
X(TraySettings, QT_TRANSLATE_NOOP("Corvane", "&Settings..."))
X(TrayExit, QT_TRANSLATE_NOOP("Corvane", "E&xit"))
X(TrayCancelAction, QT_TRANSLATE_NOOP("Corvane", "&Cancel Action..."))

// The error prompt of a run.
X(PromptAbort, QT_TRANSLATE_NOOP("Corvane", "&Abort"))
X(PromptRetry, QT_TRANSLATE_NOOP("Corvane", "&Retry"))
X(PromptIgnore, QT_TRANSLATE_NOOP("Corvane", "&Ignore"))

// Run windows (waiting, File Information, progress).
X(WaitingForProcesses, QT_TRANSLATE_NOOP("Corvane", "Waiting for processes to finish..."))
X(DeletingFiles, QT_TRANSLATE_NOOP("Corvane", "Deleting files and folders..."))
X(ScanningFolderTree, QT_TRANSLATE_NOOP("Corvane", "Scanning folder tree..."))
X(SideWorking, QT_TRANSLATE_NOOP("Corvane", "Working"))
X(SideCompleted, QT_TRANSLATE_NOOP("Corvane", "Completed"))
X(BackupProgress, QT_TRANSLATE_NOOP("Corvane", "Backup Progress"))
X(RestoreProgress, QT_TRANSLATE_NOOP("Corvane", "Restore Progress"))
X(CancelBackupQuestion, QT_TRANSLATE_NOOP("Corvane", "Cancel the backup?"))
X(CancelRestoreQuestion, QT_TRANSLATE_NOOP("Corvane", "Cancel the restore?"))

// Online commands, Check For Updates and Feedback windows.
X(GuideMissing,
  QT_TRANSLATE_NOOP("Corvane", "Failed to open '%1'. Please check your installation."))
X(RetrievingVersion, QT_TRANSLATE_NOOP("Corvane", "Retrieving version information..."))
X(NotConnected,
  QT_TRANSLATE_NOOP("Corvane", "You need to be connected to the internet for this to work."))
X(OpenBrowser,
  QT_TRANSLATE_NOOP("Corvane", "This will open your default web browser. Do you want to continue?"))
X(NewVersion,
  QT_TRANSLATE_NOOP("Corvane",
                    "Version %1 is available for download. Do you want more information?"))
X(CommentEmpty, QT_TRANSLATE_NOOP("Corvane", "The 'Comment' field cannot be empty!"))
X(FeedbackSent, QT_TRANSLATE_NOOP("Corvane", "Your feedback was sent successfully!"))
X(NoReturnCode, QT_TRANSLATE_NOOP("Corvane", "Failed to get return code for operation."))
X(RetrievalFailed, QT_TRANSLATE_NOOP("Corvane", "Failed to retrieve version information (%1)."))

// Desktop notifications when a run ends ("%1": the set's name, "%2": how it ended; counts).
X(NoticeBackupEnded, QT_TRANSLATE_NOOP("Corvane", "Backup of set '%1' %2"))
X(NoticeRestoreEnded, QT_TRANSLATE_NOOP("Corvane", "Restore of set '%1' %2"))
X(NoticeCounts, QT_TRANSLATE_NOOP("Corvane", "Files added: %1, changed: %2, deleted: %3."))
X(NoticeMissedSkipped, QT_TRANSLATE_NOOP("Corvane", "Scheduled event skipped"))
X(NoticeMissedSkippedBody,
  QT_TRANSLATE_NOOP("Corvane", "The missed event for set '%1' was not run."))

// The e-mail page: where the password is kept.
X(PasswordInKeyring, QT_TRANSLATE_NOOP("Corvane", "The password is kept in the desktop's keyring."))
X(PasswordInSettingsFile,
  QT_TRANSLATE_NOOP("Corvane", "The password is kept in Corvane's settings file, readable only "
                               "by you."))
