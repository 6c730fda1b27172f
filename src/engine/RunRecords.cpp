// The file-information job and the run context of one action run.
#include "engine/RunRecords.h"

#include "engine/PassSteps.h"
#include "engine/Versions.h"
#include "platform/Security.h"
#include "platform/Services.h"
#include "settings/Settings.h"

#include <utility>

namespace corvane {
namespace {

// One text per entry, in the set's order, taken before the source-side thread replaces them in the
// set.
std::vector<std::string> SourceTexts(const CSet& set) {
    std::vector<std::string> texts;
    for (const CBackup& entry : set.Backups)
        texts.push_back(entry.SourceFolder);
    return texts;
}

} // namespace

CFileInfoJob::CFileInfoJob(const CSet& set, std::atomic<int>& cancelRequested,
                           std::int64_t expandTime, FileSystem& files)
    : Set(set), UnreadableSource(set.Backups.size()), UnreadableBackup(set.Backups.size()),
      SourceFolderTexts(SourceTexts(set)), ExpandTime(expandTime),
      VersionsFolders(VersionsFoldersOfSet(set, expandTime)), CancelRequested(cancelRequested),
      Files(files) {}

void CResultList::Append(const CFileInfoList& list, std::size_t index) {
    List.Append(list, index);
    // The size is published after the append with release, pairing with Size's acquire load on the
    // reading threads.
    Count.store(List.size(), std::memory_order_release);
}

void CResultList::Append(const CFileInfoRefList& list, std::size_t position) {
    List.Append(list, position);
    Count.store(List.size(), std::memory_order_release);
}

void CResultList::Append(const CFileInfo& record) {
    List.Append(record);
    Count.store(List.size(), std::memory_order_release);
}

void CResultList::StatAppend(FileSystem& files, const std::string& path) {
    CFileInfo record;
    Stat(files, record, path);
    Append(record);
}

CActionRun::CActionRun(std::atomic<int>& cancelRequested, const CSettings& settings,
                       ActionPrompts* prompts, bool scheduled, const CServices& services)
    : CancelRequested(cancelRequested), Settings(settings), Prompts(prompts), Scheduled(scheduled),
      Services(services), Files(services.Files),
      KeepOwnerAllowed(settings.KeepOwnership.Get() && CanChangeOwnership()) {}

void CActionRun::TakeFileInfo(CFileInfoJob& job) {
    Set = std::move(job.Set);
    UnreadableSource = std::move(job.UnreadableSource);
    // Resized after the move so there is one list per entry. NothingToCopyFrom and the passes
    // index these lists by entry.
    UnreadableSource.resize(Set.Backups.size());
    UnreadableBackup = std::move(job.UnreadableBackup);
    UnreadableBackup.resize(Set.Backups.size());
}

bool CActionRun::NothingToCopyFrom() const {
    // With no entries the answer is false.
    if (Set.Backups.empty())
        return false;
    const bool restore = Action() == ActionKind::Restore;
    for (std::size_t i = 0; i < Set.Backups.size(); ++i) {
        const CBackup& entry = Set.Backups[i];
        const std::vector<std::string>& unread =
            restore ? UnreadableBackup[i] : UnreadableSource[i];
        const std::string root = (restore ? BackupRoot(entry) : entry.SourceFolder) + "/";
        // An entry counts as unread only when its root plus "/" heads its list, as the listing
        // threads put an unread root first. In a restore with backup root "/b", the list must
        // start with "/b/", and any readable entry makes the result false.
        if (unread.empty() || unread.front() != root)
            return false;
    }
    return true;
}

void CActionRun::Finish() {
    // The flag is cleared before the notify, so a woken waiter already sees 0. FinishProgress
    // keeps the same order.
    Running.store(0);
    Changed.Notify();
}

void CActionRun::FinishProgress() {
    ProgressRunning.store(0);
    Changed.Notify();
}

ActionKind CActionRun::Action() const {
    return Set.Action();
}

bool CActionRun::ErrorMessagesOn() const {
    return Scheduled ? Settings.ScheduledDisplayError.Get() : Settings.DisplayError.Get();
}

void CActionRun::SetCurrentFolder(const std::string& path) {
    std::lock_guard lock(CurrentMutex);
    CurrentFolderText = path;
}

void CActionRun::SetCurrentFile(const std::string& path, std::uint64_t size) {
    {
        std::lock_guard lock(CurrentMutex);
        CurrentFileText = path;
    }
    CurrentFileSize.store(size);
    // Resets the current file's copied part to 0 and BytesDone to the bytes of the files finished
    // so far.
    FileMoved(0);
}

namespace {

// Adds the records of `list` to `files` and `folders`, and the files' sizes to `bytes`.
void CountList(const CFileInfoList& list, std::int32_t& files, std::int32_t& folders,
               std::uint64_t* bytes) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Folders are counted but add no bytes; bytes is null for the side whose sizes are not
        // wanted.
        if (list.IsFolderAt(i)) {
            ++folders;
            continue;
        }
        ++files;
        if (bytes)
            *bytes += list[i].Size;
    }
}

} // namespace

CFileInfoCounts CActionRun::CountTotals() {
    CFileInfoCounts counts;
    std::uint64_t bytes = 0;
    const bool restore = Action() == ActionKind::Restore;
    for (const CBackup& entry : Set.Backups) {
        // Bytes come only from the side the pass walks: source lists outside a restore, backup
        // lists in a restore. Two backup files of 10 and 20 bytes in a restore give a BytesTotal
        // of 30.
        CountList(*entry.SourceFiles(), counts.SourceFiles, counts.SourceFolders,
                  restore ? nullptr : &bytes);
        CountList(entry.BackupFiles, counts.BackupFiles, counts.BackupFolders,
                  restore ? &bytes : nullptr);
    }
    BytesTotal.store(bytes);
    return counts;
}

void CActionRun::FileMoved(std::uint64_t bytesDone) {
    CurrentFileDone.store(bytesDone, std::memory_order_relaxed);
    // BytesFinished is touched only by the worker: with 100 bytes finished and 40 copied of the
    // current file, BytesDone is 140.
    BytesDone.store(BytesFinished + bytesDone, std::memory_order_relaxed);
}

void CActionRun::FileFinished(std::uint64_t size) {
    // Adds the listed size whether or not the file was copied, so skipped and equal files advance
    // BytesDone too and it reaches BytesTotal.
    BytesFinished += size;
    CurrentFileDone.store(0, std::memory_order_relaxed);
    BytesDone.store(BytesFinished, std::memory_order_relaxed);
}

std::string CActionRun::CurrentFolder() const {
    // Returns a copy taken under the lock, so the worker may replace the text while the caller
    // uses it.
    std::lock_guard lock(CurrentMutex);
    return CurrentFolderText;
}

std::string CActionRun::CurrentFile() const {
    std::lock_guard lock(CurrentMutex);
    return CurrentFileText;
}

} // namespace corvane
