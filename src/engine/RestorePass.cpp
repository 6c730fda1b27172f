// The restore pass: the backup trees copied back into the source folders, never removing.
#include "engine/RestorePass.h"

#include "engine/PassRules.h"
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
    // Passes the entry's unreadable backup folders, or an empty list when the run holds fewer
    // lists than entries.
    return CreateTreeFolders(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder,
                             index < run.UnreadableBackup.size() ? run.UnreadableBackup[index]
                                                                 : none);
}

bool CopyEntryFiles(CActionRun& run, CBackup& entry) {
    // The rules get only a raw pointer to the source lists, so targets keeps them alive through
    // the copy.
    const auto targets = entry.SourceFiles();
    const CFileCopyRules rules = RestoreCopyRules(run, entry, targets.get());
    if (!CopyTreeFiles(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder, rules))
        return false;
    // Folder metadata is finished only after the entry's files are in, since copying into a folder
    // changes its times.
    FinishTreeFolders(run, entry, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder, false);
    return true;
}

} // namespace

// Every entry's folders are made before any file is copied. A false from either step ends the
// whole pass at once.
void RestorePass(CActionRun& run) {
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i)
        if (!CreateEntryFolders(run, i))
            return;
    for (CBackup& entry : run.Set.Backups)
        if (!CopyEntryFiles(run, entry))
            return;
}

} // namespace corvane
