// Why a file operation failed, in words a user understands: "a folder is in the way" rather
// than "File exists". The table from errno values lives here, beside the calls that set them.
#pragma once

#include <string>
#include <system_error>

namespace corvane {

// What the failed operation was to leave at its path: an EEXIST means a folder in the way of a
// file, and a file in the way of a folder.
enum class TargetKind {
    File,
    Folder,
    Other, // read, removed or changed in place
};

// The reason for `error` in plain words, lower case, without a final stop ("permission
// denied", "the drive is full"). An error of the program's own (not a system error) gives
// its own message.
std::string PlainReason(std::error_code error, TargetKind target);

} // namespace corvane
