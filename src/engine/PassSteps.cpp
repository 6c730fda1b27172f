// The steps the backup and restore passes share.
#include "engine/PassSteps.h"

#include "engine/ActionPrompts.h"
#include "engine/CompareFiles.h"
#include "engine/CopyWindow.h"
#include "engine/FileInfo.h"
#include "engine/FileInfoList.h"
#include "engine/FileInfoPhase.h"
#include "engine/FileOperations.h"
#include "engine/RunRecords.h"
#include "engine/TargetChecksums.h"
#include "platform/FileSystem.h"
#include "session/Backup.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace corvane {
namespace {

// Whether the listing of the whole tree below `root` saw every name where `path` lies: its
// nearest folder that the listing holds is a folder (the listing enters folders, never links
// to them), or there is none up to `root`. A folder missing from the listing was made later.
bool InListedFolder(const CFileInfoList& list, const std::string& path, const std::string& root) {
    std::string_view folder = path;
    for (;;) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string_view::npos)
            return false;
        folder = folder.substr(0, slash);
        if (folder.size() <= root.size())
            return folder == root;
        const std::size_t i = LowerBound(list, folder);
        if (i < list.size() && list.PathEquals(i, folder))
            return list.IsFolderAt(i);
    }
}

// The target's facts: from the run's own listing of the target side when it holds the path
// (listing is one read per folder; a look per file costs a full path walk), else a fresh look.
// Returns whether the target exists at all; `listed` tells that `current` is the listing's.
bool LookAtTarget(FileSystem& files, const std::string& target, const CFileCopyRules& rules,
                  bool fresh, CFileInfo& current, bool& fromListing, bool& listed) {
    fromListing = false;
    listed = false;
    if (!fresh && rules.TargetList) {
        const CFileInfoList& list = *rules.TargetList;
        const std::size_t i = LowerBound(list, target);
        if (i < list.size() && list.PathEquals(i, target)) {
            current = list[i];
            listed = true;
            return true;
        }
        if (rules.TargetListWhole && InListedFolder(list, target, rules.TargetRoot) &&
            !(rules.UnlistedFolders && BelowAnyFolder(target, *rules.UnlistedFolders))) {
            fromListing = true;
            return false;
        }
    }
    return Stat(files, current, target);
}

// Notes a finished copy of `record` at `target` (`replaced`: over an older one).
void RecordCopied(CActionRun& run, const CFileInfo& record, const std::string& target,
                  const CFileCopyRules& rules, bool replaced) {
    // The backup side holds plain copies: a copy of a read-only file gets its owner's write
    // bit back, so it carries no read-only attribute. (Replacing it later would not need the
    // bit, as a copy goes in under a temporary name and a rename.)
    if (rules.ClearReadOnly && (record.Attributes & FileAttributeReadOnly) &&
        !(record.Attributes & FileAttributeReparsePoint))
        run.Files.AddOwnerWrite(target);
    (replaced ? run.FilesModified : run.FilesAdded).StatAppend(run.Files, target);
}

// One attempt; an empty error when the file is done (copied or found not to need a copy).
// `ahead` (or null) with the record's index: the target's checksum when read ahead.
std::error_code TryCopy(CActionRun& run, const CBackup& entry, CFileInfo& record,
                        const std::string& target, const CFileCopyRules& rules, bool fresh,
                        CTargetChecksums* ahead, std::size_t index) {
    CTargetLook look;
    const CopyNeed need = DecideCopy(run.Files, record, target, rules, fresh, look, ahead, index);
    if (need == CopyNeed::None)
        return {};
    if (auto error = CopyFileWithSecurity(run, entry, record.Path, target, !look.Exists)) {
        // Something took the target's place after the listing: look at it after all.
        if (look.FromListing && error == std::errc::file_exists)
            return TryCopy(run, entry, record, target, rules, true, nullptr, index);
        return error;
    }
    RecordCopied(run, record, target, rules, look.Exists);
    return {};
}

// The last component of a path.
std::string_view NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The number of files of `list` below `folder`: the paths that begin with folder + "/" lie
// together in a sorted list.
std::size_t FilesBelow(const CFileInfoList& list, const std::string& folder) {
    const std::string prefix = folder + "/";
    std::size_t count = 0;
    for (std::size_t i = LowerBound(list, prefix); i < list.size(); ++i) {
        const std::string path = list.PathAt(i);
        if (path.compare(0, prefix.size(), prefix) != 0)
            break;
        count += list.IsFolderAt(i) ? 0 : 1;
    }
    return count;
}

// Reports a folder whose name the target refuses and keeps its files from being tried.
void RefuseFolder(CActionRun& run, const CFileInfoList& list, const std::string& folder,
                  const std::string& target, const std::string& reason, CNameCheck& names) {
    ReportRefusedName(run, true, folder, target, reason, FilesBelow(list, folder));
    AddRefusedFolder(names, folder);
}

void MarkFoldersProcessed(CActionRun& run, const CFileInfoList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.IsFolderAt(i))
            run.FoldersProcessed.Append(list, i);
}

// Whether the file record `index` may not be copied for its name or a folder's: reported
// (for its own name) and counted as not copied.
// A repeated record (the same file matched twice) was told of and counted the first time.
bool NameRefused(CActionRun& run, const CFileInfoList& list, std::size_t index,
                 const std::string& target, const CNameCheck& names, bool repeated) {
    const std::string path = list.PathAt(index);
    if (repeated)
        return IsNameRefused(list, index, target, names);
    if (!BelowAnyFolder(path, names.RefusedFolders)) {
        const std::string reason = RefusedNameReason(names.Rules, NameOf(target));
        if (reason.empty())
            return false;
        ReportRefusedName(run, false, path, target, reason, 0);
    }
    run.FilesNotCopied.Append(list, index);
    return true;
}

// Decides on the small file `index` here and leaves its copy to the window's pool, unless a
// version of the target must be kept first: that copies here, once the window is done.
bool DecideOrQueue(CActionRun& run, const CBackup& entry, CFileInfoList& list, std::size_t index,
                   const std::string& target, const CFileCopyRules& rules, CTargetChecksums* ahead,
                   CCopyWindow& window) {
    CFileInfo record = list[index];
    run.SetCurrentFile(record.Path, record.Size);
    CTargetLook look;
    const CopyNeed need = DecideCopy(run.Files, record, target, rules, false, look, ahead, index);
    list.SetChecksum(index, record.Checksum, record.ChecksumBytes);
    if (need == CopyNeed::None)
        return window.AddDone(index);
    if (window.TakesCopy(look))
        return window.Add(index, target, look);
    return window.Drain() && CopyListedFile(run, entry, list, index, target, rules, true);
}

} // namespace

CopyNeed DecideCopy(FileSystem& files, CFileInfo& record, const std::string& target,
                    const CFileCopyRules& rules, bool fresh, CTargetLook& look,
                    CTargetChecksums* ahead, std::size_t index) {
    // One look at the target serves both the existence test and the comparison.
    look.Exists =
        LookAtTarget(files, target, rules, fresh, look.Current, look.FromListing, look.Listed) &&
        !look.Current.IsFolder();
    if (!look.Exists)
        return CopyNeed::Add;
    if (ahead && look.Listed && rules.CompareType == 1)
        ahead->Take(index, look.Current);
    const int c = CompareRecords(files, record, look.Current, rules.CompareType, rules.Times);
    if (c == 0 || (c == 1 && rules.KeepNewerTarget))
        return CopyNeed::None;
    return CopyNeed::Update;
}

FolderStep PlanFolder(const std::string& folder, const std::string& target,
                      const std::vector<std::string>& unread, const CNameCheck* names,
                      std::string& reason) {
    reason.clear();
    if (std::find(unread.begin(), unread.end(), folder + "/") != unread.end())
        return FolderStep::Skip;
    if (!names)
        return FolderStep::Make;
    if (BelowAnyFolder(folder, names->RefusedFolders))
        return FolderStep::Skip;
    reason = RefusedNameReason(names->Rules, NameOf(target));
    return reason.empty() ? FolderStep::Make : FolderStep::Refuse;
}

void AddRefusedFolder(CNameCheck& names, const std::string& folder) {
    const std::string prefix = folder + "/";
    names.RefusedFolders.insert(
        std::lower_bound(names.RefusedFolders.begin(), names.RefusedFolders.end(), prefix), prefix);
}

bool IsNameRefused(const CFileInfoList& list, std::size_t index, const std::string& target,
                   const CNameCheck& names) {
    return BelowAnyFolder(list.PathAt(index), names.RefusedFolders) ||
           !RefusedNameReason(names.Rules, NameOf(target)).empty();
}

bool BelowAnyFolder(const std::string& path, const std::vector<std::string>& folders) {
    if (folders.empty())
        return false;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (std::binary_search(folders.begin(), folders.end(), path.substr(0, slash + 1)))
            return true;
    }
    return false;
}

std::string BackupRoot(const CBackup& entry) {
    return entry.DestinationFolder + BackupName(entry.SourceFolder);
}

std::string MapPath(const std::string& path, const std::string& fromFolder,
                    const std::string& toFolder) {
    return toFolder + path.substr(std::min(fromFolder.size(), path.size()));
}

StepResult EnsureFolder(CActionRun& run, const CBackup& entry, const std::string& securitySource,
                        const std::string& folder) {
    for (;;) {
        // A link to a folder counts, as it does for each level inside CreateFolderPath:
        // otherwise the existing folder behind the link would be given the other side's
        // security and compression.
        if (run.Files.IsFolder(folder))
            return StepResult::Done;
        const int answer = CreateFolderPath(run, entry, securitySource, folder);
        if (answer == PromptRetry)
            continue;
        if (answer == PromptAbort) {
            run.Cancel();
            return StepResult::Stop;
        }
        return answer == PromptIgnore ? StepResult::Ignored : StepResult::Done;
    }
}

bool CopyListedFile(CActionRun& run, const CBackup& entry, CFileInfoList& list, std::size_t index,
                    const std::string& target, const CFileCopyRules& rules, bool repeated,
                    CTargetChecksums* ahead) {
    CFileInfo record = list[index];
    for (bool fresh = repeated;; fresh = true) {
        run.SetCurrentFile(record.Path, record.Size);
        const std::error_code error =
            TryCopy(run, entry, record, target, rules, fresh, fresh ? nullptr : ahead, index);
        list.SetChecksum(index, record.Checksum, record.ChecksumBytes);
        // Stopped between two chunks by a cancel: no failure to tell, the pass ends.
        if (error == std::errc::operation_canceled && run.Cancelled())
            return false;
        if (error) {
            const int answer = ReportFileError(run, error, record.Path, target);
            if (answer == PromptRetry)
                continue;
            if (answer == PromptAbort) {
                run.Cancel();
                return false;
            }
        }
        run.FilesProcessed.Append(list, index);
        run.FileFinished(record.Size);
        return true;
    }
}

bool CreateTreeFolders(CActionRun& run, const CBackup& entry, const CFileInfoList& list,
                       const std::string& fromRoot, const std::string& toRoot,
                       const std::vector<std::string>& unread, CNameCheck* names) {
    std::string reason;
    switch (PlanFolder(fromRoot, toRoot, unread, names, reason)) {
    case FolderStep::Skip:
        return true;
    case FolderStep::Refuse:
        RefuseFolder(run, list, fromRoot, toRoot, reason, *names);
        MarkFoldersProcessed(run, list);
        return true;
    case FolderStep::Make:
        break;
    }
    const StepResult rootResult = EnsureFolder(run, entry, fromRoot, toRoot);
    if (rootResult == StepResult::Stop)
        return false;
    if (rootResult == StepResult::Ignored) {
        // Answered like a failed file: processed, so the counts still reach their totals.
        MarkFoldersProcessed(run, list);
        return true;
    }
    // The mode (and owner) at once, so a private folder is never open to others while it is
    // filled; its times once the content is complete (FinishTreeFolders). The owner keeps full
    // access meanwhile, so that the files can go in whatever the mode. A failure here shows
    // again, and is reported, when the folder is finished.
    // A restore leaves the folder the user chose as it is.
    if (run.Action() == ActionKind::Backup)
        CopyFolderMetadataOf(run, entry, fromRoot, toRoot, false, true);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list.IsFolderAt(i))
            continue;
        if (run.Cancelled())
            return false;
        const CFileInfo folder = list[i];
        run.SetCurrentFolder(folder.Path);
        const std::string target = MapPath(folder.Path, fromRoot, toRoot);
        const FolderStep step = PlanFolder(folder.Path, target, unread, names, reason);
        if (step == FolderStep::Refuse)
            RefuseFolder(run, list, folder.Path, target, reason, *names);
        if (step == FolderStep::Make) {
            if (EnsureFolder(run, entry, folder.Path, target) == StepResult::Stop)
                return false;
            CopyFolderMetadataOf(run, entry, folder.Path, target, false, true);
        }
        run.FoldersProcessed.Append(list, i);
    }
    return true;
}

void FinishTreeFolders(CActionRun& run, const CBackup& entry, const CFileInfoList& list,
                       const std::string& fromRoot, const std::string& toRoot, bool backupSide) {
    const bool ownerFull = backupSide;
    auto finish = [&](const std::string& from, const std::string& to) {
        const std::error_code error = CopyFolderMetadataOf(run, entry, from, to, true, ownerFull);
        // A folder that is not there was not made (its creation was answered Ignore).
        if (error && error != std::errc::no_such_file_or_directory)
            LogFolderMetadataFailure(run, to, error);
    };
    // Deepest first: the list is sorted by path, so a folder comes after its parent.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list.IsFolderAt(i))
            continue;
        const std::string path = list.PathAt(i);
        finish(path, MapPath(path, fromRoot, toRoot));
    }
    if (backupSide)
        finish(fromRoot, toRoot);
}

bool FinishListedCopy(CActionRun& run, const CBackup& entry, CFileInfoList& list, std::size_t index,
                      const std::string& target, const CFileCopyRules& rules,
                      const CTargetLook& look, std::error_code error) {
    const CFileInfo record = list[index];
    if (!error) {
        RecordCopied(run, record, target, rules, look.Exists);
    } else if (look.FromListing && error == std::errc::file_exists) {
        // Something took the target's place after the listing: look at it after all.
        return CopyListedFile(run, entry, list, index, target, rules, true);
    } else if (error == std::errc::operation_canceled && run.Cancelled()) {
        return false;
    } else {
        const int answer = ReportFileError(run, error, record.Path, target);
        if (answer == PromptRetry)
            return CopyListedFile(run, entry, list, index, target, rules, true);
        if (answer == PromptAbort) {
            run.Cancel();
            return false;
        }
    }
    run.FilesProcessed.Append(list, index);
    run.FileFinished(record.Size);
    return true;
}

bool CopyTreeFiles(CActionRun& run, const CBackup& entry, CFileInfoList& list,
                   const std::string& fromRoot, const std::string& toRoot,
                   const CFileCopyRules& rules) {
    std::optional<CTargetChecksums> ahead;
    if (rules.CompareType == 1 && rules.TargetList && !rules.TargetList->empty())
        ahead.emplace(run.Files, list, fromRoot, toRoot, rules);
    CCopyWindow window(run, entry, list, rules);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.IsFolderAt(i))
            continue;
        if (run.Cancelled())
            return window.Stop();
        if (ahead)
            ahead->Reached(i);
        const std::string path = list.PathAt(i);
        const std::string target = MapPath(path, fromRoot, toRoot);
        const bool repeated = i > 0 && list.PathEquals(i - 1, path);
        bool going = true;
        if (rules.Names && NameRefused(run, list, i, target, *rules.Names, repeated))
            going = window.AddDone(i);
        else if (repeated || !window.TakesSize(list[i].Size))
            // A repeated path looks at the target its first copy makes: that one must be done.
            going = window.Drain() && CopyListedFile(run, entry, list, i, target, rules, repeated,
                                                     ahead ? &*ahead : nullptr);
        else
            going = DecideOrQueue(run, entry, list, i, target, rules, ahead ? &*ahead : nullptr,
                                  window);
        if (!going)
            return window.Stop();
    }
    return window.Drain();
}

} // namespace corvane
