// Copying one file or symbolic link: content (holes kept), mode bits, modification time, user
// extended attributes and ACLs, written under a temporary name in the target folder and
// renamed over the target only when complete; on request read back and checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

namespace corvane {

// Told, after each chunk of a file's content, how many bytes of it are written so far; false
// stops the copy, which then fails with operation_canceled (the previous target untouched, no
// temporary left). A copy that starts again (its source changed) counts from 0 again.
using CopyProgress = std::function<bool(std::uint64_t bytesDone)>;

// The content goes in chunks of this size, so a stop is seen within one chunk.
inline constexpr std::uint64_t DefaultCopyChunkBytes = 8u << 20;

// How copies are made; the defaults are what the program uses.
struct CCopyOptions {
    // Bytes per chunk of content (at least 4096).
    std::uint64_t ChunkBytes = DefaultCopyChunkBytes;
    // Share the source's blocks (FICLONE) where the file system can: one step, however large.
    // Off, the content is always moved in chunks (tests of the chunks).
    bool Reflink = true;
    // Always write a named temporary file, as on file systems without unnamed ones
    // (O_TMPFILE), instead of trying an unnamed one first.
    bool NamedTemporary = false;
    // Called with the temporary's path (for an unnamed one, its /proc/self/fd path) once
    // its content and metadata are written and before it is given the target's name; an
    // error it returns fails the copy there. For tests of that last step.
    std::function<std::error_code(const std::string& temporaryPath)> BeforePublish;
    // Called once per reading of a file's content, after it and before the source is checked
    // for changes. For tests of a source that changes while it is copied.
    std::function<void()> AfterContent;
    // With Verify, called with the temporary's path (as for BeforePublish) once its content
    // is written and before it is read back. For tests of a copy that does not read back as
    // written.
    std::function<void(const std::string& temporaryPath)> BeforeVerify;
};

// What one copy must do besides the content.
struct CCopyFlags {
    // An existing target makes the copy fail with file_exists instead of being replaced.
    bool FailIfExists = false;
    // Give the copy the source's owner and group where the process may (as root). Where the
    // copy does not end up with the source's owner, set-uid is dropped; set-gid likewise for
    // the group: a copy never grants more than its source did.
    bool KeepOwner = false;
    // Read the copy back from the disk before it is installed and compare its CRC-32 with the
    // one computed while reading the source; a difference fails the copy with
    // CopyVerifyError(). A copy that shares the source's blocks (reflink) is read back too.
    bool Verify = false;
};

// What a copy that succeeded could not carry over.
struct CCopyOutcome {
    // The target's file system refuses extended attributes or ACLs: the copy has none.
    bool AttributesNotKept = false;
};

// Copies `from` to `to`. The content goes by reflink (FICLONE), else copy_file_range, else
// buffered read/write; mode bits and the access and modification times (nanoseconds) are
// kept; a symbolic link is copied as a link. With FailIfExists an existing `to` makes the
// copy fail with file_exists; otherwise it is replaced atomically. On any failure the
// previous `to` is untouched and no temporary file is left behind. A source that changed
// while it was read is copied again, a few times; then the copy fails with
// SourceChangedError(). Below chosen folders no link on the way is followed (ChosenFolders.h).
// `progress`, when given, hears of every chunk and may stop the copy. A sparse source is
// copied by its data ranges, so its holes stay holes. The extended attributes of the user
// namespace and the access ACL go with the content; a target that refuses them is no error
// and is told in `outcome` (when given).
std::error_code CopyFileItem(const std::string& from, const std::string& to,
                             const CCopyFlags& flags, const CCopyOptions& options = {},
                             const CopyProgress& progress = {}, CCopyOutcome* outcome = nullptr);
inline std::error_code CopyFileItem(const std::string& from, const std::string& to,
                                    bool failIfExists, const CCopyOptions& options = {}) {
    return CopyFileItem(from, to, CCopyFlags{failIfExists, false}, options);
}

// The error of a copy whose source kept changing while it was read.
std::error_code SourceChangedError();

// The error of a verified copy that read back differently from its source.
std::error_code CopyVerifyError();

// The prefix of the temporary names a copy writes in the target folder, followed by
// CopyTemporarySuffixLength letters and digits.
inline constexpr const char* CopyTemporaryPrefix = ".corvane-copy-";
inline constexpr std::size_t CopyTemporarySuffixLength = 6;

// Whether `name` is one a copy gives its temporary file.
bool IsCopyTemporaryName(const std::string& name);

// Removes the temporary files of copies in the open folder `folderFd` that no copy holds any
// more (left by a process that was killed), for one name seen in it. Returns whether it
// removed the item.
bool RemoveStaleTemporary(int folderFd, const std::string& name);

} // namespace corvane
