// Folder compression on Linux: the FS_COMPR_FL inode flag through FS_IOC_GETFLAGS/SETFLAGS.
#include "platform/Compression.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace corvane {

std::error_code SetFolderCompression(const std::string& folder, CompressionStep& failedStep) {
    // Reset first, so after success the caller reads None.
    failedStep = CompressionStep::None;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failedStep = CompressionStep::Access;
        return {errno, std::system_category()};
    }
    std::error_code error;
    int flags = 0;
    // The current flags are read and FS_COMPR_FL added to them, so other inode flags stay as they
    // were; a folder already marked gets no second ioctl.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = {errno, std::system_category()};
    } else if ((flags & FS_COMPR_FL) == 0) {
        flags |= FS_COMPR_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = {errno, std::system_category()};
    }
    ::close(fd);
    // Either ioctl failing is reported as Compress; the descriptor has been closed before this
    // point on both paths.
    if (error)
        failedStep = CompressionStep::Compress;
    return error;
}

} // namespace corvane
