// The recursive folder walk that lists a tree into a file-record list, with masks, counters
// and the size-on-disk estimate.
#pragma once

#include "engine/FileInfoList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

// The optional flags, counters and totals of a walk; every pointer may be null. Counters and
// totals are added to (never reset), per record, so another thread can watch them grow.
struct CScanProgress {
    const std::atomic<int>* Stop = nullptr; // non-zero (set by another thread) ends the walk
    std::atomic<std::int32_t>* FileCount = nullptr;
    std::atomic<std::int32_t>* FolderCount = nullptr;
    std::atomic<std::uint64_t>* ByteTotal = nullptr;
    std::uint64_t ClusterSize = 0; // 0: no size on disk
    std::atomic<std::uint64_t>* SizeOnDisk = nullptr;
    // Folders that could not be read (missing or unreadable), as given to the walk or built
    // from it: the folder path ending in "/". Removal must not trust their absence.
    std::vector<std::string>* UnreadFolders = nullptr;
    // Told of each folder that cannot be read, with the error, before it is passed over;
    // returning true reads it again. May be empty.
    std::function<bool(const std::string& folder, std::error_code error)> UnreadFolder;
};

struct CScanOptions {
    std::string ExcludeFolders; // mask list matched against sub-folder names
    std::string IncludeFiles;   // mask list; empty lists no files
    std::string ExcludeFiles;   // mask list matched against file names
    bool Recurse = true;
    int Mode = InsertSorted;
    bool ListFolders = true;
    // The walk reads a folder the run writes into: temporaries left by killed copies go.
    bool RemoveTemporaries = false;
    // Folders (full paths ending in "/") that are neither listed nor entered.
    std::vector<std::string> SkipFolders;
};

// Lists `folderPath` (ending in "/") of `files` into `list`: sub-folders first (listed when
// ListFolders, entered when Recurse), then the files of each include mask in list order (a
// file matching two masks is listed twice). Returns the number of records inserted.
std::size_t ScanFolder(FileSystem& files, CFileInfoList& list, const std::string& folderPath,
                       const CScanOptions& options, const CScanProgress& progress = {});

// Size rounded up to whole clusters (unchanged when cluster is 0 or the size is a multiple).
std::uint64_t SizeOnDisk(std::uint64_t size, std::uint64_t cluster);

} // namespace corvane
