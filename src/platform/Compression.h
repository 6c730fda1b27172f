// File-system compression of a folder: files later created in it are compressed (btrfs).
#pragma once

#include <string>
#include <system_error>

namespace corvane {

// Which step of SetFolderCompression failed.
enum class CompressionStep {
    None,
    Access,  // the folder could not be opened
    Compress // the compression flag could not be set
};

// Sets FS_COMPR_FL on the folder with FS_IOC_SETFLAGS. On failure `failedStep` says whether
// opening the folder or setting the flag failed.
std::error_code SetFolderCompression(const std::string& folder, CompressionStep& failedStep);

} // namespace corvane
