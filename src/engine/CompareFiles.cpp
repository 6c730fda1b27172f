// The comparison of a listed file with the file at a path, by size and time or by checksum.
#include "engine/CompareFiles.h"

#include "engine/Checksum.h"
#include "engine/FileInfo.h"

#include <system_error>

namespace corvane {
namespace {

// 3000-01-01 01:00:00 UTC: later times are taken for 0.
constexpr unsigned long long LatestFileTime = 441'481'572'000'000'000ULL;

int CompareChecksums(FileSystem& files, CFileInfo& listed, CFileInfo& current) {
    std::error_code listedError;
    std::error_code currentError;
    const std::uint32_t a = FileChecksum(files, listed, listedError);
    const std::uint32_t b = FileChecksum(files, current, currentError);
    // A file that cannot be read is never taken for equal: the copy is tried and its failure
    // reported, instead of two unreadable files passing as the same.
    if (listedError || currentError)
        return -1;
    return a == b ? 0 : -1;
}

// Whether `difference` (seconds) is a whole-hour shift the rules forgive.
bool ForgivenShift(long long difference, bool sameSize, const CTimeRules& rules) {
    if (!rules.WholeHours || !sameSize)
        return false;
    const long long slack = rules.TwoSeconds ? 2 : 0;
    const long long distance = difference < 0 ? -difference : difference;
    for (const long long hours : {3600LL, 7200LL})
        if (distance >= hours - slack && distance <= hours + slack)
            return true;
    return false;
}

} // namespace

bool CountsAsNewer(long long listedTime, long long currentTime, bool sameSize,
                   const CTimeRules& rules) {
    return listedTime < currentTime - 3 &&
           !ForgivenShift(currentTime - listedTime, sameSize, rules);
}

long long FileTimeToSeconds(unsigned long long fileTime) {
    if (fileTime > LatestFileTime)
        return 0;
    return UnixSecondsFromFileTime(fileTime);
}

int CompareFiles(FileSystem& files, CFileInfo& record, const std::string& path, int compareType,
                 const CTimeRules& rules) {
    CFileInfo current;
    Stat(files, current, path);
    return CompareRecords(files, record, current, compareType, rules);
}

int CompareRecords(FileSystem& files, CFileInfo& record, CFileInfo& current, int compareType,
                   const CTimeRules& rules) {
    const long long listedTime = FileTimeToSeconds(record.Written);
    const long long currentTime = FileTimeToSeconds(current.Written);
    const bool sameSize = record.Size == current.Size;
    if (CountsAsNewer(listedTime, currentTime, sameSize, rules))
        return 1;
    if (compareType == 1)
        return CompareChecksums(files, record, current);
    if (ForgivenShift(currentTime - listedTime, sameSize, rules))
        return 0;
    if (listedTime >= currentTime + 3 || listedTime <= currentTime - 3)
        return -1;
    return sameSize ? 0 : -1;
}

} // namespace corvane
