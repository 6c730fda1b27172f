// The file comparison shared by the backup and restore passes.
#pragma once

#include <string>

namespace corvane {

struct CFileInfo;
class FileSystem;

// Time differences forgiven on top of the usual 2 seconds, for targets whose file systems
// keep times badly (FAT and exFAT keep local time in 2-second steps).
struct CTimeRules {
    // A file whose time moved by exactly one or two hours (a daylight-saving change on a
    // drive that keeps local time) and whose size did not change counts as unchanged.
    bool WholeHours = false;
    // Such a shift may be off by up to 2 seconds as well (the 2-second steps).
    bool TwoSeconds = false;
};

// Compares the listed file `record` with the file at `path` as it is now: 1 when the file at
// path is newer by more than 3 seconds, 0 when both count as equal, -1 when they differ.
// `compareType` 0 compares size and time (within 2 seconds), 1 compares CRC-32 checksums;
// the checksum work is cached in `record`. A time shift that `rules` forgive counts as no
// difference in time, in both modes.
int CompareFiles(FileSystem& files, CFileInfo& record, const std::string& path, int compareType,
                 const CTimeRules& rules = {});

// The same with the file at path already looked at (`current` filled by Stat).
int CompareRecords(FileSystem& files, CFileInfo& record, CFileInfo& current, int compareType,
                   const CTimeRules& rules = {});

// Whether the current file counts as newer than the listed one: by more than 3 seconds (whole
// calendar seconds) and not by a shift that `rules` forgive.
bool CountsAsNewer(long long listedTime, long long currentTime, bool sameSize,
                   const CTimeRules& rules);

// Whole calendar seconds of a file time (100-ns units since 1601); times after 3000-01-01
// 01:00:00 UTC give 0.
long long FileTimeToSeconds(unsigned long long fileTime);

} // namespace corvane
