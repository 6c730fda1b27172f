// File-system access for the engine: reading a folder once, the metadata of single paths,
// making and removing items, reading file content, synthesised attribute bits and
// conversions between file times and POSIX times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

// Attribute bits, synthesised from the POSIX mode and name.
inline constexpr std::uint32_t FileAttributeReadOnly = 0x01;      // owner lacks the write bit
inline constexpr std::uint32_t FileAttributeHidden = 0x02;        // name begins with "."
inline constexpr std::uint32_t FileAttributeDirectory = 0x10;     // a folder (never a link to one)
inline constexpr std::uint32_t FileAttributeNormal = 0x80;        // no other bit set
inline constexpr std::uint32_t FileAttributeReparsePoint = 0x400; // a symbolic link
inline constexpr std::uint32_t InvalidFileAttributes = 0xFFFFFFFF;

// File times are 100-ns counts since 1601-01-01 00:00:00 UTC.
inline constexpr std::uint64_t FileTimeTicksPerSecond = 10'000'000;
inline constexpr std::uint64_t FileTimeUnixEpoch = 116'444'736'000'000'000; // 1970-01-01 UTC

// One entry of a folder as the file system reports it (lstat semantics: a link is
// described as itself, never followed).
struct CDirEntry {
    std::string Name;
    std::uint32_t Attributes = InvalidFileAttributes;
    std::uint64_t Size = 0;    // 0 for folders
    std::uint64_t Created = 0; // birth time where the file system keeps one, else ctime
    std::uint64_t Accessed = 0;
    std::uint64_t Written = 0;
    std::uint32_t Mode = 0; // st_mode, for callers that must tell links and folders apart

    bool IsFolder() const { return (Attributes & FileAttributeDirectory) != 0; }
    bool IsLink() const { return (Attributes & FileAttributeReparsePoint) != 0; }
};

// Reads the entries of `folderPath` (with or without a trailing "/") with one directory read
// and fstatat on the directory's descriptor. "." and ".." are left out, and so are devices,
// fifos and sockets. Entries that vanish while the folder is read are skipped. `entries` is
// cleared first. Returns the error of opening the folder (e.g. no such folder, no access).
std::error_code ReadFolder(const std::string& folderPath, std::vector<CDirEntry>& entries);

// The entry of a single path, lstat semantics; Name is the path's last component. A path
// whose last component is empty (ending in "/") is not an entry: no_such_file_or_directory.
// Devices, fifos and sockets are reported as not_supported.
std::error_code StatEntry(const std::string& path, CDirEntry& entry);

// Removes a file, link or folder (with everything below it) for good. An item that is not
// there counts as removed. Returns the first error met; what could be removed before it is
// gone.
std::error_code RemoveTree(const std::string& path);

// Whether `path` is a folder or a link to one.
bool IsFolder(const std::string& path);

// Makes the folder `path` (its parent must exist), with the mode 0777 less the umask.
std::error_code CreateFolder(const std::string& path);

// Gives the owner the write bit on `path` (following a link).
std::error_code AddOwnerWrite(const std::string& path);

// Called with each piece of content read, in file order.
using ContentSink = std::function<void(const unsigned char* data, std::size_t size)>;

// Reads the file at `path` from `offset` on, at most `length` bytes, in large sequential reads
// handed to `sink`; stops early, without an error, at the end of the file. A symbolic link is
// not followed: too_many_symbolic_link_levels (read its target with ReadLinkTarget). A fifo
// in the file's place does not make the call wait.
std::error_code ReadFileContent(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                const ContentSink& sink);

// The target text of the symbolic link at `path`.
std::error_code ReadLinkTarget(const std::string& path, std::string& target);

// `path` made absolute against the current folder (no link resolved); unchanged when it is
// empty, already absolute or the current folder cannot be had.
std::string AbsolutePath(const std::string& path);

// Attribute bits for a POSIX mode and an entry name.
std::uint32_t AttributesFromMode(std::uint32_t mode, const std::string& name);

std::uint64_t FileTimeFromTimespec(const std::timespec& time);
std::timespec TimespecFromFileTime(std::uint64_t fileTime);
// Calendar seconds since 1970 <-> file times (whole seconds, truncating toward the past).
std::uint64_t FileTimeFromUnixSeconds(std::int64_t seconds);
std::int64_t UnixSecondsFromFileTime(std::uint64_t fileTime);

} // namespace corvane
