// One folder entry of a backup set: its persistent folders and masks, and the run-time results
// of summary scans and file-information passes.
#pragma once

#include "engine/FileInfoList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace corvane {

// The entry owns its summary scan thread: a move, a copy over the entry and its destruction
// first ask that thread to stop and wait for it, so a scan never outlives or loses its entry.
// The persistent members are changed only by the thread that edits the session (under the
// session's Lock); a scan copies what it reads of them when it starts.
class CBackup {
  public:
    CBackup() = default;
    ~CBackup();

    // Copies every member, persistent and run-time, except the scan itself: the copy of an
    // entry whose scan is running looks like a stopped scan (no numbers, StopScan set, column
    // texts "-"), never like one that runs. The copy shares the source list, which is never
    // changed in place.
    CBackup(const CBackup& other);
    // Stops this entry's scan first.
    CBackup& operator=(const CBackup& other);
    // Stop the scan of `other` (and of this entry) first; the file lists are moved.
    CBackup(CBackup&& other) noexcept;
    CBackup& operator=(CBackup&& other) noexcept;

    // The five texts equal (byte-wise) and Recursive equal; run-time members take no part.
    bool Equals(const CBackup& other) const;

    // Persistent members. Folders may hold path tags and %NAME% variables.
    std::string SourceFolder;
    std::string DestinationFolder;
    std::string ExcludeFolders; // ";"-separated folder-name masks
    std::string IncludeFiles;   // ";"-separated file-name masks
    std::string ExcludeFiles;   // ";"-separated file-name masks
    std::int32_t Recursive = 1; // 1 include sub-folders, 0 this folder only

    // Texts of the main window's "Folders", "Files" and "Size" columns; "-" until a summary
    // scan delivered numbers. Guarded, since a scan thread writes them while windows read.
    std::string FoldersText() const;
    std::string FilesText() const;
    std::string SizeText() const;
    void SetFoldersText(std::string text);
    void SetFilesText(std::string text);
    void SetSizeText(std::string text);

    std::atomic<std::int32_t> FileCount{0};
    std::atomic<std::int32_t> FolderCount{0};
    std::atomic<std::uint64_t> TotalSize{0};
    std::atomic<std::uint64_t> SizeOnDisk{0}; // sizes rounded up to the backup cluster size
    std::atomic<int> StopScan{0};             // 1 asks a running summary scan to stop
    std::atomic<int> Scanning{0};             // 1 while a summary scan thread runs
    std::atomic<int> ScanComplete{0};         // 1 once a scan ran to its end unstopped
    std::atomic<std::uint32_t> SourceVolumeFlags{0};
    std::atomic<std::uint32_t> BackupVolumeFlags{0};

    // The source tree as the last summary scan or source listing found it. The list is never
    // changed once published, so the snapshot stays whole while a scan hands over a new one.
    std::shared_ptr<const CFileInfoList> SourceFiles() const;
    // Replaces the source list; a copy of the entry taken meanwhile on another thread sees
    // the old or the new list whole.
    void PublishSourceFiles(CFileInfoList&& list);
    // The source list to change in place (a pass keeps checksums in its records), made the
    // entry's own first if copies share it. Only for the thread that alone uses the entry,
    // such as an action run on its copy of the set.
    CFileInfoList& EditSourceFiles();

    CFileInfoList BackupFiles;

    // Runs `scan` on a thread this entry owns, after stopping and joining the previous one.
    // The token is stop-requested by RequestScanStop, StopScanThread, a move, a copy over the
    // entry and its destruction; a request also sets StopScan, which the folder scanner polls.
    void StartScanThread(std::function<void(std::stop_token)> scan);
    // Asks a running scan to stop (StopScan = 1) and returns at once.
    void RequestScanStop();
    // Asks the scan to stop and waits until its thread has ended.
    void StopScanThread();

  private:
    // Called with both entries' guards held.
    void CopyValues(const CBackup& other);

    // Guards the column texts and the source list, and the file lists while the entry is
    // copied.
    mutable std::mutex TextMutex;
    std::string FoldersColumn = "-";
    std::string FilesColumn = "-";
    std::string SizeColumn = "-";
    std::shared_ptr<CFileInfoList> SourceList;

    // Guards ScanThread (the handle, not what the scan writes). The scan thread never takes it.
    std::mutex ScanControl;
    std::jthread ScanThread;
};

} // namespace corvane
