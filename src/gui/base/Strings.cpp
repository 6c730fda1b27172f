// The one string table of every window: the texts under their names (TextList.h) and the
// tooltips of controls under the controls' objectNames, one section per window.
#include "gui/base/Strings.h"

#include <QCoreApplication>

#include <span>

namespace corvane::gui {

namespace {

// Built from TextList.h with X yielding only the text, so entry i is the source text of the i-th X
// line. Strings.h gives that name the same position in TextId, and both grow together when a line
// is added there, so nothing here needs editing. QT_TRANSLATE_NOOP expands to its plain literal,
// so each entry is the untranslated source; the context it names is read only by lupdate and must
// equal the one Text passes to translate. For example, CancelButton is the second line, so
// TextId::CancelButton is 1 and kTexts[1] is "Cancel".
const char* const kTexts[] = {
#define X(name, text) text,
#include "gui/base/TextList.h"
#undef X
};

// One tooltip entry: the objectName a control must carry and the untranslated text shown for it.
// The arrays of these are static constants, so pointers into them stay valid for the whole
// program. Order inside a section matters only for the order ToolTipNames reports and for which
// entry wins if a name repeats.
struct CToolTip {
    // Compared with the control's objectName after Latin-1 widening, so case matters: "setcombo"
    // would not find "setCombo".
    const char* Name;
    // Source text under the translation context "ToolTip"; ToolTipText passes the same context,
    // and a translation applies only when both the context and the source text match exactly.
    const char* Text;
};

// Main window.
const CToolTip kMainWindowTips[] = {
    {"setCombo",
     QT_TRANSLATE_NOOP("ToolTip", "The set of backup folders for which to execute actions.")},
    {"manageButton",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "Manage all backup sets. This will let you add/duplicate/rename or delete sets.")},
    {"addButton", QT_TRANSLATE_NOOP("ToolTip", "Add a new backup folder to set.")},
    {"summaryText",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Displays a summary for all files/folders currently in the backup. It also "
                       "reveals how much space the backup will take on the backup media by "
                       "accounting for its cluster size. See the settings on how to change this.")},
    {"removeButton", QT_TRANSLATE_NOOP("ToolTip", "Remove the selected backup folder entry.")},
    {"actionCombo",
     QT_TRANSLATE_NOOP("ToolTip", "The action to be executed when you click 'Execute'.")},
    {"executeButton", QT_TRANSLATE_NOOP("ToolTip", "Execute the action for the active set.")},
    {"previewButton",
     QT_TRANSLATE_NOOP("ToolTip", "Show what executing the action would add, update and delete, "
                                  "without changing anything.")},
    {"editButton", QT_TRANSLATE_NOOP("ToolTip", "Edit the selected backup folder entry.")},
    {"folderList",
     QT_TRANSLATE_NOOP("ToolTip",
                       "All folders to backup or restore. Select an entry to get more information "
                       "about it. Right-click to get a popup-menu with more options.")},
    {"schedulerButton", QT_TRANSLATE_NOOP("ToolTip", "Schedule an event for the active set.")},
};

// Schedule event window.
const CToolTip kScheduleEventTips[] = {
    {"scheduleEnabled",
     QT_TRANSLATE_NOOP("ToolTip", "Check this to enable a schedule event for the selected set.")},
    {"scheduleAction",
     QT_TRANSLATE_NOOP("ToolTip", "The action to be executed for the scheduled event.")},
    {"scheduleHourly", QT_TRANSLATE_NOOP("ToolTip", "Run this scheduled event once an hour.")},
    {"scheduleDaily", QT_TRANSLATE_NOOP("ToolTip", "Run this scheduled event once a day.")},
    {"scheduleWeekly", QT_TRANSLATE_NOOP("ToolTip", "Run this scheduled event once a week.")},
    {"scheduleMonthly", QT_TRANSLATE_NOOP("ToolTip", "Run this scheduled event once a month.")},
    {"scheduleSendEmail",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Check this to have an email sent once the scheduled event has been run.")},
    {"scheduleEmail",
     QT_TRANSLATE_NOOP("ToolTip", "Enter the email address you wish to send summary information to "
                                  "once this scheduled event has been executed. You may enter "
                                  "several email addresses separated by a comma (',').")},
};

// Log viewer.
const CToolTip kLogViewerTips[] = {
    {"logErrors",
     QT_TRANSLATE_NOOP("ToolTip", "Display error events and other failures that have occurred.")},
    {"logUser",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Display user events that has occurred. User events are events that occur "
                       "when you have manually executed actions through the main window.")},
    {"logScheduled",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Display scheduled events that has occurred. Scheduled events are events "
                       "that occur when the scheduler has executed an action.")},
    {"logBackup",
     QT_TRANSLATE_NOOP("ToolTip", "Display all events relating to a 'Backup' action.")},
    {"logRestore",
     QT_TRANSLATE_NOOP("ToolTip", "Display all events relating to a 'Restore' action.")},
    {"logDisplayLast",
     QT_TRANSLATE_NOOP("ToolTip", "Limit the log to display only the events that have occurred the "
                                  "last specified hours/days/weeks/months.")},
    {"logList", QT_TRANSLATE_NOOP(
                    "ToolTip", "The list of logged events. This list can display three different "
                               "types of events which are User, Scheduled and Error events.")},
};

// Settings window and its pages.
const CToolTip kSettingsWindowTips[] = {
    {"generalAssociate",
     QT_TRANSLATE_NOOP("ToolTip", "If files of type CVN should be associated with application. "
                                  "This will allow you to double-click these files to open them.")},
    {"generalGridlines",
     QT_TRANSLATE_NOOP("ToolTip",
                       "This will make all lists boxes display a grid for easier viewing.")},
    {"generalAutomaticScan",
     QT_TRANSLATE_NOOP("ToolTip", "This will scan the content of all newly added backup folders "
                                  "automatically and update the main window accordingly.")},
    {"generalCheckUpdates",
     QT_TRANSLATE_NOOP("ToolTip", "Automatically check for updates once a week. A message will be "
                                  "displayed at startup if there is a newer version available.")},
    {"generalAlphaBlending",
     QT_TRANSLATE_NOOP("ToolTip",
                       "If alpha blending should be used when windows are moved. This will make "
                       "the windows semi-transparent revealing windows located underneath.")},
    {"generalClusterSize",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "This defines the cluster size for the backup media. It is used by the summary field in "
         "the main window to let you know what the exact size of the backup will be.")},
    {"generalTooltipDelay",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "Set the delay in ms before tooltips are displayed. Tooltips contain instant help when "
         "mouse cursor is over a dialog control. This text is an example of a tooltip.")},
    {"compareSizeDate",
     QT_TRANSLATE_NOOP("ToolTip",
                       "This will compare all files using their file size and modification date. "
                       "This is the fastest alternative and should be sufficient for most use.")},
    {"compareChecksum",
     QT_TRANSLATE_NOOP("ToolTip",
                       "This will compare all files by their CRC32 checksum. This is the slowest "
                       "alternative and should only be used for special cases.")},
    {"loggingActivate",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "Activate the log file. This will create a log containing all events that occur.")},
    {"loggingFileName", QT_TRANSLATE_NOOP("ToolTip", "The full path name to the log file.")},
    {"loggingBrowse", QT_TRANSLATE_NOOP("ToolTip", "Browse for a log file name.")},
    {"actionsNoInteract",
     QT_TRANSLATE_NOOP("ToolTip", "This will continue the action once file information has been "
                                  "gathered. If this is unchecked the file information dialog will "
                                  "require you to click on 'Continue' to proceed.")},
    {"actionsDisplaySummary",
     QT_TRANSLATE_NOOP("ToolTip", "Displays a summary dialog once the action has been completed. "
                                  "In this dialog you can view all files/folders that were "
                                  "added/updated/deleted as well as their size and location.")},
    {"actionsPlaySound",
     QT_TRANSLATE_NOOP("ToolTip",
                       "If you would like a sound to play once the action has been completed.")},
    {"actionsPostShutdown",
     QT_TRANSLATE_NOOP(
         "ToolTip", "This will shutdown the computer once the action has been completed. A dialog "
                    "will be displayed for 30 seconds allowing you to cancel the shutdown.")},
    {"actionsDisplayError",
     QT_TRANSLATE_NOOP("ToolTip", "Display a Retry/Abort/Ignore dialog if an error occurs during "
                                  "the action. If this is unchecked the error will be ignored.")},
    {"actionsKeepOwnership",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "When Corvane runs as root, copies keep the owner and group of the file they were copied "
         "from, so every user keeps their own files in the backup and after a restore. Unchecked, "
         "copies belong to root and lose their set-user-ID and set-group-ID bits.")},
    {"actionsVerifyCopies",
     QT_TRANSLATE_NOOP("ToolTip", "After each copy, Corvane reads the copy back from the disk and "
                                  "compares it with the file it was copied from. A copy that "
                                  "differs is reported as an error and does not replace the "
                                  "previous backup. Backups take longer.")},
    {"backupOverwrite",
     QT_TRANSLATE_NOOP("ToolTip",
                       "When this option is checked files on the backup that are newer than the "
                       "source will not be updated even if they are different.")},
    {"backupSecurity",
     QT_TRANSLATE_NOOP("ToolTip",
                       "If file security data (owner, group, file permissions) should be copied "
                       "from source files and folders. Requires the NTFS file system.")},
    {"backupCompression",
     QT_TRANSLATE_NOOP("ToolTip",
                       "If files on backup should be compressed using transparent file system "
                       "on-the-fly compression. This will allow access to files just as if they "
                       "were uncompressed. Requires the NTFS file system.")},
    {"backupDelete",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Check this option to make sure that old files/folders are deleted from the "
                       "backup. This is useful if you rename/delete files in the source and want "
                       "the backup to reflect the changes.")},
    {"backupTrash",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "If this option is checked all deleted files/folders will be moved to the recycle bin "
         "instead of being instantly deleted. This might make the delete process take a little "
         "more time but will allow for recovery of deleted files.")},
    {"restoreOverwrite",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "Check this option if you do not want to overwrite files in the source that are newer "
         "than the backup. This will ensure that the source always has the latest files.")},
    {"restoreSecurity",
     QT_TRANSLATE_NOOP("ToolTip",
                       "If file security data (owner, group, file permissions) should be copied "
                       "from backup files and folders. Requires the NTFS file system.")},
    {"restoreCompression",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "If restored files should be compressed using transparent file system on-the-fly "
         "compression. This will allow access to files just if they were uncompressed.")},
    {"schedulerActive",
     QT_TRANSLATE_NOOP(
         "ToolTip", "Activates the scheduler which enables unattended backup/restore actions to be "
                    "performed. This will automatically launch the application minimized in the "
                    "system tray every time Windows starts and the last session will be opened.")},
    {"schedulerServer",
     QT_TRANSLATE_NOOP("ToolTip", "The SMTP server to be used when sending notification emails.")},
    {"schedulerPort",
     QT_TRANSLATE_NOOP("ToolTip", "Enter the port number to be used for the SMTP connection.")},
    {"schedulerCheck",
     QT_TRANSLATE_NOOP("ToolTip", "Click this to verify the connection to the SMTP server.")},
    {"schedulerLoginRequired",
     QT_TRANSLATE_NOOP("ToolTip", "Check this if your SMTP server requires login authentication.")},
    {"schedulerLogin",
     QT_TRANSLATE_NOOP("ToolTip", "Enter the login to use for the SMTP connection.")},
    {"schedulerPassword",
     QT_TRANSLATE_NOOP("ToolTip", "Enter the password to use for the SMTP connection.")},
    {"schedulerSender",
     QT_TRANSLATE_NOOP("ToolTip", "The address notification emails are sent from. Leave it "
                                  "empty to send from the login when it is an email address, "
                                  "else from your user name at this computer.")},
    {"trayHideIdle",
     QT_TRANSLATE_NOOP("ToolTip", "This will hide the icon in the system tray if the scheduler is "
                                  "active and the application is idle.")},
    {"trayAnimate",
     QT_TRANSLATE_NOOP("ToolTip", "This will animate the icon in the system tray if the scheduler "
                                  "is active and a scheduled event is being executed.")},
    {"trayPlaySound",
     QT_TRANSLATE_NOOP("ToolTip",
                       "This will play a sound once the icon in the system tray appears.")},
    {"trayBalloons",
     QT_TRANSLATE_NOOP("ToolTip", "This will display a balloon tip in the system tray with "
                                  "information when a scheduled event is started.")},
    {"displayInformation",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Display the file information dialog when scheduled events are executed.")},
    {"displayNotices",
     QT_TRANSLATE_NOOP("ToolTip", "Choose when the desktop shows a notification as a scheduled or "
                                  "command-line run ends: never, when it had errors, failed or "
                                  "was cancelled, or after every run.")},
    {"displayProgress",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Displays a progress dialog when scheduled events are executed.")},
    {"displaySummary",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Displays a summary dialog once the scheduled event has been completed. In "
                       "this dialog you can view all files/folders that were added/updated/deleted "
                       "as well as their size and location.")},
    {"displayError",
     QT_TRANSLATE_NOOP(
         "ToolTip", "Display a Retry/Abort/Ignore dialog if an error occurs during the scheduled "
                    "event executes. If this is unchecked the error will be ignored.")},
    {"missedIgnore",
     QT_TRANSLATE_NOOP(
         "ToolTip",
         "Ignore scheduled events that were missed due to the computer being shutdown.")},
    {"missedNotify",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Display a notification about scheduled events that were missed due to the "
                       "computer being shutdown. You can choose to execute or cancel the missed "
                       "events. The notification will be displayed when the program is launched.")},
    {"missedExecute",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Automatically execute scheduled events that were missed due to the "
                       "computer being shutdown. No question will be displayed before the events "
                       "are executed. The action will be executed when the program is launched.")},
};

// Add Folder window.
const CToolTip kAddFolderTips[] = {
    {"sourceFolder",
     QT_TRANSLATE_NOOP("ToolTip", "The folder to backup. Tags such as <YEAR> and environment "
                                  "variables such as %HOME% are replaced when the action runs.")},
    {"recursive",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Include all sub-folders of the source folder. If this is unchecked only "
                       "the files located directly in the source folder are processed.")},
    {"browseSource", QT_TRANSLATE_NOOP("ToolTip", "Browse for the folder to backup.")},
    {"backupFolder",
     QT_TRANSLATE_NOOP("ToolTip", "The folder where the backup will be created. A folder with the "
                                  "name of the source folder is created inside it.")},
    {"changeAll",
     QT_TRANSLATE_NOOP("ToolTip",
                       "Use this backup folder for all entries previously added to the set.")},
    {"browseBackup",
     QT_TRANSLATE_NOOP("ToolTip", "Browse for the folder where the backup will be created.")},
    {"excludeFolders",
     QT_TRANSLATE_NOOP("ToolTip", "Sub-folders to skip, separated by a semicolon (';'). Wildcards "
                                  "'*' and '?' may be used, for example: Temp; Cache*")},
    {"includeFiles",
     QT_TRANSLATE_NOOP(
         "ToolTip", "Files to process, separated by a semicolon (';'). Wildcards '*' and '?' may "
                    "be used, for example: *.doc; *.xls. Leave empty to process all files.")},
    {"excludeFiles",
     QT_TRANSLATE_NOOP("ToolTip", "Files to skip, separated by a semicolon (';'). Wildcards '*' "
                                  "and '?' may be used, for example: *.tmp; *.bak")},
};

// Every section; a name belongs to one of them only.
const std::span<const CToolTip> kSections[] = {
    kMainWindowTips, kScheduleEventTips, kLogViewerTips, kSettingsWindowTips, kAddFolderTips,
};

// Scans every section in kSections order, then entry by entry, and returns the first entry whose
// name equals the given one; the result points into a static array. For example, "logUser" passes
// through the main window and schedule event sections without a match and is found second in the
// log viewer section. If a name were listed twice, only its first occurrence could ever be
// returned, and ToolTipNames exposes every name so that checks can catch such a repeat. The cost
// grows with the total number of entries, since nothing is indexed.
const CToolTip* FindToolTip(QStringView name) {
    // A control whose objectName was never set has an empty name, so this returns at once without
    // walking the tables.
    if (name.isEmpty())
        return nullptr;
    // kSections holds spans, so each inner loop knows its array's length without a terminator
    // entry. A new window's array is searched only once it is listed in kSections.
    for (const auto& section : kSections)
        for (const CToolTip& tip : section)
            if (name == QLatin1StringView(tip.Name))
                return &tip;
    // No section has the name; callers read a null result as "no tooltip".
    return nullptr;
}

} // namespace

// Looks up the source text by the enum's numeric value and translates it in the context "Corvane",
// which is the context every line of TextList.h uses. The id must be one of TextId's enumerators,
// because the index is not checked against the size of kTexts.
QString Text(TextId id) {
    // QCoreApplication::translate returns the source text itself when no installed translator has
    // an entry, so an untranslated build still shows the English text. Placeholders such as %1
    // come back unreplaced for the caller to fill with arg().
    return QCoreApplication::translate("Corvane", kTexts[static_cast<int>(id)]);
}

// Finds the entry for the control name and translates its text. A name with no entry, the empty
// name included, gives a null, empty QString rather than failing.
QString ToolTipText(QStringView name) {
    const CToolTip* tip = FindToolTip(name);
    // Translation happens on each call, so a translator installed or replaced while the program
    // runs is used the next time a tip text is fetched.
    return tip ? QCoreApplication::translate("ToolTip", tip->Text) : QString();
}

// Runs the same lookup as ToolTipText but skips translation, answering only whether any section
// lists the name.
bool HasToolTip(QStringView name) {
    return FindToolTip(name) != nullptr;
}

// Walks the sections in the same order FindToolTip searches them and copies every name, duplicates
// included, so a caller can sort or count the names to find one listed twice. The result runs
// section by section, and entry by entry within each section.
std::vector<QString> ToolTipNames() {
    std::vector<QString> names;
    // Latin-1 widening mirrors how FindToolTip compares names, so every name reported here is one
    // that lookup can match, unless an earlier entry carries the same name.
    for (const auto& section : kSections)
        for (const CToolTip& tip : section)
            names.push_back(QString::fromLatin1(tip.Name));
    // Returned by value, so the caller owns its copy; the tables are constant, so repeated calls
    // give equal results.
    return names;
}

} // namespace corvane::gui
