// The summary scans of folder entries.
#include "engine/SummaryScans.h"

#include "engine/FileInfoPhase.h"
#include "engine/Scanner.h"
#include "paths/PathTags.h"
#include "platform/ThreadPriority.h"
#include "session/Backup.h"

#include <algorithm>
#include <atomic>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

namespace corvane {

// Shared through shared_ptr by the service and its scan thread, so it outlives removal from the
// map while the thread still runs.
struct CSummaryScans::Scan {
    std::atomic<std::int32_t> Files{0};
    std::atomic<std::int32_t> Folders{0};
    std::atomic<std::uint64_t> Total{0};
    std::atomic<std::uint64_t> OnDisk{0};
    std::atomic<int> Stop{0};     // polled by the folder walk
    std::atomic<int> Running{0};  // 1 while the thread runs
    std::atomic<int> Complete{0}; // 1 once a scan ran to its end unstopped, until taken

    mutable std::mutex FoundGuard;
    // Replaced whole under FoundGuard; a reader holds its own shared_ptr, so a list in use stays
    // alive after a newer scan replaces it.
    std::shared_ptr<const CFileInfoList> FoundList;

    // Touched only by the thread that starts and joins scans.
    std::jthread Thread;

    // Runs on the starting thread before the new thread exists, so Scanning is already true when
    // Start returns and an earlier stop cannot reach the new scan.
    void Prepare() {
        Running.store(1);
        Complete.store(0);
        Stop.store(0);
        ClearNumbers();
    }
    void ClearNumbers() {
        Files.store(0);
        Folders.store(0);
        Total.store(0);
        OnDisk.store(0);
    }
    // The notify wakes WaitUntilEnded's atomic wait.
    void End() {
        Running.store(0);
        Running.notify_all();
    }
    void Run(const std::string& sourceFolder, const CScanOptions& options,
             std::uint64_t clusterBytes, FileSystem& files) {
        std::string path = ExpandPathTags(sourceFolder);
        // A path that expands to nothing counts as complete with the zeros Prepare set, and the
        // previous FoundList is kept.
        if (path.empty()) {
            Complete.store(1);
            End();
            return;
        }
        // Trailing slashes are trimmed and exactly one is put back: "D:/src//" becomes "D:/src/".
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        path += '/';
        CScanProgress progress;
        progress.Stop = &Stop;
        progress.FileCount = &Files;
        progress.FolderCount = &Folders;
        progress.ByteTotal = &Total;
        progress.ClusterSize = clusterBytes;
        progress.SizeOnDisk = &OnDisk;

        // Each run fills a fresh list, so a stopped walk never touches the published one.
        auto found = std::make_shared<CFileInfoList>();
        ScanFolder(files, *found, path, options, progress);
        // A stop set even after the walk returned discards the whole result.
        if (Stop.load() != 0) {
            // Halfway numbers are never shown; the previous list stays.
            ClearNumbers();
        } else {
            {
                std::lock_guard lock(FoundGuard);
                FoundList = std::move(found);
            }
            Complete.store(1);
        }
        End();
    }
};

namespace {

// One shared empty list, so Found never returns null.
const std::shared_ptr<const CFileInfoList>& EmptyList() {
    static const std::shared_ptr<const CFileInfoList> empty = std::make_shared<CFileInfoList>();
    return empty;
}

// Asks the thread to stop and waits for it; nothing when there is none.
void StopThread(std::jthread& thread) {
    // Not joinable when no thread was started or it was already joined.
    if (!thread.joinable())
        return;
    // The jthread's stop request fires the scan's stop_callback, which sets the Stop flag the walk
    // polls.
    thread.request_stop();
    thread.join();
}

} // namespace

CSummaryScans::CSummaryScans(FileSystem& files) : Files(files) {}

CSummaryScans::~CSummaryScans() {
    // The map is swapped out under the lock so the joins below run without holding Guard; queries
    // made meanwhile find no scan.
    std::map<EntryId, std::shared_ptr<Scan>> scans;
    {
        std::lock_guard lock(Guard);
        scans.swap(Scans);
    }
    // Every scan is asked first, so the joins that follow are short.
    for (auto& [id, scan] : scans) {
        scan->Stop.store(1);
        scan->Thread.request_stop();
    }
    for (auto& [id, scan] : scans)
        StopThread(scan->Thread);
}

// Returns a copy of the shared_ptr, so the caller can use the scan after the lock is released even
// if Retain erases it.
std::shared_ptr<CSummaryScans::Scan> CSummaryScans::Find(EntryId entry) const {
    std::lock_guard lock(Guard);
    const auto found = Scans.find(entry);
    return found == Scans.end() ? nullptr : found->second;
}

std::shared_ptr<CSummaryScans::Scan> CSummaryScans::Get(EntryId entry) {
    std::lock_guard lock(Guard);
    // operator[] inserts an empty pointer for a new id, which is then filled.
    std::shared_ptr<Scan>& scan = Scans[entry];
    if (!scan)
        scan = std::make_shared<Scan>();
    return scan;
}

void CSummaryScans::Start(const CBackup& entry, std::uint64_t clusterBytes) {
    const std::shared_ptr<Scan> scan = Get(entry.Id);
    // The old thread is joined before Prepare, so its final stores to the counters and flags
    // cannot land after the reset.
    StopThread(scan->Thread);
    scan->Prepare();
    // The thread holds the scan's own state, never the entry, which may go meanwhile.
    scan->Thread = std::jthread([scan, source = entry.SourceFolder,
                                 options = SourceScanOptions(entry, InsertAppend), clusterBytes,
                                 &files = Files](std::stop_token token) {
        // Turns the jthread's stop request into the atomic flag the walk polls; it is unregistered
        // when the lambda returns.
        std::stop_callback onStop(token, [&scan] { scan->Stop.store(1); });
        SetThreadBelowNormalPriority();
        scan->Run(source, options, clusterBytes, files);
    });
}

void CSummaryScans::RequestStop(EntryId entry) {
    // Also for an entry never scanned: its numbers stay hidden until a scan runs.
    Get(entry)->Stop.store(1);
}

void CSummaryScans::StopAndWait(EntryId entry) {
    if (const auto scan = Find(entry)) {
        scan->Stop.store(1);
        StopThread(scan->Thread);
    }
}

void CSummaryScans::WaitUntilEnded(EntryId entry) const {
    const auto scan = Find(entry);
    if (!scan)
        return;
    // atomic wait returns once the value differs from `running`; the reload guards against
    // spurious wake-ups.
    for (int running = scan->Running.load(); running != 0; running = scan->Running.load())
        scan->Running.wait(running);
}

void CSummaryScans::Retain(std::vector<EntryId> kept) {
    // Sorted so binary_search can test each id; duplicates are harmless.
    std::sort(kept.begin(), kept.end());
    std::vector<std::shared_ptr<Scan>> gone;
    {
        std::lock_guard lock(Guard);
        for (auto it = Scans.begin(); it != Scans.end();) {
            if (std::binary_search(kept.begin(), kept.end(), it->first)) {
                ++it;
                continue;
            }
            // Scans are moved out under the lock, then stopped and joined after it is released.
            gone.push_back(std::move(it->second));
            it = Scans.erase(it);
        }
    }
    // Every stop flag is set before any join, so the scans wind down together.
    for (const auto& scan : gone)
        scan->Stop.store(1);
    for (const auto& scan : gone)
        StopThread(scan->Thread);
}

void CSummaryScans::Present(EntryId entry, const CScanNumbers& numbers, bool running) {
    const std::shared_ptr<Scan> scan = Get(entry);
    // Any thread is joined first, so a running scan cannot overwrite the numbers given here.
    StopThread(scan->Thread);
    scan->Files.store(numbers.Files);
    scan->Folders.store(numbers.Folders);
    scan->Total.store(numbers.Total);
    scan->OnDisk.store(numbers.OnDisk);
    scan->Stop.store(0);
    // With `running`, Scanning reports true and TakeComplete false; otherwise TakeComplete returns
    // true once.
    scan->Complete.store(running ? 0 : 1);
    scan->Running.store(running ? 1 : 0);
}

bool CSummaryScans::Scanning(EntryId entry) const {
    const auto scan = Find(entry);
    return scan && scan->Running.load() != 0;
}

bool CSummaryScans::StopRequested(EntryId entry) const {
    const auto scan = Find(entry);
    return scan && scan->Stop.load() != 0;
}

bool CSummaryScans::TakeComplete(EntryId entry) {
    const auto scan = Find(entry);
    // exchange clears the flag, so each complete scan is reported once.
    return scan && scan->Complete.exchange(0) != 0;
}

CScanNumbers CSummaryScans::Numbers(EntryId entry) const {
    const auto scan = Find(entry);
    if (!scan)
        return {};
    // Each counter is loaded separately, so during a running scan the four values may come from
    // slightly different moments.
    return {scan->Files.load(), scan->Folders.load(), scan->Total.load(), scan->OnDisk.load()};
}

std::shared_ptr<const CFileInfoList> CSummaryScans::Found(EntryId entry) const {
    const auto scan = Find(entry);
    if (!scan)
        return EmptyList();
    std::lock_guard lock(scan->FoundGuard);
    // A scan that has not yet completed has no list, and the shared empty one is returned.
    return scan->FoundList ? scan->FoundList : EmptyList();
}

} // namespace corvane
