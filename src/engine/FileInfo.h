// One listed file or folder: its path, attributes, size, three file times and checksum state.
#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The file time of a record that was never filled: 1970-01-01 01:00:00 UTC.
inline constexpr std::uint64_t UnfilledFileTime = 116'444'772'000'000'000;

struct CFileInfo {
    std::string Path; // the folder searched (ending in "/") followed by the entry's name
    std::uint32_t Attributes = InvalidFileAttributes;
    std::uint64_t Size = 0;
    std::uint64_t Created = UnfilledFileTime;
    std::uint64_t Accessed = UnfilledFileTime;
    std::uint64_t Written = UnfilledFileTime;
    std::uint32_t Checksum = 0xFFFFFFFF; // running CRC-32 value
    std::uint64_t ChecksumBytes = 0;     // bytes of the file that went into Checksum

    bool IsFolder() const {
        return Attributes != InvalidFileAttributes && (Attributes & FileAttributeDirectory);
    }
    bool operator==(const CFileInfo&) const = default;
};

// Path = folderPath + entry name, attributes, size and times from the entry, ChecksumBytes 0.
void Fill(CFileInfo& info, const CDirEntry& entry, std::string_view folderPath);

// Fills `info` from the entry of `path` itself (links not followed) as `files` reports it.
// Returns false, leaving `info` unchanged, when there is no such entry (also for a path
// ending in "/").
bool Stat(FileSystem& files, CFileInfo& info, const std::string& path);

} // namespace corvane
