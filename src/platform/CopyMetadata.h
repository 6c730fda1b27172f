// What a copy may carry over from its source: the rules shared by file and folder copies.
// Only for the platform layer's own files (it takes struct stat).
#pragma once

#include <cerrno>

#include <sys/stat.h>

namespace corvane {

// The mode a copy may carry: set-uid only with the source's owner, set-gid only with its group,
// so that a copy never grants more than its source did.
inline mode_t GrantedMode(const struct stat& source, const struct stat& copy) {
    mode_t mode = source.st_mode & 07777;
    if (copy.st_uid != source.st_uid)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (copy.st_gid != source.st_gid)
        mode &= ~static_cast<mode_t>(S_ISGID);
    return mode;
}

// Whether a failed fchmod or fchown says the file system keeps no modes or owners (vfat,
// exfat: EPERM; FUSE drivers: ENOSYS), not that this item may not be changed: it is our own.
inline bool KeepsNoModes(int error) {
    return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace corvane
