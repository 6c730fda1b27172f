// Resolution beneath chosen folders on Linux: openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS, or one O_NOFOLLOW step per component on kernels without openat2.
// Only POSIX and Linux calls belong here.
#include "platform/ChosenFolders.h"

#include "platform/PathParts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvane {
namespace {

// Wraps errno in the system category, so callers get the POSIX error of the call that just failed.
std::error_code LastError() {
    return {errno, std::system_category()};
}

std::shared_mutex RegistryMutex;
// The function-local static is built on first use; RegistryMutex guards it, shared for lookups and
// exclusive for adding and removing.
std::vector<std::string>& Registry() {
    static std::vector<std::string> folders;
    return folders;
}

// Strips trailing slashes but keeps a lone "/": "/srv/data//" becomes "/srv/data", and "" becomes
// "/".
std::string Normalised(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? "/" : folder;
}

// The part of `path` below `folder`, or nullopt-like false when it is not strictly below.
bool RelativeBelow(const std::string& folder, const std::string& path, std::string& relative) {
    // The root holds every absolute path: "/etc/x" gives "etc/x".
    if (folder == "/") {
        if (path.empty() || path[0] != '/')
            return false;
        relative = path.substr(1);
    } else {
        // Requires a slash right after the folder and at least one byte past it, so "/srv/data"
        // holds neither "/srv/database" nor "/srv/data/" itself.
        if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
            path[folder.size()] != '/')
            return false;
        relative = path.substr(folder.size() + 1);
    }
    // Extra slashes are trimmed, so "/srv/data//a/" gives "a"; a path that is only slashes below
    // the folder counts as not below it.
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    return !relative.empty();
}

// The longest chosen folder strictly holding `path`, and the rest of the path below it.
bool FindChosen(const std::string& path, std::string& folder, std::string& relative) {
    std::shared_lock lock(RegistryMutex);
    bool found = false;
    for (const std::string& candidate : Registry()) {
        std::string rest;
        // The longest wins: with "/srv" and "/srv/data" both chosen, "/srv/data/a" resolves
        // beneath "/srv/data" with relative "a"; on equal lengths the first registered stays.
        if ((!found || candidate.size() > folder.size()) && RelativeBelow(candidate, path, rest)) {
            folder = candidate;
            relative = std::move(rest);
            found = true;
        }
    }
    return found;
}

// Set once openat2 answers ENOSYS, so later opens go straight to the stepwise walk; relaxed order
// suffices because a stale false costs only one more ENOSYS call.
std::atomic<bool> NoOpenat2{false};

// One step per component, never following a link; ".." is refused as a way out.
int OpenStepwise(int root, const std::string& relative, int flags) {
    // Walks from a close-on-exec duplicate, so `current` can be replaced at each step without
    // touching the caller's root.
    FdGuard current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (!current.Valid())
        return -1;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string name = relative.substr(start, slash - start);
        const bool last = slash == std::string::npos;
        start = last ? relative.size() : slash + 1;
        // Empty names from doubled slashes and "." are skipped; a path ending in them opens the
        // folder reached so far.
        if (name.empty() || name == ".") {
            if (!last)
                continue;
            return ::openat(current.Get(), ".", flags | O_CLOEXEC);
        }
        // ".." is refused even where it would stay inside, with the EXDEV that openat2 gives for a
        // way out under RESOLVE_BENEATH.
        if (name == "..") {
            errno = EXDEV;
            return -1;
        }
        // Only the last component gets the caller's flags; O_NOFOLLOW makes a link there fail with
        // ELOOP, or open as itself under O_PATH.
        if (last)
            return ::openat(current.Get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        // O_PATH with O_NOFOLLOW opens a link as itself instead of failing, so fstat can tell a
        // link (ELOOP) from a plain file (ENOTDIR).
        FdGuard next(::openat(current.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid())
            return -1;
        struct stat st {};
        if (::fstat(next.Get(), &st) != 0)
            return -1;
        if (!S_ISDIR(st.st_mode)) {
            errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
            return -1;
        }
        current = std::move(next);
    }
}

int OpenRelative(int root, const std::string& relative, int flags) {
    if (!NoOpenat2.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
        // RESOLVE_BENEATH refuses any escape from root, and the two NO_ flags refuse every link on
        // the way, the last component included.
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
        // Success or any error other than ENOSYS is final; only a kernel without openat2 falls
        // back to the walk.
        if (fd >= 0 || errno != ENOSYS)
            return static_cast<int>(fd);
        NoOpenat2.store(true, std::memory_order_relaxed);
    }
    return OpenStepwise(root, relative, flags);
}

// Opens `relative` beneath the chosen `folder`, or the folder itself for an empty one.
std::error_code OpenBelowChosen(const std::string& folder, const std::string& relative, int flags,
                                FdGuard& fd) {
    // An empty relative names the chosen folder itself, opened by its full path, so the folder may
    // be a link.
    if (relative.empty()) {
        fd.Reset(::open(folder.c_str(), flags | O_CLOEXEC));
        return fd.Valid() ? std::error_code{} : LastError();
    }
    // Opened O_PATH | O_DIRECTORY: it only serves as the start of resolution.
    FdGuard root(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.Valid())
        return LastError();
    fd.Reset(OpenRelative(root.Get(), relative, flags));
    return fd.Valid() ? std::error_code{} : LastError();
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// Registers the normalised form, the same form FindChosen compares paths against.
CChosenFolder::CChosenFolder(std::string folder) : Folder(Normalised(std::move(folder))) {
    std::unique_lock lock(RegistryMutex);
    Registry().push_back(Folder);
}

CChosenFolder::~CChosenFolder() {
    std::unique_lock lock(RegistryMutex);
    auto& folders = Registry();
    // Removes just one matching entry, so two objects on the same folder keep it chosen until both
    // have ended.
    const auto it = std::find(folders.begin(), folders.end(), Folder);
    if (it != folders.end())
        folders.erase(it);
}

std::error_code OpenParentFolder(const std::string& path, CParentFolder& parent) {
    const std::string item = WithoutTrailingSlashes(path);
    // The name comes from the path without trailing slashes, so "/srv/data/a/" gives "a"; empty,
    // "." and ".." name no entry in a parent and are refused.
    parent.Name = LastComponent(item);
    if (parent.Name.empty() || parent.Name == "." || parent.Name == "..")
        return std::make_error_code(std::errc::invalid_argument);
    std::string folder;
    std::string relative;
    if (FindChosen(item, folder, relative)) {
        const std::size_t slash = relative.rfind('/');
        // Drops the last component of the part below the chosen folder: "x/y/a" opens "x/y"
        // beneath it, while "a" alone opens the chosen folder itself.
        const std::string above = slash == std::string::npos ? "" : relative.substr(0, slash);
        return OpenBelowChosen(folder, above, O_PATH | O_DIRECTORY, parent.Fd);
    }
    // Outside every chosen folder the parent path is resolved as usual, links included.
    parent.Fd.Reset(::open(ParentFolder(item).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return parent.Fd.Valid() ? std::error_code{} : LastError();
}

std::error_code OpenBeneath(const std::string& path, int flags, FdGuard& fd) {
    std::string folder;
    std::string relative;
    if (FindChosen(path, folder, relative))
        return OpenBelowChosen(folder, relative, flags, fd);
    // An empty path opens the working folder.
    fd.Reset(::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC));
    return fd.Valid() ? std::error_code{} : LastError();
}

} // namespace corvane
