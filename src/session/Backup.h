// One folder entry of a backup set: its persistent folders and masks, and the run-time results
// of summary scans and file-information passes.
#pragma once

#include "engine/FileInfoList.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace corvane {

class CBackup {
  public:
    CBackup() = default;

    // Copies every member, persistent and run-time, including both file lists.
    CBackup(const CBackup& other);
    CBackup& operator=(const CBackup& other);
    // As the copy, but the file lists are moved.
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

    CFileInfoList SourceFiles;
    CFileInfoList BackupFiles;

    // Replaces SourceFiles under the entry's guard, for a scan thread handing over its list:
    // a copy of the entry taken meanwhile on another thread sees the old or the new list whole.
    void PublishSourceFiles(CFileInfoList&& list);

  private:
    void CopyValues(const CBackup& other);

    // Guards the column texts, and the file lists while the entry is copied or a list published.
    mutable std::mutex TextMutex;
    std::string FoldersColumn = "-";
    std::string FilesColumn = "-";
    std::string SizeColumn = "-";
};

} // namespace corvane
