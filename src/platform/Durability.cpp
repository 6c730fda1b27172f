// Flushing written data to the disk.
#include "platform/Durability.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

// The stdio buffer must reach the descriptor before fsync, or fsync would miss it; a failed fflush
// skips fsync and its errno is returned.
std::error_code SyncFile(std::FILE* file) {
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes a path that is not a folder fail here instead of syncing a plain file.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {errno, std::generic_category()};
    std::error_code result;
    if (::fsync(fd) != 0)
        result = {errno, std::generic_category()};
    ::close(fd);
    return result;
}

} // namespace corvane
