// The private runtime folder on Linux.
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

// Why `info` is not a private folder of this user, or empty when it is one.
std::string Refusal(const struct stat& info) {
    if (S_ISLNK(info.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (info.st_uid != ::geteuid())
        return "belongs to another user";
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return "is open to other users";
    return {};
}

std::string Absolute(const char* value) {
    return value && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

std::string PrivateRuntimeFolder(std::string& why) {
    why.clear();
    struct stat info {};
    const std::string runtime = Absolute(std::getenv("XDG_RUNTIME_DIR"));
    if (!runtime.empty()) {
        if (::stat(runtime.c_str(), &info) != 0)
            why = runtime + ": " + std::strerror(errno);
        else if (std::string refused = Refusal(info); !refused.empty())
            why = runtime + " " + refused;
        else
            return runtime;
    }
    std::string base = Absolute(std::getenv("TMPDIR"));
    if (base.empty())
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder =
        (base == "/" ? "" : base) + "/corvane-" + std::to_string(::geteuid());
    // A name another user may have taken first: made here if free, then trusted only when
    // lstat finds exactly what mkdir would have made.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why += (why.empty() ? "" : "; ") + folder + ": " + std::strerror(errno);
        return {};
    }
    if (::lstat(folder.c_str(), &info) != 0) {
        why += (why.empty() ? "" : "; ") + folder + ": " + std::strerror(errno);
        return {};
    }
    if (std::string refused = Refusal(info); !refused.empty()) {
        why += (why.empty() ? "" : "; ") + folder + " " + refused;
        return {};
    }
    return folder;
}

} // namespace corvane
