// The file-information phase: the two threads that list an action's source and backup trees,
// and the background summary scan of one entry.
#pragma once

#include "engine/RunRecords.h"

#include <string>

namespace corvane {

class CBackup;

// Thread procedures of one action run; both run side by side on the same job and each ends by
// clearing its running flag.
void SourceInfoThread(CFileInfoJob& job);
void BackupInfoThread(CFileInfoJob& job);

// The backup name of an entry: "/" + the last component of the expanded source folder, or
// "/Root [Fixed Drive]" style for a root (see FolderDisplayName).
std::string BackupName(const std::string& expandedSourceFolder);

// Starts the summary scan of `entry` on a detached thread and returns at once. The entry must
// outlive the scan: before destroying it, set StopScan and wait until Scanning is 0.
// `clusterSizeSetting` is the ClusterSize setting (cluster = 2^setting x 512 bytes).
void StartSummaryScan(CBackup& entry, int clusterSizeSetting);

// The scan itself, on the calling thread (what the detached thread runs).
void RunSummaryScan(CBackup& entry, int clusterSizeSetting);

} // namespace corvane
