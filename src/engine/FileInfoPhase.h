// The file-information phase: the two threads that list an action's source and backup trees,
// and the background summary scan of one entry.
#pragma once

#include "engine/RunRecords.h"
#include "engine/Scanner.h"

#include <cstdint>
#include <string>

namespace corvane {

class ActionPrompts;
class CBackup;
class CSettings;

// Makes the listing threads of `job` tell of each folder they cannot read on the side the run
// copies from (source folders in a backup, backup folders in a restore): an error line in the
// log and, when error messages are on and `prompts` is given, Abort, Retry or Ignore (Retry
// reads the folder again, Abort sets CancelRequested). `settings` and `prompts` must outlive
// the listing.
void ReportUnreadFolders(CFileInfoJob& job, const CSettings& settings, ActionPrompts* prompts,
                         bool scheduled);

// Thread procedures of one action run; both run side by side on the same job and each ends by
// clearing its running flag.
void SourceInfoThread(CFileInfoJob& job);
void BackupInfoThread(CFileInfoJob& job);

// The backup name of an entry: "/" + the last component of the expanded source folder, or
// "/Root [Fixed Drive]" style for a root (see FolderDisplayName).
std::string BackupName(const std::string& expandedSourceFolder);

// Starts the summary scan of `entry` on the entry's own thread at below-normal priority and
// returns at once; a scan still running is stopped first. The scan works on the source folder
// and masks as they are now, listed in `files`, which must outlive the scan. `clusterBytes` is
// CSettings::ClusterBytes() (2^ClusterSize x 512).
void StartSummaryScan(CBackup& entry, std::uint64_t clusterBytes, FileSystem& files);

// The scan itself on the calling thread, after the flags and numbers were reset (what the
// entry's scan thread runs). Clears Scanning last. The first form reads the folder and masks
// from the entry; the second takes them as copied when the scan was started.
void RunSummaryScan(CBackup& entry, std::uint64_t clusterBytes, FileSystem& files);
void RunSummaryScan(CBackup& entry, const std::string& sourceFolder, const CScanOptions& options,
                    std::uint64_t clusterBytes, FileSystem& files);

// Resets the scan flags and numbers of `entry` for a new summary scan (Scanning = 1).
void PrepareSummaryScan(CBackup& entry);

} // namespace corvane
