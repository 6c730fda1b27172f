// The engine's file-system service: folder entries and their synthesised attribute bits, the
// FileSystem interface the engine reaches files through, and conversions between file times
// and POSIX times.
#pragma once

#include "platform/FileCopy.h"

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

// Called with each piece of content read, in file order.
using ContentSink = std::function<void(const unsigned char* data, std::size_t size)>;

// What the engine does to files, as an object its caller hands over: the local file system
// (CLocalFileSystem) in the program, one that injects failures in tests. Paths are texts
// with "/" separators. Calls may come from several threads at once.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Reads the entries of `folderPath` (with or without a trailing "/") into `entries`
    // (cleared first), lstat semantics; "." and "..", devices, fifos, sockets and the
    // temporary files of copies are left out. Returns the error of reading the folder; what
    // was read is kept.
    virtual std::error_code ReadFolder(const std::string& folderPath,
                                       std::vector<CDirEntry>& entries) = 0;
    // As ReadFolder, for a folder a run writes into: temporary files that copies of a killed
    // process left there are removed on the way (never one a running copy holds).
    virtual std::error_code ReadTargetFolder(const std::string& folderPath,
                                             std::vector<CDirEntry>& entries) {
        return ReadFolder(folderPath, entries);
    }
    // The entry of a single path, lstat semantics; Name is the last component. A path ending
    // in "/" is no entry (no_such_file_or_directory); devices and the like are not_supported.
    virtual std::error_code StatEntry(const std::string& path, CDirEntry& entry) = 0;
    // Whether `path` is a folder or a link to one.
    virtual bool IsFolder(const std::string& path) = 0;

    // Makes the folder `path`; its parent must exist.
    virtual std::error_code CreateFolder(const std::string& path) = 0;
    // Copies a file or link (content, mode bits, times; owner and group with KeepOwner where
    // the process may) to `to` under a temporary name that is renamed over `to` when complete;
    // with FailIfExists an existing `to` gives file_exists. A failed copy leaves the previous
    // `to` as it was. `progress` hears of each chunk of the content and may stop the copy
    // (operation_canceled). User extended attributes and ACLs go along; `outcome` (when given)
    // tells when the target's file system refused them.
    virtual std::error_code CopyFile(const std::string& from, const std::string& to,
                                     const CCopyFlags& flags, const CopyProgress& progress = {},
                                     CCopyOutcome* outcome = nullptr) = 0;
    // Gives the folder `to` the mode (and with KeepOwner the owner and group) of the folder
    // `from`; with `times` also its access and modification times, which is done once the
    // folder's content is complete. `ownerFull` keeps the owner's read, write and search bits
    // on `to`, so that the program can go on writing into it as any user. User extended
    // attributes and both ACLs go along, as with CopyFile.
    virtual std::error_code CopyFolderMetadata(const std::string& from, const std::string& to,
                                               const CCopyFlags& flags, bool times, bool ownerFull,
                                               CCopyOutcome* outcome = nullptr) = 0;
    // Removes a file, link or folder with everything below it; a missing item is no error.
    // Returns the first error met.
    virtual std::error_code RemoveTree(const std::string& path) = 0;
    // Gives the owner the write bit on `path`.
    virtual std::error_code AddOwnerWrite(const std::string& path) = 0;
    // A second name `to` for the file or link `from` on the same file system (a link is
    // linked as itself); an existing `to` gives file_exists.
    virtual std::error_code LinkItem(const std::string& from, const std::string& to) = 0;
    // Renames a file, link or folder within one file system, never over an existing `to`.
    virtual std::error_code MoveItem(const std::string& from, const std::string& to) = 0;

    // Reads at most `length` bytes of the file at `path` from `offset` on into `sink`,
    // stopping early without an error at the end of the file. A symbolic link is not
    // followed: too_many_symbolic_link_levels.
    virtual std::error_code ReadContent(const std::string& path, std::uint64_t offset,
                                        std::uint64_t length, const ContentSink& sink) = 0;
    // The target text of the symbolic link at `path`.
    virtual std::error_code ReadLinkTarget(const std::string& path, std::string& target) = 0;
    // Whether copies to different targets may run at the same time, each on its own thread
    // (a pass then overlaps the copies of small files).
    virtual bool ParallelCopies() const { return true; }
};

// Attribute bits for a POSIX mode and an entry name.
std::uint32_t AttributesFromMode(std::uint32_t mode, const std::string& name);

std::uint64_t FileTimeFromTimespec(const std::timespec& time);
std::timespec TimespecFromFileTime(std::uint64_t fileTime);
// Calendar seconds since 1970 <-> file times (whole seconds, truncating toward the past).
std::uint64_t FileTimeFromUnixSeconds(std::int64_t seconds);
std::int64_t UnixSecondsFromFileTime(std::uint64_t fileTime);

} // namespace corvane
