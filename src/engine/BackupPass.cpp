// The backup pass: removal of backup items without a source, then folders, then files.
#include "engine/BackupPass.h"

#include "engine/ActionPrompts.h"
#include "engine/FileOperations.h"
#include "engine/MassDeletion.h"
#include "engine/PassRules.h"
#include "engine/PassSteps.h"
#include "engine/RunRecords.h"
#include "engine/TargetRules.h"
#include "engine/Versions.h"
#include "log/LogFile.h"
#include "paths/Format.h"
#include "platform/Services.h"
#include "session/Backup.h"
#include "settings/Settings.h"

#include <algorithm>

namespace corvane {
namespace {

// What the run does with an entry whose removal would take a large part of its backup.
MassDeletionAnswer AnswerMassDeletion(CActionRun& run, const CBackup& entry,
                                      const COrphans& orphans) {
    // The deletion's counts (Items of Held) feed the prompt and the error text; the percent
    // setting is used only to word the log line.
    const CMassDeletion deletion = MassDeletionOf(entry, orphans);
    const std::uint32_t percent = run.Settings.MassDeletePercent.Get();
    // When no question is needed, the entry's removals go ahead with no prompt, log line or error.
    if (!NeedsMassDeletionQuestion(run, deletion))
        return MassDeletionAnswer::Continue;
    // Nobody is there to answer a scheduled or non-interactive run.
    const bool unattended = run.Scheduled || run.Settings.NoInteract.Get() || !run.Prompts;
    // An unattended run keeps the backup items and goes on; only an answer from the prompt can be
    // Abort.
    const MassDeletionAnswer answer =
        unattended ? MassDeletionAnswer::SkipDeletions : run.Prompts->AskMassDeletion(deletion);
    // A skipped removal is written to the log as an error event and also added to the run's
    // errors.
    if (answer == MassDeletionAnswer::SkipDeletions) {
        const std::string text = MassDeletionSkippedText(deletion, percent);
        LogEvent(run.Settings, LogErrorEvent, ActionNumber(run.Action()), "%s", text.c_str());
        run.Errors.Add(
            CRunError{"Did not remove items from the backup",
                      FormatText("%zu of %zu items would have gone", deletion.Items, deletion.Held),
                      deletion.BackupFolder,
                      {},
                      {},
                      0});
    }
    // Continue lets the caller add this entry's orphans to the removal.
    return answer;
}

// Appends each reference of `from` to `to`, in order.
void AppendAll(CFileInfoRefList& to, const CFileInfoRefList& from) {
    for (std::size_t k = 0; k < from.size(); ++k)
        to.Append(from, k);
}

// Collects the orphans of every entry first and removes them all in one call. It returns false
// when a search fails, the user aborts, or the removal removes nothing; the last two also cancel
// the run.
bool RemovalPhase(CActionRun& run) {
    COrphans orphans;
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i) {
        COrphans entryOrphans;
        // A failed search ends the phase without cancelling, and nothing collected so far is
        // removed.
        if (!FindOrphans(run, run.Set.Backups[i], UnreadOf(run.UnreadableSource, i),
                         UnreadOf(run.UnreadableBackup, i), entryOrphans))
            return false;
        if (entryOrphans.Folders.empty() && entryOrphans.Files.empty())
            continue;
        const MassDeletionAnswer answer = AnswerMassDeletion(run, run.Set.Backups[i], entryOrphans);
        // Abort stops the run before anything is removed, including orphans of entries that were
        // already accepted.
        if (answer == MassDeletionAnswer::Abort) {
            run.Cancel();
            return false;
        }
        // A skipped entry keeps its orphans, while the other entries' removals still go ahead.
        if (answer == MassDeletionAnswer::SkipDeletions)
            continue;
        AppendAll(orphans.Folders, entryOrphans.Folders);
        AppendAll(orphans.Files, entryOrphans.Files);
    }
    // Having nothing to remove is not a failure, and copying goes on.
    if (orphans.Folders.empty() && orphans.Files.empty())
        return true;
    // Kept versions take the place of the trash.
    const bool useTrash = run.Settings.BackupTrash.Get() && !run.Versions;
    // A result of 0 cancels the run, so no folders or files are copied.
    if (RemoveItems(run, orphans.Folders, orphans.Files, useTrash) == 0) {
        run.Cancel();
        return false;
    }
    return true;
}

// Creates entry `index`'s backup folders from its source listing, passing `names` on to
// CreateTreeFolders.
bool CreateEntryFolders(CActionRun& run, std::size_t index, CNameCheck& names) {
    const CBackup& entry = run.Set.Backups[index];
    return CreateTreeFolders(run, entry, *entry.SourceFiles(), entry.SourceFolder,
                             BackupRoot(entry), UnreadOf(run.UnreadableSource, index), &names);
}

// Copies the listed source files into the backup root; when the copy returns false, the folders
// are not finished.
bool CopyEntryFiles(CActionRun& run, CBackup& entry, const std::vector<std::string>& unlisted,
                    const CEntryTarget& target) {
    const CFileCopyRules rules = BackupCopyRules(run, entry, unlisted, target);
    if (!CopyTreeFiles(run, entry, entry.EditSourceFiles(), entry.SourceFolder, BackupRoot(entry),
                       rules))
        return false;
    FinishTreeFolders(run, entry, *entry.SourceFiles(), entry.SourceFolder, BackupRoot(entry),
                      true);
    return true;
}

void RemoveAndCopy(CActionRun& run) {
    // Worked out before any removal, with one list per entry, indexed like run.Set.Backups below.
    const std::vector<std::vector<std::string>> unlisted = UnlistedBackupFolders(run);
    // Removal runs only when the setting asks for it; a failed removal ends the pass before any
    // folder is made.
    if (run.Settings.BackupDelete.Get() && !RemovalPhase(run))
        return;
    run.Deleting.store(0);
    std::vector<CEntryTarget> targets = EntryTargets(run);
    // The folders of all entries are created before any file is copied, and the first failure ends
    // the pass.
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i)
        if (!CreateEntryFolders(run, i, targets[i].Names))
            return;
    // An entry whose source root could not be read is skipped, and the other entries are still
    // copied.
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i)
        if (!SourceRootUnread(run, i) &&
            !CopyEntryFiles(run, run.Set.Backups[i], unlisted[i], targets[i]))
            return;
}

// The list skips entries without a destination folder, so it can be shorter than run.Set.Backups.
std::vector<std::string> BackupFolders(const CActionRun& run) {
    std::vector<std::string> folders;
    for (const CBackup& entry : run.Set.Backups)
        if (!entry.DestinationFolder.empty())
            folders.push_back(BackupRoot(entry));
    return folders;
}

// One line per pass, also when nothing went, so the log shows the limits at work.
void PruneAll(CActionRun& run, const std::vector<std::string>& folders, std::int64_t now) {
    // A limit of 0 or less is worded as none. For example, VersionDays 30 with 5 removed gives "5
    // older than 30 days".
    const CSet& set = run.Set;
    CPruneCounts total;
    for (const std::string& folder : folders) {
        const CPruneCounts counts =
            PruneVersions(run.Files, folder, now, set.VersionDays, set.VersionCount);
        total.ByAge += counts.ByAge;
        total.ByCount += counts.ByCount;
    }
    const std::string age = set.VersionDays > 0
                                ? FormatText("%zu older than %d days", total.ByAge, set.VersionDays)
                                : std::string("none by age (no limit)");
    const std::string count =
        set.VersionCount > 0 ? FormatText("%zu beyond %d per file", total.ByCount, set.VersionCount)
                             : std::string("none by count (no limit)");
    LogEvent(run.Settings, run.Scheduled ? LogScheduledEvent : LogUserEvent,
             ActionNumber(run.Action()), "Removed earlier versions: %s, %s", age.c_str(),
             count.c_str());
}

} // namespace

// With kept versions, a local CVersionKeeper is lent to the run through run.Versions only while
// removing and copying, and pruning follows unless the run was cancelled.
void BackupPass(CActionRun& run) {
    if (!run.Set.KeepVersions) {
        RemoveAndCopy(run);
        return;
    }
    // One time names this run's versions in every versions folder.
    const std::int64_t now = run.StartTime.load() ? run.StartTime.load() : run.Services.Clock.Now();
    const std::vector<std::string> folders = BackupFolders(run);
    CVersionKeeper keeper(run.Files, folders, now);
    run.Versions = &keeper;
    RemoveAndCopy(run);
    // Cleared here because keeper is destroyed when this function returns, and run.Versions must
    // not point to it after that.
    run.Versions = nullptr;
    if (!run.Cancelled())
        PruneAll(run, folders, run.Services.Clock.Now());
}

} // namespace corvane
