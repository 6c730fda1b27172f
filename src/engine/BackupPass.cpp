// The backup pass: removal of backup items without a source, then folders, then files.
#include "engine/BackupPass.h"

#include "engine/FileOperations.h"
#include "engine/PassSteps.h"
#include "engine/RunRecords.h"
#include "log/LogFile.h"
#include "session/Backup.h"
#include "settings/Settings.h"

#include <algorithm>

namespace corvane {
namespace {

// Whether `sourcePath` is one of the unread folders (which end in "/") or lies below one.
bool BelowUnreadFolder(const std::string& sourcePath, const std::vector<std::string>& unread) {
    if (unread.empty())
        return false;
    const std::string path = sourcePath + "/";
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (std::binary_search(unread.begin(), unread.end(), path.substr(0, slash + 1)))
            return true;
    }
    return false;
}

std::string FolderForLog(const std::string& folder) {
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// The backup items whose source counterpart was not listed; removal records them as deleted
// only once they are gone.
struct COrphans {
    CFileInfoRefList Folders;
    CFileInfoRefList Files;
};

// Finds the backup items of one entry whose source counterpart was not listed. Items below a
// source folder that could not be read are kept: their absence from the list proves nothing.
bool FindOrphans(CActionRun& run, const CBackup& entry, std::vector<std::string> unread,
                 COrphans& orphans) {
    std::sort(unread.begin(), unread.end());
    for (const std::string& folder : unread)
        LogEvent(run.Settings, LogErrorEvent, run.Action(),
                 "Source folder %s could not be read; nothing was deleted below it",
                 FolderForLog(folder).c_str());

    const std::string root = BackupRoot(entry);
    const auto sources = entry.SourceFiles();
    for (std::size_t k = 0; k < entry.BackupFiles.size(); ++k) {
        if (run.Cancelled())
            return false;
        const std::string source = MapPath(entry.BackupFiles.PathAt(k), root, entry.SourceFolder);
        const std::size_t i = LowerBound(*sources, source);
        if (i < sources->size() && sources->PathEquals(i, source))
            continue;
        if (BelowUnreadFolder(source, unread))
            continue;
        (entry.BackupFiles.IsFolderAt(k) ? orphans.Folders : orphans.Files)
            .Append(entry.BackupFiles, k);
    }
    return true;
}

bool RemovalPhase(CActionRun& run) {
    COrphans orphans;
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i) {
        const std::vector<std::string> unread =
            i < run.UnreadableSource.size() ? run.UnreadableSource[i] : std::vector<std::string>{};
        if (!FindOrphans(run, run.Set.Backups[i], unread, orphans))
            return false;
    }
    if (orphans.Folders.empty() && orphans.Files.empty())
        return true;
    if (RemoveItems(run, orphans.Folders, orphans.Files, run.Settings.BackupTrash.Get()) == 0) {
        run.Cancel();
        return false;
    }
    return true;
}

bool CreateEntryFolders(CActionRun& run, const CBackup& entry) {
    return CreateTreeFolders(run, entry, *entry.SourceFiles(), entry.SourceFolder,
                             BackupRoot(entry));
}

bool CopyEntryFiles(CActionRun& run, CBackup& entry) {
    CFileCopyRules rules;
    rules.KeepNewerTarget = run.Settings.BackupOverwrite.Get();
    rules.ClearReadOnly = true;
    rules.CompareType = static_cast<int>(run.Settings.CompareType.Get());
    rules.TargetList = &entry.BackupFiles;
    return CopyTreeFiles(run, entry, entry.EditSourceFiles(), entry.SourceFolder, BackupRoot(entry),
                         rules);
}

} // namespace

void BackupPass(CActionRun& run) {
    if (run.Settings.BackupDelete.Get() && !RemovalPhase(run))
        return;
    run.Deleting.store(0);
    for (const CBackup& entry : run.Set.Backups)
        if (!CreateEntryFolders(run, entry))
            return;
    for (CBackup& entry : run.Set.Backups)
        if (!CopyEntryFiles(run, entry))
            return;
}

} // namespace corvane
