// What a target's file system does with names and times, by its type: which names it
// refuses (and why, in words), and whether it keeps times the way FAT does.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

struct CFileSystemIdentity;

enum class NameRules {
    Unchecked, // the file system takes any name a Linux one does; a failure shows on copy
    Fat,       // vfat, exFAT: Windows' reserved characters, 255 UTF-16 units
    FuseFat,   // fusefat: as Fat, and ASCII only
    Windows,   // NTFS through FUSE, SMB shares: as Fat
};

NameRules NameRulesOf(const CFileSystemIdentity& fileSystem);

// Whether the file system keeps local time in 2-second steps (FAT) or local time at all
// (exFAT), so that daylight saving shifts the times of what it holds.
bool KeepsFatTimes(const CFileSystemIdentity& fileSystem);

// Why a file system with `rules` refuses `name` (one path component, UTF-8), completing
// "the backup drive's file system ...": "does not allow ':' in names"; empty when it
// takes the name.
std::string RefusedNameReason(NameRules rules, std::string_view name);

} // namespace corvane
