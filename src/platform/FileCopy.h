// Copying one file or symbolic link: content, mode bits and modification time, written under a
// temporary name in the target folder and renamed over the target only when complete.
#pragma once

#include <functional>
#include <string>
#include <system_error>

namespace corvane {

// Copies `from` to `to`. The content goes by reflink (FICLONE), else copy_file_range, else
// buffered read/write; mode bits and the access and modification times (nanoseconds) are
// kept; a symbolic link is copied as a link. With `failIfExists` an existing `to` makes the
// copy fail with file_exists; otherwise it is replaced atomically. On any failure the
// previous `to` is untouched and no temporary file is left behind.
std::error_code CopyFileItem(const std::string& from, const std::string& to, bool failIfExists);

// Test seam: called with the temporary file's path after its content and metadata are
// written and before it is renamed over the target; a returned error fails the copy there.
// An empty function removes the hook.
using CopyFaultHook = std::function<std::error_code(const std::string& temporaryPath)>;
void SetCopyFaultHook(CopyFaultHook hook);

// The prefix of the temporary names a copy writes in the target folder.
inline constexpr const char* CopyTemporaryPrefix = ".corvane-copy-";

} // namespace corvane
