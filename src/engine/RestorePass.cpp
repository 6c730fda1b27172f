// The restore pass: the backup trees copied back into the source folders, never removing.
#include "engine/RestorePass.h"

#include "engine/PassSteps.h"
#include "engine/RunRecords.h"
#include "engine/TargetRules.h"
#include "session/Backup.h"
#include "settings/Settings.h"

namespace corvane {
namespace {

bool CreateEntryFolders(CActionRun& run, std::size_t index) {
    const CBackup& entry = run.Set.Backups[index];
    const std::vector<std::string> none;
    return CreateTreeFolders(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder,
                             index < run.UnreadableBackup.size() ? run.UnreadableBackup[index]
                                                                 : none);
}

bool CopyEntryFiles(CActionRun& run, CBackup& entry) {
    CFileCopyRules rules;
    rules.KeepNewerTarget = run.Settings.RestoreOverwrite.Get();
    rules.ClearReadOnly = false;
    rules.CompareType = static_cast<int>(run.Settings.CompareType.Get());
    // The backup side keeps the times the rules forgive, whichever way the copy goes.
    rules.Times = TargetRulesOf(run.Settings, entry.DestinationFolder).Times;
    const auto targets = entry.SourceFiles();
    rules.TargetList = targets.get();
    if (!CopyTreeFiles(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder, rules))
        return false;
    FinishTreeFolders(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder, false);
    return true;
}

} // namespace

void RestorePass(CActionRun& run) {
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i)
        if (!CreateEntryFolders(run, i))
            return;
    for (CBackup& entry : run.Set.Backups)
        if (!CopyEntryFiles(run, entry))
            return;
}

} // namespace corvane
