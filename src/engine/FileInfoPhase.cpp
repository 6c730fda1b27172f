// The two listing threads of an action run.
#include "engine/FileInfoPhase.h"

#include "engine/ActionPrompts.h"
#include "engine/PlainReasons.h"
#include "engine/Scanner.h"
#include "log/LogFile.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "platform/Volume.h"
#include "session/Backup.h"
#include "settings/Settings.h"

#include <system_error>
#include <utility>

namespace corvane {
namespace {

std::string StripTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Flags of the volume that holds `path`, asked of the nearest level that exists, so a
// backup root that is not created yet still reports the volume it will be created on.
std::uint32_t VolumeFlagsOf(std::string path) {
    for (;;) {
        std::uint32_t flags = 0;
        if (!GetVolumeFlags(path.empty() ? "/" : path, flags))
            return flags;
        path = StripTrailingSlashes(path);
        const std::size_t slash = path.rfind('/');
        if (path.empty() || slash == std::string::npos)
            return 0;
        path.resize(slash + 1);
    }
}

void ListSourceSide(CFileInfoJob& job, std::size_t index) {
    CBackup& entry = job.Set.Backups[index];
    const std::string expanded = ExpandPathTags(job.SourceFolderTexts[index], job.ExpandTime);
    entry.SourceFolder = StripTrailingSlashes(expanded);
    const std::string path = entry.SourceFolder + "/";
    entry.SourceVolumeFlags.store(VolumeFlagsOf(path));
    entry.PublishSourceFiles({});

    std::vector<std::string>& unread = job.UnreadableSource[index];
    const bool report = job.ReportUnreadFolder && job.Set.Action() == ActionKind::Backup;
    if (expanded.empty()) {
        // An entry without a source folder lists nothing, and is never taken for "/".
        unread.push_back(path);
        if (report) // nothing to read again
            job.ReportUnreadFolder(true, "",
                                   std::make_error_code(std::errc::no_such_file_or_directory));
        return;
    }
    job.ChosenSourceFolders.push_back(std::make_unique<CChosenFolder>(entry.SourceFolder));
    CScanOptions options = SourceScanOptions(entry, InsertSorted);
    options.RemoveTemporaries = job.Set.Action() == ActionKind::Restore;
    options.SkipFolders = job.VersionsFolders;
    CScanProgress progress;
    progress.Stop = &job.CancelRequested;
    progress.FileCount = &job.SourceFileCount;
    progress.FolderCount = &job.SourceFolderCount;
    progress.ByteTotal = &job.SourceBytes;
    progress.UnreadFolders = &unread;
    if (report)
        progress.UnreadFolder = [&job](const std::string& folder, std::error_code error) {
            return job.ReportUnreadFolder(true, folder, error);
        };
    CFileInfoList found;
    ScanFolder(job.Files, found, path, options, progress);
    entry.PublishSourceFiles(std::move(found));
}

void ListBackupSide(CFileInfoJob& job, std::size_t index) {
    CBackup& entry = job.Set.Backups[index];
    entry.DestinationFolder =
        StripTrailingSlashes(ExpandPathTags(entry.DestinationFolder, job.ExpandTime));
    const std::string source = ExpandPathTags(job.SourceFolderTexts[index], job.ExpandTime);
    const std::string path = entry.DestinationFolder + BackupName(source) + "/";
    entry.BackupVolumeFlags.store(VolumeFlagsOf(path));
    entry.BackupFiles.clear();
    if (!entry.DestinationFolder.empty())
        job.ChosenBackupFolders.push_back(std::make_unique<CChosenFolder>(entry.DestinationFolder));

    CScanOptions options;
    options.IncludeFiles = "*.*";
    options.Recurse = true;
    options.Mode = InsertSorted;
    options.ListFolders = true;
    options.RemoveTemporaries = job.Set.Action() == ActionKind::Backup;
    CScanProgress progress;
    progress.Stop = &job.CancelRequested;
    progress.FileCount = &job.BackupFileCount;
    progress.FolderCount = &job.BackupFolderCount;
    progress.ByteTotal = &job.BackupBytes;
    progress.UnreadFolders = &job.UnreadableBackup[index];
    // A backup root not made yet is no failure of a backup; a restore has nothing without it.
    const bool restore = job.Set.Action() == ActionKind::Restore;
    if (job.ReportUnreadFolder)
        progress.UnreadFolder = [&job, &path, restore](const std::string& folder,
                                                       std::error_code error) {
            return (restore || folder != path) && job.ReportUnreadFolder(false, folder, error);
        };
    ScanFolder(job.Files, entry.BackupFiles, path, options, progress);
}

// A source folder that could not be read, in the words of the log and the prompt.
struct CUnreadFolder {
    CRunError Error;
    bool NothingDeleted = false; // the run removes, and kept everything below the folder
};

CUnreadFolder DescribeUnreadFolder(bool sourceSide, const std::string& folder,
                                   std::error_code error, bool removing) {
    std::string path = folder;
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    CUnreadFolder unread;
    CRunError& e = unread.Error;
    e.What = sourceSide ? "Could not read the source folder" : "Could not read the backup folder";
    // An entry without a folder has no path that could be gone.
    e.Reason = path.empty() ? "the entry names none" : PlainReason(error, TargetKind::Other);
    e.Path = path;
    e.SystemText = SystemTextOf(error);
    e.Code = error.value();
    unread.NothingDeleted = removing;
    return unread;
}

// "Could not read the source folder <path>: <reason> (<system text>, error: <code>)[;
// nothing was deleted below it]"
std::string UnreadFolderLogLine(const CUnreadFolder& unread) {
    const CRunError& e = unread.Error;
    std::string line = e.What + (e.Path.empty() ? "" : " " + e.Path) + ": " + e.Reason + " (" +
                       e.SystemText + ", error: " + std::to_string(e.Code) + ")";
    if (unread.NothingDeleted)
        line += "; nothing was deleted below it";
    return line;
}

std::string UnreadFolderPrompt(const CUnreadFolder& unread) {
    const CRunError& e = unread.Error;
    std::string text = e.What + (e.Path.empty() ? "" : " " + e.Path) + ": " + e.Reason + ".\n\n";
    if (unread.NothingDeleted)
        text += "Nothing was deleted below it.\n\n";
    return text + e.SystemText + " (error: " + std::to_string(e.Code) + ").";
}

} // namespace

void ReportUnreadFolders(CFileInfoJob& job, const CSettings& settings, ActionPrompts* prompts,
                         bool scheduled) {
    const ActionKind action = job.Set.Action();
    const bool removing = action == ActionKind::Backup && settings.BackupDelete.Get();
    const bool ask =
        prompts && (scheduled ? settings.ScheduledDisplayError.Get() : settings.DisplayError.Get());
    std::atomic<int>& cancel = job.CancelRequested;
    CRunErrors& errors = job.Errors;
    job.ReportUnreadFolder = [&settings, prompts, action, removing, ask, &cancel,
                              &errors](bool sourceSide, const std::string& folder,
                                       std::error_code error) {
        // In a backup, the backup side matters only to what is removed.
        if (!sourceSide && action == ActionKind::Backup && !removing)
            return false;
        CUnreadFolder unread = DescribeUnreadFolder(sourceSide, folder, error, removing);
        LogEvent(settings, LogErrorEvent, ActionNumber(action), "%s",
                 UnreadFolderLogLine(unread).c_str());
        const int answer = ask ? prompts->AskAbortRetryIgnore(UnreadFolderPrompt(unread))
                               : static_cast<int>(PromptIgnore);
        if (answer == PromptAbort)
            cancel.store(1);
        if (answer == PromptRetry)
            return true;
        errors.Add(std::move(unread.Error));
        return false;
    };
}

std::string BackupName(const std::string& expandedSourceFolder) {
    return FolderDisplayName(StripTrailingSlashes(expandedSourceFolder) + "/");
}

void SourceInfoThread(CFileInfoJob& job) {
    for (std::size_t i = 0; i < job.Set.Backups.size(); ++i) {
        ListSourceSide(job, i);
        if (job.CancelRequested.load() != 0)
            break;
    }
    job.SourceRunning.store(0);
    job.Changed.Notify();
}

void BackupInfoThread(CFileInfoJob& job) {
    for (std::size_t i = 0; i < job.Set.Backups.size(); ++i) {
        ListBackupSide(job, i);
        if (job.CancelRequested.load() != 0)
            break;
    }
    job.BackupRunning.store(0);
    job.Changed.Notify();
}

CScanOptions SourceScanOptions(const CBackup& entry, int mode) {
    CScanOptions options;
    options.ExcludeFolders = entry.ExcludeFolders;
    options.IncludeFiles = entry.IncludeFiles;
    options.ExcludeFiles = entry.ExcludeFiles;
    options.Recurse = entry.Recursive != 0;
    options.Mode = mode;
    options.ListFolders = entry.Recursive != 0;
    return options;
}

} // namespace corvane
