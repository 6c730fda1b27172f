// The summary scans of folder entries: the background walks that count an entry's source
// tree for the main window, one thread per entry, keyed by the entry's id.
#pragma once

#include "engine/FileInfoList.h"
#include "session/EntryId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane {

class CBackup;
class FileSystem;

// What a summary scan counted so far; zeros after a stopped scan.
struct CScanNumbers {
    std::int32_t Files = 0;
    std::int32_t Folders = 0;
    std::uint64_t Total = 0;
    std::uint64_t OnDisk = 0; // sizes rounded up to the backup cluster size
};

// Owns every scan thread. Scans keep what they found under the entry's id, so no scan and no
// window watching one holds a reference into the session. Start, StopAndWait, Retain, Present
// and the destructor handle the threads and are for one thread (the window's); the questions,
// RequestStop and WaitUntilEnded may come from any thread.
class CSummaryScans final : public EntryWork {
  public:
    // `files` must outlive the service.
    explicit CSummaryScans(FileSystem& files);
    // Stops and joins every scan.
    ~CSummaryScans() override;
    CSummaryScans(const CSummaryScans&) = delete;
    CSummaryScans& operator=(const CSummaryScans&) = delete;

    // Starts the scan of `entry` at below-normal priority and returns at once; the entry's
    // scan still running is stopped and joined first, or its stop would reach the new one.
    // The source folder and masks are copied now. `clusterBytes` is CSettings::ClusterBytes().
    void Start(const CBackup& entry, std::uint64_t clusterBytes);
    // Asks the entry's scan to stop and returns at once.
    void RequestStop(EntryId entry);
    // Asks the entry's scan to stop and waits until its thread has ended.
    void StopAndWait(EntryId entry) override;
    // Waits until the entry's scan, already asked to stop, has ended, without joining it: for
    // a thread other than the one that starts scans.
    void WaitUntilEnded(EntryId entry) const;
    // Stops, joins and forgets the scans of every entry not in `kept` (entries that are gone).
    void Retain(std::vector<EntryId> kept);
    // Gives the entry `numbers` as a scan still running (`running`) or one just finished
    // leaves them, with no thread: for pictures of the windows.
    void Present(EntryId entry, const CScanNumbers& numbers, bool running);

    // True while the entry's scan thread runs.
    bool Scanning(EntryId entry) const;
    // True once a stop was asked of the entry's last scan: its numbers are not to be shown.
    bool StopRequested(EntryId entry) const;
    // True once per scan that ran to its end unstopped (then false until the next one does).
    bool TakeComplete(EntryId entry);
    CScanNumbers Numbers(EntryId entry) const;
    // The source tree as the last complete scan found it; empty before one.
    std::shared_ptr<const CFileInfoList> Found(EntryId entry) const;

  private:
    struct Scan;
    std::shared_ptr<Scan> Find(EntryId entry) const;
    // The entry's scan, made on first use.
    std::shared_ptr<Scan> Get(EntryId entry);

    FileSystem& Files;
    mutable std::mutex Guard; // the map, not what scans write
    std::map<EntryId, std::shared_ptr<Scan>> Scans;
};

} // namespace corvane
