// The one string table of every window: the tooltip of a control under the control's id, and
// the texts of the windows under their resource ids. One section per window.
#include "gui/base/Strings.h"

#include <span>
#include <unordered_map>

namespace corvane::gui {

namespace {

struct CText {
    int Id;
    const char* Text;
};

// Main window: tooltips of its controls.
const CText kMainWindow[] = {
    {1001, "The set of backup folders for which to execute actions."},
    {1002, "Manage all backup sets. This will let you add/duplicate/rename or delete sets."},
    {1005, "Add a new backup folder to set."},
    {1008, "Displays a summary for all files/folders currently in the backup. It also reveals how "
           "much space the backup will take on the backup media by accounting for its cluster "
           "size. See the settings on how to change this."},
    {1011, "Remove the selected backup folder entry."},
    {1013, "The action to be executed when you click 'Execute'."},
    {1014, "Execute the action for the active set."},
    {1022, "Edit the selected backup folder entry."},
    {1077, "All folders to backup or restore. Select an entry to get more information about it. "
           "Right-click to get a popup-menu with more options."},
    {1412, "Schedule an event for the active set."},
};

// Schedule event window: tooltips of its controls.
const CText kScheduleEvent[] = {
    {1413, "Check this to enable a schedule event for the selected set."},
    {1344, "The action to be executed for the scheduled event."},
    {1065, "Run this scheduled event once an hour."},
    {1066, "Run this scheduled event once a day."},
    {1068, "Run this scheduled event once a week."},
    {1070, "Run this scheduled event once a month."},
    {1029, "Check this to have an email sent once the scheduled event has been run."},
    {1112,
     "Enter the email address you wish to send summary information to once this scheduled event "
     "has been executed. You may enter several email addresses separated by a comma (',')."},
};

// Log viewer: tooltips of its controls and its own message.
const CText kLogViewer[] = {
    {1035, "Display error events and other failures that have occurred."},
    {1345, "Display user events that has occurred. User events are events that occur when you have "
           "manually executed actions through the main window."},
    {1032, "Display scheduled events that has occurred. Scheduled events are events that occur "
           "when the scheduler has executed an action."},
    {1038, "Display all events relating to a 'Backup' action."},
    {1043, "Display all events relating to a 'Restore' action."},
    {1047, "Limit the log to display only the events that have occurred the last specified "
           "hours/days/weeks/months."},
    {1052, "The list of logged events. This list can display three different types of events which "
           "are User, Scheduled and Error events."},
    {57731, "You need to activate the log in the settings to view logged events."},
};

// Settings window: tooltips of its controls and its messages.
const CText kSettingsWindow[] = {
    {1375, "If files of type CVN should be associated with application. This will allow you to "
           "double-click these files to open them."},
    {1376, "This will make all lists boxes display a grid for easier viewing."},
    {1378, "This will scan the content of all newly added backup folders automatically and update "
           "the main window accordingly."},
    {1379, "Automatically check for updates once a week. A message will be displayed at startup if "
           "there is a newer version available."},
    {1380, "If alpha blending should be used when windows are moved. This will make the windows "
           "semi-transparent revealing windows located underneath."},
    {1381, "This defines the cluster size for the backup media. It is used by the summary field in "
           "the main window to let you know what the exact size of the backup will be."},
    {1374, "Set the delay in ms before tooltips are displayed. Tooltips contain instant help when "
           "mouse cursor is over a dialog control. This text is an example of a tooltip."},
    {1382, "This will compare all files using their file size and modification date. This is the "
           "fastest alternative and should be sufficient for most use."},
    {1383, "This will compare all files by their CRC32 checksum. This is the slowest alternative "
           "and should only be used for special cases."},
    {1387, "Activate the log file. This will create a log containing all events that occur."},
    {1388, "The full path name to the log file."},
    {1389, "Browse for a log file name."},
    {1392,
     "This will continue the action once file information has been gathered. If this is unchecked "
     "the file information dialog will require you to click on 'Continue' to proceed."},
    {1393,
     "Displays a summary dialog once the action has been completed. In this dialog you can view "
     "all files/folders that were added/updated/deleted as well as their size and location."},
    {1394, "If you would like a sound to play once the action has been completed."},
    {1395, "This will shutdown the computer once the action has been completed. A dialog will be "
           "displayed for 30 seconds allowing you to cancel the shutdown."},
    {1396, "Display a Retry/Abort/Ignore dialog if an error occurs during the action. If this is "
           "unchecked the error will be ignored."},
    {1450, "When Corvane runs as root, copies keep the owner and group of the file they were "
           "copied from, so every user keeps their own files in the backup and after a restore. "
           "Unchecked, copies belong to root and lose their set-user-ID and set-group-ID bits."},
    {1397, "When this option is checked files on the backup that are newer than the source will "
           "not be updated even if they are different."},
    {1401, "If file security data (owner, group, file permissions) should be copied from source "
           "files and folders. Requires the NTFS file system."},
    {1403, "If files on backup should be compressed using transparent file system on-the-fly "
           "compression. This will allow access to files just as if they were uncompressed. "
           "Requires the NTFS file system."},
    {1398,
     "Check this option to make sure that old files/folders are deleted from the backup. This is "
     "useful if you rename/delete files in the source and want the backup to reflect the changes."},
    {1399, "If this option is checked all deleted files/folders will be moved to the recycle bin "
           "instead of being instantly deleted. This might make the delete process take a little "
           "more time but will allow for recovery of deleted files."},
    {1400, "Check this option if you do not want to overwrite files in the source that are newer "
           "than the backup. This will ensure that the source always has the latest files."},
    {1352, "If file security data (owner, group, file permissions) should be copied from backup "
           "files and folders. Requires the NTFS file system."},
    {1404, "If restored files should be compressed using transparent file system on-the-fly "
           "compression. This will allow access to files just if they were uncompressed."},
    {1402, "Activates the scheduler which enables unattended backup/restore actions to be "
           "performed. This will automatically launch the application minimized in the system tray "
           "every time Windows starts and the last session will be opened."},
    {1107, "The SMTP server to be used when sending notification emails."},
    {1108, "Enter the port number to be used for the SMTP connection."},
    {1263, "Click this to verify the connection to the SMTP server."},
    {1258, "Check this if your SMTP server requires login authentication."},
    {1259, "Enter the login to use for the SMTP connection."},
    {1260, "Enter the password to use for the SMTP connection."},
    {1405, "This will hide the icon in the system tray if the scheduler is active and the "
           "application is idle."},
    {1406, "This will animate the icon in the system tray if the scheduler is active and a "
           "scheduled event is being executed."},
    {1407, "This will play a sound once the icon in the system tray appears."},
    {1408, "This will display a balloon tip in the system tray with information when a scheduled "
           "event is started."},
    {1410, "Display the file information dialog when scheduled events are executed."},
    {1364, "Displays a progress dialog when scheduled events are executed."},
    {1411, "Displays a summary dialog once the scheduled event has been completed. In this dialog "
           "you can view all files/folders that were added/updated/deleted as well as their size "
           "and location."},
    {1366, "Display a Retry/Abort/Ignore dialog if an error occurs during the scheduled event "
           "executes. If this is unchecked the error will be ignored."},
    {1003, "Ignore scheduled events that were missed due to the computer being shutdown."},
    {1372, "Display a notification about scheduled events that were missed due to the computer "
           "being shutdown. You can choose to execute or cancel the missed events. The "
           "notification will be displayed when the program is launched."},
    {1373, "Automatically execute scheduled events that were missed due to the computer being "
           "shutdown. No question will be displayed before the events are executed. The action "
           "will be executed when the program is launched."},
    // Its messages ("%1": the path, the field's name).
    {57685, "%1 is read only."},
    {61712, "Please enter an integer for '%1'."},
};

// Add Folder window: tooltips of its controls.
const CText kAddFolder[] = {
    {1089, "The folder to backup. Tags such as <YEAR> and environment variables such as %HOME% "
           "are replaced when the action runs."},
    {1036, "Include all sub-folders of the source folder. If this is unchecked only the files "
           "located directly in the source folder are processed."},
    {1049, "Browse for the folder to backup."},
    {1098, "The folder where the backup will be created. A folder with the name of the source "
           "folder is created inside it."},
    {1044, "Use this backup folder for all entries previously added to the set."},
    {1080, "Browse for the folder where the backup will be created."},
    {1123, "Sub-folders to skip, separated by a semicolon (';'). Wildcards '*' and '?' may be "
           "used, for example: Temp; Cache*"},
    {1115, "Files to process, separated by a semicolon (';'). Wildcards '*' and '?' may be used, "
           "for example: *.doc; *.xls. Leave empty to process all files."},
    {1120, "Files to skip, separated by a semicolon (';'). Wildcards '*' and '?' may be used, for "
           "example: *.tmp; *.bak"},
};

// View Folders window: texts (the log viewer waits with the same one).
const CText kFolderViews[] = {
    {57701, "Creating and sorting list items..."},
};

// Run windows (waiting, File Information, progress): their texts.
const CText kRunWindows[] = {
    {61301, "Waiting for processes to finish..."},
    {61302, "Deleting files and folders..."},
    {61303, "Scanning folder tree..."},
    {61304, "Working"},
    {61305, "Completed"},
    {61306, "Backup Progress"},
    {61307, "Restore Progress"},
};

// Online commands, Check For Updates and Feedback windows: their texts.
const CText kOnline[] = {
    {105, "Failed to open '%1'. Please check your installation."},
    {108, "Retrieving version information..."},
    {109, "You need to be connected to the internet for this to work."},
    {110, "This will open your default web browser. Do you want to continue?"},
    {111, "Version %1 is available for download. Do you want more information?"},
    {61401, "The 'Comment' field cannot be empty!"},
    {61402, "Your feedback was sent successfully!"},
    {61403, "Failed to get return code for operation."},
    {61404, "Failed to retrieve version information (%1)."},
};

// Every section; an id belongs to one of them only.
const std::span<const CText> kSections[] = {
    kMainWindow, kScheduleEvent, kLogViewer, kSettingsWindow, kAddFolder, kFolderViews, kRunWindows,
    kOnline,
};

const std::unordered_map<int, const char*>& Table() {
    static const std::unordered_map<int, const char*> table = [] {
        std::unordered_map<int, const char*> all;
        for (const auto& section : kSections)
            for (const CText& text : section)
                all.emplace(text.Id, text.Text);
        return all;
    }();
    return table;
}

} // namespace

QString LoadText(int id) {
    const auto found = Table().find(id);
    return found == Table().end() ? QString() : QString::fromUtf8(found->second);
}

bool HasText(int id) {
    return Table().count(id) != 0;
}

std::vector<int> TextIds() {
    std::vector<int> ids;
    for (const auto& section : kSections)
        for (const CText& text : section)
            ids.push_back(text.Id);
    return ids;
}

} // namespace corvane::gui
