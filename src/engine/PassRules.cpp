// What the passes decide per entry before touching anything.
#include "engine/PassRules.h"

#include "engine/TargetRules.h"
#include "session/Backup.h"
#include "settings/Settings.h"

#include <algorithm>

namespace corvane {

// The list is returned as a copy; an index past the end gives an empty list.
std::vector<std::string> UnreadOf(const UnreadableFolderLists& lists, std::size_t index) {
    return index < lists.size() ? lists[index] : std::vector<std::string>{};
}

bool FindOrphans(const CActionRun& run, const CBackup& entry, std::vector<std::string> unreadSource,
                 std::vector<std::string> unreadBackup, COrphans& orphans) {
    // BelowAnyFolder binary-searches these lists, so they are sorted here. Taking them by value
    // leaves the caller's copies unsorted.
    std::sort(unreadSource.begin(), unreadSource.end());
    std::sort(unreadBackup.begin(), unreadBackup.end());
    const std::string root = BackupRoot(entry);
    const auto sources = entry.SourceFiles();
    for (std::size_t k = 0; k < entry.BackupFiles.size(); ++k) {
        if (run.Cancelled())
            return false;
        // The part of the backup path after root is appended to the source folder, giving the path
        // the item would have in the source listing.
        const std::string source = MapPath(entry.BackupFiles.PathAt(k), root, entry.SourceFolder);
        const std::size_t i = LowerBound(*sources, source);
        if (i < sources->size() && sources->PathEquals(i, source))
            continue;
        // The added "/" lets an unread folder entry, stored with a trailing slash, match the item
        // itself as well as everything below it. "a/b" + "/" tests "a/" and "a/b/".
        if (BelowAnyFolder(source + "/", unreadSource) ||
            BelowAnyFolder(entry.BackupFiles.PathAt(k) + "/", unreadBackup))
            continue;
        (entry.BackupFiles.IsFolderAt(k) ? orphans.Folders : orphans.Files)
            .Append(entry.BackupFiles, k);
    }
    return true;
}

CMassDeletion MassDeletionOf(const CBackup& entry, const COrphans& orphans) {
    CMassDeletion deletion;
    deletion.BackupFolder = BackupRoot(entry);
    deletion.Items = orphans.Folders.size() + orphans.Files.size();
    deletion.Held = entry.BackupFiles.size();
    // Files are listed first, then folders, up to MassDeletionShownPaths in all. Held counts every
    // backup item, folders included.
    for (const CFileInfoRefList* list : {&orphans.Files, &orphans.Folders})
        for (std::size_t k = 0;
             k < list->size() && deletion.FirstPaths.size() < MassDeletionShownPaths; ++k)
            deletion.FirstPaths.push_back((*list)[k].Path);
    return deletion;
}

bool NeedsMassDeletionQuestion(const CActionRun& run, const CMassDeletion& deletion) {
    return NeedsMassDeletionQuestion(deletion.Items, deletion.Held,
                                     run.Settings.MassDeleteCount.Get(),
                                     run.Settings.MassDeletePercent.Get());
}

std::vector<CEntryTarget> EntryTargets(const CActionRun& run) {
    // There is one target per backup entry, in the order of run.Set.Backups. RefusedFolders starts
    // empty and fills as the pass refuses folders.
    std::vector<CEntryTarget> targets(run.Set.Backups.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const CTargetRules rules =
            TargetRulesOf(run.Settings, run.Set.Backups[i].DestinationFolder);
        targets[i].Times = rules.Times;
        targets[i].Names.Rules = rules.Names;
    }
    return targets;
}

bool SourceRootUnread(const CActionRun& run, std::size_t index) {
    const std::vector<std::string> unread = UnreadOf(run.UnreadableSource, index);
    // Unread folders are stored with a trailing slash. Only the source root itself counts here: an
    // unread subfolder does not.
    return std::find(unread.begin(), unread.end(), run.Set.Backups[index].SourceFolder + "/") !=
           unread.end();
}

std::vector<std::vector<std::string>> UnlistedBackupFolders(const CActionRun& run) {
    std::vector<std::vector<std::string>> unlisted(run.Set.Backups.size());
    for (std::size_t i = 0; i < unlisted.size(); ++i) {
        for (const std::string& folder : UnreadOf(run.UnreadableBackup, i))
            if (run.Files.IsFolder(folder))
                unlisted[i].push_back(folder);
        std::sort(unlisted[i].begin(), unlisted[i].end());
    }
    return unlisted;
}

CFileCopyRules BackupCopyRules(const CActionRun& run, const CBackup& entry,
                               const std::vector<std::string>& unlisted,
                               const CEntryTarget& target) {
    CFileCopyRules rules;
    rules.Times = target.Times;
    // The rules keep pointers into target, entry and unlisted rather than copies. TargetListWhole
    // lets a path that is missing under a listed backup folder be taken as absent without a fresh
    // look.
    rules.Names = &target.Names;
    rules.KeepNewerTarget = run.Settings.BackupOverwrite.Get();
    rules.ClearReadOnly = true;
    rules.CompareType = static_cast<int>(run.Settings.CompareType.Get());
    rules.TargetList = &entry.BackupFiles;
    rules.TargetListWhole = true;
    rules.TargetRoot = BackupRoot(entry);
    rules.UnlistedFolders = &unlisted;
    return rules;
}

CFileCopyRules RestoreCopyRules(const CActionRun& run, const CBackup& entry,
                                const CFileInfoList* sourceList) {
    // TargetListWhole and Names stay unset, so a path missing from sourceList gets a fresh look
    // and no name is checked.
    CFileCopyRules rules;
    rules.KeepNewerTarget = run.Settings.RestoreOverwrite.Get();
    rules.ClearReadOnly = false;
    rules.CompareType = static_cast<int>(run.Settings.CompareType.Get());
    // The backup side keeps the times the rules forgive, whichever way the copy goes.
    rules.Times = TargetRulesOf(run.Settings, entry.DestinationFolder).Times;
    rules.TargetList = sourceList;
    return rules;
}

} // namespace corvane
