// Whole reads of files that may be anything a user can name: a FIFO, a device, a huge file.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace corvane {

enum class BoundedReadResult {
    Read,       // `content` holds the whole file
    OpenFailed, // `error` says why; a folder gives is_a_directory
    NotAFile,   // a FIFO, device or socket: refused without reading or waiting
    TooLarge,   // more than the limit: refused, at once when its size says so
    ReadFailed, // `error` says why
};

// Reads the regular file at `path` whole when it holds at most `limit` bytes. Opening does
// not wait for a writer and the file's kind is checked on the opened descriptor before the
// first read, so a FIFO or /dev/zero never blocks nor fills the memory.
BoundedReadResult ReadRegularFile(const std::string& path, std::size_t limit, std::string& content,
                                  std::error_code& error);

} // namespace corvane
