// Flushing written data to the disk, so a file that replaces another by rename survives a
// power loss with either its old or its new content.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>

namespace corvane {

// Flushes the stream's buffer and the file's data to the disk.
std::error_code SyncFile(std::FILE* file);

// Flushes a folder's entries (after a rename into it) to the disk; errors are reported but
// callers may ignore them, as some file systems cannot sync folders.
std::error_code SyncFolder(const std::string& folder);

} // namespace corvane
