// Copying one file or symbolic link: content, mode bits and modification time, written under a
// temporary name in the target folder and renamed over the target only when complete.
#pragma once

#include <functional>
#include <string>
#include <system_error>

namespace corvane {

// How copies are made; the defaults are what the program uses.
struct CCopyOptions {
    // Always write a named temporary file, as on file systems without unnamed ones
    // (O_TMPFILE), instead of trying an unnamed one first.
    bool NamedTemporary = false;
    // Called with the temporary's path (for an unnamed one, its /proc/self/fd path) once
    // its content and metadata are written and before it is given the target's name; an
    // error it returns fails the copy there. For tests of that last step.
    std::function<std::error_code(const std::string& temporaryPath)> BeforePublish;
};

// Copies `from` to `to`. The content goes by reflink (FICLONE), else copy_file_range, else
// buffered read/write; mode bits and the access and modification times (nanoseconds) are
// kept; a symbolic link is copied as a link. With `failIfExists` an existing `to` makes the
// copy fail with file_exists; otherwise it is replaced atomically. On any failure the
// previous `to` is untouched and no temporary file is left behind.
std::error_code CopyFileItem(const std::string& from, const std::string& to, bool failIfExists,
                             const CCopyOptions& options = {});

// The prefix of the temporary names a copy writes in the target folder.
inline constexpr const char* CopyTemporaryPrefix = ".corvane-copy-";

} // namespace corvane
