// The two records one action run shares between its threads: the file-information job and the
// run context handed to the worker, the progress thread and the progress window.
#pragma once

#include "engine/ActionWindows.h"
#include "engine/FileInfo.h"
#include "engine/FileInfoList.h"
#include "engine/RunReport.h"
#include "engine/RunSignal.h"
#include "platform/ChosenFolders.h"
#include "session/Set.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

class CSettings;
class ActionPrompts;
class CVersionKeeper;
struct CServices;

// Folders (full paths ending in "/") that could not be listed, per entry of a set: removal
// never touches backup items below them.
using UnreadableFolderLists = std::vector<std::vector<std::string>>;

// The file-information job of one action run. Both listing threads write into their own side
// of every entry of `Set` and into their own counters; the File Information window reads the
// counters while they grow.
class CFileInfoJob {
  public:
    // `expandTime` is the clock reading both threads expand path tags with; `files` is where
    // both sides are listed, and must outlive the job.
    CFileInfoJob(const CSet& set, std::atomic<int>& cancelRequested, std::int64_t expandTime,
                 FileSystem& files);

    CFileInfoJob(const CFileInfoJob&) = delete;
    CFileInfoJob& operator=(const CFileInfoJob&) = delete;

    // Both 1 from construction until the matching thread ends; each thread notifies `Changed`
    // after clearing its flag.
    std::atomic<int> SourceRunning{1};
    std::atomic<int> BackupRunning{1};
    CRunSignal Changed;
    bool Listing() const { return SourceRunning.load() != 0 || BackupRunning.load() != 0; }

    std::atomic<std::int32_t> SourceFileCount{0};
    std::atomic<std::int32_t> SourceFolderCount{0};
    std::atomic<std::int32_t> BackupFileCount{0};
    std::atomic<std::int32_t> BackupFolderCount{0};
    std::atomic<std::uint64_t> SourceBytes{0};
    std::atomic<std::uint64_t> BackupBytes{0};

    // The run's set; the threads write their side of its entries. Read it only after both
    // running flags are 0.
    CSet Set;

    // Written by the source-side thread only, one list per entry of `Set`; an unread root
    // comes first in its list.
    UnreadableFolderLists UnreadableSource;
    // The same for the backup-side thread (a backup root not made yet counts too).
    UnreadableFolderLists UnreadableBackup;

    // Tells the user of a folder a listing thread cannot read, on the side the run copies
    // from (`sourceSide` in a backup, the backup side in a restore); true reads it again.
    // Set before the threads start (see ReportUnreadFolders); unset, nothing is told.
    std::function<bool(bool sourceSide, const std::string& folder, std::error_code error)>
        ReportUnreadFolder;

    // The entries' source folder texts as given, for the backup-side thread (the source-side
    // thread replaces them in `Set` while it runs), and the one clock reading both threads
    // expand path tags with.
    const std::vector<std::string> SourceFolderTexts;
    const std::int64_t ExpandTime;
    // The versions folders of the entries (ending in "/"), which source scans leave out.
    const std::vector<std::string> VersionsFolders;

    // The application's run-state flag; stops both threads at their next check.
    std::atomic<int>& CancelRequested;
    FileSystem& Files;

    // The entries' source and backup folders as chosen, each written by its side's thread:
    // while the job lives, no link below them is followed.
    std::vector<std::unique_ptr<CChosenFolder>> ChosenSourceFolders;
    std::vector<std::unique_ptr<CChosenFolder>> ChosenBackupFolders;

    // The folders that could not be read and were told to the user (see ReportUnreadFolders).
    CRunErrors Errors;
};

// One of the seven result lists of a run: the worker appends, other threads read only the
// size (published atomically). Read the records themselves only once `Running` is 0.
// Records of the run's own lists are held as references to them, not copied.
class CResultList {
  public:
    // Appends record `index` of `list` (one of the run's lists).
    void Append(const CFileInfoList& list, std::size_t index);
    // Appends the record at `position` of `list`, referring to what that refers to.
    void Append(const CFileInfoRefList& list, std::size_t position);
    void Append(const CFileInfo& record);
    // Appends the record of the item at `path` as `files` reports it now.
    void StatAppend(FileSystem& files, const std::string& path);

    std::size_t Size() const { return Count.load(std::memory_order_acquire); }
    const CFileInfoRefList& Records() const { return List; }
    // Hands the records over (for the summary); Size keeps counting them.
    CFileInfoRefList Take() { return std::move(List); }

  private:
    CFileInfoRefList List;
    std::atomic<std::size_t> Count{0};
};

// The run context of one action run.
class CActionRun {
  public:
    // `scheduled` picks the error-message setting (ScheduledDisplayError or DisplayError);
    // `prompts` may be null, which answers every question with its default (Ignore for
    // errors). The services (trash, clock, file system) must outlive the run.
    CActionRun(std::atomic<int>& cancelRequested, const CSettings& settings, ActionPrompts* prompts,
               bool scheduled, const CServices& services);

    CActionRun(const CActionRun&) = delete;
    CActionRun& operator=(const CActionRun&) = delete;

    // Moves the job's set (with its filled lists) and its unreadable-folder lists in here.
    // Call after both listing threads have ended and before the worker starts.
    void TakeFileInfo(CFileInfoJob& job);

    // The set's action.
    ActionKind Action() const;
    // Whether failures are shown to the user (else they count as Ignore).
    bool ErrorMessagesOn() const;
    // Whether copies get their source's owner and group: the setting is on and the process
    // may change ownership (as root).
    bool KeepOwner() const { return KeepOwnerAllowed; }
    bool Cancelled() const { return CancelRequested.load() != 0; }
    void Cancel() { CancelRequested.store(1); }

    // Current item, for the progress window.
    void SetCurrentFolder(const std::string& path);
    void SetCurrentFile(const std::string& path, std::uint64_t size);
    std::string CurrentFolder() const;
    std::string CurrentFile() const;

    // 1 until the worker has finished; clear it through Finish, which wakes the waiters.
    std::atomic<int> Running{1};
    CRunSignal Changed;
    void Finish();
    // 1 until the progress thread has ended; cleared through FinishProgress. The calling
    // thread waits for it the way it waits for Running, never in a bare join: the progress
    // thread may be handing a tooltip over to the calling thread at that moment.
    std::atomic<int> ProgressRunning{1};
    void FinishProgress();
    // Both the worker and the progress thread have ended.
    bool Ended() const { return Running.load() == 0 && ProgressRunning.load() == 0; }
    std::atomic<int> Deleting{1};
    std::atomic<int> CopySecurity{1};

    CResultList FilesProcessed;
    CResultList FoldersProcessed;
    CResultList FilesDeleted;
    CResultList FoldersDeleted;
    CResultList FoldersAdded;
    CResultList FilesAdded;
    CResultList FilesModified;
    // Files left out because the backup drive's file system refuses their names or the name
    // of a folder they are in (also counted in FilesProcessed).
    CResultList FilesNotCopied;

    std::atomic<std::uint64_t> CurrentFileSize{0};
    // Bytes of the current file copied so far (0 while it is compared, or found equal).
    std::atomic<std::uint64_t> CurrentFileDone{0};
    // The sizes of all the files the pass walks, as listed (CountTotals), and how far it has
    // come: the files processed whole, plus the copied part of the current one. Both reach
    // the same value when a pass ends without a cancel.
    std::atomic<std::uint64_t> BytesTotal{0};
    std::atomic<std::uint64_t> BytesDone{0};

    // The file and folder records of both sides' lists. Those of the side the pass walks (the
    // source of a backup, the backup of a restore) are what FilesProcessed and
    // FoldersProcessed reach at its end; their sizes give BytesTotal, which this sets. Call
    // after TakeFileInfo, before the worker starts.
    CFileInfoCounts CountTotals();
    // On the worker, per chunk of the current file's copy.
    void FileMoved(std::uint64_t bytesDone);
    // On the worker, once the current file (of `size` bytes as listed) is processed, copied
    // or not.
    void FileFinished(std::uint64_t size);
    // Seconds since StartTime, kept by the progress thread.
    std::atomic<std::int64_t> Elapsed{0};
    // Calendar seconds when the pass started.
    std::atomic<std::int64_t> StartTime{0};

    // The run's set with its entries' SourceFiles and BackupFiles; fixed while the worker runs.
    CSet Set;
    // Per entry of `Set`: source and backup folders that could not be listed.
    UnreadableFolderLists UnreadableSource;
    UnreadableFolderLists UnreadableBackup;

    // Whether the side the run copies from could not be read at all: no entry's source folder
    // in a backup, no entry's backup folder in a restore (false without entries).
    bool NothingToCopyFrom() const;

    std::atomic<int>& CancelRequested;
    const CSettings& Settings;
    ActionPrompts* Prompts;
    const bool Scheduled;
    const CServices& Services;
    // The services' file system: every file the run touches goes through it.
    FileSystem& Files;
    // Every failure the pass logged and did not try again.
    CRunErrors Errors;
    // Set by a backup pass of a set that keeps earlier versions: replaced and removed backup
    // files go there instead of being lost.
    CVersionKeeper* Versions = nullptr;
    // The entries whose target was found to keep no extended attributes or ACLs, each told
    // in the log once (worker only).
    std::vector<const CBackup*> AttributesNotKept;

  private:
    const bool KeepOwnerAllowed;
    std::uint64_t BytesFinished = 0; // worker only
    mutable std::mutex CurrentMutex;
    std::string CurrentFolderText;
    std::string CurrentFileText;
};

} // namespace corvane
