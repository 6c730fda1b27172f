// The preview of a run: the passes' decisions taken on freshly listed trees, nothing done.
#include "engine/Preview.h"

#include "engine/FileInfoPhase.h"
#include "engine/PassRules.h"
#include "engine/PassSteps.h"
#include "engine/PerformAction.h"
#include "engine/RunRecords.h"
#include "paths/FolderNesting.h"
#include "paths/PathTags.h"
#include "platform/FileSystem.h"
#include "session/Backup.h"
#include "session/Set.h"
#include "settings/Settings.h"

#include <thread>

namespace corvane {
namespace {

// Picks the Added, Updated or Deleted tally by the item's change; every item raises Count, but
// only files add their Size, so a folder never adds bytes.
void Tally(CPreview& preview, const CPreviewItem& item) {
    CPreviewTally& tally = item.Change == PreviewChange::Add      ? preview.Added
                           : item.Change == PreviewChange::Update ? preview.Updated
                                                                  : preview.Deleted;
    ++tally.Count;
    if (!item.Folder)
        tally.Bytes += item.Size;
}

// A removal keeps SourcePath empty and a folder gets size 0; Path is always the target passed in,
// which for a removal is the record's own path.
CPreviewItem ItemOf(PreviewChange change, const CFileInfo& record, const std::string& target) {
    CPreviewItem item;
    item.Change = change;
    item.Folder = record.IsFolder();
    item.Path = target;
    if (change != PreviewChange::Delete)
        item.SourcePath = record.Path;
    item.Size = item.Folder ? 0 : record.Size;
    item.Written = record.Written;
    return item;
}

// The levels of `folder` the run would have to make first.
void AddMissingLevels(FileSystem& files, const std::string& folder, const CFileInfo& source,
                      std::vector<CPreviewItem>& items) {
    // The trailing slash makes the last level the folder itself, and the search starts at 1 so a
    // leading slash yields no empty level: "/b/c" gives "/b/c/", then the levels "/b" and "/b/c".
    // Each level that is not yet a folder becomes an Add item carrying the source root's record.
    const std::string path = folder + "/";
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (!files.IsFolder(level + "/"))
            items.push_back(ItemOf(PreviewChange::Add, source, level));
    }
}

// The folders and files of `list` below `fromRoot` that would be made or copied below
// `toRoot`: the same steps CreateTreeFolders and CopyTreeFiles take, without taking them.
bool PreviewTree(CActionRun& run, CFileInfoList& list, const std::string& fromRoot,
                 const std::string& toRoot, const std::vector<std::string>& unread,
                 CNameCheck* names, bool copyFiles, const CFileCopyRules& rules,
                 std::vector<CPreviewItem>& items) {
    std::string reason;
    // When the root is skipped the tree adds nothing and the result is still true, because true
    // means "not cancelled", not "something to do".
    const FolderStep rootStep = PlanFolder(fromRoot, toRoot, unread, names, reason);
    if (rootStep == FolderStep::Skip)
        return true;
    if (rootStep == FolderStep::Refuse) {
        AddRefusedFolder(*names, fromRoot);
    } else {
        CFileInfo root;
        // The root is read only so that each missing level of the target is reported with the
        // source root's file time.
        Stat(run.Files, root, fromRoot);
        AddMissingLevels(run.Files, toRoot, root, items);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list.IsFolderAt(i))
                continue;
            // A cancel stops the whole preview, since the callers return false at once as well.
            if (run.Cancelled())
                return false;
            const CFileInfo folder = list[i];
            const std::string target = MapPath(folder.Path, fromRoot, toRoot);
            const FolderStep step = PlanFolder(folder.Path, target, unread, names, reason);
            if (step == FolderStep::Refuse)
                AddRefusedFolder(*names, folder.Path);
            else if (step == FolderStep::Make && !run.Files.IsFolder(target))
                items.push_back(ItemOf(PreviewChange::Add, folder, target));
        }
    }
    if (!copyFiles)
        return true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.IsFolderAt(i))
            continue;
        if (run.Cancelled())
            return false;
        const std::string path = list.PathAt(i);
        // A file matched by two masks is copied once.
        if (i > 0 && list.PathEquals(i - 1, path))
            continue;
        const std::string target = MapPath(path, fromRoot, toRoot);
        // A file whose target name the backup drive refuses is dropped here, as the run would
        // leave it out.
        if (names && IsNameRefused(list, i, target, *names))
            continue;
        CFileInfo record = list[i];
        CTargetLook look;
        const CopyNeed need = DecideCopy(run.Files, record, target, rules, false, look);
        // `record` is a copy, so a checksum DecideCopy may have filled in is written back into the
        // list by index.
        list.SetChecksum(i, record.Checksum, record.ChecksumBytes);
        if (need != CopyNeed::None)
            items.push_back(
                ItemOf(need == CopyNeed::Add ? PreviewChange::Add : PreviewChange::Update, record,
                       target));
    }
    return true;
}

// When FindOrphans fails or finds nothing, the entry keeps WouldAsk false and no delete items.
// Otherwise the folders are listed before the files, and each is reported under its own path.
void PreviewRemoval(CActionRun& run, std::size_t index, CPreviewEntry& out) {
    const CBackup& entry = run.Set.Backups[index];
    COrphans orphans;
    if (!FindOrphans(run, entry, UnreadOf(run.UnreadableSource, index),
                     UnreadOf(run.UnreadableBackup, index), orphans))
        return;
    if (orphans.Folders.empty() && orphans.Files.empty())
        return;
    const CMassDeletion deletion = MassDeletionOf(entry, orphans);
    out.WouldAsk = NeedsMassDeletionQuestion(run, deletion);
    out.DeleteItems = deletion.Items;
    out.Held = deletion.Held;
    for (const CFileInfoRefList* list : {&orphans.Folders, &orphans.Files})
        for (std::size_t k = 0; k < list->size(); ++k) {
            const CFileInfo record = (*list)[k];
            out.Items.push_back(ItemOf(PreviewChange::Delete, record, record.Path));
        }
}

bool PreviewBackup(CActionRun& run, std::vector<CPreviewEntry*>& out) {
    // Both are computed once for the whole set and indexed by entry, in the same order as `out`.
    const std::vector<std::vector<std::string>> unlisted = UnlistedBackupFolders(run);
    std::vector<CEntryTarget> targets = EntryTargets(run);
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i) {
        CBackup& entry = run.Set.Backups[i];
        // Removals are previewed before the copies, and only when BackupDelete is on.
        if (run.Settings.BackupDelete.Get())
            PreviewRemoval(run, i, *out[i]);
        const CFileCopyRules rules = BackupCopyRules(run, entry, unlisted[i], targets[i]);
        // Files are previewed only when the entry's source root could be read; folders are
        // previewed either way.
        if (!PreviewTree(run, entry.EditSourceFiles(), entry.SourceFolder, BackupRoot(entry),
                         UnreadOf(run.UnreadableSource, i), &targets[i].Names,
                         !SourceRootUnread(run, i), rules, out[i]->Items))
            return false;
    }
    return true;
}

// A restore copies the backup list into the source folder with no name check, always copies files,
// and previews no removals.
bool PreviewRestore(CActionRun& run, std::vector<CPreviewEntry*>& out) {
    for (std::size_t i = 0; i < run.Set.Backups.size(); ++i) {
        CBackup& entry = run.Set.Backups[i];
        // The list is held for the loop body because the rules receive only its raw pointer.
        const auto sourceList = entry.SourceFiles();
        const CFileCopyRules rules = RestoreCopyRules(run, entry, sourceList.get());
        if (!PreviewTree(run, entry.BackupFiles, BackupRoot(entry), entry.SourceFolder,
                         UnreadOf(run.UnreadableBackup, i), nullptr, true, rules, out[i]->Items))
            return false;
    }
    return true;
}

} // namespace

// An empty set counts as "something runs" (false). The result is true only when every entry has a
// refusal.
bool CPreview::NothingRuns() const {
    if (Entries.empty())
        return false;
    for (const CPreviewEntry& entry : Entries)
        if (entry.Refusal.empty())
            return false;
    return true;
}

CPreview MakePreview(const CSet& set, const CSettings& settings, const CServices& services,
                     std::atomic<int>& cancel) {
    CPreview preview;
    preview.SetName = set.Name;
    preview.Action = set.Action();
    // `runSet` keeps only the entries that would run; `running` maps each of them back to its
    // preview entry. For example, with A refused and B and C allowed, running is {1, 2}.
    CSet runSet = set;
    runSet.Backups.clear();
    std::vector<std::size_t> running; // preview entry of each entry of runSet
    for (const CBackup& entry : set.Backups) {
        CPreviewEntry out;
        out.SourceFolder = NormalisePath(ExpandPathTags(entry.SourceFolder, services.Clock));
        const std::string backup =
            NormalisePath(ExpandPathTags(entry.DestinationFolder, services.Clock));
        out.BackupFolder = backup + BackupName(out.SourceFolder);
        out.Refusal = EntryRunRefusal(settings, services, entry, preview.Action);
        if (out.Refusal.empty()) {
            running.push_back(preview.Entries.size());
            runSet.AddBackup(entry);
        }
        preview.Entries.push_back(std::move(out));
    }
    // When no entry runs, nothing is listed and Cancelled stays false.
    if (runSet.Backups.empty())
        return preview;

    // Both listing threads share `job` by reference and are joined before the run takes the lists,
    // so no thread still writes to them.
    CFileInfoJob job(runSet, cancel, services.Clock.Now(), services.Files);
    std::thread source(SourceInfoThread, std::ref(job));
    std::thread backup(BackupInfoThread, std::ref(job));
    source.join();
    backup.join();
    CActionRun run(cancel, settings, nullptr, false, services);
    run.TakeFileInfo(job);
    // The pointers are taken only after preview.Entries has stopped growing, so they stay valid;
    // out[i] belongs to runSet.Backups[i].
    std::vector<CPreviewEntry*> out;
    for (const std::size_t index : running)
        out.push_back(&preview.Entries[index]);
    // A cancel during the listing skips both passes and leaves Cancelled true.
    const bool done =
        !run.Cancelled() && (preview.Action == ActionKind::Restore ? PreviewRestore(run, out)
                                                                   : PreviewBackup(run, out));
    preview.Cancelled = !done;
    // The totals include the items a cancelled pass had already gathered.
    for (const CPreviewEntry& entry : preview.Entries)
        for (const CPreviewItem& item : entry.Items)
            Tally(preview, item);
    return preview;
}

} // namespace corvane
