// The file operations of an action run, with their log lines and error prompts.
#include "engine/FileOperations.h"

#include "engine/ActionPrompts.h"
#include "engine/FileInfoList.h"
#include "engine/PlainReasons.h"
#include "engine/RunRecords.h"
#include "engine/Versions.h"
#include "log/LogFile.h"
#include "paths/Format.h"
#include "platform/Compression.h"
#include "platform/FileSystem.h"
#include "platform/Security.h"
#include "platform/Services.h"
#include "platform/Volume.h"
#include "session/Backup.h"
#include "settings/Settings.h"

#include <vector>

namespace corvane {
namespace {

constexpr int PathLogLimit = 40;

void LogError(const CActionRun& run, const std::string& message) {
    LogEvent(run.Settings, LogErrorEvent, ActionNumber(run.Action()), "%s", message.c_str());
}

// The answer of an error prompt, or Ignore without asking when error messages are off.
int Ask(CActionRun& run, const std::string& text) {
    if (!run.ErrorMessagesOn() || !run.Prompts)
        return PromptIgnore;
    const int answer = run.Prompts->AskAbortRetryIgnore(text);
    if (answer == PromptAbort || answer == PromptRetry || answer == PromptIgnore)
        return answer;
    return PromptIgnore;
}

CRunError ErrorOf(const std::string& what, std::error_code error, TargetKind target,
                  const std::string& path, const std::string& otherPath = {}) {
    return CRunError{what,      PlainReason(error, target), path,
                     otherPath, SystemTextOf(error),        error.value()};
}

// Logs the line, asks the prompt and, unless the answer is Retry (which tries the item again),
// records the error in the run.
int Report(CActionRun& run, CRunError error, const std::string& logLine,
           const std::string& prompt) {
    LogError(run, logLine);
    const int answer = Ask(run, prompt);
    if (answer != PromptRetry)
        run.Errors.Add(std::move(error));
    return answer;
}

// Logs "<step> <shortened path>" and asks "<what>: <reason>.\n\n<step> <path>.\n\n<text>
// (error: <code>).".
int ReportStepFailure(CActionRun& run, const char* step, const char* what, const std::string& path,
                      std::error_code error) {
    return Report(
        run, ErrorOf(what, error, TargetKind::Other, path),
        FormatText("%s %s", step, ShortenText(path, PathLogLimit).c_str()),
        PlainFirstLine(what, error, TargetKind::Other) + "\n\n" +
            FormatText("%s %s.\n\n%s.", step, path.c_str(), SystemErrorWithCode(error).c_str()));
}

bool VolumesKeepSecurity(const CBackup& entry) {
    return (entry.SourceVolumeFlags.load() & VolumePersistentAcls) &&
           (entry.BackupVolumeFlags.load() & VolumePersistentAcls);
}

bool SecurityWanted(const CActionRun& run, const CBackup& entry) {
    const ActionKind action = run.Action();
    const bool setting = (action == ActionKind::Backup && run.Settings.BackupSecurity.Get()) ||
                         (action == ActionKind::Restore && run.Settings.RestoreSecurity.Get());
    return setting && VolumesKeepSecurity(entry);
}

// The target volume decides: the backup volume for a backup, the source volume for a restore.
bool CompressionWanted(const CActionRun& run, const CBackup& entry) {
    const ActionKind action = run.Action();
    if (action == ActionKind::Backup)
        return run.Settings.BackupCompression.Get() &&
               (entry.BackupVolumeFlags.load() & VolumeFileCompression);
    if (action == ActionKind::Restore)
        return run.Settings.RestoreCompression.Get() &&
               (entry.SourceVolumeFlags.load() & VolumeFileCompression);
    return false;
}

// Creates the missing levels of `folder` (ending in "/"); 1 or a prompt answer.
int CreateLevels(CActionRun& run, const std::string& folder) {
    for (auto slash = folder.find('/'); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash + 1);
        if (run.Files.IsFolder(level))
            continue;
        const std::string path = level.substr(0, level.size() - 1);
        const std::error_code error = run.Files.CreateFolder(path);
        if (!error) {
            run.FoldersAdded.StatAppend(run.Files, path);
            continue;
        }
        // The folder's own words have no room for the reason: it goes before and after them.
        const char* what = "Could not create the folder";
        return Report(run, ErrorOf(what, error, TargetKind::Folder, path),
                      FormatText("Failed to create folder %s", level.c_str()),
                      PlainFirstLine(what, error, TargetKind::Folder) + "\n\n" +
                          FormatText("Failed to create folder '%s'.", level.c_str()) + "\n\n" +
                          SystemErrorWithCode(error) + ".");
    }
    return 1;
}

// "Failed to get file security from <path> (error: <code>)" in the log; the prompt says the
// same after a plain first line.
int ReportSecurityFailure(CActionRun& run, const char* step, const char* what,
                          const std::string& path, std::error_code error) {
    const int code = error.value();
    return Report(
        run, ErrorOf(what, error, TargetKind::Other, path),
        FormatText("%s %s (error: %d)", step, ShortenText(path, PathLogLimit).c_str(), code),
        PlainFirstLine(what, error, TargetKind::Other) + "\n\n" +
            FormatText("%s %s.\n\n%s.", step, path.c_str(), SystemErrorWithCode(error).c_str()));
}

int CopyFolderSecurity(CActionRun& run, const std::string& source, const std::string& folder) {
    CSecurityBlock block;
    if (auto error = ReadSecurity(source, block))
        return ReportSecurityFailure(run, "Failed to get file security from",
                                     "Could not read the security data", source, error);
    if (auto error = WriteSecurity(folder, block))
        return ReportSecurityFailure(run, "Failed to set file security to",
                                     "Could not set the security data", folder, error);
    return 1;
}

int CompressFolder(CActionRun& run, const std::string& folder) {
    CompressionStep step = CompressionStep::None;
    auto error = SetFolderCompression(folder, step);
    if (!error)
        return 1;
    if (step == CompressionStep::Access)
        return ReportStepFailure(run, "Failed to access", "Could not open the folder", folder,
                                 error);
    return ReportStepFailure(run, "Failed to set compression for", "Could not compress the folder",
                             folder, error);
}

// What became of one item of a removal.
enum class Removal {
    Gone,  // removed now, or no longer there (it went with a folder removed before it)
    Kept,  // its removal failed and the answer was Ignore
    Abort, // its removal failed and the answer was Abort
};

bool IsGone(FileSystem& files, const std::string& path) {
    CDirEntry entry;
    return files.StatEntry(path, entry) == std::errc::no_such_file_or_directory;
}

std::error_code RemoveOne(CActionRun& run, CTrashBatch& gathering, const std::string& path,
                          bool useTrash) {
    FileSystem& files = run.Files;
    if (run.Versions) {
        std::string kept;
        auto error = run.Versions->Keep(path, false, kept);
        if (error == std::errc::no_such_file_or_directory && IsGone(files, path))
            return {};
        return error;
    }
    if (!useTrash)
        return files.RemoveTree(path);
    auto error = gathering.Add(path);
    if (error == std::errc::no_such_file_or_directory)
        return {};
    return error;
}

// "Could not delete the file <path>" or "Could not move the folder <path> to the trash"; with
// an empty path, what the error list records.
std::string RemovalFailure(bool folder, bool useTrash, const std::string& path) {
    std::string item = folder ? "the folder" : "the file";
    if (!path.empty())
        item += " " + path;
    return useTrash ? "Could not move " + item + " to the trash" : "Could not delete " + item;
}

// "Could not delete the file <path>: permission denied (Permission denied, error: 13)" in the
// log; the prompt gives the system's text on a line of its own.
int ReportRemovalFailure(CActionRun& run, const std::string& path, bool folder, bool useTrash,
                         std::error_code error) {
    CRunError recorded =
        ErrorOf(RemovalFailure(folder, useTrash, {}), error, TargetKind::Other, path);
    const std::string logLine =
        FormatText("%s: %s (%s, error: %d)",
                   RemovalFailure(folder, useTrash, ShortenText(path, PathLogLimit)).c_str(),
                   recorded.Reason.c_str(), recorded.SystemText.c_str(), error.value());
    const std::string prompt = RemovalFailure(folder, useTrash, path) + ": " + recorded.Reason +
                               ".\n\n" + SystemErrorWithCode(error) + ".";
    return Report(run, std::move(recorded), logLine, prompt);
}

// Whether `path` lies below one of `folders` (each ending in "/").
bool BelowAny(const std::string& path, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (path.compare(0, folder.size(), folder) == 0)
            return true;
    return false;
}

// Removes one item, asking again on Retry. An item below a folder that was kept is not tried
// again: the folder's error already stands for it.
Removal RemoveListedItem(CActionRun& run, CTrashBatch& gathering, const std::string& path,
                         bool folder, bool useTrash, const std::vector<std::string>& keptFolders) {
    if (BelowAny(path, keptFolders))
        return IsGone(run.Files, path) ? Removal::Gone : Removal::Kept;
    for (;;) {
        const std::error_code error = RemoveOne(run, gathering, path, useTrash);
        if (!error)
            return Removal::Gone;
        const int answer = ReportRemovalFailure(run, path, folder, useTrash, error);
        if (answer == PromptRetry)
            continue;
        return answer == PromptAbort ? Removal::Abort : Removal::Kept;
    }
}

// With earlier versions kept, a backup file about to be replaced first gets a second name in
// the versions folder, so the backup is whole at every moment; where a file system has no hard
// links it is moved there, and moved back should the copy fail.
std::error_code CopyKeepingVersion(CActionRun& run, const std::string& from, const std::string& to,
                                   const CCopyFlags& flags, const CopyProgress& progress,
                                   CCopyOutcome* outcome) {
    CDirEntry existing;
    if (!run.Versions || run.Action() != ActionKind::Backup || flags.FailIfExists ||
        run.Files.StatEntry(to, existing) || existing.IsFolder())
        return run.Files.CopyFile(from, to, flags, progress, outcome);
    std::string kept;
    bool moved = false;
    if (run.Versions->Keep(to, true, kept)) {
        if (auto error = run.Versions->Keep(to, false, kept))
            return error;
        moved = true;
    }
    const std::error_code error = run.Files.CopyFile(from, to, flags, progress, outcome);
    if (error) {
        if (moved)
            run.Files.MoveItem(kept, to);
        else
            run.Files.RemoveTree(kept);
    }
    return error;
}

// The security block of `from` onto `to`, when the run, the settings and the volumes want it.
std::error_code CopySecurityOf(const CActionRun& run, const CBackup& entry, const std::string& from,
                               const std::string& to) {
    if (!SecurityWanted(run, entry) || run.CopySecurity.load() != 1)
        return {};
    CSecurityBlock block;
    if (auto error = ReadSecurity(from, block))
        return error;
    return WriteSecurity(to, block);
}

} // namespace

bool EnableCapability(Capability capability, bool enable) {
    return !SetThreadCapability(capability, enable);
}

void NoteAttributesNotKept(CActionRun& run, const CBackup& entry) {
    for (const CBackup* told : run.AttributesNotKept)
        if (told == &entry)
            return;
    run.AttributesNotKept.push_back(&entry);
    const bool backup = run.Action() == ActionKind::Backup;
    LogEvent(run.Settings, run.Scheduled ? LogScheduledEvent : LogUserEvent,
             ActionNumber(run.Action()),
             "The %s folder's file system does not keep extended attributes or ACLs: %s",
             backup ? "backup" : "source",
             (backup ? entry.DestinationFolder : entry.SourceFolder).c_str());
}

CPooledCopy CopyFileOnPool(const CActionRun& run, const CBackup& entry, const std::string& from,
                           const std::string& to, bool failIfExists) {
    CPooledCopy result;
    if (run.Cancelled()) {
        result.Error = std::make_error_code(std::errc::operation_canceled);
        return result;
    }
    const CopyProgress progress = [&run](std::uint64_t) { return !run.Cancelled(); };
    const CCopyFlags flags{failIfExists, run.KeepOwner(), run.Settings.VerifyCopies.Get()};
    CCopyOutcome outcome;
    result.Error = run.Files.CopyFile(from, to, flags, progress, &outcome);
    result.AttributesNotKept = outcome.AttributesNotKept;
    if (!result.Error)
        result.Error = CopySecurityOf(run, entry, from, to);
    return result;
}

std::error_code CopyFileWithSecurity(CActionRun& run, const CBackup& entry, const std::string& from,
                                     const std::string& to, bool failIfExists) {
    // A cancel is seen between chunks: a large file does not hold the run up until it is done.
    const CopyProgress progress = [&run](std::uint64_t done) {
        run.FileMoved(done);
        return !run.Cancelled();
    };
    const CCopyFlags flags{failIfExists, run.KeepOwner(), run.Settings.VerifyCopies.Get()};
    CCopyOutcome outcome;
    if (auto error = CopyKeepingVersion(run, from, to, flags, progress, &outcome))
        return error;
    if (outcome.AttributesNotKept)
        NoteAttributesNotKept(run, entry);
    return CopySecurityOf(run, entry, from, to);
}

int CreateFolderPath(CActionRun& run, const CBackup& entry, const std::string& securitySource,
                     const std::string& folder) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    if (int result = CreateLevels(run, path); result != 1)
        return result;

    if (SecurityWanted(run, entry) && run.CopySecurity.load() == 1)
        if (int result = CopyFolderSecurity(run, securitySource, path); result != 1)
            return result;
    if (CompressionWanted(run, entry))
        if (int result = CompressFolder(run, path); result != 1)
            return result;
    return 1;
}

int RemoveItems(CActionRun& run, const CFileInfoRefList& folders, const CFileInfoRefList& files,
                bool useTrash) {
    CTrash& trash = run.Services.Trash;
    if (useTrash && !trash.Available()) {
        if (run.Prompts)
            run.Prompts->ShowError("Failed to get path to temporary directory.");
        return 0;
    }
    const std::unique_ptr<CTrashBatch> batch = trash.StartBatch(DeletedFilesFolderName);
    CTrashBatch& gathering = *batch;
    std::vector<std::string> keptFolders;
    for (const bool folderList : {true, false}) {
        const CFileInfoRefList& list = folderList ? folders : files;
        CResultList& removed = folderList ? run.FoldersDeleted : run.FilesDeleted;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CFileInfo record = list[i];
            if (run.Cancelled())
                return 0;
            switch (
                RemoveListedItem(run, gathering, record.Path, folderList, useTrash, keptFolders)) {
            case Removal::Gone:
                removed.Append(list, i);
                break;
            case Removal::Kept:
                if (folderList)
                    keptFolders.push_back(record.Path + "/");
                break;
            case Removal::Abort:
                run.Cancel();
                return 0;
            }
        }
    }
    return 1;
}

std::error_code CopyFolderMetadataOf(CActionRun& run, const CBackup& entry, const std::string& from,
                                     const std::string& to, bool times, bool ownerFull) {
    CCopyOutcome outcome;
    const std::error_code error = run.Files.CopyFolderMetadata(
        from, to, CCopyFlags{false, run.KeepOwner()}, times, ownerFull, &outcome);
    if (outcome.AttributesNotKept)
        NoteAttributesNotKept(run, entry);
    return error;
}

void LogFolderMetadataFailure(CActionRun& run, const std::string& folder, std::error_code error) {
    LogError(run, FormatText("Failed to set file security to %s (error: %d)",
                             ShortenText(folder, PathLogLimit).c_str(), error.value()));
    run.Errors.Add(ErrorOf("Could not give the folder its mode, owner or times", error,
                           TargetKind::Other, folder));
}

void ReportRefusedName(CActionRun& run, bool folder, const std::string& from, const std::string& to,
                       const std::string& reason, std::size_t filesInside) {
    const std::string why = "the backup drive's file system " + reason;
    std::string line =
        FormatText("%s: %s, Source: %s, Backup: %s",
                   folder ? "Folder not created" : "File not copied", why.c_str(),
                   ShortenText(from, PathLogLimit).c_str(), ShortenText(to, PathLogLimit).c_str());
    if (filesInside != 0)
        line += FormatText(" (%zu %s inside not copied)", filesInside,
                           filesInside == 1 ? "file" : "files");
    LogError(run, line);
    run.Errors.Add(CRunError{
        folder ? "Could not create the folder" : "Could not copy the file", why, from, to, {}, 0});
}

int ReportFileError(CActionRun& run, std::error_code error, const std::string& from,
                    const std::string& to) {
    const int code = error.value();
    // Errors of the copy itself (a source that kept changing) carry their own text.
    CRunError recorded = ErrorOf("Could not copy the file", error, TargetKind::File, from, to);
    const std::string& text = recorded.SystemText;
    const std::string logLine =
        FormatText("%s (error: %d), Source: %s, Backup: %s", text.c_str(), code,
                   ShortenText(from, PathLogLimit).c_str(), ShortenText(to, PathLogLimit).c_str());
    const std::string prompt = PlainFirstLine(recorded.What, error, TargetKind::File) + "\n\n" +
                               FormatText("%s (error: %d)\n\nSource: %s\nBackup: %s", text.c_str(),
                                          code, from.c_str(), to.c_str());
    return Report(run, std::move(recorded), logLine, prompt);
}

} // namespace corvane
