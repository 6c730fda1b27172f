// Run locks on Linux: flock on a file opened without following links, in a folder that only
// the user can reach.
#include "platform/RunLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

bool NonEmpty(const char* value) {
    return value && *value;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder exists (made when missing), is no link, is the user's own and closed to others.
bool PrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

} // namespace

CRunLock::~CRunLock() {
    Release();
}

CRunLock::Result CRunLock::Take(const std::string& folder, const std::string& key) {
    Release();
    if (folder.empty() || !PrivateFolder(folder))
        return Result::Unavailable;
    const std::string path = folder + "/" + RunLockFileName(key);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Unavailable;
    int taken = -1;
    do
        taken = flock(fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? Result::HeldElsewhere : Result::Unavailable;
    }
    Descriptor = fd;
    return Result::Taken;
}

void CRunLock::Release() {
    if (Descriptor < 0)
        return;
    close(Descriptor); // the lock goes with the last descriptor of the open file
    Descriptor = -1;
}

std::string RunLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (NonEmpty(runtime))
        return std::string(runtime) + "/corvane-runs";
    const std::string userRuntime = "/run/user/" + std::to_string(geteuid());
    if (IsFolder(userRuntime))
        return userRuntime + "/corvane-runs";
    return "/tmp/corvane-runs-" + std::to_string(geteuid());
}

std::string RunLockFileName(const std::string& key) {
    // FNV-1a: the same name in every build, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "run-" + std::string(hex) + ".lock";
}

} // namespace corvane
