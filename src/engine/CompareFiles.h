// The file comparison shared by the backup and restore passes.
#pragma once

#include <string>

namespace corvane {

struct CFileInfo;
class FileSystem;

// Compares the listed file `record` with the file at `path` as it is now: 1 when the file at
// path is newer by more than 3 seconds, 0 when both count as equal, -1 when they differ.
// `compareType` 0 compares size and time (within 2 seconds), 1 compares CRC-32 checksums;
// the checksum work is cached in `record`.
int CompareFiles(FileSystem& files, CFileInfo& record, const std::string& path, int compareType);

// The same with the file at path already looked at (`current` filled by Stat).
int CompareRecords(FileSystem& files, CFileInfo& record, CFileInfo& current, int compareType);

// Whole calendar seconds of a file time (100-ns units since 1601); times after 3000-01-01
// 01:00:00 UTC give 0.
long long FileTimeToSeconds(unsigned long long fileTime);

} // namespace corvane
