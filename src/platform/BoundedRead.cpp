// Bounded whole-file reads on Linux.
#include "platform/BoundedRead.h"

#include "platform/FdGuard.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

// Classifies a stat result. It is used twice, on the name before opening and on the descriptor
// after, and it sets `error` only for a folder.
BoundedReadResult Kind(const struct stat& info, std::size_t limit, std::error_code& error) {
    if (S_ISDIR(info.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return BoundedReadResult::OpenFailed;
    }
    if (!S_ISREG(info.st_mode))
        return BoundedReadResult::NotAFile;
    // This early refusal relies on st_size; the read loop checks the bytes actually read again.
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        return BoundedReadResult::TooLarge;
    return BoundedReadResult::Read;
}

} // namespace

BoundedReadResult ReadRegularFile(const std::string& path, std::size_t limit, std::string& content,
                                  std::error_code& error) {
    content.clear();
    error.clear();
    // Refused by name first, so a device is not even opened (opening some has effects).
    struct stat info {};
    // A failed stat is not reported here; open below gives the reason.
    if (::stat(path.c_str(), &info) == 0) {
        if (const BoundedReadResult kind = Kind(info, limit, error);
            kind != BoundedReadResult::Read)
            return kind;
    }
    // Non-blocking: a FIFO put in the file's place meanwhile must not wait for a writer.
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = {errno, std::generic_category()};
        return BoundedReadResult::OpenFailed;
    }
    // The checks are run again on the open descriptor, because the name may now point at a
    // different file from the one stat saw.
    if (::fstat(fd.Get(), &info) != 0) {
        error = {errno, std::generic_category()};
        return BoundedReadResult::ReadFailed;
    }
    if (const BoundedReadResult kind = Kind(info, limit, error); kind != BoundedReadResult::Read)
        return kind;
    // The reservation is bounded by `limit`, because Kind has just accepted the size.
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = {errno, std::generic_category()};
            content.clear();
            return BoundedReadResult::ReadFailed;
        }
        // A read of 0 bytes means end of file, and content then holds the whole file.
        if (count == 0)
            return BoundedReadResult::Read;
        // Checked before appending, so content never holds more than `limit` bytes, even for a
        // file that keeps growing.
        if (content.size() + static_cast<std::size_t>(count) > limit) {
            content.clear(); // grew while it was read
            return BoundedReadResult::TooLarge;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace corvane
