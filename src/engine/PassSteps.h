// The steps the backup and restore passes share: creating one folder and copying one file
// with the Abort, Retry and Ignore answers, and how paths of one tree map onto the other.
#pragma once

#include "engine/CompareFiles.h"
#include "engine/FileInfo.h"
#include "platform/TargetFileSystem.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

class CActionRun;
class CBackup;
struct CFileInfo;
class CFileInfoList;
class CTargetChecksums;

// The backup root of an entry (expanded folders): DestinationFolder + backup name.
std::string BackupRoot(const CBackup& entry);

// `path` (below `fromFolder`) moved below `toFolder`: toFolder + the rest of path.
std::string MapPath(const std::string& path, const std::string& fromFolder,
                    const std::string& toFolder);

// What the passes do after asking CreateFolderPath or ReportFileError.
enum class StepResult {
    Done,    // success, or failure answered Ignore
    Ignored, // failure answered Ignore (for the root: skip the entry's folders)
    Stop,    // Abort: CancelRequested is set, the pass ends
};

// Creates `folder` (and its missing parents) unless it is an existing folder, asking again
// on Retry.
StepResult EnsureFolder(CActionRun& run, const CBackup& entry, const std::string& securitySource,
                        const std::string& folder);

// The names the target's file system refuses, and the folders of the copied-from side found
// with such a name (sorted, each ending in "/"): nothing below them is tried.
struct CNameCheck {
    NameRules Rules = NameRules::Unchecked;
    std::vector<std::string> RefusedFolders;
};

// How one file is brought over to its target.
struct CFileCopyRules {
    bool KeepNewerTarget = false; // BackupOverwrite / RestoreOverwrite
    bool ClearReadOnly = false;   // a backup copy of a read-only file is made writable
    int CompareType = 0;
    CTimeRules Times;
    // The target side as this run listed it (sorted by path), or null. A target found there
    // is not looked at again; one missing from it, a retry and a repeated record are.
    const CFileInfoList* TargetList = nullptr;
    // TargetList holds everything below TargetRoot (every name, every level), so a target
    // missing from it did not exist when it was listed and is not looked at either: unless
    // the nearest of its folders that the list holds is no folder (a link, say), or it lies
    // below one of `UnlistedFolders` (sorted, ending in "/": folders that could not be read).
    // Should something have taken its place meanwhile, the copy refuses to replace it and
    // the target is looked at after all.
    bool TargetListWhole = false;
    std::string TargetRoot;
    const std::vector<std::string>* UnlistedFolders = nullptr;
    // Null, or the names to check before a copy (CreateTreeFolders has filled its folders).
    const CNameCheck* Names = nullptr;
};

// Whether `path` lies below one of `folders` (sorted, each ending in "/").
bool BelowAnyFolder(const std::string& path, const std::vector<std::string>& folders);

// What a pass does with one folder of the copied-from side.
enum class FolderStep {
    Make,   // its target is made (when missing)
    Skip,   // it could not be read, or lies below a refused folder: nothing is made
    Refuse, // the target refuses its name: told once, nothing below it is tried
};

// The step for `folder` (target `target`); `reason` gets the refusal's words. `unread` as for
// CreateTreeFolders; `names` null when names are not checked. A refused folder must be added
// with AddRefusedFolder before the next folder is planned.
FolderStep PlanFolder(const std::string& folder, const std::string& target,
                      const std::vector<std::string>& unread, const CNameCheck* names,
                      std::string& reason);
void AddRefusedFolder(CNameCheck& names, const std::string& folder);

// Whether the file record `index` of `list` may not go to `target` for its name or a folder's.
bool IsNameRefused(const CFileInfoList& list, std::size_t index, const std::string& target,
                   const CNameCheck& names);

// What one listed file needs.
enum class CopyNeed {
    None,   // the target counts as equal, or is newer and kept
    Add,    // there is no target
    Update, // the target differs
};

// The one look at a target that DecideCopy takes.
struct CTargetLook {
    CFileInfo Current;
    bool Exists = false;      // a file (not a folder) is there
    bool FromListing = false; // its absence comes from the listing, not a fresh look
    bool Listed = false;      // Current is the listing's record
};

// Whether the listed file `record` needs copying to `target`, by the rules, after one look at
// the target (`fresh`: a fresh look, not the listing). `ahead` with the record's index: the
// target's checksum when read ahead. The checksum work is cached in `record`.
CopyNeed DecideCopy(FileSystem& files, CFileInfo& record, const std::string& target,
                    const CFileCopyRules& rules, bool fresh, CTargetLook& look,
                    CTargetChecksums* ahead = nullptr, std::size_t index = 0);

// Copies the listed file, record `index` of `list`, to `target` when the target is missing or
// differs, records it in the run's lists, and answers a failed copy through ReportFileError
// (Retry repeats). A checksum computed on the way is kept in the list. Returns false after
// Abort.
// `repeated`: the same path was handled just before (a file matched by two include masks), so
// the listed target facts are stale. `ahead`, when given, holds target checksums read ahead.
bool CopyListedFile(CActionRun& run, const CBackup& entry, CFileInfoList& list, std::size_t index,
                    const std::string& target, const CFileCopyRules& rules, bool repeated,
                    CTargetChecksums* ahead = nullptr);

// Finishes the copy of record `index` that ended with `error` after the look at its target
// `look`: records it, or reports the failure as CopyListedFile does (Retry copies again here).
// Returns false when the pass stops.
bool FinishListedCopy(CActionRun& run, const CBackup& entry, CFileInfoList& list, std::size_t index,
                      const std::string& target, const CFileCopyRules& rules,
                      const CTargetLook& look, std::error_code error);

// Creates `toRoot` (security from `fromRoot`) unless it exists, then the target below `toRoot`
// of every folder record of `list` (records below `fromRoot`, in list order), recording each
// in FoldersProcessed. Ignore for the root skips the rest. Returns false when the pass stops.
// Nothing is made for a folder in `unread` (folders of the copied-from side that could not be
// read, each ending in "/"): an empty copy would pass for a backup of it. Its record still
// counts as processed; an unread `fromRoot` makes nothing at all.
// With `names`, a folder whose name the target refuses (`toRoot`'s own included) is reported
// once, not made, and added to its RefusedFolders, and nothing below it is made.
bool CreateTreeFolders(CActionRun& run, const CBackup& entry, const CFileInfoList& list,
                       const std::string& fromRoot, const std::string& toRoot,
                       const std::vector<std::string>& unread = {}, CNameCheck* names = nullptr);

// Gives the target below `toRoot` of every folder record of `list` the mode, owner (as the run
// keeps owners) and times of its counterpart, deepest first: done after the files, since
// adding them changes a folder's times. On the backup side (`backupSide`) the owner keeps
// full access and `toRoot` is finished too; a restore leaves the folder the user chose as it
// is. Failures are logged, and so is (once per entry) a target without extended attributes.
void FinishTreeFolders(CActionRun& run, const CBackup& entry, const CFileInfoList& list,
                       const std::string& fromRoot, const std::string& toRoot, bool backupSide);

// Brings every file record of `list` (below `fromRoot`, in list order) over to its target
// below `toRoot` with CopyListedFile. Returns false when the pass stops. With checksums, the
// targets' are read on a second thread meanwhile.
bool CopyTreeFiles(CActionRun& run, const CBackup& entry, CFileInfoList& list,
                   const std::string& fromRoot, const std::string& toRoot,
                   const CFileCopyRules& rules);

} // namespace corvane
