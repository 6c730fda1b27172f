// The local file system: the engine's FileSystem service on Linux, and the single calls it is
// made of (for the platform layer and its tests; the engine goes through the object).
#pragma once

#include "platform/FileCopy.h"
#include "platform/FileSystem.h"

namespace corvane {

// Every path is resolved beneath the chosen folders that hold it (ChosenFolders.h): no link
// below them is followed.

// Reads the entries of `folderPath` (with or without a trailing "/") with one directory read
// and fstatat on the directory's descriptor. "." and ".." are left out, and so are devices,
// fifos, sockets and the temporary files of copies; with `removeTemporaries` those that no
// running copy holds are removed. Entries that vanish while the folder is read are skipped.
// `entries` is cleared first. Returns the error of opening the folder (e.g. no such folder,
// no access).
std::error_code ReadFolder(const std::string& folderPath, std::vector<CDirEntry>& entries,
                           bool removeTemporaries = false);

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

// A second name `to` for the file or link `from` (a link is linked as itself); both on one
// file system. An existing `to` gives file_exists.
std::error_code LinkItem(const std::string& from, const std::string& to);

// Renames the file, link or folder `from` to `to` on the same file system, never replacing an
// existing `to` (file_exists).
std::error_code MoveItem(const std::string& from, const std::string& to);

// Gives the owner the write bit on `path` (a link is left as it is).
std::error_code AddOwnerWrite(const std::string& path);

// See FileSystem::CopyFolderMetadata.
std::error_code CopyFolderMetadata(const std::string& from, const std::string& to,
                                   const CCopyFlags& flags, bool times, bool ownerFull,
                                   CCopyOutcome* outcome = nullptr);

// Reads the file at `path` from `offset` on, at most `length` bytes, in large sequential reads
// handed to `sink`; stops early, without an error, at the end of the file. A symbolic link is
// not followed: too_many_symbolic_link_levels (read its target with ReadLinkTarget). A fifo
// in the file's place does not make the call wait.
std::error_code ReadFileContent(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                const ContentSink& sink);

// The target text of the symbolic link at `path`.
std::error_code ReadLinkTarget(const std::string& path, std::string& target);

// The FileSystem of the machine the program runs on. It holds no state but its copy options,
// so one object may serve any number of runs and threads.
class CLocalFileSystem final : public FileSystem {
  public:
    explicit CLocalFileSystem(CCopyOptions copyOptions = {});

    std::error_code ReadFolder(const std::string& folderPath,
                               std::vector<CDirEntry>& entries) override;
    std::error_code ReadTargetFolder(const std::string& folderPath,
                                     std::vector<CDirEntry>& entries) override;
    std::error_code StatEntry(const std::string& path, CDirEntry& entry) override;
    bool IsFolder(const std::string& path) override;
    std::error_code CreateFolder(const std::string& path) override;
    std::error_code CopyFile(const std::string& from, const std::string& to,
                             const CCopyFlags& flags, const CopyProgress& progress = {},
                             CCopyOutcome* outcome = nullptr) override;
    std::error_code CopyFolderMetadata(const std::string& from, const std::string& to,
                                       const CCopyFlags& flags, bool times, bool ownerFull,
                                       CCopyOutcome* outcome = nullptr) override;
    std::error_code RemoveTree(const std::string& path) override;
    std::error_code AddOwnerWrite(const std::string& path) override;
    std::error_code LinkItem(const std::string& from, const std::string& to) override;
    std::error_code MoveItem(const std::string& from, const std::string& to) override;
    std::error_code ReadContent(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                const ContentSink& sink) override;
    std::error_code ReadLinkTarget(const std::string& path, std::string& target) override;

  private:
    const CCopyOptions CopyOptions;
};

} // namespace corvane
