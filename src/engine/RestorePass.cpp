// The restore pass: the backup trees copied back into the source folders, never removing.
#include "engine/RestorePass.h"

#include "engine/PassSteps.h"
#include "engine/RunRecords.h"
#include "session/Backup.h"
#include "settings/Settings.h"

namespace corvane {
namespace {

bool CreateEntryFolders(CActionRun& run, const CBackup& entry) {
    const std::string root = BackupRoot(entry);
    const StepResult rootResult = EnsureFolder(run, entry, root, entry.SourceFolder);
    if (rootResult != StepResult::Done)
        return rootResult != StepResult::Stop;
    for (const CFileInfo& folder : entry.BackupFiles) {
        if (!folder.IsFolder())
            continue;
        if (run.Cancelled())
            return false;
        run.SetCurrentFolder(folder.Path);
        const std::string target = MapPath(folder.Path, root, entry.SourceFolder);
        if (EnsureFolder(run, entry, folder.Path, target) == StepResult::Stop)
            return false;
        run.FoldersProcessed.Append(folder);
    }
    return true;
}

bool CopyEntryFiles(CActionRun& run, CBackup& entry) {
    const std::string root = BackupRoot(entry);
    CFileCopyRules rules;
    rules.KeepNewerTarget = run.Settings.RestoreOverwrite.Get();
    rules.ClearReadOnly = false;
    rules.CompareType = static_cast<int>(run.Settings.CompareType.Get());
    rules.TargetList = &entry.SourceFiles;
    for (std::size_t i = 0; i < entry.BackupFiles.size(); ++i) {
        CFileInfo& file = entry.BackupFiles[i];
        if (file.IsFolder())
            continue;
        if (run.Cancelled())
            return false;
        const bool repeated = i > 0 && entry.BackupFiles[i - 1].Path == file.Path;
        if (!CopyListedFile(run, entry, file, MapPath(file.Path, root, entry.SourceFolder), rules,
                            repeated))
            return false;
    }
    return true;
}

} // namespace

void RestorePass(CActionRun& run) {
    for (const CBackup& entry : run.Set.Backups)
        if (!CreateEntryFolders(run, entry))
            return;
    for (CBackup& entry : run.Set.Backups)
        if (!CopyEntryFiles(run, entry))
            return;
}

} // namespace corvane
